// The cash book's writes and figures on both engines: entries, transfers, deletions, the browser's
// condition, the totals panel, the summaries, the notes move and the balance.
#include "app/usessao.h"
#include "cashbook/ucalculobalanco.h"
#include "cashbook/ufiltrocaixa.h"
#include "cashbook/ulancamento.h"
#include "cashbook/uresumos.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "platform/core/terro.h"
#include "suite/uservidorarquivos.h"
#include "tests/support/ambiente.h"
#include "data/uoperacao.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace tesorel::store;

namespace {

// The day of every entry. SetUp fixes the clock at 10:30:15 of it, and that time names the edit
// log file.
const QDate dia(2024, 5, 20);

class Caixa : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        fixarelogio(QDateTime(dia, QTime(10, 30, 15)));
        m_amb = std::make_unique<teste::Ambiente>(GetParam());
        EXIGE_AMBIENTE(*m_amb);
        // movimento 100: the first entry written gets number and movement 101.
        m_amb->executa(QStringLiteral(
            "insert into sistema (fantasia,movimento,contacaixa,cccaixa,filial) values "
            "('LOJA',100,1,3,1)"));
        // Every account starts at 9/9. resumocontas must overwrite these values, giving 0/0 to an
        // account with no rows.
        m_amb->executa(QStringLiteral("insert into contas (codigo,descricao,entrada,saida) values "
                                      "(1,'CAIXA',9,9),(2,'BANCO',9,9),(3,'COFRE',9,9)"));
        m_amb->executa(QStringLiteral("insert into cc (codigo,descricao,custo) values "
                                      "(1,'VENDAS',false),(2,'ALUGUEL',true),(3,'CAIXA',null)"));
        m_amb->executa(QStringLiteral("insert into funcion (codigo,nome) values "
                                      "(5,'JOAO'),(7,'MARIA'),(9,'ANA')"));
        m_amb->cria();
        sessao() = Tsessao();
        // The operator that lancamento() copies and the first test expects in the row.
        sessao().quem = 9;
    }
    void TearDown() override { soltarelogio(); }

    Database &banco() { return m_amb->banco(); }
    // Only the SQLite store keeps notes as local files.
    bool local() const { return GetParam() == Engine::SQLite; }
    QVariant valor(const QString &sql) { return banco().scalar(sql); }
    int conta(const QString &sql) { return valor(sql).toInt(); }
    // A cash row written as other modules and programs write theirs.
    void linha(int nro, const char *data, double entrada, double saida, int conta, int id,
               const char *extra = "")
    {
        // nro fills movimento and movimentocaixa too. Forma is DINHEIRO for an entry and PIX
        // otherwise, the terminal is CAIXA01 for account 1 and CAIXA02 otherwise, and cc equals
        // the account. For example, linha(3, "2024-05-02", 40, 0, 1, 30, "NF 10%") gives nro 3, id
        // 30, DINHEIRO, CAIXA01, cc 1 and document NF 10%.
        m_amb->executa(
            QStringLiteral("insert into caixa (nro,data,entrada,saida,caixa,id,movimento,"
                           "movimentocaixa,forma,terminal,cc%1) values (%2,'%3',%4,%5,%6,%7,%2,%2,"
                           "'%8','%9',%10%11)")
                .arg(QString::fromLatin1(*extra ? ",documento" : ""))
                .arg(nro)
                .arg(QString::fromLatin1(data))
                .arg(numerosql(entrada), numerosql(saida))
                .arg(conta)
                .arg(id)
                .arg(entrada > 0 ? QStringLiteral("DINHEIRO") : QStringLiteral("PIX"),
                     conta == 1 ? QStringLiteral("CAIXA01") : QStringLiteral("CAIXA02"))
                .arg(conta)
                .arg(*extra ? QStringLiteral(",'") + QString::fromUtf8(extra) + QLatin1Char('\'')
                            : QString()));
    }

    std::unique_ptr<teste::Ambiente> m_amb;
};

