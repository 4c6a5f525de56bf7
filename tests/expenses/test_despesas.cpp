/*
 * Tests the expense module on each store engine. It checks that gravadespesa writes an expense row
 * and one cash row that share numbers drawn from sistema.movimento, that apagadespesa removes only
 * that cash row, and that a failing statement leaves neither row. It also covers the filter
 * conditions built by condicaodespesas and condicaolistada, the daily and cost-centre summaries,
 * and the PDF reports. The fixture freezes the clock at 20/05/2024 10:00 and points note files at
 * a closed port. It seeds the shop, its accounts, its cost centres and two point-of-sale cash
 * rows, and sets the session operator to 7. Two SQLite-only tests cover moving old notes into
 * files and the date and code-list helpers.
 */
#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "data/ucomandos.h"
#include "expenses/ugravadesp.h"
#include "expenses/uqrdespesas.h"
#include "platform/store/consulta.h"
#include "platform/store/tabela.h"
#include "tests/support/ambiente.h"
#include "tests/support/escuta.h"
#include "tests/support/pdf.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace tesorel::store;

namespace {

// This single date is shared by the fixture's clock, the default expense and the free-standing
// tests.
const QDate hojeFixo(2024, 5, 20);

// A shop with two accounts, cost centres, and two cash rows of the point of sale that carry no
// movement number of their own (0 and empty), as other programs write them.
class Despesas : public ::testing::TestWithParam<Engine> {
protected:
    // Seeding starts with sistema.movimento at 0, so the first expense draws movement 1 and cash
    // movement 2.
    void SetUp() override
    {
        // The frozen time also names the trace file that the first test opens.
        fixarelogio(QDateTime(hojeFixo, QTime(10, 0)));
        // Remote note files go to a file server nobody answers: they fail at once.
        qputenv("TESOREL_PORTA_ARQUIVOS", QByteArray::number(teste::portaFechada()));
        amb = std::make_unique<teste::Ambiente>(GetParam());
        EXIGE_AMBIENTE(*amb);
        // ccdespesas 3 and contacaixa 1 match the cost centre and account of the default expense.
        amb->executa(QStringLiteral(
            "insert into sistema (fantasia,razao,movimento,contacaixa,ccdespesas,filial) values "
            "('LOJA TESTE','LOJA TESTE LTDA',0,1,3,1)"));
        amb->executa(QStringLiteral(
            "insert into contas (codigo,descricao) values (1,'CAIXA LOJA'),(2,'BANCO')"));
        // Centres 4 and 6 have custo true, and 3 and 5 have it false. Every centre starts with
        // entrada 1, which the summary test expects not to remain after accumulation.
        amb->executa(QStringLiteral(
            "insert into cc (codigo,descricao,entrada,saida,custo) values "
            "(3,'ALUGUEL',1,123,false),(4,'UTILIDADES',1,123,true),(5,'COMPRAS',1,123,false),"
            "(6,'FINANCEIRAS',1,123,true)"));
        // Cash rows 500 and 501 carry id 60 and movement numbers 0 and NULL. Tests check that
        // changes to expenses never touch them.
        amb->executa(QStringLiteral(
            "insert into caixa (nro,data,descricao,entrada,saida,movimento,movimentocaixa,id) "
            "values (500,'2024-05-20','VENDA',50,0,0,0,60),"
            "(501,'2024-05-20','VENDA',40,0,null,null,60)"));
        // The session is reset so nothing from an earlier test leaks in. The operator 7 is what
        // the cash row must record.
        sessao() = Tsessao();
        sessao().quem = 7;
    }
    void TearDown() override
    {
        // The variable is removed so that later suites use the normal file-server port.
        qunsetenv("TESOREL_PORTA_ARQUIVOS");
        soltarelogio();
    }

