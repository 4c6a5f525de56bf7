// The cash-flow forecast on both engines: a small book whose balances were worked out by hand.
#include "cashbook/uprevisao.h"
#include "common/relogio.h"
#include "tests/cashbook/livroprevisao.h"
#include "tests/support/ambiente.h"

#include <gtest/gtest.h>

using namespace tesorel::store;

namespace {

class Previsao : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        m_amb = teste::livroprevisao(GetParam());
        EXIGE_AMBIENTE(*m_amb);
        m_amb->cria();
    }
    void TearDown() override { soltarelogio(); }

    std::unique_ptr<teste::Ambiente> m_amb;
};

const Tcontaprevista *conta(const Tprevisao &p, qint64 codigo)
{
    for (const Tcontaprevista &c : p.contas)
        if (c.codigo == codigo)
            return &c;
    return nullptr;
}

TEST_P(Previsao, SaldosDiaADiaEMenorPonto)
{
    const Tprevisao p = previsaocaixa(10);
    EXPECT_EQ(p.inicio, teste::diaprevisao);
    ASSERT_EQ(p.total.size(), 11);
    EXPECT_EQ(p.total, teste::totalprevisto());
    ASSERT_EQ(p.contas.size(), 2);
    // The overdue receivable counts today; the others and the payables without an account go to
    // the default cash account; the settled, annulled, later and future-dated rows count nowhere.
    EXPECT_EQ(conta(p, 1)->descricao, QStringLiteral("CAIXA"));
    EXPECT_EQ(conta(p, 1)->saldos,
              (QList<double>{1100, -400, -400, -400, -400, -600, -600, -600, -600, -600, -200}));
    EXPECT_EQ(conta(p, 2)->saldos,
              (QList<double>{500, 500, 650, 650, 650, 650, 650, 650, 650, 650, 650}));
    EXPECT_EQ(p.diamenor, 5);
    EXPECT_EQ(p.data(p.diamenor), QDate(2024, 5, 25));
    EXPECT_EQ(p.menor, 50);
}

TEST_P(Previsao, SemContaPadraoOsTitulosFicamSemConta)
{
    m_amb->executa(QStringLiteral("update sistema set contacaixa=null"));
    const Tprevisao p = previsaocaixa(10);
    ASSERT_NE(conta(p, 0), nullptr);
    EXPECT_EQ(conta(p, 0)->descricao, QStringLiteral("SEM CONTA"));
    EXPECT_EQ(conta(p, 0)->saldos.at(0), 300);
    EXPECT_EQ(conta(p, 0)->saldos.at(10), 300 - 1500 - 200 + 400);
    EXPECT_EQ(conta(p, 1)->saldos, QList<double>(11, 800));
    EXPECT_EQ(p.total, teste::totalprevisto()); // the total does not depend on where
}

// More accounts than one select sums, a title of an account beyond them, one of an account that
// does not exist (the default's), and a cash row with no exit.
TEST_P(Previsao, MuitasContasEContaDesconhecida)
{
    QStringList contas;
    for (int c = 3; c <= 40; ++c)
        contas << QStringLiteral("(%1,'CONTA %1')").arg(c);
    m_amb->executa(QStringLiteral("insert into contas (codigo,descricao) values ") +
                   contas.join(QLatin1Char(',')));
    m_amb->executa(QStringLiteral("insert into caixa (nro,data,entrada,saida,caixa) values "
                                  "(5,'2024-05-02',40,null,40)"));
    m_amb->executa(QStringLiteral(
        "insert into cr (nro,nome,vencimento,valor,baixado,anulado,conta) values "
        "(10,'QUARENTA','2024-05-22',70,false,false,40),(11,'SUMIDA','2024-05-23',11,false,false,"
        "99)"));
    const Tprevisao p = previsaocaixa(10);
    ASSERT_EQ(p.contas.size(), 3); // accounts with nothing stay out
    ASSERT_NE(conta(p, 40), nullptr);
    EXPECT_EQ(conta(p, 40)->descricao, QStringLiteral("CONTA 40"));
    EXPECT_EQ(conta(p, 40)->saldos,
              (QList<double>{40, 40, 110, 110, 110, 110, 110, 110, 110, 110, 110}));
    EXPECT_EQ(conta(p, 1)->saldos,
              (QList<double>{1100, -400, -400, -389, -389, -589, -589, -589, -589, -589, -189}));
    EXPECT_EQ(conta(p, 2)->saldos,
              (QList<double>{500, 500, 650, 650, 650, 650, 650, 650, 650, 650, 650}));
}

TEST_P(Previsao, TitulosDeUmDia)
{
    struct Caso {
        QDate dia;
        QList<qint64> receber, pagar;
    };
    for (const Caso &c : {Caso{QDate(2024, 5, 20), {1}, {}}, Caso{QDate(2024, 5, 21), {}, {1}},
                          Caso{QDate(2024, 5, 22), {2}, {}}, Caso{QDate(2024, 5, 19), {}, {}},
                          Caso{QDate(2024, 5, 23), {}, {}}}) {
        QList<qint64> receber, pagar;
        for (const Ttituloprevisto &t : titulosdodia(c.dia))
            (t.receber ? receber : pagar) << t.nro;
        EXPECT_EQ(receber, c.receber) << c.dia.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(pagar, c.pagar) << c.dia.toString(Qt::ISODate).toStdString();
    }
    const QList<Ttituloprevisto> hoje = titulosdodia(QDate(2024, 5, 20));
    ASSERT_EQ(hoje.size(), 1);
    EXPECT_EQ(hoje.at(0).nome, QStringLiteral("JOSÉ"));
    EXPECT_EQ(hoje.at(0).valor, 300);
    EXPECT_EQ(hoje.at(0).conta, 1);
}

INSTANTIATE_TEST_SUITE_P(Motores, Previsao, teste::ambosMotores(), teste::nomeMotor);

} // namespace
