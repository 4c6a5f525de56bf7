/*
 * Checks the customer history on both database engines: the report lines from
 * linhashistoricocliente, the list that preparahistoricocliente fills, and the history rows that
 * gravahistoricocr writes to cr1. SetUp freezes the clock, seeds sales, items, services and titles
 * for three customers with plain SQL before calling amb->cria(), then resets the session so the
 * signed-in user is 5. Expected lines are built from the same field and money helpers the report
 * uses, so a column-width change shows up as one clear mismatch. TearDown releases the clock so
 * the frozen date never leaks into later tests.
 */
#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udmr.h"
#include "platform/core/terro.h"
#include "receivables/uhistoricocliente.h"
#include "receivables/uqrinstrumentos.h"
#include "tests/support/ambiente.h"

#include <gtest/gtest.h>

using namespace tesorel::store;

namespace {

// Both the frozen clock date and the day that splits open titles: D3, due 19/05, counts as
// overdue, and D4, due on this very day, counts as "A vencer".
const QDate dia0(2024, 5, 20);

// Builds expected fields with alinhaesquerda, the same helper the report uses, instead of
// hand-counted blanks.
QString pad(const QString &s, int n)
{
    return alinhaesquerda(s, n);
}

// Money as formatavalor writes it. The empty-customer test spells the same field out literally,
// e.g. m(0) is ten blanks and "0,00", so both tests hold the field to 14 columns.
QString m(double v)
{
    return formatavalor(v);
}

// Six runs of '=' for the six sales columns (number, date, time, amount, discounts, charges).
// duplotitulos below has seven, one per title column.
const QString duplo =
    QStringLiteral("====== ========== ======== ============== ============== ==============");
const QString duplotitulos = QStringLiteral(
    "========== ============= ============== ========== ========== ========== ==============");

// Ana: two sales and a cancelled one, four titles (settled, voided, overdue, due later); Bruno:
// nothing at all; Carlos: a title of his own, that Ana's history must not show.
class Historico : public ::testing::TestWithParam<Engine> {
protected:
    // The clock is fixed before anything else, so gravahistoricocr stamps 20/05/2024 14:05:09,
    // which the last test checks.
    void SetUp() override
    {
        fixarelogio(QDateTime(dia0, QTime(14, 5, 9)));
        amb = std::make_unique<teste::Ambiente>(GetParam());
        EXIGE_AMBIENTE(*amb);
        amb->executa(QStringLiteral("insert into sistema (filial,movimento) values (1,100)"));
        amb->executa(QStringLiteral(
            "insert into cliente (codigo,nome,cliente,fornecedor) values (10,'ANA DA SILVA',true,"
            "false),(11,'BRUNO SEM COMPRAS',true,false),(12,'CARLOS',true,false)"));
        amb->executa(QStringLiteral("insert into produtos (codigo,ref,descricao,marca) values "
                                    "(1,'REF-1','CAMISA POLO','MARCA X')"));
        amb->executa(QStringLiteral("insert into funcion (codigo,nome) values (5,'CARLA')"));
        // Sale 101 is cancelled and must vanish. Sale 102 has a null cancel flag and must still be
        // listed. Sale 103 belongs to Carlos. The expected total is 150 + 50.5 = 200.5.
        amb->executa(QStringLiteral(
            "insert into cupom (numero,codigo,data,hora,total,desconto,encargos,estornado) values "
            "(100,10,'2024-05-01','10:30:00',150,5,0,false),"
            "(101,10,'2024-05-02','11:00:00',999,0,0,true),"
            "(102,10,'2024-05-03','12:00:00',50.5,0,1.25,null),"
            "(103,12,'2024-05-03','12:00:00',70,0,0,false)"));
        // The item under sale 101 carries the 999 that must never reach Ana's lines.
        amb->executa(QStringLiteral("insert into cupom1 (numero,codigo,qtde,valor) values "
                                    "(100,1,2,75),(101,1,1,999)"));
        // funcion 5 makes the service line end with CARLA's name.
        amb->executa(
            QStringLiteral("insert into cupom3 (numero,codigo,descricao,valor,qtde,funcion) "
                           "values (100,7,'AJUSTE DA BARRA',10,1,5)"));
        // Title 1 is settled and paid 102.5. Title 2 is voided. Title 3 is overdue with a payment
        // of 0. Title 4 is due on dia0. Title 5 is Carlos's and must stay out of Ana's history.
        amb->executa(QStringLiteral(
            "insert into cr (nro,codigo,nome,data,documento,vencimento,valor,baixado,anulado,"
            "dtbaixa,vlpgto) values "
            "(1,10,'ANA DA SILVA','2024-05-01','5101000000014','2024-05-05',100,true,false,"
            "'2024-05-10',102.5),"
            "(2,10,'ANA DA SILVA','2024-05-01','D2','2024-06-05',30,false,true,null,null),"
            "(3,10,'ANA DA SILVA','2024-05-01','D3','2024-05-19',40,false,false,null,0),"
            "(4,10,'ANA DA SILVA','2024-05-01','D4','2024-05-20',60,false,false,null,null),"
            "(5,12,'CARLOS','2024-05-01','D5','2024-05-20',70,false,false,null,null)"));
        amb->cria();
        // A fresh session drops whatever earlier tests left. quemfez 5 is the user that
        // gravahistoricocr must record in cr1.funcion.
        sessao() = Tsessao();
        sessao().quemfez = 5;
    }
    // Undoes fixarelogio even when a test fails.
    void TearDown() override { soltarelogio(); }