    bool local() const { return GetParam() == Engine::SQLite; }
    qint64 conta(const QString &sql) { return amb->banco().scalar(sql).toLongLong(); }
    // Maps each column of the first result row to its value. With no row the map is empty, so
    // value() gives an invalid QVariant that converts to 0 or to an empty string.
    QVariantMap linha(const QString &sql)
    {
        QSqlQuery q = amb->banco().exec(sql);
        QVariantMap m;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                m.insert(q.record().fieldName(i), q.value(i));
        return m;
    }
    // Collects the first column of every row, in the order the query returns them.
    QList<qint64> nros(const QString &sql)
    {
        QSqlQuery q = amb->banco().exec(sql);
        QList<qint64> r;
        while (q.next())
            r << q.value(0).toLongLong();
        return r;
    }
    // A note file as the program reads it back, lines ended by "\n".
    QString nota(const QString &arquivo)
    {
        // CRLF line endings become LF and the text is trimmed, so a note compares the same
        // whatever line ending was written.
        QString t = lertextoarquivo(amb->dados() + QStringLiteral("/documentos/") + arquivo);
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return t.trimmed();
    }

    // The description holds a quote and an accented letter, and the note spans two lines. Together
    // they exercise quoting in the statements and in the note files.
    static Tdespesa aluguel()
    {
        Tdespesa d;
        d.data = hojeFixo;
        d.descricao = QStringLiteral("ALUGUEL D'ÁGUA");
        d.documento = QStringLiteral("NF1");
        d.valor = 12.5;
        d.forma = QStringLiteral("DINHEIRO");
        d.conta = 1;
        d.cc = 3;
        d.obs = QStringLiteral("Pago ao\nproprietário");
        return d;
    }

    std::unique_ptr<teste::Ambiente> amb;
};

} // namespace

// A new expense draws two numbers: its own movement number, which is also its nro, and a cash
// movement number. Its single cash row repeats both.
TEST_P(Despesas, ANewExpenseAndItsCashRowShareTheirNumbers)
{
    amb->cria();
    Tdespesa d = aluguel();
    QStringList avisos;
    // Drawing starts from the seeded 0, so movimento becomes 1 and movimentocaixa becomes 2.
    EXPECT_EQ(gravadespesa(d, true, &avisos), 1);
    EXPECT_EQ(d.movimento, 1);
    EXPECT_EQ(d.movimentocaixa, 2);

    const QVariantMap e = linha(QStringLiteral("SELECT * FROM despesas"));
    EXPECT_EQ(e.value(QStringLiteral("nro")).toLongLong(), 1);
    EXPECT_EQ(e.value(QStringLiteral("data")).toDate(), hojeFixo);
    EXPECT_EQ(e.value(QStringLiteral("descricao")).toString(), QStringLiteral("ALUGUEL D'ÁGUA"));
    EXPECT_EQ(e.value(QStringLiteral("valor")).toDouble(), 12.5);
    EXPECT_EQ(e.value(QStringLiteral("classe")).toInt(), 2);
    EXPECT_EQ(e.value(QStringLiteral("movimento")).toLongLong(), 1);
    EXPECT_EQ(e.value(QStringLiteral("movimentocaixa")).toLongLong(), 2);
    EXPECT_EQ(e.value(QStringLiteral("conta")).toInt(), 1);
    EXPECT_EQ(e.value(QStringLiteral("cc")).toInt(), 3);

    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa WHERE movimento=1")), 1);
    const QVariantMap c = linha(QStringLiteral("SELECT * FROM caixa WHERE movimento=1"));
    // The cash row takes the expense's nro, 1, as its own nro.
    EXPECT_EQ(c.value(QStringLiteral("nro")).toLongLong(), 1);
    EXPECT_EQ(c.value(QStringLiteral("movimentocaixa")).toLongLong(), 2);
    EXPECT_EQ(c.value(QStringLiteral("data")).toDate(), hojeFixo);
    EXPECT_EQ(c.value(QStringLiteral("hora")).toTime(), QTime(10, 0));
    EXPECT_EQ(c.value(QStringLiteral("descricao")).toString(), QStringLiteral("ALUGUEL D'ÁGUA"));
    EXPECT_EQ(c.value(QStringLiteral("documento")).toString(), QStringLiteral("NF1"));
    EXPECT_EQ(c.value(QStringLiteral("entrada")).toDouble(), 0);
    EXPECT_EQ(c.value(QStringLiteral("saida")).toDouble(), 12.5);
    EXPECT_EQ(c.value(QStringLiteral("forma")).toString(), QStringLiteral("DINHEIRO"));
    EXPECT_EQ(c.value(QStringLiteral("id")).toInt(), 10);
    EXPECT_EQ(c.value(QStringLiteral("status")).toString(), QStringLiteral("INCLUSÃO"));
    EXPECT_EQ(c.value(QStringLiteral("origem")).toString(), QStringLiteral("DESPESAS"));
    EXPECT_EQ(c.value(QStringLiteral("caixa")).toInt(), 1);
    EXPECT_EQ(c.value(QStringLiteral("cc")).toInt(), 3);
    // The operator comes from sessao().quem. The terminal and serial come from the host-name and
    // IP helpers.
    EXPECT_EQ(c.value(QStringLiteral("operador")).toInt(), 7);
    EXPECT_EQ(c.value(QStringLiteral("terminal")).toString(), nomecomputador());
    EXPECT_EQ(c.value(QStringLiteral("serial")).toString(), ipcomputador());

    // The trace: the check that its cost centre is registered, then both statements, one a
    // line, amounts written in full.
    QFile log(pastatemp() + QStringLiteral("/edicao_desp_20240520100000000.txt"));
    // The trace file is named after the frozen clock down to milliseconds, 20240520100000000.
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QStringList linhas =
        QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Lines end in CRLF. The trace holds the cost-centre check followed by one line per statement.
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas.takeFirst(), QStringLiteral("select count(*) from cc where codigo=3"));
    EXPECT_TRUE(linhas.at(0).startsWith(QStringLiteral("insert into despesas")));
    // The value 12.5 is written with a dot and five decimals.
    EXPECT_TRUE(linhas.at(0).contains(QStringLiteral("12.50000")));
    EXPECT_TRUE(linhas.at(1).startsWith(QStringLiteral("insert into caixa")));

    // Locally the note goes to both the expense file and the cash file. Remotely the same two
    // writes fail and the test expects two warnings.
    if (local()) {
        EXPECT_TRUE(avisos.isEmpty()) << avisos.join(QLatin1Char('\n')).toStdString();
        for (const char *arquivo : {"obsdesp_1.txt", "obscx_1.txt"})
            EXPECT_EQ(nota(QString::fromLatin1(arquivo)), QStringLiteral("Pago ao\nproprietário"));
        EXPECT_EQ(notadesp(1), QStringLiteral("Pago ao\nproprietário"));
    } else {
        // The file server is away: the rows are written all the same, and the user is told.
        EXPECT_EQ(avisos.size(), 2);
    }
}

