#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "receivables/unotacr.h"
#include "receivables/uoperacoescr.h"
#include "receivables/uquitacaocr.h"
#include "receivables/utitulocr.h"
#include "tests/support/ambiente.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <limits>
#include <gtest/gtest.h>

using namespace tesorel::store;

namespace {

const QDate dia0(2024, 5, 20);

class Quitacao : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        fixarelogio(QDateTime(dia0, QTime(11, 5, 0)));
        amb = std::make_unique<teste::Ambiente>(GetParam());
        EXIGE_AMBIENTE(*amb);
        amb->executa(QStringLiteral(
            "insert into sistema (filial,movimento,CR_Numero_sequencial,contacaixa) values "
            "(1,100,50,3)"));
        // 1: open, with its movement numbers; 2: open, without them.
        amb->executa(QStringLiteral(
            "insert into cr (nro,codigo,nome,data,descricao,documento,vencimento,valor,juro,multa,"
            "jurop,multap,tolerancia,tipo,movimento,movimentocaixa,baixado,anulado) values "
            "(1,10,'ANA D''ÁVILA','2024-04-01','VENDA 1','5101000000014','2024-06-01',100,0,0,3,"
            "2,5,1,10,11,false,false),"
            "(2,10,'ANA D''ÁVILA','2024-04-01','VENDA 2','5101000000021','2024-06-01',80,0,0,3,2,"
            "5,0,null,null,false,false)"));
        amb->cria();
        sessao() = Tsessao();
        sessao().quemfez = 4;
        local = dm().local();
    }
    void TearDown() override { soltarelogio(); }

    QVariant valor(const QString &sql) { return amb->banco().scalar(sql); }
    int conta(const QString &sql) { return valor(sql).toInt(); }

    // The title of that number as the browser hands it over, with what the user typed.
    Tquitacao titulo(qint64 nro, double recebido, double saldo, bool novo)
    {
        Tabela *cr = dm().tblcr;
        cr->close();
        cr->open();
        EXPECT_TRUE(cr->locate(QStringLiteral("nro"), nro));
        Tquitacao q = titulodaquitacao(cr);
        q.pagamento = dia0.addDays(-1);
        q.recebido = recebido;
        q.saldo = saldo;
        q.novotitulo = novo;
        q.forma = QStringLiteral("PIX");
        q.cc = 2;
        q.conta = 1;
        q.obs = QStringLiteral("pago no balcão");
        return q;
    }

    std::unique_ptr<teste::Ambiente> amb;
    bool local = true;
};

} // namespace

