/*
 * Tests the receivables list condition and the title operations: voiding, reactivating, deleting,
 * reversing, updating charges, moving notes and printing. A table of filter cases checks the
 * condition text and the name-search helpers without a database. The OperacoesCr fixture, run once
 * per engine, pins the clock to 2024-05-20 09:15 and seeds sistema, two customers, eight titles
 * and four cash rows. It then resets the session with operator 4. Its helpers read scalars and cr1
 * history rows, and load either one title or a filtered list through the shared dm().tblcr.
 * Because each helper closes and reopens that table, each call replaces the filter, index and
 * position left by the one before.
 */
#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "receivables/ufiltrocr.h"
#include "receivables/unotacr.h"
#include "receivables/uoperacoescr.h"
#include "receivables/uqrcr.h"
#include "suite/uservidorarquivos.h"
#include "tests/support/ambiente.h"
#include "tests/support/pdf.h"

#include <QDir>
#include <QSet>
#include <gtest/gtest.h>

using namespace tesorel::store;

namespace {

// The pinned day all ages are counted from; for example, title 1, due 2024-05-17, is 3 days late.
const QDate dia0(2024, 5, 20);

// The list's condition and searches as texts: what the browser's pages, boxes and options make.
TEST(FiltroCr, ConditionOfEachPageAndBox)
{
    // Only the period is set here; each case works on its own copy, so one case's changes never
    // reach the next.
    Tfiltrocr base;
    base.inicio = QDate(2024, 1, 1);
    base.fim = QDate(2024, 12, 31);
    // caso labels a failure, muda changes the copy, and esperado is compared as exact text.
    const struct {
        const char *caso;
        std::function<void(Tfiltrocr &)> muda;
        const char *esperado;
    } casos[] = {
        {"open, by due date", [](Tfiltrocr &) {},
         "baixado=false and anulado=false and vencimento>='2024-01-01' and "
         "vencimento<='2024-12-31'"},
        {"settled, by payment", [](Tfiltrocr &f) { f.situacao = 1, f.datade = 2; },
         "baixado=true and dtbaixa>='2024-01-01' and dtbaixa<='2024-12-31'"},
        {"the settled page whatever the option", [](Tfiltrocr &f) { f.pagina = 2, f.datade = 1; },
         "baixado=true and data>='2024-01-01' and data<='2024-12-31'"},
        {"the voided page", [](Tfiltrocr &f) { f.pagina = 3; },
         "anulado=true and vencimento>='2024-01-01' and vencimento<='2024-12-31'"},
        {"every title, customer, kind and branch",
         [](Tfiltrocr &f) {
             // The expected text shows kind 0 matching a null kind or any kind but 1 and 2, and
             // the branch text "0 2" reduced to filial=2.
             f.situacao = 3, f.codigo = 10, f.tipo = 0, f.filial = QStringLiteral("0 2");
             // With null dates the expected text has no date clause at all.
             f.inicio = f.fim = QDate();
         },
         "codigo=10 and (tipo=null or (tipo<>1 and tipo<>2)) and filial=2"},
        {"cheques of a representative, marked",
         [](Tfiltrocr &f) {
             // Representative 7 becomes codigo_func_responsavel=7, and marcacao 1 becomes
             // marca=true.
             f.situacao = 3, f.tipo = 1, f.representante = 7, f.marcacao = 1;
             f.inicio = f.fim = QDate();
         },
         "tipo=1 and codigo_func_responsavel=7 and marca=true"},
        {"unmarked: never marked counts",
         [](Tfiltrocr &f) { f.situacao = 3, f.marcacao = 2, f.inicio = f.fim = QDate(); },
         "marca<>true"},
        {"typed texts as themselves",
         [](Tfiltrocr &f) {
             f.situacao = 3, f.inicio = f.fim = QDate();
             // The quote in the document is doubled and the % escaped with a backslash, while the
             // payment form is trimmed and matched as a prefix.
             f.documento = QStringLiteral("D'1%"), f.forma = QStringLiteral(" PIX ");
         },
         "documento like 'D''1\\%%' escape '\\' and forma_pgto like 'PIX%'"},
    };
    // Each case starts from base again, so its expected text depends only on its own changes.
    for (const auto &c : casos) {
        Tfiltrocr f = base;
        c.muda(f);
        EXPECT_EQ(filtrocr(f), QString::fromUtf8(c.esperado)) << c.caso;
    }

    // Each word gets a trailing star and typed stars and extra spaces are dropped; input of stars
    // alone yields a null string.
    EXPECT_EQ(padraonomecr(QStringLiteral("JOAO SILVA")), QStringLiteral("JOAO* SILVA*"));
    EXPECT_EQ(padraonomecr(QStringLiteral(" jo*ao  SIL* ")), QStringLiteral("joao* SIL*"));
    EXPECT_EQ(padraonomecr(QStringLiteral(" * ")), QString());
    // The name pattern joins the condition with " and " inside textsearch; an empty name leaves
    // the condition as it was, an empty condition yields the search alone, and quotes are doubled.
    EXPECT_EQ(condicaocomnome(QStringLiteral("codigo=1"), QStringLiteral("JOAO SILVA")),
              QStringLiteral("codigo=1 and textsearch('%JOAO* SILVA*%'in nome)"));
    EXPECT_EQ(condicaocomnome(QStringLiteral("codigo=1"), QString()), QStringLiteral("codigo=1"));
    EXPECT_EQ(condicaocomnome(QString(), QStringLiteral("D'AVILA")),
              QStringLiteral("textsearch('%D''AVILA*%'in nome)"));
    // The debtor condition joins the words with % in a like, dropping typed stars and percent
    // signs.
    EXPECT_EQ(condicaodevedor(QStringLiteral("JOAO SILVA")),
              QStringLiteral("nome like '%JOAO%SILVA%'"));
    EXPECT_EQ(condicaodevedor(QStringLiteral("JO*AO%")), QStringLiteral("nome like '%JOAO%'"));
}

// A book of titles: open, settled instalments of one sale sharing one cash movement, a voided one,
// settled ones without a cash movement.
class OperacoesCr : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // The clock is fixed before the environment is built, so every date the operations write
        // is derived from dia0.
        fixarelogio(QDateTime(dia0, QTime(9, 15, 0)));
        amb = std::make_unique<teste::Ambiente>(GetParam());
        EXIGE_AMBIENTE(*amb);
        // movimento 100 and CR_Numero_sequencial 50 are the counters the operations draw new
        // numbers from.
        amb->executa(QStringLiteral("insert into sistema (filial,movimento,CR_Numero_sequencial) "
                                    "values (1,100,50)"));
        amb->executa(
            QStringLiteral("insert into cliente (codigo,nome,cliente,fornecedor) values "
                           "(10,'JOAO DA SILVA',true,false),(11,'MARIA SOUZA',true,false)"));
        // Title 1 is open and 3 days late with an old note; 2 and 3 are settled instalments of
        // VENDA 7 sharing movement 20/20; 4 is voided and marked; 5 is open, kind 1, marked,
        // nameless and not yet due; 6 and 7 are settled with null and 0 movement numbers; 8
        // belongs to customer 99, who is not registered.
        amb->executa(QStringLiteral(
            "insert into cr (nro,codigo,nome,data,descricao,documento,vencimento,valor,juro,multa,"
            "jurop,multap,tolerancia,tipo,movimento,movimentocaixa,baixado,anulado,marca,"
            "dtatualizacao,obs) values "
            "(1,10,'JOAO DA SILVA','2024-04-01','VENDA 1','D1','2024-05-17',100,0,0,3,2,5,0,10,11,"
            "false,false,false,'2024-05-01','nota antiga do titulo'),"
            "(2,10,'JOAO DA SILVA','2024-04-01','VENDA 7','VENDA 7/1','2024-04-20',50,0,0,3,2,5,"
            "0,20,20,true,false,false,null,'ok'),"
            "(3,10,'JOAO DA SILVA','2024-04-01','VENDA 7','VENDA 7/2','2024-05-20',50,0,0,3,2,5,"
            "0,20,20,true,false,false,null,null),"
            "(4,11,'MARIA SOUZA','2024-04-01','VENDA 8','D4','2024-05-01',70,0,0,3,2,5,0,30,31,"
            "false,true,true,null,null),"
            "(5,11,'','2024-04-01','VENDA 9','D5','2024-06-20',80,0,0,3,2,5,1,40,41,"
            "false,false,true,null,null),"
            "(6,11,'MARIA SOUZA','2024-04-01','VENDA 10','D6','2024-05-10',90,0,0,3,2,5,0,"
            "null,null,true,false,false,null,null),"
            "(7,11,'MARIA SOUZA','2024-04-01','VENDA 11','D7','2024-05-10',90,0,0,3,2,5,0,"
            "0,0,true,false,false,null,null),"
            "(8,99,'','2024-04-01','SEM CLIENTE','D8','2024-05-10',10,0,0,3,0,0,0,"
            "50,51,false,false,false,null,null)"));
        // The cash receipts of both instalments, the sale's own row of the point of sale, and
        // rows of other programs without a movement number.
        amb->executa(QStringLiteral(
            "insert into caixa (nro,data,descricao,documento,entrada,movimento,movimentocaixa,id,"
            "origem) values "
            "(1,'2024-05-01','RECTO 7/1','VENDA 7/1',50,20,20,30,'CR'),"
            "(2,'2024-05-02','RECTO 7/2','VENDA 7/2',50,20,20,30,'CR'),"
            "(3,'2024-04-01','VENDA 7','VENDA 7',0,20,20,60,'PDV'),"
            "(4,'2024-05-03','OUTRO',null,5,0,0,60,'PDV')"));
        amb->cria();
        // A fresh session drops anything an earlier test left, and operator 4 is the value later
        // checked in cr1.funcion.
        sessao() = Tsessao();
        sessao().quemfez = 4;
    }
    void TearDown() override { soltarelogio(); }

    // Reads straight from the environment's database, bypassing the dm tables.
    QVariant valor(const QString &sql) { return amb->banco().scalar(sql); }
    int conta(const QString &sql) { return valor(sql).toInt(); }
    // Returns the history descriptions of one title in rid order, so expectations compare both the
    // sequence and the count.
    QStringList historicos(int nro)
    {
        QStringList r;
        QSqlQuery q = amb->banco().exec(
            QStringLiteral("select descricao from cr1 where numero=%1 order by rid").arg(nro));
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    // Clears the filter before reopening, so locate can reach any title whatever filter lista last
    // set.
    Tatualcr titulo(int nro)
    {
        Tabela *cr = dm().tblcr;
        cr->close();
        cr->setFiltered(false);
        cr->open();
        EXPECT_TRUE(cr->locate(QStringLiteral("nro"), nro));
        return tituloatual(cr);
    }
    // Uses the same condition text as a table filter, ordered by due date; the result is a set, so
    // order is not checked.
    QSet<int> lista(const Tfiltrocr &f, const QString &busca = {})
    {
        Tabela *cr = dm().tblcr;
        cr->close();
        cr->setIndexName(QStringLiteral("vencimento"));
        cr->setFilter(condicaocomnome(filtrocr(f), busca));
        cr->setFiltered(true);
        cr->open();
        QSet<int> r;
        for (cr->first(); !cr->eof(); cr->next())
            r.insert(cr->value(QStringLiteral("nro")).toInt());
        return r;
    }

    // Rebuilt in every SetUp, so no rows or files carry from one test to the next.
    std::unique_ptr<teste::Ambiente> amb;
};

} // namespace

