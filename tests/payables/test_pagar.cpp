/*
 * Tests the payables code on both storage engines: entering titles numbered from the system's
 * movement counter, paying them, taking payments back, the filters and totals of the browser and
 * of the settled-titles window, the cost-centre and supplier summaries, moving old notes out of
 * the table, and the printed reports. A payment makes a cash row and a payment expense. It adds a
 * charges expense when more than the nominal value is paid, and then closes the title. The Pagar
 * fixture rebuilds the same shop, clock and three titles for each test. Its helpers read a title
 * the way the browser or the settled window would, and every outcome is checked by querying the
 * database directly.
 */
#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "payables/ulistacp.h"
#include "payables/uqrcp.h"
#include "payables/uquitacaocp.h"
#include "payables/utitulocp.h"
#include "platform/store/consulta.h"
#include "platform/store/tabela.h"
#include "receivables/unotacr.h"
#include "tests/support/ambiente.h"
#include "data/uoperacao.h"
#include "tests/support/escuta.h"
#include "tests/support/pdf.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <gtest/gtest.h>

using namespace tesorel::store;

namespace {

// The fixed day of every test. Dates written by payments and entries (dtbaixa, the cash row's
// data) come out as this day.
const QDate dia0(2024, 3, 15);

// A shop whose movement counter stands at 40, with its cash account, the cost centre of the cash
// and that of the financial charges; two suppliers; and three titles:
//   1  100,00 with juro 2,00 and multa 1,00, movement numbers 7 and 8, due yesterday;
//   2   50,00 with no movement numbers and no description, due today;
//   3  200,00 settled on 2024-03-02 for 210,00, movement numbers 9 and 9.
class Pagar : public ::testing::TestWithParam<Engine> {
protected:
    // Builds everything from nothing, so TheAmountPaidDecidesTheChargesRow can call it again after
    // resetting amb to start each case on fresh data. The system's movement counter stands at 40,
    // so the first number drawn in any test is 41.
    void SetUp() override
    {
        // The milliseconds matter: the payment's trace file name carries them, as in
        // baixa_cp_20240315142005123_…, while the cash row's hora keeps only 14:20:05.
        fixarelogio(QDateTime(dia0, QTime(14, 20, 5, 123)));
        // Remote note files go to a file server nobody answers: they fail at once.
        qputenv("TESOREL_PORTA_ARQUIVOS", QByteArray::number(teste::portaFechada()));
        amb = std::make_unique<teste::Ambiente>(GetParam());
        EXIGE_AMBIENTE(*amb);
        // contacaixa, cccaixa and ccfinanceiras are read by the payment code. The charges expense
        // is expected in centre 6, the ccfinanceiras given here.
        amb->executa(QStringLiteral(
            "insert into sistema (fantasia,razao,movimento,contacaixa,cccaixa,ccfinanceiras,"
            "filial) values ('LOJA TESTE','LOJA TESTE LTDA',40,1,5,6,1)"));
        amb->executa(QStringLiteral(
            "insert into contas (codigo,descricao) values (1,'CAIXA LOJA'),(2,'BANCO')"));
        // Every centre starts with entrada 1 and saida 2. The cost-centre summary test relies on
        // these old figures being replaced when it accumulates.
        amb->executa(QStringLiteral(
            "insert into cc (codigo,descricao,entrada,saida,custo) values "
            "(5,'COMPRAS',1,2,false),(6,'FINANCEIRAS',1,2,true),(7,'FRETES',1,2,false)"));
        amb->executa(QStringLiteral(
            "insert into cliente (codigo,nome,fone,fornecedor) values "
            "(10,'DISTRIBUIDORA SUL','(41) 3333-0000',true),(11,'TRANSPORTES NORTE','',true)"));
        // Title 1 carries juro 2 and multa 1, so paying 103 against its 100 leaves 3 of charges.
        // Title 2 has null movement numbers and an empty description, so its payment must draw the
        // numbers and fall back to the supplier's name.
        amb->executa(QStringLiteral(
            "insert into cp (nro,codigo,nome,data,descricao,documento,vencimento,valor,juro,"
            "multa,baixado,tipo,movimento,movimentocaixa,cc) values "
            "(1,10,'DISTRIBUIDORA SUL','2024-03-01','MERCADORIAS','NF 100','2024-03-14',100,2,1,"
            "false,0,7,8,5),"
            "(2,11,'TRANSPORTES NORTE','2024-03-01','','CTE 5','2024-03-15',50,0,0,false,0,"
            "null,null,7)"));
        // Title 3 is the only settled one. It appears in the settled window and in the all-titles
        // totals, but not among the open titles.
        amb->executa(QStringLiteral(
            "insert into cp (nro,codigo,nome,data,descricao,documento,vencimento,valor,juro,"
            "multa,baixado,dtbaixa,vlpgto,tipo,movimento,movimentocaixa,cc) values "
            "(3,10,'DISTRIBUIDORA SUL','2024-02-01','MERCADORIAS','NF 90','2024-03-01',200,0,0,"
            "true,'2024-03-02',210,1,9,9,5)"));
        sessao() = Tsessao();
        // quem becomes the operador column of the cash row a payment writes (checked as 7).
        sessao().quem = 7;
    }
    void TearDown() override
    {
        // Undoes both process-wide settings, so later tests see the real clock and no file-server
        // port.
        qunsetenv("TESOREL_PORTA_ARQUIVOS");
        soltarelogio();
    }

    // On SQLite, note files are written under the data folder and can be read back. On the other
    // engine they go to the file server that never answers, and each one turns into a warning
    // instead.
    bool local() const { return GetParam() == Engine::SQLite; }
    qint64 conta(const QString &sql) { return amb->banco().scalar(sql).toLongLong(); }
    // Only the first row is read, as column name to value. With no row the map is empty, so
    // value() gives an invalid QVariant: toBool is false and isNull is true, which several checks
    // rely on.
    QVariantMap linha(const QString &sql)
    {
        QSqlQuery q = amb->banco().exec(sql);
        QVariantMap m;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                m.insert(q.record().fieldName(i), q.value(i));
        return m;
    }
    // The first column of every row, in the order the query returns them.
    QList<qint64> nros(const QString &sql)
    {
        QSqlQuery q = amb->banco().exec(sql);
        QList<qint64> r;
        while (q.next())
            r << q.value(0).toLongLong();
        return r;
    }
    QString nota(const QString &arquivo) { return lenota(arquivo); }