// The description has an apostrophe and the output is over a million, so quoting and large amounts
// are exercised. Account 2 and centre 3 differ from the defaults.
Tlancamento lancamento()
{
    Tlancamento l;
    l.data = dia;
    l.hora = QTime(9, 15, 0);
    l.descricao = QStringLiteral("SUPRIMENTO D'ÁGUA");
    l.documento = QStringLiteral("DOC-1");
    l.entrada = 12.5;
    l.saida = 1234567.89;
    l.forma = QStringLiteral("DINHEIRO");
    l.conta = 2;
    l.cc = 3;
    l.operador = sessao().quem;
    l.obs = QStringLiteral("Troco do dia");
    return l;
}

} // namespace

TEST(CaixaLogica, CodesInListsAndThePeriodWithoutPassword)
{
    // Three digits: 7 gives "007" and 1234 keeps its last three, "234". An empty item gives -1.
    EXPECT_EQ(itemdecodigo(7, QStringLiteral("CAIXA")), QStringLiteral("007 CAIXA"));
    EXPECT_EQ(itemdecodigo(1234, QStringLiteral("X")), QStringLiteral("234 X"));
    EXPECT_EQ(codigodalista(QStringLiteral("042 BANCO")), 42);
    EXPECT_EQ(codigodalista(QString()), -1);

    fixarelogio(QDateTime(dia, QTime(8, 0)));
    // Dates within 30 days either side of the fixed today are in the period; 31 days away is out.
    const struct {
        int dias;
        bool fora;
    } casos[] = {{-31, true}, {-30, false}, {0, false}, {30, false}, {31, true}};
    for (const auto &c : casos)
        EXPECT_EQ(foradoperiodo(dia.addDays(c.dias)), c.fora) << c.dias;
    soltarelogio();
}

TEST(CaixaLogica, TheBrowserConditionFromItsFields)
{
    Tfiltrocaixa f;
    EXPECT_EQ(f.condicao(), QString());
    f.inicio = QDate(2024, 5, 1);
    f.fim = QDate(2024, 5, 31);
    f.documento = QStringLiteral("10%");
    f.origem = QStringLiteral("CR");
    f.descricao = QStringLiteral("D'AGUA");
    f.conta = 2;
    f.operador = QStringLiteral("07");
    f.terminal = QStringLiteral("CAIXA01");
    f.filial = QStringLiteral("3");
    // Clauses come in a fixed order. A "%" typed is escaped with a backslash inside like '...%',
    // the apostrophe is doubled, and "07" and "3" become numbers.
    EXPECT_EQ(f.condicao(),
              QStringLiteral("data>='2024-05-01' and data<='2024-05-31' and documento like "
                             "'10\\%%' escape '\\' and origem='CR' and descricao like "
                             "'%D''AGUA%' escape '\\' and caixa=2 and operador=7 and "
                             "terminal='CAIXA01' and filial=3"));
}