// An alteration keeps the expense's numbers and writes its single cash row again with the new
// value, account, date and time.
TEST_P(Despesas, AlteringRewritesTheOneCashRowWithTheNewFigures)
{
    amb->cria();
    Tdespesa d = aluguel();
    gravadespesa(d, true);
    // Moving the clock forward shows that the cash row's hour is rewritten on alteration.
    fixarelogio(QDateTime(hojeFixo, QTime(11, 30, 15)));
    d.descricao = QStringLiteral("ALUGUEL JUNHO");
    d.valor = 30;
    d.conta = 2;
    d.data = hojeFixo.addDays(-3);
    EXPECT_EQ(gravadespesa(d, false), 1);

    // sistema.movimento stays at 2 from the first save, so the alteration drew no new numbers.
    EXPECT_EQ(conta(QStringLiteral("SELECT movimento FROM sistema")), 2); // no number drawn
    const QVariantMap e = linha(QStringLiteral("SELECT * FROM despesas WHERE nro=1"));
    EXPECT_EQ(e.value(QStringLiteral("valor")).toDouble(), 30);
    EXPECT_EQ(e.value(QStringLiteral("descricao")).toString(), QStringLiteral("ALUGUEL JUNHO"));
    EXPECT_EQ(e.value(QStringLiteral("movimento")).toLongLong(), 1);
    EXPECT_EQ(e.value(QStringLiteral("movimentocaixa")).toLongLong(), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa WHERE movimento=1")), 1);
    const QVariantMap c = linha(QStringLiteral("SELECT * FROM caixa WHERE movimento=1"));
    EXPECT_EQ(c.value(QStringLiteral("saida")).toDouble(), 30);
    // The cash row's caixa follows the new account, 2.
    EXPECT_EQ(c.value(QStringLiteral("caixa")).toInt(), 2);
    EXPECT_EQ(c.value(QStringLiteral("data")).toDate(), hojeFixo.addDays(-3));
    EXPECT_EQ(c.value(QStringLiteral("hora")).toTime(), QTime(11, 30, 15));
    EXPECT_EQ(c.value(QStringLiteral("status")).toString(), QStringLiteral("INCLUSÃO"));
    EXPECT_EQ(c.value(QStringLiteral("movimentocaixa")).toLongLong(), 2);
    // The point-of-sale rows with id 60 are still present after the alteration.
    EXPECT_EQ(nros(QStringLiteral("SELECT nro FROM caixa WHERE id=60 ORDER BY nro")),
              (QList<qint64>{500, 501}));
}

TEST_P(Despesas, DeletingAnExpenseRemovesItsOwnCashRowOnly)
{
    amb->cria();
    Tdespesa a = aluguel(), b = aluguel();
    gravadespesa(a, true);
    gravadespesa(b, true);
    // The first expense drew 1 and 2, so the second draws 3 and 4 and gets nro 3.
    ASSERT_EQ(b.nro, 3);
    apagadespesa(a.nro, a.movimentocaixa);
    EXPECT_EQ(nros(QStringLiteral("SELECT nro FROM despesas")), QList<qint64>{3});
    // Only the first expense's cash row, nro 1, is gone. The second expense's row and both
    // point-of-sale rows remain.
    EXPECT_EQ(nros(QStringLiteral("SELECT nro FROM caixa ORDER BY nro")),
              (QList<qint64>{3, 500, 501}));
}

// Rows written before movement numbers were kept carry none: the point of sale's rows share that
// empty number, and no change to such an expense may reach them.
TEST_P(Despesas, AnExpenseWithoutNumbersNeverReachesOtherCashRows)
{
    // Expense 50 has NULL numbers and 51 has zeros. These are the same empty values that the
    // point-of-sale rows 500 and 501 carry.
    amb->executa(QStringLiteral(
        "insert into despesas (nro,data,descricao,valor,classe,conta,cc,movimento,movimentocaixa) "
        "values "
        "(50,'2024-05-10','ANTIGA',8,2,1,3,null,null),(51,'2024-05-11','VELHA',9,2,1,3,0,0)"));
    amb->cria();
    // Deleting with cash movement 0 removes the expense but leaves both cash rows.
    apagadespesa(50, 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM despesas WHERE nro=50")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa")), 2);

    // Saving expense 51 as an alteration draws fresh numbers 1 and 2, because it had none. Its new
    // cash row takes nro 51.
    Tdespesa d = aluguel();
    d.nro = 51;
    d.valor = 9;
    gravadespesa(d, false);
    EXPECT_EQ(nros(QStringLiteral("SELECT nro FROM caixa ORDER BY nro")),
              (QList<qint64>{51, 500, 501}));
    const QVariantMap e = linha(QStringLiteral("SELECT * FROM despesas WHERE nro=51"));
    const QVariantMap c = linha(QStringLiteral("SELECT * FROM caixa WHERE nro=51"));
    EXPECT_EQ(e.value(QStringLiteral("movimento")).toLongLong(), 1);
    EXPECT_EQ(e.value(QStringLiteral("movimentocaixa")).toLongLong(), 2);
    EXPECT_EQ(c.value(QStringLiteral("movimento")).toLongLong(), 1);
    EXPECT_EQ(c.value(QStringLiteral("movimentocaixa")).toLongLong(), 2);
}