    // A paid title as the settled-titles window shows it, for its reversal.
    Tlida comopago(qint64 nro)
    {
        // Reopening makes the table read the title as it is now in the database. What
        // lidodoestorno takes from the current row is the snapshot estornacp checks the title
        // against, so a stale one is refused with Tconflito.
        Tabela *cp = dm().tblcp;
        cp->close();
        cp->open();
        EXPECT_TRUE(cp->locate(QStringLiteral("nro"), nro));
        return lidodoestorno(cp);
    }
    // The rows the reversal removed are returned as numbers, so they can be compared with those
    // the payment returned.
    Tlinhasdopagamento estorna(qint64 nro) { return estornacp(nro, comopago(nro)); }

    // The title of that number as the browser hands it over, paid as given.
    Tpagamentocp pagamento(qint64 nro, double pago)
    {
        // The same reopen-and-locate as comopago. titulodopagamento takes the title from the
        // current row, and only the payment's own fields are then set here.
        Tabela *cp = dm().tblcp;
        cp->close();
        cp->open();
        EXPECT_TRUE(cp->locate(QStringLiteral("nro"), nro));
        Tpagamentocp p = titulodopagamento(cp);
        p.pagamento = dia0;
        p.pago = pago;
        p.forma = QStringLiteral("PIX");
        p.conta = 2;
        p.cc = 5;
        // The CRLF note is written into every row's note file and expected back with LF line ends.
        p.obs = QStringLiteral("pago no banco\r\nsegunda linha");
        return p;
    }

    // Held by pointer so a test can destroy one environment before SetUp builds the next.
    std::unique_ptr<teste::Ambiente> amb;
};

} // namespace

// --- Entry --------------------------------------------------------------------------------------

TEST(DatasCp, TheIssueAndDueDatesThatNeedAnAuthorisation)
{
    // The boundaries are inclusive on the allowed side. An issue date up to 30 days either way
    // needs no authorisation and 31 days does. A due date may be up to 360 days ahead and up to 30
    // days back.
    const QDate h = dia0;
    EXPECT_FALSE(emissaoforadoprazo(h.addDays(-30), h));
    EXPECT_TRUE(emissaoforadoprazo(h.addDays(-31), h));
    EXPECT_FALSE(emissaoforadoprazo(h.addDays(30), h));
    EXPECT_TRUE(emissaoforadoprazo(h.addDays(31), h));
    EXPECT_FALSE(vencimentoforadoprazo(h.addDays(360), h));
    EXPECT_TRUE(vencimentoforadoprazo(h.addDays(361), h));
    EXPECT_FALSE(vencimentoforadoprazo(h.addDays(-30), h));
    EXPECT_TRUE(vencimentoforadoprazo(h.addDays(-31), h));
}

TEST_P(Pagar, ANewTitleIsNumberedByTheMovementCounterAndAnEditKeepsItsNumbers)
{
    // The environment is created only after the seed rows are in. Tests that add their own rows
    // insert them before calling cria.
    amb->cria();
    Ttitulocp t;
    t.codigo = 10;
    t.nome = QStringLiteral("DISTRIBUIDORA SUL");
    t.data = dia0;
    t.descricao = QStringLiteral("PEÇAS D'ÁGUA");
    t.documento = QStringLiteral("NF 1");
    t.vencimento = dia0.addDays(30);
    t.valor = 1500000;
    t.juro = 1.5;
    t.tipo = 3;
    t.obs = QStringLiteral("primeira\r\nsegunda");
    // The second argument is true for a new title and false for an edit of an existing number. The
    // returned list holds warnings that do not stop the write.
    const QStringList avisos = gravacp(t, true);
    // The counter at 40 gives 41, and the new title takes 41 as its number, its movimento and its
    // movimentocaixa alike.
    EXPECT_EQ(t.nro, 41);
    EXPECT_EQ(dm().tblcp->value(QStringLiteral("nro")).toLongLong(), 41); // made current

    QVariantMap r = linha(QStringLiteral("SELECT * FROM cp WHERE nro=41"));
    EXPECT_EQ(r.value(QStringLiteral("movimento")).toLongLong(), 41);
    EXPECT_EQ(r.value(QStringLiteral("movimentocaixa")).toLongLong(), 41);
    EXPECT_EQ(r.value(QStringLiteral("descricao")).toString(), QStringLiteral("PEÇAS D'ÁGUA"));
    EXPECT_EQ(r.value(QStringLiteral("valor")).toDouble(), 1500000);
    EXPECT_EQ(r.value(QStringLiteral("juro")).toDouble(), 1.5);
    EXPECT_EQ(r.value(QStringLiteral("tipo")).toInt(), 3);
    EXPECT_EQ(r.value(QStringLiteral("cc")).toInt(), 0); // no cost centre typed
    EXPECT_FALSE(r.value(QStringLiteral("baixado")).toBool());
    // The title's kind 3 is shown through the table's desctipo field as this text.
    EXPECT_EQ(dm().tblcp->text(QStringLiteral("desctipo")), QStringLiteral("Vale / Contravale"));
    if (local()) {
        EXPECT_TRUE(avisos.isEmpty());
        // The note was written with CRLF and comes back with LF.
        EXPECT_EQ(lenotacp(41), QStringLiteral("primeira\nsegunda"));
    } else {
        EXPECT_EQ(avisos.size(), 1); // the note could not go: the title is written all the same
    }

    // The next title takes a higher number from the same counter.
    Ttitulocp outro = t;
    gravacp(outro, true);
    EXPECT_EQ(outro.nro, 42);

    // Editing title 2, which has no movement numbers: they stay empty, the number stays, and its
    // settlement fields are not written (an empty one, as another program leaves it, stays so).
    amb->executa(QStringLiteral("update cp set baixado=null where nro=2"));
    Ttitulocp e;
    e.nro = 2;
    e.codigo = 11;
    e.nome = QStringLiteral("TRANSPORTES NORTE");
    e.data = dia0;
    e.vencimento = dia0;
    e.valor = 55;
    e.cc = 7;
    gravacp(e, false);
    r = linha(QStringLiteral("SELECT * FROM cp WHERE nro=2"));
    EXPECT_EQ(r.value(QStringLiteral("valor")).toDouble(), 55);
    EXPECT_TRUE(r.value(QStringLiteral("movimento")).isNull());
    EXPECT_TRUE(r.value(QStringLiteral("movimentocaixa")).isNull());
    EXPECT_TRUE(r.value(QStringLiteral("baixado")).isNull());
    EXPECT_EQ(conta(QStringLiteral("SELECT movimento FROM sistema")), 42); // none drawn
}