// The condition works as the table's filter and after "where" in the totals, on both engines.
TEST_P(OperacoesCr, TheConditionListsAndSumsWhatThePagesDescribe)
{
    Tfiltrocr f;
    // This range covers every due date, so only the page and the other fields decide the list.
    f.inicio = QDate(1800, 1, 1);
    f.fim = QDate(2099, 12, 31);
    // The default page holds the open titles that are not voided: 1, 5 and 8.
    EXPECT_EQ(lista(f), (QSet<int>{1, 5, 8}));
    f.pagina = 2;
    EXPECT_EQ(lista(f), (QSet<int>{2, 3, 6, 7}));
    f.pagina = 3;
    EXPECT_EQ(lista(f), (QSet<int>{4}));
    f.pagina = 1;
    f.situacao = 3;
    f.marcacao = 2;
    f.codigo = 11;
    // Every situation, unmarked, customer 11: titles 4 and 5 are marked, which leaves 6 and 7.
    EXPECT_EQ(lista(f), (QSet<int>{6, 7}));
    f.marcacao = 0;
    f.codigo = 0;
    f.tipo = 1;
    // Only title 5 has kind 1.
    EXPECT_EQ(lista(f), (QSet<int>{5}));
    f.tipo = 3;
    f.inicio = QDate(2024, 5, 10);
    f.fim = QDate(2024, 5, 17);
    // Due dates of 10 and 17 May fall inside the window, and 4 (1 May) falls outside: 1, 6, 7, 8.
    EXPECT_EQ(lista(f), (QSet<int>{1, 6, 7, 8}));
    // "SIL JO" becomes "SIL* JO*", which matches only JOAO DA SILVA; 8 has an empty name.
    EXPECT_EQ(lista(f, QStringLiteral("SIL JO")), (QSet<int>{1}));

    // Charges go on title 1 only, so encargos is 1.5 + 2 = 3.5.
    amb->executa(QStringLiteral("update cr set juro=1.5,multa=2 where nro=1"));
    f.inicio = QDate(1800, 1, 1);
    f.fim = QDate(2099, 12, 31);
    f.situacao = 0;
    // The open titles are 1, 5 and 8: nominal 100 + 80 + 10 = 190, total 193.5, and one marked
    // title (5).
    const Ttotaiscr t = totaiscr(filtrocr(f));
    EXPECT_DOUBLE_EQ(t.nominal, 190);
    EXPECT_DOUBLE_EQ(t.encargos, 3.5);
    EXPECT_DOUBLE_EQ(t.total(), 193.5);
    EXPECT_EQ(t.marcados, 1);
    // A condition that matches nothing gives zeros rather than failing.
    const Ttotaiscr vazio = totaiscr(QStringLiteral("codigo=12345"));
    EXPECT_DOUBLE_EQ(vazio.total(), 0);
    EXPECT_EQ(vazio.marcados, 0);
}

