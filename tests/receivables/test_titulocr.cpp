#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "receivables/ufiltrocr.h"
#include "receivables/unotacr.h"
#include "receivables/utitulocr.h"
#include "data/uoperacao.h"
#include "suite/uservidorarquivos.h"
#include "tests/support/ambiente.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace tesorel::store;

namespace {

class Titulos : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        fixarelogio(QDateTime(QDate(2024, 5, 20), QTime(10, 30, 15)));
        amb = std::make_unique<teste::Ambiente>(GetParam());
        EXIGE_AMBIENTE(*amb);
        amb->executa(QStringLiteral(
            "insert into sistema (filial,movimento,CR_Numero_sequencial,mora,multa,tolerancia) "
            "values (1,10,122,3,2,5)"));
        amb->executa(QStringLiteral(
            "insert into cr (nro,codigo,nome,data,descricao,documento,vencimento,valor,juro,multa,"
            "jurop,multap,tolerancia,tipo,movimento,movimentocaixa,cc,baixado,anulado) values "
            "(7,10,'ANA','2024-05-01','MAIO','5101000000070','2024-05-10',500,0,0,3,2,5,0,5,6,2,"
            "false,false)"));
        amb->executa(QStringLiteral("insert into cliente (codigo,nome) values (10,'ANA')"));
        amb->executa(QStringLiteral("insert into funcion (codigo,nome) values (3,'REPRESENTANTE')"));
        amb->executa(QStringLiteral("insert into cc (codigo,descricao) values (1,'VENDAS')"));
        amb->cria();
        sessao() = Tsessao();
        sessao().quemfez = 4;
    }
    void TearDown() override { soltarelogio(); }

    Database &banco() { return amb->banco(); }
    QVariant valor(const QString &sql) { return banco().scalar(sql); }

    static Ttitulocr exemplo()
    {
        Ttitulocr t;
        t.codigo = 10;
        t.nome = QStringLiteral("JOÃO D'ÁVILA");
        t.data = QDate(2024, 5, 20);
        t.descricao = QStringLiteral("CONTA \"MAIO\"");
        t.documento = QStringLiteral("IGNORADO");
        t.vencimento = QDate(2024, 6, 20);
        t.valor = 1234.5;
        t.jurop = 3;
        t.multap = 2;
        t.tolerancia = 5;
        t.tipo = 1;
        t.cc = 1;
        t.forma_pgto = QStringLiteral("DINHEIRO");
        t.obs = QStringLiteral("linha 1\r\nlinha 2");
        return t;
    }

    std::unique_ptr<teste::Ambiente> amb;
};

} // namespace

// A new title: the movement number first, then the title number; the document made from the
// branch and the number; the history row; the note after the commit; the edit's trace gone.
TEST_P(Titulos, NewTitleTakesItsNumbersAndWritesItsHistoryAndNote)
{
    Ttitulocr t = exemplo();
    // Notes go to the suite's file server in remote mode, which these tests do not run.
    const bool local = dm().local();
    EXPECT_EQ(gravacr(t, true).isEmpty(), local);
    EXPECT_EQ(t.nro, 123);
    EXPECT_EQ(valor(QStringLiteral("select movimento from sistema")).toInt(), 11);
    EXPECT_EQ(valor(QStringLiteral("select CR_Numero_sequencial from sistema")).toInt(), 123);

    QSqlQuery r = banco().exec(QStringLiteral(
        "select codigo,nome,data,descricao,documento,vencimento,valor,juro,multa,jurop,multap,"
        "tolerancia,tipo,dtatualizacao,movimento,movimentocaixa,cc,forma_pgto,"
        "codigo_func_responsavel from cr where nro=123"));
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(1).toString(), QStringLiteral("JOÃO D'ÁVILA"));
    EXPECT_EQ(r.value(3).toString(), QStringLiteral("CONTA \"MAIO\""));
    EXPECT_EQ(r.value(4).toString(), documentocr(123, 1));
    EXPECT_DOUBLE_EQ(r.value(6).toDouble(), 1234.5);
    EXPECT_EQ(r.value(11).toInt(), 5);
    EXPECT_EQ(r.value(12).toInt(), 1);
    EXPECT_EQ(r.value(13).toDate(), QDate(2024, 5, 20));
    EXPECT_EQ(r.value(14).toInt(), 11);
    EXPECT_EQ(r.value(15).toInt(), 11);
    EXPECT_EQ(r.value(16).toInt(), 1);
    EXPECT_TRUE(r.value(18).isNull());

    QSqlQuery hr = banco().exec(
        QStringLiteral("select data,hora,descricao,funcion from cr1 where numero=123"));
    ASSERT_TRUE(hr.next());
    EXPECT_EQ(hr.value(0).toDate(), QDate(2024, 5, 20));
    EXPECT_EQ(hr.value(1).toString().left(8), QStringLiteral("10:30:15"));
    EXPECT_EQ(hr.value(2).toString(), QStringLiteral("INCLUSÃO DO TÍTULO"));
    EXPECT_EQ(hr.value(3).toInt(), 4);

    if (local) {
        EXPECT_EQ(lenotacr(123), QStringLiteral("linha 1\nlinha 2"));
    }
    EXPECT_TRUE(QDir(pastatemp()).entryList({QStringLiteral("edicao_cr_*")}).isEmpty());
    EXPECT_EQ(dm().tblcr->value(QStringLiteral("nro")).toInt(), 123);
    // Open and unmarked in so many words: the list of open titles finds it.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from cr where nro=123 and ") +
                    filtrocr(Tfiltrocr{}) + QStringLiteral(" and marca=false"))
                  .toInt(),
              1);
}