// The cash statement fails after the expense's (a cash row already holds the number): neither is
// written, and on an alteration the old cash row, deleted first, is back.
TEST_P(Despesas, AFailureInTheSecondStatementLeavesNeitherRow)
{
    // The new expense will draw movement 1, which is this row's nro.
    amb->executa(QStringLiteral(
        "insert into caixa (nro,data,descricao,saida,movimento,movimentocaixa,id) values "
        "(1,'2024-05-01','OUTRA',3,90,90,1)"));
    // Expense 7 has numbers 7 and 8 and its own cash row, nro 70. The unrelated cash row nro 7
    // belongs to another movement.
    amb->executa(QStringLiteral(
        "insert into despesas (nro,data,descricao,valor,classe,conta,cc,movimento,movimentocaixa) "
        "values (7,'2024-05-10','LUZ',9,2,1,3,7,8)"));
    amb->executa(QStringLiteral(
        "insert into caixa (nro,data,descricao,saida,movimento,movimentocaixa,id) values "
        "(70,'2024-05-10','LUZ',9,7,8,10),(7,'2024-05-10','DE OUTRO',4,99,99,1)"));
    amb->cria();

    Tdespesa nova = aluguel();
    // The failure surfaces as a Terro exception. The only expense left is the pre-seeded nro 7,
    // and the cash rows are unchanged.
    EXPECT_THROW(gravadespesa(nova, true), Terro);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM despesas")), 1);
    EXPECT_EQ(nros(QStringLiteral("SELECT nro FROM caixa ORDER BY nro")),
              (QList<qint64>{1, 7, 70, 500, 501}));
    EXPECT_EQ(nota(QStringLiteral("obsdesp_1.txt")), QString()); // nothing after a failure

    // Rewriting expense 7's cash row would use nro 7, which the unrelated row already holds, so
    // the second statement fails.
    Tdespesa alterada = aluguel();
    alterada.nro = 7;
    alterada.movimento = 7;
    alterada.movimentocaixa = 8;
    alterada.valor = 20;
    EXPECT_THROW(gravadespesa(alterada, false), Terro);
    // The old value of 9 and cash row 70 are both back after the failed alteration.
    EXPECT_EQ(linha(QStringLiteral("SELECT valor FROM despesas WHERE nro=7"))
                  .value(QStringLiteral("valor"))
                  .toDouble(),
              9);
    EXPECT_EQ(nros(QStringLiteral("SELECT nro FROM caixa ORDER BY nro")),
              (QList<qint64>{1, 7, 70, 500, 501}));
}