TEST_P(Caixa, NewEntryThenItsAlteration)
{
    QStringList avisos;
    // 100 in sistema plus one gives 101.
    const qint64 nro = gravalancamento(lancamento(), &avisos);
    EXPECT_EQ(nro, 101);
    QSqlQuery q = banco().exec(QStringLiteral(
        "SELECT nro,movimento,movimentocaixa,status,origem,id,entrada,saida,descricao,caixa,cc,"
        "operador,hora,terminal FROM caixa"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toLongLong(), 101);
    EXPECT_EQ(q.value(2).toLongLong(), 102);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("INCLUSÃO"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("CAIXA"));
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_DOUBLE_EQ(q.value(6).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(q.value(7).toDouble(), 1234567.89); // a million and more, in full
    EXPECT_EQ(q.value(8).toString(), QStringLiteral("SUPRIMENTO D'ÁGUA"));
    EXPECT_EQ(q.value(9).toInt(), 2);
    EXPECT_EQ(q.value(10).toInt(), 3);
    EXPECT_EQ(q.value(11).toInt(), 9);
    EXPECT_EQ(q.value(13).toString(), nomecomputador());
    EXPECT_FALSE(q.next());
    q.finish();
    // Locally the note goes to obscx_101.txt. On the other engine the row is still written and a
    // warning is returned.
    if (local()) {
        EXPECT_TRUE(avisos.isEmpty());
        EXPECT_EQ(recebetexto(pastadocumentos(), QStringLiteral("obscx_101.txt")).trimmed(),
                  QStringLiteral("Troco do dia"));
    } else {
        // No file server in this test: the row stands, the note's failure is said.
        EXPECT_EQ(avisos,
                  QStringList{QStringLiteral("A observação do lançamento não foi gravada !")});
    }
    // The log name comes from the fixed clock, and the amounts in it are written with five
    // decimals.
    QFile log(pastatemp() + QStringLiteral("/edicao_caixa_2024-05-20-10-30-15.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("12.50000,1234567.89000"));

    // Another user on another day alters it: numbers kept, the rest replaced.
    banco().exec(QStringLiteral("UPDATE caixa SET terminal='OUTRO', serial='1.1.1.1'"));
    fixarelogio(QDateTime(dia, QTime(11, 0)));
    sessao().quem = 7;
    Tlancamento l = lancamento();
    l.novo = false;
    l.nro = nro;
    l.entrada = 0;
    l.saida = 40;
    l.operador = 7;
    l.obs.clear();
    // The alteration keeps the number and movements, marks ALTERAÇÃO and writes operator 7 and the
    // new amounts. Its empty note reads back as empty text.
    EXPECT_EQ(gravalancamento(l), 101);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa WHERE nro=101 AND movimento=101 AND "
                                   "movimentocaixa=102 AND status='ALTERAÇÃO' AND operador=7 AND "
                                   "saida=40 AND entrada=0 AND terminal<>'OUTRO' AND "
                                   "serial<>'1.1.1.1'")),
              1);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa")), 1);
    if (local()) {
        EXPECT_EQ(recebetexto(pastadocumentos(), QStringLiteral("obscx_101.txt")), QString());
    }
}

// An entry read by the entry window and altered or deleted meanwhile at another workstation is
// not written over; what is not money or not a date is refused by the operation itself.
TEST_P(Caixa, AnEntryChangedMeanwhileAndWhatIsNoMoneyAreRefused)
{
    const qint64 nro = gravalancamento(lancamento());
    Tabela *c = dm().tblcaixa;
    c->close();
    c->open();
    ASSERT_TRUE(c->locate(QStringLiteral("nro"), nro));
    Tlancamento l = lancamento();
    l.novo = false;
    l.nro = nro;
    // lido records the columns as the window read them. The UPDATE below makes the row differ, so
    // the write raises Tconflito and the 99 stays.
    l.lido = lida(c, colunasdolancamento());
    banco().exec(QStringLiteral("UPDATE caixa SET entrada=99 WHERE nro=?"), {nro});
    l.descricao = QStringLiteral("OUTRA");
    EXPECT_THROW(gravalancamento(l), Tconflito);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT entrada FROM caixa")).toDouble(), 99);
    banco().exec(QStringLiteral("DELETE FROM caixa"));
    // Once the row is gone, deleting it raises a conflict too.
    EXPECT_THROW(apagalancamento(nro, 1, QVariant()), Tconflito);

    // Negative, three decimals, 1e15 and 1e308 are refused both as an entry and as a transfer, and
    // a transfer with no date is refused. Nothing reaches the table.
    for (double v : {-1.0, 10.129, 1e15, 1e308}) {
        Tlancamento n = lancamento();
        n.entrada = v;
        n.saida = 0;
        EXPECT_THROW(gravalancamento(n), Terro) << v;
        Ttransferencia t;
        t.data = dia;
        t.valor = v;
        t.contasaida = 1;
        t.contaentrada = 2;
        EXPECT_THROW(gravatransferencia(t), Terro) << v;
    }
    Ttransferencia t;
    t.valor = 10;
    t.contasaida = 1;
    t.contaentrada = 2; // no date
    EXPECT_THROW(gravatransferencia(t), Terro);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa")), 0);
}

TEST_P(Caixa, ATransferIsTwoRowsAndGoesWhole)
{
    Ttransferencia t;
    t.data = dia;
    t.hora = QTime(14, 0);
    t.descricao = QStringLiteral("DEPOSITO");
    t.documento = QStringLiteral("DEP 1");
    t.valor = 100;
    t.contasaida = 1;
    t.operadorsaida = 5;
    t.contaentrada = 2;
    t.operadorentrada = 7;
    // Two rows, 101 and 102, sharing movement 101 and id 100: account 1 gives 100 out and account
    // 2 takes 100 in.
    const auto [m1, m2] = gravatransferencia(t);
    EXPECT_EQ(m1, 101);
    EXPECT_EQ(m2, 102);
    const QString esperada = QStringLiteral(
        "SELECT count(*) FROM caixa WHERE nro=%1 AND movimento=101 AND movimentocaixa=101 AND "
        "id=100 AND entrada=%2 AND saida=%3 AND caixa=%4 AND operador=%5 AND exportado=false AND "
        "status='INCLUSÃO' AND origem='CAIXA' AND forma='' AND cc IS NULL");
    EXPECT_EQ(conta(esperada.arg(101).arg(0).arg(100).arg(1).arg(5)), 1);
    EXPECT_EQ(conta(esperada.arg(102).arg(100).arg(0).arg(2).arg(7)), 1);

    // Either row takes the other; a row of another kind that shares the number stays.
    for (const qint64 qual : {m1, m2}) {
        SCOPED_TRACE(qual);
        banco().exec(QStringLiteral("DELETE FROM caixa"));
        gravatransferencia(t);
        const qint64 mov = valor(QStringLiteral("SELECT max(movimento) FROM caixa")).toLongLong();
        linha(1, "2024-05-20", 5, 0, 1, 1);
        banco().exec(QStringLiteral("UPDATE caixa SET movimento=? WHERE nro=1"), {mov});
        // The transfer's rows are numbered mov and mov + 1.
        const qint64 nro = qual == m1 ? mov : mov + 1;
        apagalancamento(nro, 100, double(mov));
        EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa")), 1);
        EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa WHERE nro=1")), 1);
    }

    // A row of a settlement goes alone; its title stays settled. A transfer row without a
    // movement number goes alone too.
    linha(50, "2024-05-20", 80, 0, 1, 30);
    linha(51, "2024-05-20", 0, 10, 1, 100);
    linha(52, "2024-05-20", 10, 0, 2, 100);
    banco().exec(QStringLiteral("UPDATE caixa SET movimento=50 WHERE nro IN (51,52)"));
    m_amb->executa(QStringLiteral("insert into cr (nro,valor,baixado,movimentocaixa) values "
                                  "(1,80,true,50)"));
    apagalancamento(50, 30, 50.0);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa WHERE nro IN (51,52)")), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM cr WHERE baixado=true")), 1);
    apagalancamento(51, 100, QVariant());
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa WHERE nro IN (51,52)")), 1);
}