// Paid 60,00 of 100,00 without a balance title: the title closes with what was paid, the cash
// gets a row of 60,00 in the title's movement numbers, numbered by a new movement number.
TEST_P(Quitacao, APaymentBelowTheValueClosesTheTitleWithoutABalance)
{
    const Tquitado r = quitacr(titulo(1, 60, 40, false));
    EXPECT_EQ(r.caixa, 101);
    EXPECT_EQ(r.novotitulo, 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr")), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where nro=1 and baixado=true and "
                                   "anulado=false and movimento=10 and movimentocaixa=11")),
              1);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select vlpgto from cr where nro=1")).toDouble(), 60);
    EXPECT_EQ(valor(QStringLiteral("select dtbaixa from cr where nro=1")).toDate(),
              dia0.addDays(-1));
    EXPECT_EQ(valor(QStringLiteral("select dtatualizacao from cr where nro=1")).toDate(),
              dia0.addDays(-1));
    EXPECT_EQ(valor(QStringLiteral("select forma_pgto from cr where nro=1")).toString(),
              QStringLiteral("PIX"));

    QSqlQuery c = amb->banco().exec(QStringLiteral(
        "select data,hora,descricao,documento,entrada,saida,forma,movimento,movimentocaixa,id,"
        "status,origem,operador,cc,caixa,terminal,serial from caixa"));
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0).toDate(), dia0.addDays(-1));
    EXPECT_EQ(c.value(1).toString().left(8), QStringLiteral("11:05:00"));
    EXPECT_EQ(c.value(2).toString(), QStringLiteral("RECTO TÍTULO ANA D'ÁVILA VENDA 1"));
    EXPECT_EQ(c.value(3).toString(), QStringLiteral("5101000000014"));
    EXPECT_DOUBLE_EQ(c.value(4).toDouble(), 60);
    EXPECT_DOUBLE_EQ(c.value(5).toDouble(), 0);
    EXPECT_EQ(c.value(6).toString(), QStringLiteral("PIX"));
    EXPECT_EQ(c.value(7).toInt(), 10);
    EXPECT_EQ(c.value(8).toInt(), 11);
    EXPECT_EQ(c.value(9).toInt(), 30);
    EXPECT_EQ(c.value(10).toString(), QStringLiteral("INCLUSÃO"));
    EXPECT_EQ(c.value(11).toString(), QStringLiteral("CR"));
    EXPECT_EQ(c.value(12).toInt(), 4);
    EXPECT_EQ(c.value(13).toInt(), 2);
    EXPECT_EQ(c.value(14).toInt(), 1);
    EXPECT_EQ(c.value(15).toString(), nomecomputador());
    EXPECT_EQ(c.value(16).toString(), ipcomputador());
    EXPECT_FALSE(c.next());

    EXPECT_EQ(valor(QStringLiteral("select descricao from cr1 where numero=1")).toString(),
              QStringLiteral("QUITAÇÃO DO TÍTULO - R$ ") + formatavalor(60));
    EXPECT_EQ(QDir(pastatemp()).entryList({QStringLiteral("baixa_cr_ind_*")}).size(), 1);
    if (local) {
        EXPECT_EQ(lenota(arquivonotacx(101)), QStringLiteral("pago no balcão"));
        EXPECT_EQ(lenotacr(1), QStringLiteral("pago no balcão"));
    }
}

// A title without movement numbers gets two new ones, after the cash row's own; paid in full with
// the balance asked for, no balance title is born.
TEST_P(Quitacao, EmptyMovementNumbersAreDrawnAndAFullPaymentLeavesNoBalance)
{
    const Tquitado r = quitacr(titulo(2, 80, 0, true));
    EXPECT_EQ(r.caixa, 101);
    EXPECT_EQ(r.novotitulo, 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where nro=101 and movimento=102 "
                                   "and movimentocaixa=103")),
              1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where nro=2 and movimento=102 and "
                                   "movimentocaixa=103 and baixado=true")),
              1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr")), 2);
    EXPECT_EQ(conta(QStringLiteral("select CR_Numero_sequencial from sistema")), 50);
}

// The balance of a partial payment becomes a new title; settling that one partly again keeps its
// description and adds up what was paid.
TEST_P(Quitacao, ABalanceTitleCarriesWhatWasPaid)
{
    const Tquitado r = quitacr(titulo(1, 60, 40, true));
    EXPECT_EQ(r.novotitulo, 51);
    EXPECT_EQ(r.documento, documentocr(51, 1));
    EXPECT_EQ(dm().tblcr->value(QStringLiteral("nro")).toInt(), 51);

    QSqlQuery n = amb->banco().exec(QStringLiteral(
        "select codigo,nome,data,descricao,documento,vencimento,valor,juro,multa,jurop,multap,"
        "tolerancia,movimento,movimentocaixa,baixado,anulado,tipo,dtatualizacao,vl_abatimento "
        "from cr where nro=51"));
    ASSERT_TRUE(n.next());
    EXPECT_EQ(n.value(0).toInt(), 10);
    EXPECT_EQ(n.value(1).toString(), QStringLiteral("ANA D'ÁVILA"));
    EXPECT_EQ(n.value(2).toDate(), dia0.addDays(-1)); // issued when paid; due as the title
    EXPECT_EQ(n.value(3).toString(), QStringLiteral("PGTO PARCIAL - SALDO VENDA 1"));
    EXPECT_EQ(n.value(4).toString(), documentocr(51, 1));
    EXPECT_EQ(n.value(5).toDate(), QDate(2024, 6, 1));
    EXPECT_DOUBLE_EQ(n.value(6).toDouble(), 40);
    EXPECT_DOUBLE_EQ(n.value(7).toDouble() + n.value(8).toDouble(), 0);
    EXPECT_DOUBLE_EQ(n.value(9).toDouble(), 3);
    EXPECT_EQ(n.value(11).toInt(), 5);
    EXPECT_EQ(n.value(12).toInt(), 10);
    EXPECT_EQ(n.value(13).toInt(), 11);
    EXPECT_FALSE(n.value(14).toBool());
    EXPECT_FALSE(n.value(15).toBool());
    EXPECT_EQ(n.value(16).toInt(), 0);
    EXPECT_EQ(n.value(17).toDate(), dia0.addDays(-1));
    EXPECT_DOUBLE_EQ(n.value(18).toDouble(), 60);
    n.finish(); // the test's own reading would hold the SQLite file against the next write
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr1 where numero=1")), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr1 where numero=1 and "
                                   "descricao='GERAÇÃO DE NOVO TÍTULO COM SALDO PENDENTE'")),
              1);
    if (local) {
        EXPECT_EQ(lenotacr(51), QStringLiteral("pago no balcão"));
    }

    quitacr(titulo(51, 10, 30, true));
    EXPECT_EQ(valor(QStringLiteral("select descricao from cr where nro=52")).toString(),
              QStringLiteral("PGTO PARCIAL - SALDO VENDA 1"));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select valor from cr where nro=52")).toDouble(), 30);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select vl_abatimento from cr where nro=52")).toDouble(),
                     70);
}

