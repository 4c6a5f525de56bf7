#include "receivables/uencargos.h"
#include "receivables/utitulocr.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

const QDate hoje(2024, 5, 20);

struct Caso {
    const char *nome;
    Tcalculo onde;
    double valor, jurop, multap;
    int tolerancia;
    std::optional<int> vencidoha; // days from the due date to the reference; none: no due date
    int dias;
    double juro, multa;
};

class Encargos : public ::testing::TestWithParam<Caso> {};

} // namespace

TEST_P(Encargos, FollowTheRuleOfTheirPlace)
{
    const Caso &c = GetParam();
    const QDate vencimento = c.vencidoha ? hoje.addDays(-*c.vencidoha) : QDate();
    const Tencargos e =
        encargos(c.onde, c.valor, c.jurop, c.multap, c.tolerancia, vencimento, hoje);
    EXPECT_EQ(e.dias, c.dias);
    EXPECT_NEAR(e.juro, c.juro, 1e-9);
    EXPECT_NEAR(e.multa, c.multa, 1e-9);
}

constexpr auto E = Tcalculo::entrada;
constexpr auto Q = Tcalculo::quitacao;
constexpr auto A = Tcalculo::atualizacao;

INSTANTIATE_TEST_SUITE_P(
    Tabela, Encargos,
    ::testing::Values(
        // Within the grace days only the entry holds the fine back.
        Caso{"entrada_3_dias_tolerancia_5", E, 100, 3, 2, 5, 3, 3, 0.30, 0},
        Caso{"quitacao_3_dias_tolerancia_5", Q, 100, 3, 2, 5, 3, 3, 0.30, 2},
        Caso{"atualizacao_3_dias_tolerancia_5", A, 100, 3, 2, 5, 3, 3, 0.30, 2},
        // Exactly the grace days late pays the fine everywhere.
        Caso{"entrada_5_dias", E, 100, 3, 2, 5, 5, 5, 0.50, 2},
        Caso{"quitacao_5_dias", Q, 100, 3, 2, 5, 5, 5, 0.50, 2},
        Caso{"entrada_10_dias_500", E, 500, 3, 2, 5, 10, 10, 5, 10},
        // A grace of 0 days never holds the fine back.
        Caso{"entrada_tolerancia_0", E, 100, 3, 2, 0, 1, 1, 0.10, 2},
        // Due today is not late; no due date is never late.
        Caso{"entrada_vence_hoje", E, 100, 3, 2, 0, 0, 0, 0, 0},
        Caso{"quitacao_vence_hoje", Q, 100, 3, 2, 0, 0, 0, 0, 0},
        Caso{"atualizacao_vence_hoje", A, 100, 3, 2, 0, 0, 0, 0, 0},
        Caso{"entrada_sem_vencimento", E, 100, 3, 2, 0, std::nullopt, 0, 0, 0},
        Caso{"quitacao_sem_vencimento", Q, 100, 3, 2, 0, std::nullopt, 0, 0, 0},
        Caso{"atualizacao_sem_vencimento", A, 100, 3, 2, 0, std::nullopt, 0, 0, 0},
        // Paid before the due date.
        Caso{"quitacao_antes_do_vencimento", Q, 100, 3, 2, 0, -4, 0, 0, 0},
        // The entry keeps the centavo it shows; the other places keep every decimal.
        Caso{"entrada_arredonda", E, 100, 1, 0, 0, 10, 10, 0.33, 0},
        Caso{"quitacao_nao_arredonda", Q, 100, 1, 0, 0, 10, 10, 1.0 / 3, 0},
        Caso{"atualizacao_nao_arredonda", A, 100, 1, 0, 0, 10, 10, 1.0 / 3, 0},
        // Rates count as shown: 2,567 % is 2,57 %; no rates, no charges.
        Caso{"taxa_como_mostrada", Q, 100, 2.567, 0, 0, 30, 30, 2.57, 0},
        Caso{"sem_taxas", Q, 100, 0, 0, 0, 400, 400, 0, 0}),
    [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

TEST(Titulocr, DocumentIsBranchNumberAndEanDigit)
{
    // The check digit by the rule: weights 1 and 3 from the left over the twelve digits.
    auto digito = [](const QString &doze) {
        int soma = 0;
        for (int i = 0; i < 12; ++i)
            soma += doze.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
        return QString::number((10 - soma % 10) % 10);
    };
    EXPECT_EQ(documentocr(123, 1),
              QStringLiteral("510100000123") + digito(QStringLiteral("510100000123")));
    EXPECT_EQ(documentocr(123, 1).size(), 13);
    // Each part keeps its rightmost digits.
    EXPECT_EQ(documentocr(1234567890, 123),
              QStringLiteral("512334567890") + digito(QStringLiteral("512334567890")));
}

TEST(Titulocr, DatesOutOfTermNeedAuthorisation)
{
    const struct {
        int data, vencimento;
        bool precisa;
    } casos[] = {{0, 0, false},   {-30, 0, false}, {-31, 0, true},  {1, 1, true},
                 {0, 360, false}, {0, 361, true},  {0, -30, false}, {0, -31, true}};
    for (const auto &c : casos)
        EXPECT_EQ(datasforadoprazo(hoje.addDays(c.data), hoje.addDays(c.vencimento), hoje),
                  c.precisa)
            << c.data << " " << c.vencimento;
}