// --- Payment ------------------------------------------------------------------------------------

TEST_P(Pagar, APaymentWithChargesWritesTheCashRowBothExpensesAndClosesTheTitle)
{
    amb->cria();
    // Title 1 already has movement numbers 7 and 8, so none are drawn for it. The three rows take
    // 41, 42 and 43 in the order cash, payment expense, charges expense.
    const Tpago r = quitacp(pagamento(1, 103));
    // The title's own movement numbers; the rows' numbers drawn in their order.
    EXPECT_EQ(r.caixa, 41);
    EXPECT_EQ(r.despesa, 42);
    EXPECT_EQ(r.encargos, 43);
    // The trace name is baixa_cp_, then the fixed clock to the millisecond (20240315142005123),
    // then the cash row's number 41 padded to eight digits (00000041).
    EXPECT_EQ(r.log, QStringLiteral("baixa_cp_20240315142005123_00000041.txt"));

    // The cash row takes its own number 41 but the title's movement numbers 7 and 8. saida is the
    // amount actually paid, 103, and caixa is the account chosen for the payment, 2. Its
    // description is PGTO plus the title's description.
    const QVariantMap c = linha(QStringLiteral("SELECT * FROM caixa"));
    EXPECT_EQ(c.value(QStringLiteral("nro")).toLongLong(), 41);
    EXPECT_EQ(c.value(QStringLiteral("data")).toDate(), dia0);
    EXPECT_EQ(c.value(QStringLiteral("hora")).toTime(), QTime(14, 20, 5));
    EXPECT_EQ(c.value(QStringLiteral("descricao")).toString(), QStringLiteral("PGTO MERCADORIAS"));
    EXPECT_EQ(c.value(QStringLiteral("documento")).toString(), QStringLiteral("NF 100"));
    EXPECT_EQ(c.value(QStringLiteral("entrada")).toDouble(), 0);
    EXPECT_EQ(c.value(QStringLiteral("saida")).toDouble(), 103);
    EXPECT_EQ(c.value(QStringLiteral("forma")).toString(), QStringLiteral("PIX"));
    EXPECT_EQ(c.value(QStringLiteral("movimento")).toLongLong(), 7);
    EXPECT_EQ(c.value(QStringLiteral("movimentocaixa")).toLongLong(), 8);
    EXPECT_EQ(c.value(QStringLiteral("id")).toInt(), 20);
    EXPECT_EQ(c.value(QStringLiteral("status")).toString(), QStringLiteral("INCLUSÃO"));
    EXPECT_EQ(c.value(QStringLiteral("origem")).toString(), QStringLiteral("CP"));
    EXPECT_EQ(c.value(QStringLiteral("caixa")).toInt(), 2);
    EXPECT_EQ(c.value(QStringLiteral("cc")).toInt(), 5);
    EXPECT_EQ(c.value(QStringLiteral("operador")).toInt(), 7);
    EXPECT_EQ(c.value(QStringLiteral("terminal")).toString(), nomecomputador());

    // The payment expense (classe 1) carries the nominal value 100, not the 103 paid. It is booked
    // to the payment's cost centre 5 and account 2.
    const QVariantMap d = linha(QStringLiteral("SELECT * FROM despesas WHERE classe=1"));
    EXPECT_EQ(d.value(QStringLiteral("nro")).toLongLong(), 42);
    EXPECT_EQ(d.value(QStringLiteral("valor")).toDouble(), 100);
    EXPECT_EQ(d.value(QStringLiteral("descricao")).toString(), QStringLiteral("PGTO MERCADORIAS"));
    EXPECT_EQ(d.value(QStringLiteral("cc")).toInt(), 5);
    EXPECT_EQ(d.value(QStringLiteral("conta")).toInt(), 2);
    // The charges expense (classe 0) is what was paid above nominal, 103 − 100 = 3. It is named
    // after the supplier and booked to the system's financial cost centre.
    const QVariantMap e = linha(QStringLiteral("SELECT * FROM despesas WHERE classe=0"));
    EXPECT_EQ(e.value(QStringLiteral("nro")).toLongLong(), 43);
    EXPECT_DOUBLE_EQ(e.value(QStringLiteral("valor")).toDouble(), 3);
    EXPECT_EQ(e.value(QStringLiteral("descricao")).toString(),
              QStringLiteral("DESPESAS PGTO DISTRIBUIDORA SUL"));
    EXPECT_EQ(e.value(QStringLiteral("cc")).toInt(), 6); // the financial cost centre
    for (const QVariantMap &x : {d, e}) {
        EXPECT_EQ(x.value(QStringLiteral("movimento")).toLongLong(), 7);
        EXPECT_EQ(x.value(QStringLiteral("movimentocaixa")).toLongLong(), 8);
        EXPECT_EQ(x.value(QStringLiteral("documento")).toString(), QStringLiteral("NF 100"));
        EXPECT_EQ(x.value(QStringLiteral("data")).toDate(), dia0);
    }

    const QVariantMap t = linha(QStringLiteral("SELECT * FROM cp WHERE nro=1"));
    EXPECT_TRUE(t.value(QStringLiteral("baixado")).toBool());
    EXPECT_EQ(t.value(QStringLiteral("vlpgto")).toDouble(), 103);
    EXPECT_EQ(t.value(QStringLiteral("dtbaixa")).toDate(), dia0);
    EXPECT_EQ(t.value(QStringLiteral("movimento")).toLongLong(), 7);
    EXPECT_EQ(t.value(QStringLiteral("movimentocaixa")).toLongLong(), 8);

    // The trace: the four statements, one a line, amounts in full, and the record of its rows.
    QFile log(pastatemp() + QLatin1Char('/') + r.log);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList linhas =
        QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 5);
    EXPECT_TRUE(linhas.at(4).startsWith(QStringLiteral("insert into tesorel_operacoes")));
    EXPECT_TRUE(linhas.at(0).startsWith(QStringLiteral("insert into caixa")));
    // Amounts go into the statements with five decimals.
    EXPECT_TRUE(linhas.at(0).contains(QStringLiteral("103.00000")));
    EXPECT_TRUE(linhas.at(1).startsWith(QStringLiteral("insert into despesas")));
    EXPECT_TRUE(linhas.at(2).startsWith(QStringLiteral("insert into despesas")));
    // Only over the bill still open and as it was read.
    EXPECT_TRUE(linhas.at(3).startsWith(
        QStringLiteral("update cp set movimento=7,movimentocaixa=8,baixado=true,"
                       "dtbaixa='2024-03-15',vlpgto=103.00000 where nro=1 and baixado<>true and "
                       "codigo=10 and ")))
        << linhas.at(3).toStdString();

    // Four note files, one per written row and one for the title, each with the payment's note. On
    // the remote engine each of the four becomes a warning, and the payment still stands.
    if (local()) {
        EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join(QLatin1Char('\n')).toStdString();
        for (const char *arquivo :
             {"obscx_41.txt", "obsdesp_42.txt", "obsdesp_43.txt", "obscp_1.txt"})
            EXPECT_EQ(nota(QString::fromLatin1(arquivo)),
                      QStringLiteral("pago no banco\nsegunda linha"))
                << arquivo;
    } else {
        EXPECT_EQ(r.avisos.size(), 4);
    }
}