// The database refuses the third statement (the balance title's number is taken): no cash row, no
// history, no balance title, the title open, and no note written.
TEST_P(Quitacao, AFailedStatementWritesNothing)
{
    amb->executa(QStringLiteral("insert into cr (nro,nome,valor) values (51,'OUTRO',1)"));
    EXPECT_ANY_THROW(quitacr(titulo(1, 60, 40, true)));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr1")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr")), 3);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where nro=1 and baixado=false")), 1);
    if (local) {
        EXPECT_EQ(lenotacr(1), QString());
        EXPECT_EQ(lenota(arquivonotacx(101)), QString());
    }
}

TEST_P(Quitacao, ChargesAreStoredUnroundedWithTheirDate)
{
    gravaencargos(1, 1.0 / 3, 2, dia0);
    EXPECT_NEAR(valor(QStringLiteral("select juro from cr where nro=1")).toDouble(), 1.0 / 3, 1e-5);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select multa from cr where nro=1")).toDouble(), 2);
    EXPECT_EQ(valor(QStringLiteral("select dtatualizacao from cr where nro=1")).toDate(), dia0);
    EXPECT_TRUE(QDir(pastatemp()).entryList({QStringLiteral("encargos_cr_*")}).isEmpty());
}

// Three marked open titles of the list are settled, each with its own movement number; a marked
// settled title, an unmarked one and a marked one outside the list's filter are left alone.
TEST_P(Quitacao, BulkSettlementOfTheMarkedTitles)
{
    amb->executa(QStringLiteral("update cr set marca=false"));
    amb->executa(QStringLiteral(
        "insert into cr (nro,codigo,nome,descricao,documento,valor,juro,multa,baixado,anulado,"
        "marca,conta,cc,obs) values "
        "(3,10,'ANA','VENDA 3','D3',100,0.3333333,2,false,false,true,null,2,'a/b,c\"d\r\nção'),"
        "(4,10,'','VENDA 4','D4',50,null,null,false,false,true,7,null,null),"
        "(5,10,'ANA','VENDA 5','D5',10,0,0,null,null,true,null,null,null),"
        "(6,10,'ANA','VENDA 6','D6',99,0,0,true,false,true,null,null,null),"
        "(7,11,'BIA','VENDA 7','D7',99,0,0,false,false,true,null,null,null)"));
    Tabela *cr = dm().tblcr;
    cr->close();
    cr->setFilter(QStringLiteral("codigo=10"));
    cr->setFiltered(true);
    cr->open();
    cr->locate(QStringLiteral("nro"), 4);

    const Tmarcados m = totalmarcados(cr);
    EXPECT_EQ(m.quantos, 4);
    EXPECT_DOUBLE_EQ(m.total, 102.33 + 50 + 10 + 99);

    EXPECT_EQ(quitamarcados(cr, QStringLiteral("DINHEIRO")), 3);
    // The trace: one statement a line, one of each kind for these titles together: their cash
    // rows, history rows and titles, the check that they are still as read, and the record of
    // the rows the settlement wrote.
    const QStringList logs = QDir(pastatemp()).entryList({QStringLiteral("baixa_cr_2*")});
    ASSERT_EQ(logs.size(), 1);
    QFile log(pastatemp() + QLatin1Char('/') + logs.first());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList linhas =
        QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 5);
    for (const char *inicio : {"insert into caixa", "insert into cr1", "update cr set",
                               "select count(*) from cr", "insert into tesorel_operacoes"})
        EXPECT_EQ(linhas.filter(QRegularExpression(QLatin1Char('^') +
                                                   QRegularExpression::escape(
                                                       QString::fromLatin1(inicio))))
                      .size(),
                  1)
            << inicio;
    EXPECT_EQ(cr->value(QStringLiteral("nro")).toInt(), 4);
    EXPECT_EQ(conta(QStringLiteral("select movimento from sistema")), 103);
    QSqlQuery c = amb->banco().exec(QStringLiteral(
        "select nro,movimento,movimentocaixa,entrada,descricao,documento,forma,obs,caixa,cc,id,"
        "origem from caixa order by nro"));
    const struct {
        int nro;
        double entrada;
        const char *descricao;
        const char *obs;
        int conta;
    } esperados[] = {{101, 102.33, "RECTO TÍTULO ANA", "a b c d  cao", 3},
                     {102, 50, "RECTO TÍTULO VENDA 4", "", 7},
                     {103, 10, "RECTO TÍTULO ANA", "", 3}};
    for (const auto &e : esperados) {
        ASSERT_TRUE(c.next());
        EXPECT_EQ(c.value(0).toInt(), e.nro);
        EXPECT_EQ(c.value(1).toInt(), e.nro);
        EXPECT_EQ(c.value(2).toInt(), e.nro);
        EXPECT_DOUBLE_EQ(c.value(3).toDouble(), e.entrada);
        EXPECT_EQ(c.value(4).toString(), QString::fromUtf8(e.descricao));
        EXPECT_EQ(c.value(6).toString(), QStringLiteral("DINHEIRO"));
        EXPECT_EQ(c.value(7).toString(), QString::fromUtf8(e.obs));
        EXPECT_EQ(c.value(8).toInt(), e.conta);
        EXPECT_EQ(c.value(10).toInt(), 30);
        EXPECT_EQ(c.value(11).toString(), QStringLiteral("CR"));
    }
    EXPECT_FALSE(c.next());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where baixado=true and nro in "
                                   "(3,4,5) and vlpgto=valor+coalesce(juro,0)+coalesce(multa,0)")),
              2);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select vlpgto from cr where nro=3")).toDouble(), 102.33);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where nro in (3,4,5) and "
                                   "movimento=movimentocaixa and dtbaixa=dtatualizacao")),
              3);
    EXPECT_EQ(
        conta(QStringLiteral("select count(*) from cr1 where descricao='QUITAÇÃO DO TÍTULO'")), 3);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where marca=true")), 5);
    EXPECT_DOUBLE_EQ(
        valor(QStringLiteral("select coalesce(vlpgto,0) from cr where nro=6")).toDouble(), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where nro=7 and baixado=false")), 1);

    // Nothing left to settle: nothing written.
    EXPECT_EQ(quitamarcados(cr, QStringLiteral("DINHEIRO")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 3);
}

// Titles over several statements of each kind: each gets its own cash row, movement number and
// history row, paired by number; without any account the titles' account stays empty.
TEST_P(Quitacao, BulkSettlementAcrossStatements)
{
    amb->executa(QStringLiteral("update cr set marca=false"));
    amb->executa(QStringLiteral("update sistema set contacaixa=null"));
    QStringList linhas;
    for (int i = 1; i <= 1001; ++i)
        linhas << QStringLiteral("(%1,20,'CLIENTE %1','D%1',%2,false,false,true)")
                      .arg(1000 + i)
                      .arg(i + 0.25);
    amb->executa(
        QStringLiteral("insert into cr (nro,codigo,nome,documento,valor,baixado,anulado,marca) "
                       "values ") +
        linhas.join(QLatin1Char(',')));
    Tabela *cr = dm().tblcr;
    cr->close();
    cr->setFilter(QStringLiteral("codigo=20"));
    cr->setFiltered(true);
    cr->open();

    EXPECT_EQ(quitamarcados(cr, QStringLiteral("PIX")), 1001);
    EXPECT_EQ(conta(QStringLiteral("select movimento from sistema")), 100 + 1001);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where caixa is null and "
                                   "nro between 101 and 1101 and nro=movimento")),
              1001);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where codigo=20 and baixado=true "
                                   "and conta is null and movimento=movimentocaixa")),
              1001);
    EXPECT_EQ(conta(QStringLiteral("select count(distinct movimento) from cr where codigo=20")),
              1001);
    // Each title's cash row is the one of its own number and amount.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr,caixa where cr.codigo=20 and "
                                   "caixa.nro=cr.movimento and caixa.entrada=cr.vlpgto and "
                                   "cr.vlpgto=cr.valor and caixa.documento=cr.documento")),
              1001);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr1 where descricao='QUITAÇÃO DO "
                                   "TÍTULO' and numero>1000")),
              1001);
}