// An edit keeps the title's number and movement numbers and takes the document as typed.
TEST_P(Titulos, EditKeepsTheNumbersAndStoresTheChargesShown)
{
    Ttitulocr t = exemplo();
    t.nro = 7;
    t.documento = QStringLiteral("DOC-7");
    t.juro = 5;
    t.multa = 10;
    t.movimento = 5;
    t.movimentocaixa = 6;
    t.representante = 3;
    t.cc.reset();
    gravacr(t, false);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from cr")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("select CR_Numero_sequencial from sistema")).toInt(), 122);
    EXPECT_EQ(valor(QStringLiteral("select documento from cr where nro=7")).toString(),
              QStringLiteral("DOC-7"));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select juro+multa from cr where nro=7")).toDouble(), 15);
    EXPECT_EQ(valor(QStringLiteral("select movimento+movimentocaixa from cr where nro=7")).toInt(),
              11);
    EXPECT_TRUE(valor(QStringLiteral("select cc from cr where nro=7")).isNull());
    EXPECT_EQ(valor(QStringLiteral("select codigo_func_responsavel from cr where nro=7")).toInt(),
              3);
    EXPECT_EQ(valor(QStringLiteral("select descricao from cr1 where numero=7")).toString(),
              QStringLiteral("ALTERAÇÃO DOS DADOS DO TÍTULO"));
}

// The database refuses the title (a number another row already has): nothing of it stays, and its
// note is not written over the other title's.
TEST_P(Titulos, ARefusedTitleWritesNothingAndNoNote)
{
    amb->executa(QStringLiteral("insert into cr (nro,nome,valor) values (123,'OUTRO',1)"));
    const bool local = dm().local();
    if (local)
        gravanota(QStringLiteral("nota do outro"), arquivonotacr(123));
    Ttitulocr t = exemplo();
    EXPECT_ANY_THROW(gravacr(t, true));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from cr1")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("select nome from cr where nro=123")).toString(),
              QStringLiteral("OUTRO"));
    if (local) {
        EXPECT_EQ(lenotacr(123), QStringLiteral("nota do outro"));
    }
}

// What the entry window holds of title 7 when it opens.
Ttitulocr lido7()
{
    Tabela *cr = dm().tblcr;
    cr->close();
    cr->open();
    EXPECT_TRUE(cr->locate(QStringLiteral("nro"), 7));
    Ttitulocr t;
    t.nro = 7;
    t.codigo = 10;
    t.nome = QStringLiteral("ANA");
    t.data = QDate(2024, 5, 1);
    t.descricao = QStringLiteral("MAIO");
    t.documento = QStringLiteral("5101000000070");
    t.vencimento = QDate(2024, 5, 10);
    t.valor = 500;
    t.jurop = 3;
    t.multap = 2;
    t.tolerancia = 5;
    t.cc = 2;
    t.movimento = 5;
    t.movimentocaixa = 6;
    t.lido = lida(cr, colunasdaedicaocr());
    return t;
}

// Two workstations edit one title, each a field of its own: the one that saves second is refused
// (nothing lost without a word) and the first one's change stays.
TEST_P(Titulos, TheSecondOfTwoEditsOfOneTitleIsRefusedAndTheFirstStays)
{
    amb->executa(QStringLiteral("insert into cc (codigo,descricao) values (2,'SERVICOS')"));
    Ttitulocr a = lido7();
    Ttitulocr b = lido7();
    a.descricao = QStringLiteral("MAIO E JUNHO");
    gravacr(a, false);
    b.tolerancia = 9;
    EXPECT_THROW(gravacr(b, false), Tconflito);
    EXPECT_EQ(valor(QStringLiteral("select descricao from cr where nro=7")).toString(),
              QStringLiteral("MAIO E JUNHO"));
    EXPECT_EQ(valor(QStringLiteral("select tolerancia from cr where nro=7")).toInt(), 5);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from cr1 where numero=7")).toInt(), 1);
}

// An edit window open while another workstation settles the title writes nothing back: the title
// stays settled with its movement numbers, and its reversal still finds its cash row.
TEST_P(Titulos, AnEditOverATitleSettledMeanwhileIsRefused)
{
    amb->executa(QStringLiteral("insert into cc (codigo,descricao) values (2,'SERVICOS')"));
    Ttitulocr t = lido7();
    amb->executa(QStringLiteral("update cr set baixado=true,dtbaixa='2024-05-20',vlpgto=500 "
                                "where nro=7"));
    t.descricao = QStringLiteral("OUTRA");
    EXPECT_THROW(gravacr(t, false), Tconflito);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from cr where nro=7 and baixado=true and "
                                   "movimento=5 and movimentocaixa=6 and descricao='MAIO'"))
                  .toInt(),
              1);
}

// A customer or representative code typed and never looked up is refused at save.
TEST_P(Titulos, CodesThatNameNobodyAreRefusedAtSave)
{
    Ttitulocr t = exemplo();
    t.codigo = 999;
    try {
        gravacr(t, true);
        ADD_FAILURE() << "saved for an unknown customer";
    } catch (const Terro &e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("O cliente de código 999 não está cadastrado !"));
    }
    t = exemplo();
    t.representante = 77;
    EXPECT_THROW(gravacr(t, true), Terro);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from cr")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Motores, Titulos, teste::ambosMotores(), teste::nomeMotor);