// What is paid against the nominal value decides the charges row; every payment closes the title.
TEST_P(Pagar, TheAmountPaidDecidesTheChargesRow)
{
    // One payment scenario: which title, how much is paid, the row numbers expected back, the
    // movement numbers every row must share, and the cash row's description.
    struct Caso {
        const char *nome;
        qint64 nro;
        double pago;
        QList<qint64> numeros; // the cash row, the payment expense, the charges expense (0: none)
        QList<qint64> movimentos; // M and MC of every row and of the title
        const char *descricaocaixa;
    };
    // Paying 90 against 100 gives no charges row, since nothing exceeds the nominal value. Title 2
    // paid at 52.5 against 50 leaves 2.5 of charges. Its M and MC are drawn first as 41 and 42, so
    // the rows get 43, 44 and 45.
    const Caso casos[] = {
        {"the nominal value", 1, 100, {41, 42, 0}, {7, 8}, "PGTO MERCADORIAS"},
        {"a discount", 1, 90, {41, 42, 0}, {7, 8}, "PGTO MERCADORIAS"},
        // No movement numbers and no description: M and MC drawn first, the supplier's name.
        {"a title without numbers", 2, 52.5, {43, 44, 45}, {41, 42}, "PGTO TRANSPORTES NORTE"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The old environment is released first, then SetUp rebuilds the seed, so each case starts
        // again from counter 40 and an unpaid title.
        amb.reset();
        SetUp();
        amb->cria();
        const Tpago r = quitacp(pagamento(c.nro, c.pago));
        EXPECT_EQ((QList<qint64>{r.caixa, r.despesa, r.encargos}), c.numeros);
        EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa")), 1);
        EXPECT_EQ(linha(QStringLiteral("SELECT saida FROM caixa"))
                      .value(QStringLiteral("saida"))
                      .toDouble(),
                  c.pago);
        EXPECT_EQ(linha(QStringLiteral("SELECT descricao FROM caixa"))
                      .value(QStringLiteral("descricao"))
                      .toString(),
                  QString::fromUtf8(c.descricaocaixa));
        // A charges row exists exactly when a number was returned for it; 0 means none was
        // written.
        EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM despesas WHERE classe=0")),
                  c.numeros.at(2) > 0 ? 1 : 0);
        const QVariantMap t =
            linha(QStringLiteral("SELECT * FROM cp WHERE nro=") + QString::number(c.nro));
        EXPECT_TRUE(t.value(QStringLiteral("baixado")).toBool());
        EXPECT_EQ(t.value(QStringLiteral("vlpgto")).toDouble(), c.pago);
        const QString m = QString::number(c.movimentos.at(0)),
                      mc = QString::number(c.movimentos.at(1));
        // The cash row, the expenses and the title must all carry the same movement pair: 7 and 8
        // for title 1, and the freshly drawn 41 and 42 for title 2.
        const QString mesmos =
            QStringLiteral(" WHERE movimento=") + m + QStringLiteral(" AND movimentocaixa=") + mc;
        EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa") + mesmos), 1);
        // Two expenses share the pair when there are charges, otherwise only the payment expense.
        EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM despesas") + mesmos),
                  c.numeros.at(2) > 0 ? 2 : 1);
        EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM cp") + mesmos +
                        QStringLiteral(" AND nro=") + QString::number(c.nro)),
                  1);
        // The nominal value is the payment expense whatever was paid.
        const double nominal = c.nro == 1 ? 100 : 50;
        EXPECT_EQ(linha(QStringLiteral("SELECT valor FROM despesas WHERE classe=1"))
                      .value(QStringLiteral("valor"))
                      .toDouble(),
                  nominal);
        if (c.numeros.at(2) > 0) {
            EXPECT_EQ(linha(QStringLiteral("SELECT descricao FROM despesas WHERE classe=0"))
                          .value(QStringLiteral("descricao"))
                          .toString(),
                      QStringLiteral("DESPESAS PGTO TRANSPORTES NORTE"));
        }
    }
}