INSTANTIATE_TEST_SUITE_P(Motores, Quitacao, teste::ambosMotores(), teste::nomeMotor);

// What is not money or not a date is refused by the settlement itself, whoever calls it, with the
// window's message: nothing written.
TEST_P(Quitacao, ASettlementRefusesWhatIsNotMoneyOrNotADate)
{
    struct Caso {
        double recebido;
        QDate pagamento;
        const char *mensagem;
    };
    const Caso casos[] = {
        {-50, dia0, "O valor não pode ser negativo !"},
        {0, dia0, "Não é possível quitar um título com valor zero !"},
        {10.129, dia0, "O valor tem mais de duas casas decimais !"},
        {1e15, dia0, "Valor acima do limite de 9.999.999.999.999,99 !"},
        {1e308, dia0, "Valor acima do limite de 9.999.999.999.999,99 !"},
        {std::numeric_limits<double>::quiet_NaN(), dia0, "Valor inválido !"},
        {10, QDate(), "Data do pagamento inválida !"},
    };
    for (const Caso &c : casos) {
        Tquitacao q = titulo(1, c.recebido, 0, false);
        q.pagamento = c.pagamento;
        try {
            quitacr(q);
            ADD_FAILURE() << "settled for " << c.recebido;
        } catch (const Terro &e) {
            EXPECT_EQ(e.mensagem(), QString::fromUtf8(c.mensagem)) << c.recebido;
        }
    }
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where baixado=true")), 0);
}

