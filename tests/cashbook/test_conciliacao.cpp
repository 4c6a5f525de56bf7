// A bank statement reconciled with the cash book on both engines: imported once, each line beside
// the row that is likeliest it, the lines with no row made into entries, the days' differences.
#include "app/usessao.h"
#include "cashbook/uconciliacao.h"
#include "common/relogio.h"
#include "data/uoperacao.h"
#include "platform/core/terro.h"
#include "tests/support/ambiente.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

using namespace tesorel::store;

namespace {

const QDate dia0(2026, 12, 20);

QString extrato(const char *nome)
{
    return qEnvironmentVariable("TESOREL_FONTES") + QStringLiteral("/tests/platform/extratos/") +
           QString::fromLatin1(nome);
}

class Conciliacao : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        fixarelogio(QDateTime(dia0, QTime(9, 0)));
        amb = std::make_unique<teste::Ambiente>(GetParam());
        EXIGE_AMBIENTE(*amb);
        amb->executa(QStringLiteral("insert into sistema (filial,movimento,contacaixa) values "
                                    "(1,500,3)"));
        amb->executa(QStringLiteral("insert into contas (codigo,descricao) values (1,'ITAU'),"
                                    "(3,'CAIXA LOJA')"));
        amb->executa(QStringLiteral("insert into cc (codigo,descricao) values (2,'BANCOS')"));
        // 10: the deposit, its document; 11: the same amount a day later, no document;
        // 12: the slip settled by the return; 13: a fee of another account.
        amb->executa(QStringLiteral(
            "insert into caixa (nro,data,descricao,documento,entrada,saida,caixa,id) values "
            "(10,'2026-12-14','DEPOSITO','123',150,0,1,1),"
            "(11,'2026-12-16','VENDA',null,150,0,1,1),"
            "(12,'2026-12-17','RECTO TÍTULO JOSÉ','5101000000021',250.75,0,1,30),"
            "(13,'2026-12-16','TARIFA',null,0,12.5,3,1)"));
        amb->cria();
        sessao() = Tsessao();
        sessao().quem = 7;
    }
    void TearDown() override { soltarelogio(); }
    int conta(const QString &sql) { return amb->banco().scalar(sql).toInt(); }
    qint64 linha(const char *id)
    {
        return amb->banco()
            .scalar(QStringLiteral("select rid from tesorel_extrato where id_banco='") +
                    QString::fromLatin1(id) + QLatin1Char('\''))
            .toLongLong();
    }

    std::unique_ptr<teste::Ambiente> amb;
};

} // namespace