// The database refuses the third statement (the charges expense's number is taken): no cash row,
// no payment expense, the title open, no note; the numbers drawn are gone.
TEST_P(Pagar, AFailureInTheThirdStatementLeavesNoRowOfThePayment)
{
    // Paying title 1 at 103 would number its rows 41, 42 and 43. Expense 43 already exists, so the
    // third insert fails and the whole payment must be undone.
    amb->executa(QStringLiteral(
        "insert into despesas (nro,data,descricao,valor,classe,movimento,movimentocaixa) values "
        "(43,'2024-03-01','DE OUTRA',5,2,43,43)"));
    amb->cria();
    EXPECT_ANY_THROW(quitacp(pagamento(1, 103)));
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa")), 0);
    EXPECT_EQ(nros(QStringLiteral("SELECT nro FROM despesas")), (QList<qint64>{43}));
    const QVariantMap t = linha(QStringLiteral("SELECT * FROM cp WHERE nro=1"));
    EXPECT_FALSE(t.value(QStringLiteral("baixado")).toBool());
    EXPECT_TRUE(t.value(QStringLiteral("vlpgto")).isNull());
    // Three numbers were drawn before the failure and are not given back: the counter stays at 43
    // even though no row kept them.
    EXPECT_EQ(conta(QStringLiteral("SELECT movimento FROM sistema")), 43);
    // No note file may exist for any row of the undone payment, nor for the title.
    if (local()) {
        for (const char *arquivo : {"obscx_41.txt", "obsdesp_42.txt", "obscp_1.txt"})
            EXPECT_FALSE(QFile::exists(amb->dados() + QStringLiteral("/documentos/") +
                                       QString::fromLatin1(arquivo)))
                << arquivo;
    }
}

// --- Reversal -----------------------------------------------------------------------------------

// Two instalments of one purchase share the purchase's movement numbers; both are paid. Taking
// one payment back removes its own three rows only: the other instalment's rows, and a row of
// another origin with the same numbers, stay.
TEST_P(Pagar, AReversalRemovesOnlyThisPaymentsRows)
{
    // Both instalments share movement numbers 30 and 31 and have 3 of charges each, so paying 103
    // writes three rows per instalment.
    amb->executa(QStringLiteral(
        "insert into cp (nro,codigo,nome,data,descricao,documento,vencimento,valor,juro,multa,"
        "baixado,tipo,movimento,movimentocaixa,cc) values "
        "(20,10,'DISTRIBUIDORA SUL','2024-03-01','PARCELA 1','NF 500/1','2024-03-10',100,2,1,"
        "false,0,30,31,5),"
        "(21,10,'DISTRIBUIDORA SUL','2024-03-01','PARCELA 2','NF 500/2','2024-03-10',100,2,1,"
        "false,0,30,31,5)"));
    // A cash row from purchases with the same pair 30 and 31. A reversal matching on the movement
    // numbers alone would take it too.
    amb->executa(QStringLiteral(
        "insert into caixa (nro,data,descricao,saida,movimento,movimentocaixa,id,origem) values "
        "(5,'2024-03-01','ENTRADA DA COMPRA',10,30,31,21,'COMPRAS')"));
    amb->cria();
    const Tpago a = quitacp(pagamento(20, 103));
    const Tpago b = quitacp(pagamento(21, 103));
    // Row 5 plus one cash row per payment gives three cash rows on pair 31. Two expenses per
    // payment give four expense rows.
    ASSERT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa WHERE movimentocaixa=31")), 3);
    ASSERT_EQ(conta(QStringLiteral("SELECT count(*) FROM despesas WHERE movimentocaixa=31")), 4);

    // The reversal reports the very rows payment a wrote. Only b's rows and row 5 remain
    // afterwards.
    const Tlinhasdopagamento l = estorna(20);
    EXPECT_EQ(l.caixa, a.caixa);
    EXPECT_EQ(l.despesa, a.despesa);
    EXPECT_EQ(l.encargos, a.encargos);
    EXPECT_EQ(nros(QStringLiteral("SELECT nro FROM caixa ORDER BY nro")),
              (QList<qint64>{5, b.caixa}));
    EXPECT_EQ(nros(QStringLiteral("SELECT nro FROM despesas ORDER BY nro")),
              (QList<qint64>{b.despesa, b.encargos}));
    const QVariantMap t = linha(QStringLiteral("SELECT * FROM cp WHERE nro=20"));
    EXPECT_FALSE(t.value(QStringLiteral("baixado")).toBool());
    EXPECT_TRUE(t.value(QStringLiteral("dtbaixa")).isNull());
    EXPECT_TRUE(t.value(QStringLiteral("vlpgto")).isNull());
    // Reopening the title clears dtbaixa and vlpgto but keeps its movement numbers.
    EXPECT_EQ(t.value(QStringLiteral("movimentocaixa")).toLongLong(), 31);
    EXPECT_TRUE(linha(QStringLiteral("SELECT baixado FROM cp WHERE nro=21"))
                    .value(QStringLiteral("baixado"))
                    .toBool());

    // The same document and amounts on the same day: still only one payment's rows go.
    amb->executa(QStringLiteral("update cp set documento='NF 500' where nro=20 or nro=21"));
    amb->executa(QStringLiteral("update caixa set documento='NF 500' where nro=") +
                 QString::number(b.caixa));
    amb->executa(QStringLiteral("update despesas set documento='NF 500'"));
    // Title 20 is paid again and title 21 reversed. Afterwards only 20's new cash row keeps origin
    // CP, its two expenses remain, and row 5 is untouched.
    quitacp(pagamento(20, 103));
    estorna(21);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa WHERE origem='CP'")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM despesas")), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa WHERE nro=5")), 1);
}

TEST_P(Pagar, AReversalOfAPaymentAtTheNominalValueLeavesNoChargesToFind)
{
    amb->cria();
    // At the nominal value no charges row is written, and the reversal must not look for one.
    quitacp(pagamento(1, 100));
    estorna(1);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM despesas")), 0);
    EXPECT_FALSE(linha(QStringLiteral("SELECT baixado FROM cp WHERE nro=1"))
                     .value(QStringLiteral("baixado"))
                     .toBool());
}