TEST_P(OperacoesCr, VoidAndReactivateWriteTheirHistoryAsAsked)
{
    // The expectations show one history row, written by operator 4.
    anulacr(1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where nro=1 and anulado=true")), 1);
    EXPECT_EQ(historicos(1), QStringList{QStringLiteral("ANULAÇÃO DO TÍTULO")});
    EXPECT_EQ(valor(QStringLiteral("select funcion from cr1 where numero=1")).toInt(), 4);

    // With false no history row is added; the single row is the voiding one.
    reativacr(1, false);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where nro=1 and anulado=false")), 1);
    EXPECT_EQ(historicos(1).size(), 1);

    reativacr(4, true);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where nro=4 and anulado=false")), 1);
    EXPECT_EQ(historicos(4), QStringList{QStringLiteral("REATIVAÇÃO DE TÍTULO ANULADO")});

    // The title goes, but its cr1 history stays.
    apagacr(4);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where nro=4")), 0);
    EXPECT_EQ(historicos(4).size(), 1); // the history stays
}

// Two instalments of one sale settled with the same cash movement: reversing one takes out its own
// receipt only; the other instalment keeps its money in the cash book.
TEST_P(OperacoesCr, ReversalTakesOutOnlyTheTitlesOwnReceipt)
{
    // Cash row 1 carries this instalment's document; rows 2 (the other instalment), 3 (the PDV
    // sale) and 4 share or lack movement numbers and must stay.
    estornacr(titulo(2));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where nro=2 and baixado=false")), 1);
    QSqlQuery q = amb->banco().exec(QStringLiteral("select nro from caixa order by nro"));
    QList<int> restantes;
    while (q.next())
        restantes << q.value(0).toInt();
    EXPECT_EQ(restantes, (QList<int>{2, 3, 4}));
    EXPECT_EQ(historicos(2), QStringList{QStringLiteral("ESTORNO DO TÍTULO")});
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where nro=3 and baixado=true")), 1);

    // No cash movement number, or 0: no cash row goes, the title reopens all the same.
    for (int nro : {6, 7}) {
        // Null (6) and 0 (7) movement numbers: no cash row is matched, yet the title reopens.
        estornacr(titulo(nro));
        EXPECT_EQ(
            conta(
                QStringLiteral("select count(*) from cr where nro=%1 and baixado=false").arg(nro)),
            1);
        EXPECT_EQ(historicos(nro), QStringList{QStringLiteral("ESTORNO DO TÍTULO")});
    }
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa")), 3);
    // One estorno_cr_ file is expected per reversal: three reversals, three files.
    const QStringList logs = QDir(pastatemp()).entryList({QStringLiteral("estorno_cr_*")});
    EXPECT_EQ(logs.size(), 3);
}

TEST_P(OperacoesCr, TheCurrentTitleIsNoneWithoutACustomerCode)
{
    // A null customer code makes the current title report existe false.
    amb->executa(QStringLiteral("update cr set codigo=null where nro=8"));
    EXPECT_FALSE(titulo(8).existe);
    const Tatualcr t = titulo(2);
    EXPECT_TRUE(t.existe);
    EXPECT_TRUE(t.baixado);
    EXPECT_EQ(t.documento, QStringLiteral("VENDA 7/1"));
}

// F11 over the list: the late ones get their charges to today without grace days, unrounded, and
// a history row; the date of the last computation stays; a title without a name gets the
// customer's.
TEST_P(OperacoesCr, ChargesOfTheListAreComputedToToday)
{
    const QString condicao = QStringLiteral("codigo=10 or codigo=11");
    // Only due dates before dia0 count, whether open, settled or voided.
    EXPECT_EQ(atualizaencargoscr(condicao), 5); // 1, 2, 4, 6, 7; 3 is due today, 5 later
    const double juro1 = valor(QStringLiteral("select juro from cr where nro=1")).toDouble();
    // 100 × 3 % ÷ 30 × 3 days = 0.3; the 5 grace days are not subtracted. The fine is 2 % of 100 =
    // 2.
    EXPECT_NEAR(juro1, 0.3, 1e-12); // 3 days at 3 % a month of 100,00
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select multa from cr where nro=1")).toDouble(), 2);
    // 10 days of 90,00 at 3 %: 0,90; 19 days of 70,00: 1,33
    EXPECT_NEAR(valor(QStringLiteral("select juro from cr where nro=6")).toDouble(), 0.9, 1e-12);
    // 70 × 3 % ÷ 30 × 19 days = 1.33; it is stored unrounded, so the tolerance is 1e-12.
    EXPECT_NEAR(valor(QStringLiteral("select juro from cr where nro=4")).toDouble(), 1.33, 1e-12);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select juro from cr where nro=3")).toDouble(), 0);
    // The date of the last computation keeps its seeded value.
    EXPECT_EQ(valor(QStringLiteral("select dtatualizacao from cr where nro=1")).toDate(),
              QDate(2024, 5, 1));
    EXPECT_EQ(historicos(1), QStringList{QStringLiteral("ATUALIZAÇÃO DE ENCARGOS")});
    // Title 5 is not late, so it gets no history, yet its empty name is still filled from customer
    // 11.
    EXPECT_TRUE(historicos(5).isEmpty());
    EXPECT_EQ(valor(QStringLiteral("select nome from cr where nro=5")).toString(),
              QStringLiteral("MARIA SOUZA"));
    // A customer not in the register leaves the name empty.
    atualizaencargoscr(QStringLiteral("nro=8"));
    // coalesce makes a null name and an empty name compare alike.
    EXPECT_EQ(valor(QStringLiteral("select coalesce(nome,'') from cr where nro=8")).toString(),
              QString());

    // A long list is written a few hundred titles a statement: each title gets its own figures.
    QStringList linhas;
    // 1201 titles numbered 1000 to 2200, each due 10 May, with values 100 + i.
    for (int i = 0; i < 1201; ++i)
        linhas << QStringLiteral("(%1,10,'JOAO DA SILVA','2024-04-01','%2','2024-05-10',%3,3,2,0,"
                                 "false,false,false)")
                      .arg(1000 + i)
                      .arg(i)
                      .arg(100 + i);
    amb->executa(QStringLiteral("insert into cr (nro,codigo,nome,data,documento,vencimento,valor,"
                                "jurop,multap,tolerancia,baixado,anulado,marca) values ") +
                 linhas.join(QLatin1Char(',')));
    // The count returned equals the titles written, and each gets one history row by operator 4.
    EXPECT_EQ(atualizaencargoscr(QStringLiteral("nro>=1000")), 1201);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr1 where numero>=1000 and "
                                   "descricao='ATUALIZAÇÃO DE ENCARGOS' and funcion=4")),
              1201);
    // 10 days at 3 % a month and a fine of 2 %: 1 % and 2 % of the value
    for (int nro : {1000, 1499, 1500, 1999, 2000, 2200}) {
        const double v = 100 + (nro - 1000);
        EXPECT_NEAR(valor(QStringLiteral("select juro from cr where nro=%1").arg(nro)).toDouble(),
                    v * 0.01, 1e-9)
            << nro;
        EXPECT_NEAR(valor(QStringLiteral("select multa from cr where nro=%1").arg(nro)).toDouble(),
                    v * 0.02, 1e-9)
            << nro;
    }
}