// Read by a window, then settled at another workstation: the window's settlement is refused and
// writes nothing; so is one over a title whose value changed since it was read.
TEST_P(Quitacao, ATitleSettledOrChangedSinceItWasReadIsNotSettledAgain)
{
    const Tquitacao aqui = titulo(1, 100, 0, false);
    quitacr(titulo(1, 100, 0, false)); // the other workstation
    EXPECT_FALSE(crainda(aqui));
    EXPECT_THROW(quitacr(aqui), Tconflito);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr1 where numero=1")), 1);

    const Tquitacao lido = titulo(2, 80, 0, false);
    amb->executa(QStringLiteral("update cr set valor=800 where nro=2"));
    EXPECT_THROW(quitacr(lido), Tconflito);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where nro=2 and baixado=false")), 1);
    EXPECT_THROW(gravaencargos(1, 5, 5, dia0), Tconflito); // a settled title keeps its charges
}

// A title written by another program with movement numbers 0 gets its own at settlement, so its
// reversal finds its cash row, and settling it again books the money once.
TEST_P(Quitacao, MovementNumbersOfZeroAreReplacedAndTheReversalFindsTheRow)
{
    amb->executa(QStringLiteral("update cr set movimento=0,movimentocaixa=0 where nro=2"));
    quitacr(titulo(2, 80, 0, false));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where nro=2 and movimento>100 and "
                                   "movimentocaixa>100")),
              1);
    Tabela *cr = dm().tblcr;
    cr->close();
    cr->open();
    ASSERT_TRUE(cr->locate(QStringLiteral("nro"), 2));
    estornacr(tituloatual(cr));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 0);
    quitacr(titulo(2, 80, 0, false));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 1);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select sum(entrada) from caixa")).toDouble(), 80);
}