    std::unique_ptr<teste::Ambiente> amb;
};

} // namespace

TEST_P(Historico, ACustomerWithNothingGetsBothHeadingsAndZeroSums)
{
    // Customer 11 has no rows, yet both sections keep their headings, rules and zero sums. Only
    // the lines between the rules are missing.
    const QStringList esperado{
        QStringLiteral("H I S T O R I C O   D E   C L I E N T E"),
        QStringLiteral("======================================="),
        QString(),
        QStringLiteral("COMPRAS DO CLIENTE"),
        duplo,
        QStringLiteral(" Nro.     Data      Hora      Valor R$     Descontos R$    Encargos R$ "),
        duplo,
        QStringLiteral("====== ========== ======== =============="),
        QStringLiteral("Valor total das vendas -->           0,00"),
        QString(),
        QString(),
        QStringLiteral("PARCELAMENTO DAS VENDAS"),
        duplotitulos,
        QStringLiteral("   Data      Documento      Valor R$    Vencimento  Situação   Dt. Pgto.   "
                       "Vl.Pgto R$  "),
        duplotitulos,
        duplotitulos,
        QStringLiteral("      Valor Recebido  -->          0,00"),
        QStringLiteral("      Valor em aberto -->          0,00"),
        QStringLiteral("                    A vencer -->          0,00"),
        QStringLiteral("                    Vencido  -->          0,00"),
        duplotitulos,
    };
    // The whole list is compared, so one extra or missing blank line fails the test.
    EXPECT_EQ(linhashistoricocliente(11), esperado);
}

TEST_P(Historico, SalesItemsServicesAndTitlesWithTheirSums)
{
    // Indexes 0 to 6 hold the heading block (title, underline, blank, section name, rule,
    // captions, rule), so the sales start at index 7.
    const QStringList l = linhashistoricocliente(10);
    // A dash line opens the items and another opens the services of each sale, so sale 102, which
    // has neither, is followed by two dash lines in a row. Item lines carry the quantity and price
    // as stored ("75"), while the service price comes formatted ("10,00").
    const QString traco = QStringLiteral("   ----------------------------");
    // The sale, its item and its service, then the sale whose cancel flag was never set.
    const QStringList venda{
        pad(QStringLiteral("100"), 6) + QStringLiteral(" 01/05/2024 10:30:00 ") + m(150) +
            QLatin1Char(' ') + m(5) + QLatin1Char(' ') + m(0),
        traco,
        QStringLiteral("   ") + pad(QStringLiteral("REF-1"), 14) + QLatin1Char(' ') +
            pad(QStringLiteral("CAMISA POLO"), 35) + QLatin1Char(' ') +
            pad(QStringLiteral("2"), 7) + QStringLiteral(" x ") + pad(QStringLiteral("75"), 10) +
            QLatin1Char(' ') + pad(QStringLiteral("MARCA X"), 20),
        traco,
        QStringLiteral("   ") + pad(QStringLiteral("7"), 6) + QLatin1Char(' ') +
            pad(QStringLiteral("AJUSTE DA BARRA"), 35) + QLatin1Char(' ') +
            pad(QStringLiteral("1"), 7) + QStringLiteral(" x ") + pad(QStringLiteral("10,00"), 10) +
            QLatin1Char(' ') + pad(QStringLiteral("CARLA"), 25),
        pad(QStringLiteral("102"), 6) + QStringLiteral(" 03/05/2024 12:00:00 ") + m(50.5) +
            QLatin1Char(' ') + m(0) + QLatin1Char(' ') + m(1.25),
        traco,
        traco,
        QStringLiteral("====== ========== ======== =============="),
        QStringLiteral("Valor total das vendas --> ") + m(200.5),
    };
    // Makes sure the list is long enough before mid() takes the slice.
    ASSERT_GE(l.size(), 7 + venda.size());
    EXPECT_EQ(l.mid(7, venda.size()), venda);
    // The cancelled sale is nowhere.
    for (const QString &s : l)
        EXPECT_FALSE(s.startsWith(QStringLiteral("101 ")) || s.contains(QStringLiteral("999")))
            << s.toStdString();

    // The titles in the list's order (the key here), the voided one still owed.
    const QStringList titulos{
        QStringLiteral("01/05/2024 5101000000014 ") + m(100) +
            QStringLiteral(" 05/05/2024  QUITADO   10/05/2024 ") + m(102.5),
        QStringLiteral("01/05/2024 D2            ") + m(30) +
            QStringLiteral(" 05/06/2024  PENDENTE             ") + QString(14, QLatin1Char(' ')),
        QStringLiteral("01/05/2024 D3            ") + m(40) +
            QStringLiteral(" 19/05/2024  PENDENTE             ") + QString(14, QLatin1Char(' ')),
        QStringLiteral("01/05/2024 D4            ") + m(60) +
            QStringLiteral(" 20/05/2024  PENDENTE             ") + QString(14, QLatin1Char(' ')),
        duplotitulos,
        QStringLiteral("      Valor Recebido  -->") + m(102.5),
        QStringLiteral("      Valor em aberto -->") + m(130),
        QStringLiteral("                    A vencer -->") + m(90),
        QStringLiteral("                    Vencido  -->") + m(40),
        duplotitulos,
    };
    // The titles close the report, so the list's tail is compared. Recebido is title 1's 102.5. Em
    // aberto is 30 + 40 + 60 = 130, which counts voided D2. A vencer is D2's 30 plus D4's 60,
    // because being due on dia0 is not overdue. Vencido is D3's 40. D3's payment of 0 leaves its
    // amount column blank, like the titles with no payment.
    EXPECT_EQ(l.mid(l.size() - titulos.size()), titulos);
}