// Each filter built by condicaodespesas must list exactly the expected rows, both on its own and
// once bounded by condicaolistada.
TEST_P(Despesas, TheFilterSelectsTheListedExpenses)
{
    // The rows are chosen so that each filter field has something to match and something to miss.
    // Row 3 has a NULL classe and branch 2, row 6 falls in April, and row 7 has no document, no
    // branch and an unregistered centre.
    amb->executa(QStringLiteral(
        "insert into despesas (nro,data,descricao,documento,valor,classe,cc,filial) values "
        "(1,'2024-05-02','ALUGUEL MAIO','NF100',1000,2,3,1),"
        "(2,'2024-05-02','CONTA DE LUZ','NF101',10,2,4,1),"
        "(3,'2024-05-10','CONTA D''AGUA','B200',5,null,4,2),"
        "(4,'2024-05-10','PGTO FORNECEDOR','NF102',200,1,5,1),"
        "(5,'2024-05-15','JUROS 50% ATRASO','NF_X',2.5,0,6,1),"
        "(6,'2024-04-30','ALUGUEL ABRIL','NF99',1000,2,3,1),"
        "(7,'2024-05-31','TAXA',null,7,5,99,null)"));
    amb->cria();
    struct Caso {
        const char *nome;
        Tfiltrodesp filtro;
        QList<qint64> nros;
    };
    const QDate i(2024, 5, 1), f(2024, 5, 31);
    // The Tfiltrodesp fields go in this order: start, end, document, description, classe, cost
    // centre, branch. Classe −1 and centre 0 are the values these cases use to leave a field open.
    // The filter's classe 0 selects stored classe 1, and its classe 1 selects stored classe 0.
    const Caso casos[] = {
        {"period", {i, f}, {1, 2, 3, 4, 5, 7}},
        {"another period", {QDate(2024, 4, 1), QDate(2024, 4, 30)}, {6}},
        {"document's start", {i, f, QStringLiteral("NF1")}, {1, 2, 4}},
        {"\"_\" as itself", {i, f, QStringLiteral("NF_")}, {5}},
        {"description inside", {i, f, {}, QStringLiteral("LUZ")}, {2}},
        {"\"%\" as itself", {i, f, {}, QStringLiteral("50%")}, {5}},
        {"a quote", {i, f, {}, QStringLiteral("D'AGUA")}, {3}},
        {"payments", {i, f, {}, {}, 0}, {4}},
        {"charges", {i, f, {}, {}, 1}, {5}},
        {"by hand: 2, none or another", {i, f, {}, {}, 2}, {1, 2, 3, 7}},
        {"cost centre", {i, f, {}, {}, -1, 4}, {2, 3}},
        {"branch", {i, f, {}, {}, -1, 0, QStringLiteral("2")}, {3}},
    };
    Tabela *t = dm().tbldespesas;
    t->open();
    // Each call replaces the table's filter and collects nro from every matching row.
    auto listadas = [t](const QString &condicao) {
        t->setFilter(condicao);
        t->setFiltered(true);
        QList<qint64> r;
        for (t->first(); !t->eof(); t->next())
            r << t->value(QStringLiteral("nro")).toLongLong();
        return r;
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString condicao = condicaodespesas(c.filtro);
        EXPECT_EQ(listadas(condicao), c.nros);
        // Bounded by its first number, the list is the same.
        EXPECT_EQ(listadas(condicaolistada(condicao).condicao), c.nros);
    }
    // The May total is 1000 + 10 + 5 + 200 + 2,5 + 7 = 1224,5. Row 6 from April is left out.
    const Tlistada maio = condicaolistada(condicaodespesas({i, f}));
    EXPECT_DOUBLE_EQ(maio.total, 1224.5);
    t->setFilter(maio.condicao);
    // The table's own sum over the same filter must agree with the total from condicaolistada.
    EXPECT_DOUBLE_EQ(t->sum(QStringLiteral("valor")), 1224.5);

    // A period with nothing yet still lists what is written into it afterwards.
    const QString junho =
        condicaolistada(condicaodespesas({QDate(2024, 6, 1), QDate(2024, 6, 30)})).condicao;
    // The June condition is built while the month is still empty.
    EXPECT_EQ(listadas(junho), QList<qint64>{});
    // Setting movimento to 20 makes the next drawn number, and so the expense's nro, 21.
    amb->executa(QStringLiteral("update sistema set movimento=20"));
    Tdespesa d;
    d.data = QDate(2024, 6, 3);
    d.valor = 1;
    d.conta = 1;
    d.cc = 3;
    gravadespesa(d, true);
    EXPECT_EQ(listadas(junho), QList<qint64>{21});
}