TEST_P(Conciliacao, AStatementImportedTwiceImportsNothingTwice)
{
    const Timportacao a = importaextrato(1, extrato("itau_sgml_cp1252.ofx"));
    EXPECT_EQ(a.lidas, 4);
    EXPECT_EQ(a.novas, 4);
    EXPECT_EQ(a.repetidas, 1); // the fee twice in the file
    const Timportacao b = importaextrato(1, extrato("itau_sgml_cp1252.ofx"));
    EXPECT_EQ(b.novas, 0);
    EXPECT_EQ(b.repetidas, 5);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from tesorel_extrato")), 4);
    EXPECT_EQ(amb->banco()
                  .scalar(QStringLiteral("select descricao from tesorel_extrato where "
                                         "id_banco='202612180001'"))
                  .toString(),
              QStringLiteral("LIQUIDAÇÃO BOLETO JOSÉ DA CONCEIÇÃO"));
    // Another account keeps its own lines, even of the same ids.
    EXPECT_EQ(importaextrato(3, extrato("itau_sgml_cp1252.ofx")).novas, 4);

    QFile csv(QDir(amb->pasta()).filePath(QStringLiteral("extrato.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("Data;Hist\xf3rico;Valor\r\n19/12/2026;TARIFA PIX;-1,00\r\n19/12/2026;TARIFA "
              "PIX;-1,00\r\n");
    csv.close();
    EXPECT_EQ(importaextrato(1, csv.fileName()).novas, 2);
    EXPECT_EQ(importaextrato(1, csv.fileName()).novas, 0);
    EXPECT_EQ(
        amb->banco()
            .scalar(QStringLiteral("select descricao from tesorel_extrato where origem='CSV'"))
            .toString(),
        QStringLiteral("TARIFA PIX"));
    EXPECT_THROW(importaextrato(1, extrato("../test_bank.cpp")), Terro);
}

// The deposit goes with the row of its document, not with the row of the same amount as near; the
// settled slip with its row; the fee and its reversal have none and become entries.
TEST_P(Conciliacao, LinesBesideTheirRowsAndTheRestMadeEntries)
{
    importaextrato(1, extrato("itau_sgml_cp1252.ofx"));
    const QDate de(2026, 12, 14), ate(2026, 12, 18);
    Tconciliacao c = conciliacao(1, de, ate);
    ASSERT_EQ(c.extrato.size(), 4);
    ASSERT_EQ(c.sugestoes.size(), 2);
    EXPECT_EQ(c.sugestoes.at(0).extrato, linha("202612150001"));
    EXPECT_EQ(c.sugestoes.at(0).caixa, 10);
    EXPECT_TRUE(c.sugestoes.at(0).documento);
    EXPECT_EQ(c.sugestoes.at(1).caixa, 12);
    EXPECT_EQ(c.extratosobra, (QList<qint64>{linha("202612160001"), linha("202612170001")}));
    EXPECT_EQ(c.caixasobra, QList<qint64>{11});
    EXPECT_DOUBLE_EQ(c.totalextrato, 150 - 12.5 + 12.5 + 250.75);
    EXPECT_DOUBLE_EQ(c.totalcaixa, 150 + 150 + 250.75);

    for (const Tpar &p : c.sugestoes)
        concilia(p.extrato, p.caixa);
    EXPECT_THROW(concilia(linha("202612160001"), 10), Tconflito); // row 10 is taken
    EXPECT_THROW(concilia(linha("202612160001"), 13), Terro);     // another account's row

    const qint64 tarifa = lancaextrato(linha("202612160001"), 2, QStringLiteral("DEBITO EM CONTA"));
    const qint64 estorno =
        lancaextrato(linha("202612170001"), 2, QStringLiteral("DEBITO EM CONTA"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where nro=") +
                    QString::number(tarifa) +
                    QStringLiteral(" and saida=12.5 and entrada=0 and caixa=1 and cc=2 and id=1 "
                                   "and origem='CAIXA' and operador=7 and data='2026-12-16'")),
              1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where nro=") +
                    QString::number(estorno) + QStringLiteral(" and entrada=12.5")),
              1);
    EXPECT_THROW(lancaextrato(linha("202612170001"), 2, QStringLiteral("X")), Terro);

    c = conciliacao(1, de, ate);
    EXPECT_TRUE(c.sugestoes.isEmpty());
    EXPECT_TRUE(c.extratosobra.isEmpty());
    EXPECT_EQ(c.caixasobra, QList<qint64>{11});
    // A day apart on either side shows on both days; row 11, which no line has, on its own.
    const QMap<int, double> diferencas = {
        {14, -150}, {15, 150}, {16, -150}, {17, -250.75}, {18, 250.75}};
    ASSERT_EQ(c.dias.size(), diferencas.size());
    for (const Tdiaconciliacao &d : c.dias)
        EXPECT_NEAR(d.diferenca(), diferencas.value(d.data.day()), 0.001)
            << d.data.toString().toStdString();

    desconcilia(linha("202612150001"));
    c = conciliacao(1, de, ate);
    ASSERT_EQ(c.sugestoes.size(), 1);
    EXPECT_EQ(c.sugestoes.at(0).caixa, 10);
}

INSTANTIATE_TEST_SUITE_P(Motores, Conciliacao, teste::ambosMotores(), teste::nomeMotor);