// The history reads views of its own: the receivables list and the customer search stay as the
// user left them.
TEST_P(Historico, TheListAndTheCustomerSearchKeepTheirConditionAndRow)
{
    // The shared tables are set up as a user would leave them: titles by due date and filtered to
    // unsettled, customers by name and filtered to real customers, each on a known row.
    Tdm &d = dm();
    Tabela *cr = d.tblcr;
    cr->setIndexName(QStringLiteral("vencimento"));
    cr->setFilter(QStringLiteral("baixado=false"));
    cr->setFiltered(true);
    cr->open();
    ASSERT_TRUE(cr->locate(QStringLiteral("nro"), 4));
    Tabela *cli = d.tblcliente;
    cli->setFilter(QStringLiteral("cliente=true"));
    cli->setFiltered(true);
    cli->setIndexName(QStringLiteral("nome"));
    cli->open();
    ASSERT_TRUE(cli->locate(QStringLiteral("codigo"), 12));

    QString titulo;
    // On success the list holds one record per report line and titulo names the customer.
    ASSERT_TRUE(preparahistoricocliente(10, &titulo));
    EXPECT_EQ(titulo, QStringLiteral("HISTÓRICO DE CLIENTE - 10 ANA DA SILVA"));
    Tabela *lista = dmr().tbllista;
    // The record count must match the number of lines that linhashistoricocliente returns for the
    // same customer.
    EXPECT_EQ(lista->recordCount(), linhashistoricocliente(10).size());
    lista->first();
    EXPECT_EQ(lista->text(QStringLiteral("descricao")),
              QStringLiteral("H I S T O R I C O   D E   C L I E N T E"));

    EXPECT_EQ(cr->filter(), QStringLiteral("baixado=false"));
    EXPECT_EQ(cr->value(QStringLiteral("nro")).toInt(), 4);
    EXPECT_EQ(cli->filter(), QStringLiteral("cliente=true"));
    EXPECT_TRUE(cli->filtered());
    EXPECT_EQ(cli->indexName(), QStringLiteral("nome"));
    EXPECT_EQ(cli->value(QStringLiteral("codigo")).toInt(), 12);

    // No such customer: nothing filled.
    EXPECT_FALSE(preparahistoricocliente(99, &titulo));
    // The failed call for customer 99 leaves the list as customer 10's call filled it.
    EXPECT_EQ(lista->recordCount(), linhashistoricocliente(10).size());
}

TEST_P(Historico, AHistoryLineIsWrittenByWhoeverIsSignedInAndNeverBlank)
{
    try {
        // A text of blanks only counts as empty and must throw Terro before anything is written.
        gravahistoricocr(3, QStringLiteral("   "));
        ADD_FAILURE() << "a blank line was accepted";
    } catch (const Terro &e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Falta digitar o histórico !!"));
    }
    // Proves the refused call wrote no row.
    EXPECT_EQ(amb->banco().scalar(QStringLiteral("select count(*) from cr1")).toInt(), 0);

    // The apostrophe and the accented letter check that the text reaches cr1 unchanged through the
    // SQL. The date and time come from the frozen clock, and funcion comes from sessao().quemfez.
    gravahistoricocr(3, QStringLiteral("LIGOU, PAGA NA SEXTA D'ÁGUA"));
    QSqlQuery q =
        amb->banco().exec(QStringLiteral("select numero,data,hora,descricao,funcion from cr1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 3);
    EXPECT_EQ(q.value(1).toDate(), dia0);
    EXPECT_EQ(q.value(2).toTime(), QTime(14, 5, 9));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("LIGOU, PAGA NA SEXTA D'ÁGUA"));
    EXPECT_EQ(q.value(4).toInt(), 5);
    EXPECT_FALSE(q.next());
}

// Each test runs once per engine that ambosMotores yields, and nomeMotor names each run.
INSTANTIATE_TEST_SUITE_P(Motores, Historico, teste::ambosMotores(), teste::nomeMotor);