TEST_P(Caixa, TotalsPanelAndOutlook)
{
    linha(1, "2024-04-10", 100, 0, 1, 1);
    linha(2, "2024-04-30", 0, 30, 2, 1); // another account: still in the previous balance
    linha(3, "2024-05-02", 40, 0, 1, 30, "NF 10%");
    linha(4, "2024-05-03", 0, 20, 1, 10, "NF 100");
    linha(5, "2024-05-04", 0, 5, 2, 10);
    linha(6, "2024-06-01", 999, 0, 1, 1);
    m_amb->executa(QStringLiteral("insert into cr (nro,valor,baixado) values (1,300,false),"
                                  "(2,200,null),(3,1000,true)"));
    m_amb->executa(QStringLiteral("insert into cp (nro,valor,baixado) values (1,200,false),"
                                  "(2,50,true)"));
    Tfiltrocaixa f;
    f.inicio = QDate(2024, 5, 1);
    f.fim = QDate(2024, 5, 31);
    f.conta = 1;
    // Account 1, May: anterior is 100 - 30 = 70, entrada 40, saida 20 (row 5 is account 2), atual
    // 90. receber is 300 + 200, with the null one counted as open, pagar 200, and previsao 90 +
    // 500 - 200 = 390.
    Ttotaiscaixa t = calculatotais(f.condicao(), f.inicio);
    EXPECT_DOUBLE_EQ(t.anterior, 70);
    EXPECT_DOUBLE_EQ(t.entrada, 40);
    EXPECT_DOUBLE_EQ(t.saida, 20);
    EXPECT_DOUBLE_EQ(t.saldo, 20);
    EXPECT_DOUBLE_EQ(t.atual, 90);
    EXPECT_DOUBLE_EQ(t.receber, 500);
    EXPECT_DOUBLE_EQ(t.pagar, 200);
    EXPECT_DOUBLE_EQ(t.previsao, 390);

    // The same text filters the browser's table; a "%" typed is itself.
    f.documento = QStringLiteral("NF 10%");
    Tabela *c = dm().tblcaixa;
    c->setFilter(f.condicao());
    c->setFiltered(true);
    c->open();
    EXPECT_EQ(c->recordCount(), 1);
    EXPECT_EQ(c->text(QStringLiteral("documento")), QStringLiteral("NF 10%"));
    t = calculatotais(f.condicao(), f.inicio);
    EXPECT_DOUBLE_EQ(t.entrada, 40);
    EXPECT_DOUBLE_EQ(t.saida, 0);

    // A start that is no date would make the previous balance a silent 0: refused.
    EXPECT_THROW(calculatotais(f.condicao(), QDate()), Terro);

    // No rows at all: zeros, no error.
    banco().exec(QStringLiteral("DELETE FROM caixa"));
    // No cash rows: previsao is 0 + 500 - 200 = 300.
    t = calculatotais(QString(), f.inicio);
    EXPECT_DOUBLE_EQ(t.anterior + t.entrada + t.saida, 0);
    EXPECT_DOUBLE_EQ(t.previsao, 300);
}