// The balance of a partial payment already holds the charges up to the payment: it is issued on
// the payment date, its charges count from there, and its due date stays the first title's.
TEST_P(Quitacao, TheBalanceTitleChargesOnlyFromThePaymentOn)
{
    amb->executa(QStringLiteral("update cr set vencimento='2024-03-01',juro=6.2,multa=2 where "
                                "nro=1"));
    Tquitacao q = titulo(1, 60, 48.2, true);
    q.pagamento = dia0;
    const Tquitado r = quitacr(q);
    EXPECT_EQ(valor(QStringLiteral("select data from cr where nro=%1").arg(r.novotitulo)).toDate(),
              dia0);
    EXPECT_EQ(
        valor(QStringLiteral("select vencimento from cr where nro=%1").arg(r.novotitulo)).toDate(),
        QDate(2024, 3, 1));
    Tabela *cr = dm().tblcr;
    ASSERT_TRUE(cr->locate(QStringLiteral("nro"), r.novotitulo));
    const Tquitacao saldo = titulodaquitacao(cr);
    const Tsugestao mesmodia = sugestaodequitacao(saldo, dia0);
    EXPECT_EQ(mesmodia.dias, 0);
    EXPECT_DOUBLE_EQ(mesmodia.pagamento, 48.2);
    // A month later: 30 days of 3 % a month on the balance, and the fine on the balance alone.
    const Tsugestao depois = sugestaodequitacao(saldo, dia0.addDays(30));
    EXPECT_EQ(depois.dias, 30);
    EXPECT_NEAR(depois.juro, 48.2 * 0.03, 1e-9);
    EXPECT_NEAR(depois.multa, 48.2 * 0.02, 1e-9);
}

// Two instalments of one sale share movement numbers and document: each settlement's reversal
// takes out its own cash row. Rows this program did not record are matched only when one matches;
// two are named and nothing is reversed.
TEST_P(Quitacao, AReversalDeletesItsOwnRowsAndRefusesRowsItCannotTellApart)
{
    amb->executa(QStringLiteral("update cr set movimento=10,movimentocaixa=11,documento='X' "
                                "where nro in (1,2)"));
    quitacr(titulo(1, 100, 0, false));
    const Tquitado segundo = quitacr(titulo(2, 80, 0, false));
    Tabela *cr = dm().tblcr;
    cr->close();
    cr->open();
    ASSERT_TRUE(cr->locate(QStringLiteral("nro"), 2));
    estornacr(tituloatual(cr));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where nro=%1").arg(segundo.caixa)),
              0);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select entrada from caixa")).toDouble(), 100);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from tesorel_operacoes where titulo=2")), 0);

    // The same, written by another program: two rows of its movement and document.
    amb->executa(QStringLiteral("delete from tesorel_operacoes"));
    amb->executa(QStringLiteral(
        "insert into caixa (nro,data,descricao,documento,entrada,saida,movimento,movimentocaixa,"
        "origem,id) values (900,'2024-05-01','RECTO','X',80,0,10,11,'CR',30)"));
    amb->executa(QStringLiteral("update cr set baixado=true where nro=2"));
    cr->close();
    cr->open();
    ASSERT_TRUE(cr->locate(QStringLiteral("nro"), 2));
    try {
        estornacr(tituloatual(cr));
        ADD_FAILURE() << "reversed a settlement whose row it could not tell";
    } catch (const Terro &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("nº 900"))) << e.mensagem().toStdString();
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("Nada foi estornado")));
    }
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where nro=2 and baixado=true")), 1);
}