// Two instalments of one purchase, the same document and amount, paid the same day from two
// accounts: reversing the second takes out its own rows (its account's cash row), not the first's.
TEST_P(Pagar, TheReversalOfOneOfTwoIdenticalPaymentsDeletesItsOwnRows)
{
    // No juro or multa, so each payment writes only a cash row and a payment expense.
    amb->executa(QStringLiteral(
        "insert into cp (nro,codigo,nome,data,descricao,documento,vencimento,valor,juro,multa,"
        "baixado,tipo,movimento,movimentocaixa,cc) values "
        "(20,10,'DISTRIBUIDORA SUL','2024-03-01','PARCELA','NF 7','2024-03-10',100,0,0,false,0,"
        "30,31,5),"
        "(21,10,'DISTRIBUIDORA SUL','2024-03-01','PARCELA','NF 7','2024-03-10',100,0,0,false,0,"
        "30,31,5)"));
    amb->cria();
    Tpagamentocp p = pagamento(20, 100);
    // Title 20 is paid from account 1; the helper's default account 2 is used for title 21.
    p.conta = 1;
    quitacp(p);
    const Tpago b = quitacp(pagamento(21, 100)); // account 2
    estorna(21);
    // The remaining payment cash row is the one from account 1, so the reversal took the row of
    // its own account.
    EXPECT_EQ(nros(QStringLiteral("SELECT caixa FROM caixa WHERE origem='CP'")),
              (QList<qint64>{1}));
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM despesas WHERE nro=%1").arg(b.despesa)),
              0);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM despesas")), 1);

    // Written before this program kept its rows: the rows of the first cannot be told from
    // those of a third payment alike, and the reversal says which and changes nothing.
    amb->executa(QStringLiteral("delete from tesorel_operacoes"));
    amb->executa(QStringLiteral(
        "insert into caixa (nro,data,descricao,documento,saida,movimento,movimentocaixa,id,"
        "origem,caixa) values (300,'2024-03-15','PGTO PARCELA','NF 7',100,30,31,20,'CP',2)"));
    // The reversal must throw a Terro whose message names row 300, and must remove nothing.
    try {
        estorna(20);
        ADD_FAILURE() << "reversed a payment whose rows it could not tell";
    } catch (const Terro &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("nº 300"))) << e.mensagem().toStdString();
    }
    // Both CP cash rows remain and title 20 stays settled.
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa WHERE origem='CP'")), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM cp WHERE nro=20 AND baixado=true")), 1);
}

// A bill read by the payment window and paid meanwhile at another workstation is not paid twice;
// an edit window open over it writes nothing back; a reversal read before another reversed it is
// refused.
TEST_P(Pagar, WhatAnotherWorkstationDidFirstIsNotDoneAgain)
{
    amb->cria();
    // Read before the other payment. Paying it afterwards hits the settled title and must throw
    // Tconflito without a second cash row.
    const Tpagamentocp aqui = pagamento(1, 103);
    quitacp(pagamento(1, 103));
    EXPECT_THROW(quitacp(aqui), Tconflito);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa")), 1);

    Tabela *cp = dm().tblcp;
    cp->close();
    cp->open();
    ASSERT_TRUE(cp->locate(QStringLiteral("nro"), 2));
    Ttitulocp t;
    t.nro = 2;
    t.codigo = 11;
    t.nome = QStringLiteral("TRANSPORTES NORTE");
    t.data = QDate(2024, 3, 1);
    t.documento = QStringLiteral("CTE 5");
    t.vencimento = dia0;
    t.valor = 50;
    t.cc = 7;
    // The edit carries a snapshot of the columns the edit window shows. Paying title 2 afterwards
    // changes them, so the later gravacp must throw Tconflito and write nothing back.
    t.lido = lida(cp, colunasdaedicaocp());
    quitacp(pagamento(2, 50));
    t.descricao = QStringLiteral("FRETE");
    EXPECT_THROW(gravacp(t, false), Tconflito);
    const QVariantMap pago = linha(QStringLiteral("SELECT * FROM cp WHERE nro=2"));
    EXPECT_TRUE(pago.value(QStringLiteral("baixado")).toBool());
    // Title 2 had no movement numbers, so its payment drew them above the counter's 40. The
    // refused edit did not undo that.
    EXPECT_GT(pago.value(QStringLiteral("movimento")).toLongLong(), 40);

    const Tlida antes = comopago(1);
    estorna(1);
    // antes was read while title 1 was still paid. After the reversal reopens the title, a second
    // reversal from that snapshot is refused.
    EXPECT_THROW(estornacp(1, antes), Tconflito);
}

// What is not money or not a date is refused by the payment itself.
TEST_P(Pagar, APaymentRefusesWhatIsNotMoneyOrNotADate)
{
    amb->cria();
    // Each value is refused on its own: negative, zero, more than two decimals (10.129), and
    // values too large to be an amount.
    for (double pago : {-50.0, 0.0, 10.129, 1e15, 1e308}) {
        EXPECT_THROW(quitacp(pagamento(1, pago)), Terro) << pago;
    }
    Tpagamentocp p = pagamento(1, 100);
    p.pagamento = QDate();
    EXPECT_THROW(quitacp(p), Terro);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa")), 0);
    // Nothing was paid: only title 3 from the seed is settled.
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM cp WHERE baixado=true")), 1);
}

// --- Lists --------------------------------------------------------------------------------------