TEST_P(Caixa, OutlookOfTheSpecifiedCase)
{
    linha(1, "2024-05-10", 50, 0, 1, 1);
    m_amb->executa(QStringLiteral("insert into cr (nro,valor,baixado) values (1,500,false)"));
    m_amb->executa(QStringLiteral("insert into cp (nro,valor,baixado) values (1,200,false)"));
    const Ttotaiscaixa t = calculatotais(QString(), QDate(2024, 5, 1));
    EXPECT_DOUBLE_EQ(t.atual, 50);
    // 50 in cash + 500 to receive - 200 to pay.
    EXPECT_DOUBLE_EQ(t.previsao, 350);
}

TEST_P(Caixa, DailySummaryAccumulatesIntoTheWorkstationTable)
{
    // A stale row from an earlier summary must be replaced, leaving three rows.
    m_amb->local().exec(QStringLiteral("INSERT INTO resumod (data,saldo) VALUES ('2000-01-01',1)"));
    linha(1, "2024-05-01", 10, 0, 1, 1);
    linha(2, "2024-05-02", 1, 5, 2, 1);
    linha(3, "2024-05-03", 6, 0, 1, 1);
    linha(4, "2024-05-03", 0, 0, 1, 1);
    linha(5, "2024-05-04", 100, 0, 1, 1); // after the period
    const QList<Tdiacaixa> dias = resumodiario(QDate(2024, 5, 1), QDate(2024, 5, 3));
    ASSERT_EQ(dias.size(), 3);
    Tabela *r = dm().tblresumod;
    r->close();
    r->setIndexName(QStringLiteral("data"));
    r->open();
    ASSERT_EQ(r->recordCount(), 3);
    // Day saldo is entries minus outputs: 10, then 1 - 5 = -4, then 6 + 0 = 6. Accumulated this
    // gives 10, 6, 12. Row 5 falls after the period.
    const double acumulados[] = {10, 6, 12};
    const double saldos[] = {10, -4, 6};
    for (int i = 0; i < 3; ++i, r->next()) {
        EXPECT_DOUBLE_EQ(r->value(QStringLiteral("saldo")).toDouble(), saldos[i]);
        EXPECT_DOUBLE_EQ(r->value(QStringLiteral("acumulado")).toDouble(), acumulados[i]);
        EXPECT_DOUBLE_EQ(dias.at(i).acumulado, acumulados[i]);
    }
    r->first();
    EXPECT_EQ(r->text(QStringLiteral("dia")), diadasemana(QStringLiteral("01/05/2024")));
    EXPECT_EQ(r->text(QStringLiteral("acumulado")), formatavalor(10));

    // A bound that is no date: a clear refusal, and the last summary stays as it was.
    for (const auto &[inicio, fim] :
         {std::pair{QDate(), QDate(2024, 5, 3)}, std::pair{QDate(2024, 5, 1), QDate()}}) {
        // Either bound empty raises Terro with the message below before resumod is touched.
        try {
            resumodiario(inicio, fim);
            ADD_FAILURE() << "no refusal";
        } catch (const Terro &e) {
            EXPECT_EQ(e.mensagem(),
                      QStringLiteral("Informe as datas de início e fim do período !"));
        }
    }
    EXPECT_EQ(m_amb->local().scalar(QStringLiteral("SELECT count(*) FROM resumod")).toInt(), 3);
}