// The daily summary and the cost-centre totals are computed by the database. Running each twice
// must give the same figures.
TEST_P(Despesas, DailyAndCostCentreSummariesSumInTheDatabase)
{
    amb->executa(
        QStringLiteral("insert into despesas (nro,data,descricao,valor,classe,cc) values "
                       "(1,'2024-05-02','ALUGUEL',1000,2,3),(2,'2024-05-02','LUZ',10,2,4),"
                       "(3,'2024-05-10','AGUA',5,2,4),(4,'2024-05-10','PGTO',200,1,5),"
                       "(5,'2024-05-15','JUROS',2.5,0,6),(6,'2024-04-30','ABRIL',1000,2,3),"
                       "(7,'2024-05-31','SEM CENTRO',7,2,99)"));
    amb->cria();
    const QString maio = condicaodespesas({QDate(2024, 5, 1), QDate(2024, 5, 31)});

    Consulta *q = dm().qrresumodesp;
    // Opening the query twice checks that reopening gives the same rows.
    q->setSql(sqlresumodiario(maio));
    for (int vez = 0; vez < 2; ++vez) {
        q->open();
        QStringList dias;
        // There is one row per day: 02/05 is 1000 + 10, 10/05 is 5 + 200, and 15/05 and 31/05 hold
        // one row each. The April row is outside the condition.
        for (q->first(); !q->eof(); q->next())
            dias << q->text(u"data") + QLatin1Char('|') + q->text(u"descricao") + QLatin1Char('|') +
                        q->text(u"total").trimmed();
        EXPECT_EQ(dias,
                  (QStringList{
                      QStringLiteral("02/05/2024|") + diadasemana(QStringLiteral("02/05/2024")) +
                          QStringLiteral("|1.010,00"),
                      QStringLiteral("10/05/2024|") + diadasemana(QStringLiteral("10/05/2024")) +
                          QStringLiteral("|205,00"),
                      QStringLiteral("15/05/2024|") + diadasemana(QStringLiteral("15/05/2024")) +
                          QStringLiteral("|2,50"),
                      QStringLiteral("31/05/2024|") + diadasemana(QStringLiteral("31/05/2024")) +
                          QStringLiteral("|7,00"),
                  }));
    }

    // Two expenses of 10,00 and 5,00 in one operational centre.
    acumulaccdespesas(maio + QStringLiteral(" and cc=4"));
    // Only centre 4 is included, so its 10 + 5 lands in despesas and nothing lands in custos.
    Ttotaiscc t = totaiscc();
    EXPECT_DOUBLE_EQ(t.despesas, 15);
    EXPECT_DOUBLE_EQ(t.custos, 0);
    EXPECT_DOUBLE_EQ(t.total(), 15);

    // The whole month, twice: the accumulators start from 0 every time.
    for (int vez = 0; vez < 2; ++vez) {
        // Centres 3 and 5, with custo false, go into custos: 1000 + 200. Centres 4 and 6 go into
        // despesas: 10 + 5 + 2,5. The 7,00 under unregistered centre 99 appears in neither.
        acumulaccdespesas(maio);
        t = totaiscc();
        EXPECT_DOUBLE_EQ(t.custos, 1200);   // 3 and 5
        EXPECT_DOUBLE_EQ(t.despesas, 17.5); // 4 and 6
        EXPECT_DOUBLE_EQ(t.total(), 1217.5);
        // After accumulation, no centre keeps the entrada of 1 it was seeded with.
        EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM cc WHERE entrada<>0")), 0);
    }
}