TEST_P(Pagar, TheBrowserListsTheOpenTitlesTheBoxesSelect)
{
    // Title 30 has a null baixado and title 31 false, and both must count as open. Their documents
    // and descriptions differ only where a quote, an underscore or a percent sign stands.
    amb->executa(QStringLiteral(
        "insert into cp (nro,codigo,nome,descricao,documento,vencimento,valor,juro,multa,tipo,"
        "numero,cc,filial,baixado) values "
        "(30,11,'TRANSPORTES NORTE','FRETE 50%','D''OESTE_1','2024-04-10',10,1,0,2,'BB 123',7,2,"
        "null),"
        "(31,11,'TRANSPORTES NORTE','FRETE 50X','DXOESTE11','2024-04-10',20,0,1,2,'BB 124',7,2,"
        "false)"));
    amb->cria();
    struct Caso {
        const char *nome;
        Tfiltrocp filtro;
        QList<qint64> nros;
    };
    // 0 as supplier or cost centre and -1 as kind mean no restriction on that field; -1 is needed
    // because 0 is itself a kind (titles 1 and 2). D'OESTE_ must not match DXOESTE11, and FRETE
    // 50% must not match FRETE 50X, so these characters are taken literally.
    const Caso casos[] = {
        // The range the browser opens with is no restriction; an unmarked title is open.
        {"everything open", {QDate(1800, 1, 1), QDate(2099, 12, 31)}, {1, 2, 30, 31}},
        {"March", {QDate(2024, 3, 1), QDate(2024, 3, 31)}, {1, 2}},
        {"supplier", {{}, {}, 11}, {2, 30, 31}},
        {"a quote and an underscore", {{}, {}, 0, QStringLiteral("D'OESTE_")}, {30}},
        {"a percent sign", {{}, {}, 0, {}, QStringLiteral("FRETE 50%")}, {30}},
        {"kind", {{}, {}, 0, {}, {}, 2}, {30, 31}},
        {"bank number", {{}, {}, 0, {}, {}, -1, QStringLiteral("BB 124")}, {31}},
        {"cost centre", {{}, {}, 0, {}, {}, -1, {}, 5}, {1}},
        {"branch", {{}, {}, 0, {}, {}, -1, {}, 0, QStringLiteral("2")}, {30, 31}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case reopens the browser's table with its condition and lists the numbers in the
        // order the table gives them.
        const QString condicao = condicaocp(c.filtro);
        Tabela *t = dm().tblcp;
        t->close();
        t->setFilter(condicao);
        t->setFiltered(true);
        t->setIndexName(QString());
        t->open();
        QList<qint64> listados;
        for (t->first(); !t->eof(); t->next())
            listados << t->value(QStringLiteral("nro")).toLongLong();
        EXPECT_EQ(listados, c.nros) << condicao.toStdString();
    }

    // The totals: over the condition, or every title when there is none.
    const Tsomascp abertos = somascp(condicaocp({}));
    // Open titles only: valor is 100 + 50 + 10 + 20 = 180, and charges, juro plus multa, are 3 + 0
    // + 1 + 1 = 5, so the total is 185.
    EXPECT_DOUBLE_EQ(abertos.valor, 180);
    EXPECT_DOUBLE_EQ(abertos.encargos(), 5);
    EXPECT_DOUBLE_EQ(abertos.total(), 185);
    // With an empty condition every title counts, including the settled title 3: 180 + 200 = 380.
    // A condition that matches nothing gives zero.
    EXPECT_DOUBLE_EQ(somascp(QString()).valor, 380);
    EXPECT_DOUBLE_EQ(somascp(QStringLiteral("nro=999")).total(), 0);
}

// Opened on 15 March, the settled titles' window lists what was paid from 1 to 31 March.
TEST_P(Pagar, TheSettledTitlesOfTheMonth)
{
    // Settlement dates fall on both sides of March: 29 February, 1 March, 31 March and 1 April.
    amb->executa(QStringLiteral(
        "insert into cp (nro,codigo,nome,descricao,documento,vencimento,valor,baixado,dtbaixa,"
        "vlpgto,tipo) values "
        "(40,10,'DISTRIBUIDORA SUL','A','NF 1','2024-02-10',10,true,'2024-02-29',10,0),"
        "(41,10,'DISTRIBUIDORA SUL','A','NF 2','2024-03-10',20,true,'2024-03-01',19,0),"
        "(42,11,'TRANSPORTES NORTE','B','CT 3','2024-03-10',30,true,'2024-03-31',33,2),"
        "(43,11,'TRANSPORTES NORTE','B','CT 4','2024-03-10',40,true,'2024-04-01',40,2)"));
    amb->cria();
    // The first and last days of the month come from the fixed clock, so the condition spans 1 to
    // 31 March inclusive.
    const Tfiltrocpb marco{*textoparadata(primeirodiames()), *textoparadata(ultimodiames())};
    const QString c = condicaocpb(marco);
    EXPECT_EQ(c, QStringLiteral("baixado=true and dtbaixa>='2024-03-01' and "
                                "dtbaixa<='2024-03-31'"));
    Tabela *t = dm().tblcp;
    t->setFilter(c);
    t->setFiltered(true);
    t->setIndexName(QStringLiteral("dtbaixa"));
    t->open();
    QList<qint64> listados;
    for (t->first(); !t->eof(); t->next())
        listados << t->value(QStringLiteral("nro")).toLongLong();
    // Ordered by settlement date: 41 on the 1st, seed title 3 on the 2nd, 42 on the 31st. 40 and
    // 43 fall outside March.
    EXPECT_EQ(listados, (QList<qint64>{41, 3, 42}));
    const Tsomascpb s = somascpb(c);
    // valor 20 + 200 + 30 = 250 and paid 19 + 210 + 33 = 262. The charges are the difference, 12,
    // even though title 41 was paid below its value.
    EXPECT_DOUBLE_EQ(s.valor, 250);
    EXPECT_DOUBLE_EQ(s.pago, 262);
    EXPECT_DOUBLE_EQ(s.encargos(), 12);

    // Supplier 11, a CT document and kind 2 together leave title 42 only, of value 30.
    Tfiltrocpb f = marco;
    f.codigo = 11;
    f.documento = QStringLiteral("CT");
    f.tipo = 2;
    EXPECT_DOUBLE_EQ(somascpb(condicaocpb(f)).valor, 30);
}

// The cost centres' accumulators are emptied first: asking twice gives the same figures.
TEST_P(Pagar, TheCostCentreSummaryTwiceGivesTheSameFigures)
{
    // Title 50 adds 25 to the financial centre 6. Title 51 points to a centre that does not exist,
    // and its 5 appears in neither figure.
    amb->executa(QStringLiteral(
        "insert into cp (nro,valor,cc,baixado) values (50,25,6,false),(51,5,99,false)"));
    amb->cria();
    const QString abertos = condicaocp({});
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        // The accumulation is written into the cc table itself, and totaiscccp reads it back from
        // there.
        acumulacccp(abertos);
        const Ttotaiscccp t = totaiscccp();
        EXPECT_DOUBLE_EQ(t.custos, 150); // 5 and 7; the centre 99 does not exist
        EXPECT_DOUBLE_EQ(t.despesas, 25);
        EXPECT_DOUBLE_EQ(t.total(), 175);
        // Every centre was seeded with saida 2 and entrada 1. After accumulating, no saida is
        // non-zero and centre 7's entrada is 50, title 2's value alone, both times round.
        EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM cc WHERE saida<>0")), 0);
        EXPECT_EQ(linha(QStringLiteral("SELECT entrada FROM cc WHERE codigo=7"))
                      .value(QStringLiteral("entrada"))
                      .toDouble(),
                  50);
    }
}