TEST_P(Caixa, SummariesByFormKindTerminalAccountAndCentre)
{
    linha(1, "2024-05-01", 10, 0, 1, 1);
    linha(2, "2024-05-01", 0, 4, 1, 10);
    linha(3, "2024-05-02", 7, 0, 2, 30);
    linha(4, "2024-05-02", 0, 3, 2, 2); // a kind not in the table
    linha(5, "2024-04-02", 100, 0, 1, 1);
    Tfiltrocaixa f;
    f.inicio = QDate(2024, 5, 1);
    f.fim = QDate(2024, 5, 31);
    EXPECT_EQ(terminaiscaixa(f.condicao()),
              (QStringList{QStringLiteral("CAIXA01"), QStringLiteral("CAIXA02")}));

    // May only: entrada 10 + 7 = 17, saida 4 + 3 = 7. Forms are DINHEIRO (entries) and PIX (the
    // outputs, total -7).
    Tmovimento m = resumoformas(f.condicao(), QString());
    EXPECT_DOUBLE_EQ(m.entrada, 17);
    EXPECT_DOUBLE_EQ(m.saida, 7);
    Consulta *formas = dm().qrresumocaixa;
    ASSERT_EQ(formas->recordCount(), 2);
    EXPECT_EQ(formas->rowText(0, u"forma"), QStringLiteral("DINHEIRO"));
    EXPECT_EQ(formas->rowText(1, u"total"), formatavalor(-7));
    Consulta *tipos = dm().qrsomaidcaixa;
    QStringList textos;
    for (int i = 0; i < tipos->recordCount(); ++i)
        textos << tipos->rowText(i, u"descricao");
    // One line per id, in the order 1, 2, 10, 30. Id 2, which has no description in the table,
    // shows INDEFINIDO.
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Lcto Manual"), QStringLiteral("INDEFINIDO"),
                                   QStringLiteral("DESPESAS"),
                                   QStringLiteral("Recto Título - Retaguarda")}));
    EXPECT_EQ(textoformas().value(2),
              QStringLiteral("     DINHEIRO              ") + formatavalor(17) +
                  QStringLiteral("  ") + formatavalor(0) + QStringLiteral("  ") + formatavalor(17));

    // CAIXA02 holds rows 3 and 4. With no condition, CAIXA01 also takes April's 100: 10 + 100 =
    // 110.
    m = resumoformas(f.condicao(), QStringLiteral("CAIXA02"));
    EXPECT_DOUBLE_EQ(m.entrada, 7);
    EXPECT_DOUBLE_EQ(m.saida, 3);
    m = resumoformas(QString(), QStringLiteral("CAIXA01")); // no condition: every row
    EXPECT_DOUBLE_EQ(m.entrada, 110);

    // The accumulators of every account and centre: the rows' sums, 0 for those with none.
    auto somas = [&](const char *tabela, int codigo) -> QString {
        // Reads the entrada/saida accumulators of a row of contas or cc as "e/s".
        QSqlQuery q = banco().exec(QStringLiteral("SELECT entrada,saida FROM %1 WHERE codigo=%2")
                                       .arg(QLatin1String(tabela))
                                       .arg(codigo));
        q.next();
        return QString::number(q.value(0).toDouble()) + QLatin1Char('/') +
               QString::number(q.value(1).toDouble());
    };
    // cc equals the account for each row, so both summaries give 10/4 and 7/3, while account and
    // centre 3, which have no rows, go from 9/9 to 0/0.
    resumocontas(f.condicao());
    EXPECT_EQ(somas("contas", 1), QStringLiteral("10/4"));
    EXPECT_EQ(somas("contas", 2), QStringLiteral("7/3"));
    EXPECT_EQ(somas("contas", 3), QStringLiteral("0/0"));
    resumocentros(f.condicao());
    EXPECT_EQ(somas("cc", 1), QStringLiteral("10/4"));
    EXPECT_EQ(somas("cc", 3), QStringLiteral("0/0"));
}