TEST_P(Despesas, ReportsPrintTheirRowsAndFigures)
{
    amb->executa(QStringLiteral(
        "insert into despesas (nro,data,descricao,documento,valor,forma,classe,cc) values "
        "(1,'2024-05-02','ALUGUEL MAIO','NF100',1000,'PIX',2,3),"
        "(2,'2024-05-03','PGTO FORNECEDOR','NF101',200,'BOLETO',1,5)"));
    amb->cria();
    const QDate i(2024, 5, 1), f(2024, 5, 31);
    const QString condicao = condicaodespesas({i, f});
    Tabela *t = dm().tbldespesas;
    // The filter is set before open, so the list report reads only the May rows.
    t->setFilter(condicao);
    t->setFiltered(true);
    t->open();
    dm().qrresumodesp->setSql(sqlresumodiario(condicao));
    dm().qrresumodesp->open();
    // The totals are accumulated before the cost-centre report reads totaiscc().
    acumulaccdespesas(condicao);
    dm().tblcc->open();

    struct Caso {
        const char *nome;
        std::function<QString(const QString &)> grava;
        std::vector<const char *> textos;
    };
    const Caso casos[] = {
        {"list",
         [&](const QString &pdf) {
             // Each writer returns an empty text on success and the writer's error otherwise.
             const auto r = gravarelatoriopdf(Tqrdespesas(t, i, f, 1200), pdf);
             return r.ok ? QString() : r.error;
         },
         {"Relação de despesas", "Do período de 01/05/2024 a 31/05/2024", "ALUGUEL MAIO",
          "1.000,00", "PIX", "Lcto.Manual", "PAGAMENTOS", "3 - ALUGUEL", "5 - COMPRAS", "Total R$",
          "1.200,00"}},
        {"daily",
         [&](const QString &pdf) {
             const auto r = gravarelatoriopdf(Tqrresumodesp(dm().qrresumodesp, i, f, 1200), pdf);
             return r.ok ? QString() : r.error;
         },
         {"Resumo diário de despesas", "02/05/2024", "03/05/2024", "200,00", "Total R$",
          "1.200,00"}},
        {"cost centres",
         [&](const QString &pdf) {
             const auto r = gravarelatoriopdf(Tqrcc(dm().tblcc, i, f, totaiscc()), pdf);
             return r.ok ? QString() : r.error;
         },
         {"Resumo das despesas",
          "Listagem dos Centros de Custos do periodo de 01/05/2024 a "
          "31/05/2024",
          "UTILIDADES", "Custos operacionais R$", "Despesas operacionais R$",
          "Total das Despesas R$", "1.200,00"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each report is written to its own file in the current folder, named after its case.
        const QString pdf =
            QDir::current().filePath(QString::fromLatin1(c.nome) + QStringLiteral(".pdf"));
        // ASSERT stops before text extraction when no PDF was written.
        ASSERT_EQ(c.grava(pdf), QString());
        // The text of all pages is joined, so an expected phrase can be found on any page.
        const QString texto = teste::paginasDoPdf(pdf).join(QLatin1Char('\n'));
        EXPECT_TRUE(texto.contains(QStringLiteral("LOJA TESTE")));
        for (const char *esperado : c.textos)
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n"
                                                                     << texto.toStdString();
    }
}

// Each engine becomes its own named instance of every TEST_P above.
INSTANTIATE_TEST_SUITE_P(Motores, Despesas, teste::ambosMotores(), teste::nomeMotor);

// Notes kept in the table move to note files, on the local store where the files are at hand.
TEST(NotasDespesas, OldNotesMoveToFilesAndNoneIsLost)
{
    fixarelogio(QDateTime(hojeFixo, QTime(10, 0)));
    // Only the local store is used, because the note files must be at hand.
    teste::Ambiente amb(Engine::SQLite);
    amb.executa(QStringLiteral("insert into sistema (fantasia,movimento) values ('LOJA',0)"));
    amb.executa(QStringLiteral(
        "insert into despesas (nro,data,descricao,valor,classe,obs) values "
        "(1,'2024-05-02','A',1,2,'ok'),(2,'2024-05-03','B',1,2,'Nota da despesa'),"
        "(3,'2024-05-04','C',1,2,'Outra nota'),(4,'2024-05-05','D',1,2,'Nota sem arquivo'),"
        "(5,'2024-04-05','FORA',1,2,'Fora do filtro'),(6,'2024-05-06','E',1,2,null)"));
    // This folder holds the note files of every expense.
    const QString docs = amb.dados() + QStringLiteral("/documentos/");
    // The existing file must survive the migration. The note for expense 3 goes into
    // obsdesp_3(2).txt instead.
    ASSERT_TRUE(
        gravatextoarquivo(QStringLiteral("já existia"), docs + QStringLiteral("obsdesp_3.txt")));
    // A folder where the file should go: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(docs + QStringLiteral("obsdesp_4.txt")));
    // Creation comes after the files are prepared, so the migration meets them as it would in use.
    amb.cria();

    QStringList avisos;
    // Only expenses 2 and 3 are moved. 1 is too short, 4 cannot be written, 5 is outside May and 6
    // has no note.
    EXPECT_EQ(migranotasdesp(condicaodespesas({QDate(2024, 5, 1), QDate(2024, 5, 31)}), &avisos),
              2);
    // The single warning names the file that could not be written.
    EXPECT_EQ(avisos, QStringList{naogravou(QStringLiteral("obsdesp_4.txt"))});
    auto le = [&](const char *arquivo) { return lertextoarquivo(docs + QLatin1String(arquivo)); };
    EXPECT_EQ(le("obsdesp_2.txt").trimmed(), QStringLiteral("Nota da despesa"));
    EXPECT_EQ(le("obsdesp_3.txt").trimmed(), QStringLiteral("já existia"));
    EXPECT_EQ(le("obsdesp_3(2).txt").trimmed(), QStringLiteral("Outra nota"));
    EXPECT_FALSE(QFile::exists(docs + QStringLiteral("obsdesp_1.txt"))); // too short to keep
    QSqlQuery q = amb.banco().exec(QStringLiteral("SELECT nro,obs FROM despesas ORDER BY nro"));
    QStringList ficou;
    while (q.next())
        ficou << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
    // Notes moved to files, and the too-short note of expense 1, are emptied in the table. The
    // note that could not be written and the one outside the filter remain.
    EXPECT_EQ(ficou.join(QLatin1Char(' ')),
              QStringLiteral("1= 2= 3= 4=Nota sem arquivo 5=Fora do filtro 6="));
    soltarelogio();
}

TEST(RegrasDespesas, DatesAwayFromTodayAndCodeLists)
{
    const QDate h(2024, 5, 20);
    // A date up to 30 days either side of today is within range, and 31 days either side is out.
    for (auto [dias, fora] : {std::pair{0, false}, std::pair{30, false}, std::pair{-30, false},
                              std::pair{31, true}, std::pair{-31, true}})
        EXPECT_EQ(dataforadoprazo(h.addDays(dias), h), fora) << dias;
    EXPECT_EQ(itemdecodigo(7, QStringLiteral("CAIXA")), QStringLiteral("007 CAIXA"));
    // The code is shown with three zero-padded digits. For 1234 only the last three digits, 234,
    // are kept.
    EXPECT_EQ(itemdecodigo(1234, QStringLiteral("X")), QStringLiteral("234 X"));
    // The leading digits give the code, so "000 - Tudo" gives 0 and an empty text gives −1.
    EXPECT_EQ(codigodalista(QStringLiteral("012 BANCO")), 12);
    EXPECT_EQ(codigodalista(QStringLiteral("000 - Tudo")), 0);
    EXPECT_EQ(codigodalista(QString()), -1);
}