TEST_P(Pagar, TheDebtsBySupplierAndTheirTotal)
{
    amb->cria();
    // The query gives one row per supplier with its open total as formatted text; the settled
    // title 3 does not count in supplier 10's 100,00.
    Consulta *q = dm().qrresumocp;
    q->close();
    q->open();
    QMap<qint64, QString> totais;
    for (q->first(); !q->eof(); q->next())
        totais.insert(q->value(QStringLiteral("codigo")).toLongLong(),
                      q->text(QStringLiteral("total")).trimmed());
    EXPECT_EQ(totais, (QMap<qint64, QString>{{10, QStringLiteral("100,00")},
                                             {11, QStringLiteral("50,00")}}));
    EXPECT_DOUBLE_EQ(totalresumocp(q), 150);
}

TEST_P(Pagar, OldNotesLeaveTheTable)
{
    // Only the SQLite engine keeps note files where the test can read them.
    if (!local())
        GTEST_SKIP() << "note files of a remote store go to the file server";
    amb->executa(QStringLiteral("update cp set obs='NOTA ANTIGA' where nro=1"));
    amb->executa(QStringLiteral("update cp set obs='NOTA DO 2' where nro=2"));
    amb->executa(QStringLiteral("update cp set obs='x' where nro=3"));
    amb->cria();
    // A note file already exists for title 2, so the migrated note must not overwrite it.
    ASSERT_TRUE(gravatextoarquivo(QStringLiteral("JÁ ESTAVA"),
                                  amb->dados() + QStringLiteral("/documentos/obscp_2.txt")));
    QStringList avisos;
    // The call returns 2, no warning is raised, and afterwards no title keeps a note in the table.
    EXPECT_EQ(migranotascp(QString(), &avisos), 2);
    EXPECT_TRUE(avisos.isEmpty());
    EXPECT_EQ(lenotacp(1), QStringLiteral("NOTA ANTIGA"));
    EXPECT_EQ(lenotacp(2), QStringLiteral("JÁ ESTAVA"));
    // The migrated note of title 2 goes beside the existing file, with (2) added before the
    // extension.
    EXPECT_EQ(lenota(QStringLiteral("obscp_2(2).txt")), QStringLiteral("NOTA DO 2"));
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM cp WHERE obs IS NOT NULL")), 0);
}

// --- Reports ------------------------------------------------------------------------------------

TEST_P(Pagar, ReportsPrintTheirRowsAndFigures)
{
    amb->cria();
    const QDate i(2024, 3, 1), f(2024, 3, 31);
    // Each report reads from tables and queries that must be filtered, accumulated and open before
    // the report is built.
    Tabela *t = dm().tblcp;
    t->setFilter(condicaocp({}));
    t->setFiltered(true);
    t->open();
    acumulacccp(condicaocp({}));
    dm().tblcc->open();
    dm().qrresumocp->open();

    struct Caso {
        const char *nome;
        std::function<tesorel::report::OutputResult(const QString &)> grava;
        std::vector<const char *> textos;
    };
    const Caso casos[] = {
        {"list",
         [&](const QString &pdf) {
             // Title 1 appears with 103,00, its value plus charges. The totals are the open
             // titles' 150, 3 and 153.
             return gravarelatoriopdf(Tqrcp(t, i, f, somascp(condicaocp({}))), pdf);
         },
         {"Contas a Pagar", "Do período de 01/03/2024 a 31/03/2024", "DISTRIBUIDORA SUL",
          "TRANSPORTES NORTE", "MERCADORIAS", "103,00", "Total nominal R$", "150,00", "Encargos R$",
          "3,00", "Total corrigido R$", "153,00"}},
        {"settled",
         [&](const QString &pdf) {
             // Reopens the same table with the settled filter. Title 3 appears with its 210,00
             // paid, and the 10,00 above its 200.
             Tabela *b = dm().tblcp;
             b->close();
             b->setFilter(condicaocpb({i, f}));
             b->open();
             return gravarelatoriopdf(Tqrcpb(b, i, f, somascpb(condicaocpb({i, f}))), pdf);
         },
         {"Contas a Pagar Baixadas", "NF 90", "02/03/2024", "210,00", "10,00", "Despesas R$",
          "Total corrigido R$"}},
        {"suppliers",
         [&](const QString &pdf) {
             // The supplier total 150 is passed in, not computed by the report.
             return gravarelatoriopdf(Tqrresumocp(dm().qrresumocp, 150), pdf);
         },
         {"Resumo de Débitos por Fornecedor", "DISTRIBUIDORA SUL", "(41) 3333-0000", "100,00",
          "Total nominal R$", "150,00"}},
        {"cost centres",
         [&](const QString &pdf) {
             return gravarelatoriopdf(Tqrresumocpcc(dm().tblcc, i, f, totaiscccp()), pdf);
         },
         {"Listagem dos Centros de Custos do periodo de 01/03/2024 a 31/03/2024", "COMPRAS",
          "FRETES", "Custos R$", "Despesas operacionais R$", "Total R$", "150,00"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each PDF goes to the current directory, named after its case.
        const QString pdf =
            QDir::current().filePath(QString::fromLatin1(c.nome) + QStringLiteral(".pdf"));
        const auto r = c.grava(pdf);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // The text of every page is joined, so an expected string may sit on any page. The shop
        // name must appear in every report.
        const QString texto = teste::paginasDoPdf(pdf).join(QLatin1Char('\n'));
        EXPECT_TRUE(texto.contains(QStringLiteral("LOJA TESTE")));
        for (const char *esperado : c.textos)
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n"
                                                                     << texto.toStdString();
    }
}

// Runs every Pagar test once per engine, each named after its engine.
INSTANTIATE_TEST_SUITE_P(Motores, Pagar, teste::ambosMotores(), teste::nomeMotor);
