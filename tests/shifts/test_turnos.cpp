#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "data/udmr.h"
#include "platform/rawprint/escpos.h"
#include "platform/store/tabela.h"
#include "shifts/uresumoturno.h"
#include "tests/shifts/dadosturnos.h"
#include "tests/support/ambiente.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using tesorel::store::Engine;
using tesorel::store::Tabela;

namespace {

using Linhas = std::vector<std::string>;

// The rows of an in-memory table, each as the texts of the fields asked, joined by "|".
Linhas linhas(Tabela *t, std::initializer_list<const char *> campos)
{
    Linhas r;
    for (t->first(); !t->eof(); t->next()) {
        QStringList l;
        for (const char *c : campos)
            l << t->text(QString::fromLatin1(c)).trimmed();
        r.push_back(l.join(u'|').toStdString());
    }
    return r;
}

// Compares the bytes with an expected file of the sources; what came out is left beside the
// temporary files for a look when they differ.
void comparaComArquivo(const QByteArray &obtido, const QString &nome)
{
    QFile f(qEnvironmentVariable("TESOREL_FONTES") + QStringLiteral("/tests/shifts/esperado/") +
            nome);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    const QByteArray esperado = f.readAll();
    if (obtido != esperado) {
        QFile o(QDir::tempPath() + QStringLiteral("/obtido_") + nome);
        if (o.open(QIODevice::WriteOnly))
            o.write(obtido);
        ADD_FAILURE() << nome.toStdString() << " differs; what came out is in "
                      << o.fileName().toStdString();
    }
}

class Turnos : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        fixarelogio(QDateTime(QDate(2024, 5, 20), QTime(19, 45, 12, 345)));
        amb = std::make_unique<teste::Ambiente>(GetParam());
        EXIGE_AMBIENTE(*amb);
        teste::preparaturnos(*amb);
    }
    void TearDown() override { soltarelogio(); }

    // The list as the window applies its condition.
    QList<qint64> lista(const Tfiltroturnos &f)
    {
        Tabela *t = dm().tblpdv;
        t->setFilter(condicaoturnos(f));
        t->setFiltered(true);
        if (!t->isActive())
            t->open();
        QList<qint64> r;
        for (t->first(); !t->eof(); t->next())
            r << t->value(u"numero").toLongLong();
        return r;
    }

    QVariantList linhaPdv(int numero)
    {
        QSqlQuery q = amb->banco().exec(
            QStringLiteral("SELECT dtf, hf, fechou, aprovado, obs FROM pdv WHERE numero=?"),
            {numero});
        EXPECT_TRUE(q.next());
        return {q.value(0).toString(), q.value(1).toString().left(8), q.value(2).toBool(),
                q.value(3).toBool(), q.value(4).toString()};
    }

    std::unique_ptr<teste::Ambiente> amb;
};

INSTANTIATE_TEST_SUITE_P(Motores, Turnos, teste::ambosMotores(), teste::nomeMotor);

TEST_P(Turnos, SummaryLeavesTheChangeOutAndCountsSalesCashAndOnCredit)
{
    amb->cria();
    Tdmr &m = dmr();

    auto r = calculaturno(10);
    ASSERT_TRUE(r.has_value());
    EXPECT_DOUBLE_EQ(r->entradas, 80);
    EXPECT_DOUBLE_EQ(r->saidas, 20);
    EXPECT_DOUBLE_EQ(r->saldo, 60);
    EXPECT_DOUBLE_EQ(r->vendas, 50);
    EXPECT_DOUBLE_EQ(r->outras, 10);
    EXPECT_EQ(r->cancelamentos, 2);
    EXPECT_DOUBLE_EQ(r->valorcancelado, 20);
    EXPECT_EQ(linhas(m.cdsturno, {"numero", "codigo", "nome", "dti", "hi", "fechou"}),
              Linhas({"10|7|MARIA CAIXA|02/05/2024|08:00:00|True"}));
    EXPECT_EQ(linhas(m.cdsmovimentos,
                     {"hora", "forma", "entrada", "saida", "descricao_operacao", "descricao"}),
              Linhas({"09:15:30|DINHEIRO|50,00|0,00|Vendas|VENDA",
                      "10:40:00|PIX|30,00|0,00|Recebimento de conta|RECEBIMENTO CR 77",
                      "17:55:00|DINHEIRO|0,00|20,00|SANGRIA|SANGRIA"}));
    EXPECT_EQ(linhas(m.cdsformas, {"forma", "valor"}), Linhas({"DINHEIRO|30,00", "PIX|30,00"}));
    EXPECT_EQ(linhas(m.cdsoperacoes, {"status", "descricao", "valor"}),
              Linhas({"1|Vendas|50,00", "2|Recebimento de conta|30,00", "21|SANGRIA|-20,00"}));

    // The next summary starts from empty tables. Each running total is taken as it shows before
    // the next amount: two half centavos stay 0,00.
    r = calculaturno(11);
    ASSERT_TRUE(r.has_value());
    EXPECT_DOUBLE_EQ(r->vendas, 35);
    EXPECT_NEAR(r->outras, 0.01 - 12345.67, 1e-9);
    EXPECT_EQ(r->cancelamentos, 1);
    EXPECT_DOUBLE_EQ(r->valorcancelado, 30);
    EXPECT_EQ(linhas(m.cdsturno, {"numero"}), Linhas({"11"}));
    EXPECT_EQ(
        linhas(m.cdsformas, {"forma", "valor"}),
        Linhas({"CREDIARIO|25,00", "CARTAO DEBITO|10,00", "PIX|0,00", "DINHEIRO|-12.345,67"}));
    EXPECT_EQ(linhas(m.cdsoperacoes, {"status", "descricao", "valor"}),
              Linhas({"30|Venda a prazo|25,00", "1|Vendas|10,00", "8|INDEFINIDO|0,00",
                      "21|SANGRIA|-12.345,67"}));

    // No such shift: nothing to show, and nothing left of the last one.
    EXPECT_FALSE(calculaturno(99).has_value());
    for (Tabela *t : {m.cdsturno, m.cdsmovimentos, m.cdsformas, m.cdsoperacoes})
        EXPECT_TRUE(t->eof()) << t->tableName().toStdString();
}