TEST_P(OperacoesCr, OldNotesMoveToTheirFiles)
{
    // In remote mode notes go to the suite's file server, so this test runs only locally.
    if (!dm().local())
        GTEST_SKIP() << "notes go to the suite's file server in remote mode";
    // The note file of title 2 exists before migration; the expectations show it kept and the old
    // text written to obscr_2(2).txt.
    ASSERT_TRUE(gravatexto(QStringLiteral("nota de hoje"), pastadocumentos(),
                           arquivonotacr(2))); // title 2 has a note file already
    amb->executa(QStringLiteral("update cr set obs='nota longa de 2' where nro=2"));
    QStringList avisos;
    // Customer 10 has notes on titles 1 and 2 only; both move, no warning is raised, and every obs
    // is cleared.
    EXPECT_EQ(migranotascr(QStringLiteral("codigo=10"), &avisos), 2);
    EXPECT_TRUE(avisos.isEmpty());
    EXPECT_EQ(lenotacr(1), QStringLiteral("nota antiga do titulo"));
    EXPECT_EQ(lenotacr(2), QStringLiteral("nota de hoje"));
    EXPECT_EQ(lenota(QStringLiteral("obscr_2(2).txt")), QStringLiteral("nota longa de 2"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where obs is not null")), 0);
    // A short note is dropped, with no file.
    amb->executa(QStringLiteral("update cr set obs='ok' where nro=5"));
    EXPECT_EQ(migranotascr(QStringLiteral("nro=5")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where obs is not null")), 0);
    EXPECT_TRUE(lenotacr(5).isEmpty());
}

// The lists as printed: the titles of the list with the totals the browser passes, the settled
// titles with what was received, and the debtors with the total of their page.
TEST_P(OperacoesCr, TheListsPrintTheirTitlesAndTotals)
{
    // The trade name is expected on every printed PDF.
    amb->executa(QStringLiteral("update sistema set fantasia='LOJA TESTE'"));
    // Gives title 2 a received value and a date for the settled list to show.
    amb->executa(QStringLiteral("update cr set vlpgto=51.25,dtbaixa='2024-05-02' where nro=2"));
    Tfiltrocr f;
    f.inicio = QDate(2024, 1, 1);
    f.fim = QDate(2024, 12, 31);
    // The :: is needed because the local being declared, also named periodo, is already in scope
    // inside its own initializer.
    const QString periodo = ::periodo(f.inicio, f.fim);
    Tabela *cr = dm().tblcr;
    // Reopens tblcr with the list's condition and due-date index, without a name search.
    const auto abre = [&](const Tfiltrocr &filtro) {
        cr->close();
        cr->setIndexName(QStringLiteral("vencimento"));
        cr->setFilter(filtrocr(filtro));
        cr->setFiltered(true);
        cr->open();
    };
    struct Caso {
        const char *nome;
        std::function<tesorel::report::OutputResult(const QString &)> grava;
        std::vector<const char *> textos;
    };
    const Caso casos[] = {
        {"open",
         [&](const QString &pdf) {
             abre(f);
             // The totals are passed in, not computed: 190, 3.5 and 193.5 are the figures the
             // totals test derived.
             return gravarelatoriopdf(
                 Tqrcr(cr, QStringLiteral("Contas a receber"), periodo, 190, 3.5, 193.5), pdf);
         },
         {"Contas a receber", "Do período de 01/01/2024 a 31/12/2024", "JOAO DA SILVA", "D1",
          "17/05/2024", "100,00", "Atualizado", "01/05/2024", "Total nominal R$", "190,00",
          "Encargos R$", "3,50", "Total corrigido R$", "193,50"}},
        {"settled",
         [&](const QString &pdf) {
             Tfiltrocr b = f;
             b.pagina = 2;
             abre(b);
             // Settled nominal is 50 + 50 + 90 + 90 = 280, and the received total passed is
             // 281.25.
             return gravarelatoriopdf(Tqrcrb(cr, periodo, 280, 0, 281.25), pdf);
         },
         {"Títulos recebidos", "Recebido R$", "Quitado em", "VENDA 7/1", "51,25", "02/05/2024",
          "Total recebido R$", "281,25"}},
        {"debtors",
         [&](const QString &pdf) {
             // The debtors report reads its own query; 560 is the page total handed to it.
             dm().qrresumocr->open();
             return gravarelatoriopdf(Tqrresumocr(dm().qrresumocr, 560), pdf);
         },
         {"Resumo de Clientes Devedores", "Telefone ( s )", "MARIA SOUZA", "Total nominal R$",
          "560,00"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each PDF is written in the current directory under the case's name.
        const QString pdf =
            QDir::current().filePath(QString::fromLatin1(c.nome) + QStringLiteral(".pdf"));
        const auto r = c.grava(pdf);
        // A failed write ends the whole test, and the later cases do not run.
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // The text of all pages is joined, so an expected value is found wherever it was printed.
        const QString texto = teste::paginasDoPdf(pdf).join(QLatin1Char('\n'));
        EXPECT_TRUE(texto.contains(QStringLiteral("LOJA TESTE")));
        for (const char *esperado : c.textos)
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n"
                                                                     << texto.toStdString();
    }
}

// Runs every OperacoesCr test once per engine, named by nomeMotor.
INSTANTIATE_TEST_SUITE_P(Motores, OperacoesCr, teste::ambosMotores(), teste::nomeMotor);