// Notes files of a local store (a remote one goes through the file server, tested on its own).
TEST_P(Caixa, OldNotesMoveIntoNotesFiles)
{
    // Notes files are only checked on SQLite.
    if (!local())
        GTEST_SKIP() << "notes files of a local store";
    linha(1, "2024-05-01", 10, 0, 1, 1);
    linha(2, "2024-05-01", 10, 0, 1, 1);
    linha(3, "2024-05-01", 10, 0, 1, 1);
    linha(4, "2024-06-01", 10, 0, 1, 1);
    banco().exec(QStringLiteral("UPDATE caixa SET obs='ok' WHERE nro=1"));
    banco().exec(QStringLiteral("UPDATE caixa SET obs='Pago em mãos' WHERE nro IN (2,3,4)"));
    // obscx_3.txt already exists, so row 3's note must go to obscx_3(2).txt and leave the old
    // file.
    ASSERT_TRUE(
        gravatexto(QStringLiteral("antiga"), pastadocumentos(), QStringLiteral("obscx_3.txt")));
    Tfiltrocaixa f;
    f.fim = QDate(2024, 5, 31);
    // Two notes go into files; the one too short to mean anything is only cleared.
    EXPECT_EQ(migranotas(f.condicao()), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa WHERE obs IS NULL")), 3);
    EXPECT_EQ(recebetexto(pastadocumentos(), QStringLiteral("obscx_1.txt")), QString());
    EXPECT_EQ(recebetexto(pastadocumentos(), QStringLiteral("obscx_2.txt")).trimmed(),
              QStringLiteral("Pago em mãos"));
    EXPECT_EQ(recebetexto(pastadocumentos(), QStringLiteral("obscx_3.txt")).trimmed(),
              QStringLiteral("antiga"));
    EXPECT_EQ(recebetexto(pastadocumentos(), QStringLiteral("obscx_3(2).txt")).trimmed(),
              QStringLiteral("Pago em mãos"));
    EXPECT_EQ(recebetexto(pastadocumentos(), QStringLiteral("obscx_4.txt")), QString());
}

TEST_P(Caixa, BalanceOfTheDayKeepsOneRowPerDay)
{
    m_amb->executa(QStringLiteral("insert into produtos (codigo,qtde,custo,venda) values "
                                  "(1,2,10,15),(2,-1,5,8),(3,0.004,100,100)"));
    m_amb->executa(QStringLiteral("insert into cr (nro,valor,baixado) values (1,100,false)"));
    m_amb->executa(QStringLiteral("insert into cp (nro,valor,baixado) values (1,40,false)"));
    linha(1, "2024-05-01", 60, 10, 1, 1);
    m_amb->executa(QStringLiteral("insert into ficha (debito_liquido,credito_liquido,baixado) "
                                  "values (8,3,false),(100,0,true)"));
    // Only product 1 adds to stock: 2 units, cost 20, sale 30. caixa is 60 - 10 = 50 and convenio
    // 8 - 3 = 5, from the open ficha only.
    Tbalanco b = calculabalanco();
    EXPECT_DOUBLE_EQ(b.qtde_itens, 3);
    EXPECT_DOUBLE_EQ(b.qtde_produtos, 2); // 0,004 shows as 0,00: it adds nothing
    EXPECT_DOUBLE_EQ(b.estoquecusto, 20);
    EXPECT_DOUBLE_EQ(b.estoquevenda, 30);
    EXPECT_DOUBLE_EQ(b.cr, 100);
    EXPECT_DOUBLE_EQ(b.cp, 40);
    EXPECT_DOUBLE_EQ(b.caixa, 50);
    EXPECT_DOUBLE_EQ(b.convenio, 5);

    const qint64 n = gravabalanco(b, dia);
    Tabela *t = dm().tblbalanco;
    EXPECT_EQ(t->currentKey(), n);
    // lucro 30 - 20 = 10, margem_lucro 10/30 = 33.33%, margem_custo 10/20 = 50%.
    const struct {
        const char *campo;
        double valor;
    } mostrados[] = {{"lucro", 10},
                     {"margem_lucro", 33.33},
                     {"margem_custo", 50},
                     {"totalvenda", 145},
                     {"totalcusto", 130}};
    for (const auto &m : mostrados)
        EXPECT_EQ(t->text(QString::fromLatin1(m.campo)), formatavalor(m.valor)) << m.campo;

    // Twice on one day: one row with the later figures; the next day: a new row.
    b.caixa = 70;
    // Same day: the same key and one row, now with caixa 70. The next day adds a row.
    EXPECT_EQ(gravabalanco(b, dia), n);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM balanco")), 1);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT caixa FROM balanco")).toDouble(), 70);
    EXPECT_NE(gravabalanco(b, dia.addDays(1)), n);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM balanco")), 2);

    // No products: stock and margins are 0.
    banco().exec(QStringLiteral("DELETE FROM produtos"));
    b = calculabalanco();
    EXPECT_DOUBLE_EQ(b.estoquecusto + b.estoquevenda + b.qtde_itens, 0);
    gravabalanco(b, dia.addDays(1));
    EXPECT_EQ(t->text(QStringLiteral("margem_lucro")), formatavalor(0));
    EXPECT_EQ(t->text(QStringLiteral("margem_custo")), formatavalor(0));
}

// Every test of Caixa runs once per engine.
INSTANTIATE_TEST_SUITE_P(Motores, Caixa, teste::ambosMotores(), teste::nomeMotor);