TEST_P(Turnos, ListHoldsShiftsOpenedSinceTheStartAndClosedByTheEndOrStillOpen)
{
    amb->cria();
    const QDate sempre(1800, 1, 1), nunca(2099, 12, 31);
    const struct {
        Tfiltroturnos filtro;
        QList<qint64> esperados;
    } casos[] = {
        {{sempre, nunca, 0, {}}, {10, 11, 12, 14}},
        // The open shift is listed whatever the end date.
        {{QDate(2024, 5, 1), QDate(2024, 5, 2), 0, {}}, {10, 11}},
        {{QDate(2024, 5, 3), QDate(2024, 5, 31), 0, {}}, {11, 14}},
        {{sempre, nunca, 7, {}}, {10, 12, 14}},
        {{sempre, nunca, 0, QStringLiteral("CAIXA")}, {10, 11}},
        {{sempre, nunca, 7, QStringLiteral("CAIXA")}, {10}},
        // What is typed is the start of the name as it stands: "_" is no wildcard.
        {{sempre, nunca, 0, QStringLiteral("LOJA_")}, {12}},
        {{sempre, nunca, 0, QStringLiteral("LOJA%B")}, {}},
        {{sempre, nunca, 0, QStringLiteral("CX' or 'a'='a")}, {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(condicaoturnos(c.filtro).toStdString());
        EXPECT_EQ(lista(c.filtro), c.esperados);
    }
}

TEST_P(Turnos, AdministrativeClosingWritesTheClosingFieldsAndNothingWhenRefused)
{
    amb->cria();
    lista({QDate(2024, 5, 1), QDate(2099, 12, 31), 0, {}});

    fechaturno(11, QStringLiteral("ADMIN"));
    EXPECT_EQ(linhaPdv(11),
              QVariantList({QStringLiteral("2024-05-20"), QStringLiteral("19:45:12"), true, false,
                            QStringLiteral("FECHAMENTO ADMINISTRATIVO - ADMIN")}));
    // A closed shift is closed again.
    fixarelogio(QDateTime(QDate(2024, 5, 21), QTime(8, 1, 2)));
    fechaturno(10, QStringLiteral("MARIA CAIXA"));
    EXPECT_EQ(linhaPdv(10),
              QVariantList({QStringLiteral("2024-05-21"), QStringLiteral("08:01:02"), true, false,
                            QStringLiteral("FECHAMENTO ADMINISTRATIVO - MARIA CAIXA")}));

    // A shift out of the list is not touched, and the list stays usable.
    const QVariantList antes12 = linhaPdv(12);
    EXPECT_THROW(fechaturno(12, QStringLiteral("ADMIN")), Terro);
    EXPECT_EQ(linhaPdv(12), antes12);
    EXPECT_EQ(dm().tblpdv->state(), tesorel::store::TableState::Browse);
    EXPECT_EQ(amb->tdm().dbdados.transactionDepth(), 0);

    // What the point of sale wrote meanwhile stays: only the closing fields are written.
    Tabela *t = dm().tblpdv;
    ASSERT_TRUE(t->gotoKey(14));
    amb->banco().exec(QStringLiteral("UPDATE pdv SET saldo=5, coof='000999' WHERE numero=14"));
    fechaturno(14, QStringLiteral("ADMIN"));
    EXPECT_EQ(linhaPdv(14).at(4).toString(), QStringLiteral("FECHAMENTO ADMINISTRATIVO - ADMIN"));
    EXPECT_EQ(amb->banco().scalar(QStringLiteral("SELECT coof FROM pdv WHERE numero=14")),
              QVariant(QStringLiteral("000999")));
    EXPECT_EQ(
        amb->banco().scalar(QStringLiteral("SELECT saldo FROM pdv WHERE numero=14")).toDouble(),
        5.0);
}

TEST_P(Turnos, PrintoutBytesWithAndWithoutAPrinterModel)
{
    teste::preparaimpressora(*amb, true);
    amb->cria();
    const auto r10 = calculaturno(10);
    ASSERT_TRUE(r10.has_value());
    // The window's default: operations on, movements off; the model's commands, its width of 48
    // for the heading (the street alone on the address line) and its feed.
    comparaComArquivo(tesorel::rawprint::terminalJob(cupomresumo(linhasresumo(*r10, true, false))),
                      QStringLiteral("resumo_modelo.prn"));

    amb->local().exec(QStringLiteral("UPDATE path SET TA_Impressora_modelo=NULL"));
    comparaComArquivo(tesorel::rawprint::terminalJob(cupomresumo(linhasresumo(*r10, false, true))),
                      QStringLiteral("resumo_sem_modelo.prn"));

    // An amount wider than its column keeps every digit and takes the room from the form's.
    const auto r11 = calculaturno(11);
    ASSERT_TRUE(r11.has_value());
    const QStringList l = linhasresumo(*r11, true, true);
    EXPECT_TRUE(l.contains(QStringLiteral("20/05/2024 12:00 DINHEIRO     -12.345,67")))
        << l.join(u'\n').toStdString();
    EXPECT_TRUE(l.contains(QStringLiteral("20/05/2024 08:00 CREDIARIO         25,00")));
}

} // namespace
