/*
 * Runs the data-module tests once for each engine that teste::ambosMotores yields. Each test
 * freezes the clock at 15/03/2024 10:00 and builds a fresh teste::Ambiente seeded with one sistema
 * row and two funcion rows. It then calls amb().cria() to build the Tdm and checks four things:
 * how the store opens, how its counters advance under concurrency, the calculated display fields
 * of its tables, and how parties and employees are looked up. TearDown releases the clock. The
 * last test is not parameterised; it renames the SQLite file to check which data folder a failed
 * local open still reports.
 */
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/schema/esquema.h"
#include "data/udm.h"
#include "data/udmr.h"
#include "tests/support/ambiente.h"

#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

using namespace tesorel::store;

namespace {

// Each test gets its own environment, so rows inserted by one test never reach another. m_amb is
// rebuilt in every SetUp.
class DataModule : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // The clock is frozen before the environment exists, so every date-derived figure below
        // counts from 15/03/2024. Examples are days late on titles and the age of voided ones.
        fixarelogio(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        m_amb = std::make_unique<teste::Ambiente>(GetParam());
        // The environment is checked before any seeding statement runs against it.
        EXIGE_AMBIENTE(*m_amb);
        // The counters start at 0, so the first number each counter hands out is 1. nro and
        // complemento feed the endereco_completo checks further down.
        m_amb->executa(QStringLiteral(
            "insert into sistema (fantasia,endereco,nro,complemento,movimento,CR_Numero_sequencial,"
            "CLI_Numero_sequencial,filial) values ('LOJA','RUA A','12','SALA 3',0,0,0,1)"));
        // Code 1 is the row that the first test expects to receive the seeded access 213. Code 7
        // is the one localizafuncionario must find.
        m_amb->executa(QStringLiteral("insert into funcion (codigo,nome,codenome,senha) values "
                                      "(1,'ADMINISTRADOR','ADMIN','X'),(7,'JOANA','JO','Y')"));
    }
    // Releasing the clock here keeps the frozen date out of suites that run afterwards.
    void TearDown() override { soltarelogio(); }

    teste::Ambiente &amb() { return *m_amb; }
    // Returns the first column of a one-value query as an int. It is used both for row counts and
    // for stored counter values.
    int conta(const QString &sql) { return amb().banco().scalar(sql).toInt(); }

    std::unique_ptr<teste::Ambiente> m_amb;
};

} // namespace

// Creating the module must open the store, create the temp folder and seed access code 213 with
// its grant, and a second creation must add nothing.
TEST_P(DataModule, CreationConnectsAndSeedsAccessCode213Once)
{
    Tdm &d = amb().cria();
    EXPECT_EQ(d.erroabertura(), QString());
    // local() is true only for the SQLite engine.
    EXPECT_EQ(d.local(), GetParam() == Engine::SQLite);
    EXPECT_TRUE(QDir(amb().pasta() + QStringLiteral("/temp")).exists());
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM acesso WHERE codigo=213")), 1);
    EXPECT_EQ(amb()
                  .banco()
                  .scalar(QStringLiteral("SELECT descricao FROM acesso WHERE codigo=213"))
                  .toString(),
              QStringLiteral("LANCAMENTO DE PRODUTOS EM PERDAS"));
    // The grant is written for code 1, the first funcion row seeded in SetUp.
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM acessos WHERE codigo=1 AND acesso=213")),
              1);

    // A later start writes nothing.
    amb().cria();
    // Both tables still hold exactly one row after the second cria(), so seeding is skipped when
    // the code already exists.
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM acesso")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM acessos")), 1);
    // On SQLite the data folder is reported as an absolute path. On the other engine it is
    // reported exactly as the environment names it.
    EXPECT_EQ(pastadados(),
              GetParam() == Engine::SQLite ? QDir(amb().dados()).absolutePath() : amb().dados());
}

TEST_P(DataModule, RemoteModeNeedsADigitPortAndAnEmptyLocalFlagMeansRemote)
{
    // A NULL local flag selects remote mode, and the port 'abc' holds no digit-only value. Opening
    // is expected to fail with the integer error text and leave dbdados closed.
    amb().local().exec(QStringLiteral("UPDATE path SET local=NULL, portabanco='abc'"));
    Tdm &d = amb().cria();
    EXPECT_FALSE(d.local());
    EXPECT_TRUE(d.erroabertura().contains(QStringLiteral("'abc' não é um valor inteiro válido")))
        << d.erroabertura().toStdString();
    EXPECT_FALSE(d.dbdados.isOpen());
}

// Each counter is a separate column in sistema and advances independently of the others.
TEST_P(DataModule, CountersIncrementInTheStoreAndReadTheNewValue)
{
    Tdm &d = amb().cria();
    // Two draws from movimento, seeded at 0, give 1 and then 2. The stored value of 2 checked
    // below proves the increment happens in the store rather than in memory.
    EXPECT_EQ(d.proximomovimento(), 1);
    EXPECT_EQ(d.proximomovimento(), 2);
    EXPECT_EQ(d.proximonumerocr(), 1);
    EXPECT_EQ(d.proximonumerocli(), 1);
    EXPECT_EQ(d.proximonumerocli(), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT movimento FROM sistema")), 2);

    // An empty counter stays empty; the program answers 0 or 1.
    amb().executa(QStringLiteral("update sistema set movimento=null, CR_Numero_sequencial=null"));
    // After the update, movimento+1 on a NULL column stays NULL. The expected answers are 0 from
    // proximomovimento and 1 from proximonumerocr.
    EXPECT_EQ(d.proximomovimento(), 0);
    EXPECT_EQ(d.proximonumerocr(), 1);
}

// Three threads draw 25 movement numbers each through their own connections. Seventy-five distinct
// numbers and a stored counter of 75 show that no number was handed out twice and none was lost.
TEST_P(DataModule, CountersNeverHandTheSameNumberToTwoWorkstations)
{
    amb().cria();
    // The connection settings are copied into each lambda. Every thread then opens its own
    // Database and never shares the module's connection.
    const ConnectionSettings config = amb().tdm().dbdados.settings();
    constexpr int porEstacao = 25;
    QList<QList<double>> numeros(3);
    QList<QThread *> estacoes;
    for (int e = 0; e < 3; ++e) {
        // numeros is captured by reference, but each thread writes only to its own slot
        // numeros[e]. The list was sized to 3 before any thread started.
        estacoes << QThread::create([&numeros, e, config] {
            Database db;
            db.open(config);
            // The query object resolves table names through esquema::tabela, in the same way the
            // module's own queries do.
            Consulta q(db, [](QStringView n) { return esquema::tabela(n); });
            for (int i = 0; i < porEstacao; ++i)
                numeros[e] << proximocontador(
                    db, q, QStringLiteral("update sistema set movimento=movimento+1"),
                    QStringLiteral("select movimento from sistema;"), 0);
        });
        estacoes.last()->start();
    }
    for (QThread *t : estacoes) {
        // Each thread is waited for before it is deleted, because a QThread must not be destroyed
        // while it is still running.
        t->wait();
        delete t;
    }
    // Any number drawn twice would collapse in the set and leave it with fewer than 75 entries.
    QSet<double> todos;
    for (const auto &l : numeros)
        for (double n : l)
            todos.insert(n);
    EXPECT_EQ(todos.size(), 3 * porEstacao);
    EXPECT_EQ(conta(QStringLiteral("SELECT movimento FROM sistema")), 3 * porEstacao);
}

// Checks the calculated display text of settings, accounts, products, payment forms, clients and
// configurations.
TEST_P(DataModule, DisplayRulesOfSettingsAndRegisters)
{
    Tdm &d = amb().cria();
    d.tblsistema->open();
    // endereco_completo joins endereco, nro and complemento. Here that gives "RUA A" + ", 12" + "
    // SALA 3".
    EXPECT_EQ(d.tblsistema->text(QStringLiteral("endereco_completo")),
              QStringLiteral("RUA A, 12 SALA 3"));
    EXPECT_EQ(d.tblsistema->text(QStringLiteral("tolerancia")), QStringLiteral("0"));
    EXPECT_EQ(d.tblsistema->text(QStringLiteral("mora")), formatavalor(0));
    // With no complement there is no trailing space, and with neither part there is no comma. With
    // only a complement the comma stays and the empty nro leaves two spaces before FUNDOS.
    for (const auto &[nro, compl_, esperado] :
         {std::tuple{"12", "", "RUA A, 12"}, std::tuple{"", "", "RUA A"},
          std::tuple{"", "FUNDOS", "RUA A,  FUNDOS"}}) {
        // Every case is edited and posted, so the calculated field is read from the posted values.
        d.tblsistema->edit();
        d.tblsistema->setValue(QStringLiteral("nro"), QString::fromUtf8(nro));
        d.tblsistema->setValue(QStringLiteral("complemento"), QString::fromUtf8(compl_));
        d.tblsistema->post();
        EXPECT_EQ(d.tblsistema->text(QStringLiteral("endereco_completo")),
                  QString::fromUtf8(esperado));
    }

    amb().executa(
        QStringLiteral("insert into contas (codigo,descricao,entrada) values (1,'CAIXA',100)"));
    d.tblcontas->open();
    // saldo is shown right-aligned in a fixed width with a decimal comma. An entrada of 100 and no
    // saida give "        100,00".
    EXPECT_EQ(d.tblcontas->text(QStringLiteral("saldo")), QStringLiteral("        100,00"));

    // The four rows are: A has negative stock, B sits at its minimum of 5, C is one above it, and
    // D has NULL cost and sale price.
    amb().executa(QStringLiteral(
        "insert into produtos (codigo,descricao,qtde,custo,venda,minimo,medio) values "
        "(1,'A',-2,5,8,5,7),(2,'B',5,5,8,5,7),(3,'C',6,5,8,5,7),(4,'D',2,null,null,5,7)"));
    d.tblprodutos->open();
    // A's stock of -2 shows a cost total of money zero instead of a negative amount.
    EXPECT_EQ(d.tblprodutos->text(QStringLiteral("tcusto")), formatavalor(0)); // negative stock
    d.tblprodutos->next();
    EXPECT_EQ(d.tblprodutos->text(QStringLiteral("falta")), formataqtde(2)); // stock at the minimum
    // tvenda for B is qtde 5 × venda 8 = 40.
    EXPECT_EQ(d.tblprodutos->text(QStringLiteral("tvenda")), formatavalor(40));
    d.tblprodutos->next();
    // C is one above its minimum, so falta is expected as money-formatted zero.
    EXPECT_EQ(d.tblprodutos->text(QStringLiteral("falta")), formatavalor(0)); // one above
    d.tblprodutos->next();
    EXPECT_EQ(d.tblprodutos->text(QStringLiteral("falta")), QStringLiteral("         5,000"));
    // tblprodutos2 reads the same rows. On its last row, D, the NULL custo shows as money zero.
    d.tblprodutos2->open();
    d.tblprodutos2->last();
    EXPECT_EQ(d.tblprodutos2->text(QStringLiteral("custo")), formatavalor(0)); // empty: money zero
    EXPECT_EQ(d.tblprodutos2->text(QStringLiteral("qtde")), formataqtde(2));

    // The expected mappings are: evento 9 shows SOLVENCIA and forma_nfe_nfce 3 shows CartaoDebito.
    // Evento 5 shows VALE, and a NULL forma_nfe_nfce shows "Outro".
    amb().executa(
        QStringLiteral("insert into formas (codigo,descricao,evento,forma_nfe_nfce) values "
                       "(1,'DINHEIRO',9,3),(2,'VALE',5,null)"));
    d.tblformas->open();
    EXPECT_EQ(d.tblformas->text(QStringLiteral("descevento")), QStringLiteral("SOLVENCIA"));
    EXPECT_EQ(d.tblformas->text(QStringLiteral("desc_forma_nfce")), QStringLiteral("CartaoDebito"));
    d.tblformas->next();
    EXPECT_EQ(d.tblformas->text(QStringLiteral("descevento")), QStringLiteral("VALE"));
    EXPECT_EQ(d.tblformas->text(QStringLiteral("desc_forma_nfce")), QStringLiteral("Outro"));

    // The three cases are ' RUA B ' with '007', which must become "RUA B, 7", a NULL number, which
    // must drop the comma, and 'S/N', which must be kept as text.
    amb().executa(
        QStringLiteral("insert into cliente (codigo,nome,endereco,numero) values "
                       "(1,'A',' RUA B ','007'),(2,'B','RUA C',null),(3,'C','RUA D','S/N')"));
    d.tblcliente->open();
    EXPECT_EQ(d.tblcliente->text(QStringLiteral("endereconro")), QStringLiteral("RUA B, 7"));
    d.tblcliente->next();
    EXPECT_EQ(d.tblcliente->text(QStringLiteral("endereconro")), QStringLiteral("RUA C"));
    d.tblcliente->next();
    EXPECT_EQ(d.tblcliente->text(QStringLiteral("endereconro")), QStringLiteral("RUA D, S/N"));

    // status follows the senha flag. A new row reads Desabilitado until senha is set to true.
    d.tblconfigs->open();
    d.tblconfigs->append();
    d.tblconfigs->setValue(QStringLiteral("programa"), QStringLiteral("FINANCEIRO"));
    EXPECT_EQ(d.tblconfigs->text(QStringLiteral("status")), QStringLiteral("Desabilitado"));
    d.tblconfigs->setValue(QStringLiteral("senha"), true);
    EXPECT_EQ(d.tblconfigs->text(QStringLiteral("status")), QStringLiteral("Habilitado"));
    d.tblconfigs->post();
}

// Titles are checked for their corrected value, days late, status and type. Payables, cash ids,
// the balance and the receivable and cash summaries are checked as well.
TEST_P(DataModule, ChargesAndSituationOfTitles)
{
    Tdm &d = amb().cria();
    amb().executa(QStringLiteral(
        "insert into cliente (codigo,nome,endereco,numero) values (5,'ANA','RUA X','10')"));
    // Today is 15/03/2024.
    amb().executa(QStringLiteral(
        "insert into cr (nro,codigo,vencimento,valor,juro,multa,baixado,anulado,tipo,dtbaixa) "
        "values "
        "(1,5,'2024-03-10',100,0.5,2,false,null,0,null),"       // open, 5 days late
        "(2,5,'2024-03-15',100,null,null,false,false,1,null),"  // due today: not late
        "(3,5,'2024-03-01',100,1,2,true,false,2,'2024-03-05')," // settled
        "(4,5,'2024-03-01',100,0,0,false,true,3,null),"         // voided
        "(5,5,null,100,0,0,null,null,null,null)"));             // no due date, empty flags
    // Rows come back in nro order, so esperado[k] describes title k+1.
    d.tblcr->open();
    // atraso counts only open titles that are past due. atrasop also counts settled titles up to
    // dtbaixa (05/03 − 01/03 = 4) and voided titles up to today (15/03 − 01/03 = 14). For title 1
    // both are 15/03 − 10/03 = 5.
    struct {
        const char *corrigido, *atraso, *atrasop, *status, *tipo;
    } const esperado[] = {
        {"102,50", "5", "5", "Aberta", "Título / Duplicata"},
        {"100,00", "0", "0", "Aberta", "Cheque"},
        {"103,00", "0", "4", "Baixada", "Informal"},
        {"100,00", "0", "14", "Anulada", "Título / Duplicata"},
        {"100,00", "0", "0", "", "Título / Duplicata"},
    };
    for (const auto &e : esperado) {
        // The record number labels any failure with the row it came from.
        SCOPED_TRACE(d.tblcr->recNo());
        // corrigido is fixed-width text, so it is trimmed before comparing.
        EXPECT_EQ(d.tblcr->text(QStringLiteral("corrigido")).trimmed(),
                  QString::fromUtf8(e.corrigido));
        EXPECT_EQ(d.tblcr->text(QStringLiteral("atraso")), QString::fromUtf8(e.atraso));
        EXPECT_EQ(d.tblcr->text(QStringLiteral("atrasop")), QString::fromUtf8(e.atrasop));
        EXPECT_EQ(d.tblcr->text(QStringLiteral("descstatus")), QString::fromUtf8(e.status));
        // Titles of type 0, type 3 and NULL type are all expected to read "Título / Duplicata".
        EXPECT_EQ(d.tblcr->text(QStringLiteral("descconvenio")), QString::fromUtf8(e.tipo));
        EXPECT_EQ(d.tblcr->text(QStringLiteral("endereconro")), QStringLiteral("RUA X, 10"));
        d.tblcr->next();
    }

    // despesas is vlpgto − valor, that is 90 − 100 = −10,00. A NULL tipo gives an empty desctipo.
    amb().executa(QStringLiteral("insert into cp (nro,codigo,valor,vlpgto,tipo) values "
                                 "(1,5,100,90,3),(2,5,100,null,null)"));
    d.tblcp->open();
    EXPECT_EQ(d.tblcp->text(QStringLiteral("desctipo")), QStringLiteral("Vale / Contravale"));
    EXPECT_EQ(d.tblcp->text(QStringLiteral("despesas")).trimmed(), QStringLiteral("-10,00"));
    d.tblcp->next();
    EXPECT_EQ(d.tblcp->text(QStringLiteral("desctipo")), QString());

    // Cash id 2 is expected to read INDEFINIDO and id 30 to read "Recto Título - Retaguarda".
    amb().executa(QStringLiteral(
        "insert into caixa (nro,id,entrada,forma) values (1,2,10,'DINHEIRO'),(2,30,5,'PIX')"));
    d.tblcaixa->open();
    EXPECT_EQ(d.tblcaixa->text(QStringLiteral("descricao_id")), QStringLiteral("INDEFINIDO"));
    d.tblcaixa->next();
    EXPECT_EQ(d.tblcaixa->text(QStringLiteral("descricao_id")),
              QStringLiteral("Recto Título - Retaguarda"));

    amb().executa(QStringLiteral(
        "insert into balanco (numero,estoquecusto,estoquevenda,cr,cp,caixa,convenio) "
        "values (1,0,500,10,20,30,40)"));
    d.tblbalanco->open();
    // With estoquecusto at 0, margem_custo is expected to be zero.
    EXPECT_EQ(d.tblbalanco->text(QStringLiteral("margem_custo")), formatavalor(0));
    EXPECT_EQ(d.tblbalanco->text(QStringLiteral("margem_lucro")), formatavalor(100));
    EXPECT_EQ(d.tblbalanco->text(QStringLiteral("totalvenda")), formatavalor(560));
    EXPECT_EQ(d.tblbalanco->text(QStringLiteral("totalcusto")), formatavalor(20));

    // Titles 1, 2, 4 and 5 are 100 each, so the one summary row totals 400.
    d.qrresumocr->open();
    ASSERT_EQ(d.qrresumocr->recordCount(), 1);
    // Settled titles are out; voided ones and those with an empty flag are in.
    EXPECT_EQ(d.qrresumocr->text(QStringLiteral("total")), formatavalor(400));
    // The cash sum groups by id, so ids 2 and 30 give two rows. The loop checks only id 2, whose
    // single entrada of 10 is its total.
    d.qrsomaidcaixa->open();
    ASSERT_EQ(d.qrsomaidcaixa->recordCount(), 2);
    for (d.qrsomaidcaixa->first(); !d.qrsomaidcaixa->eof(); d.qrsomaidcaixa->next())
        if (d.qrsomaidcaixa->value(QStringLiteral("id")).toInt() == 2) {
            EXPECT_EQ(d.qrsomaidcaixa->text(QStringLiteral("descricao")),
                      QStringLiteral("INDEFINIDO"));
            EXPECT_EQ(d.qrsomaidcaixa->text(QStringLiteral("total")), formatavalor(10));
        }
}

// Checks the discount and rounding figures of a sale and its item, the operation names of
// point-of-sale rows, and emptying the payment-form summary.
TEST_P(DataModule, SaleAndItemFigures)
{
    Tdm &d = amb().cria();
    amb().executa(QStringLiteral(
        "insert into cupom (numero,produtos,desconto,arredondamento) values (1,100,10,0.9)"));
    amb().executa(QStringLiteral(
        "insert into cupom1 (numero,item,codigo,qtde,valor,desconto) values (1,1,1,2,10,10)"));
    amb().executa(QStringLiteral("insert into pdv (numero) values (1)"));
    amb().executa(QStringLiteral("insert into pdv1 (numero,status) values (1,8),(1,21)"));
    d.tblcupom->open();
    d.tblcupom1->open();
    // The expected figures work out as follows. Discounts are 10 + 0.9 = 10,90, or 10,90% of 100.
    // The total is 100 − 10,90 = 89,10. The rounding of 0.9 is 1% of the 90 left after the
    // discount.
    EXPECT_EQ(d.tblcupom->text(QStringLiteral("percentual_arredondamento")).trimmed(),
              QStringLiteral("1,000"));
    EXPECT_EQ(d.tblcupom->text(QStringLiteral("percentual_desconto_total")).trimmed(),
              QStringLiteral("10,90"));
    EXPECT_EQ(d.tblcupom->text(QStringLiteral("vl_descontos_geral")).trimmed(),
              QStringLiteral("10,90"));
    EXPECT_EQ(d.tblcupom->text(QStringLiteral("vl_total_geral")).trimmed(),
              QStringLiteral("89,10"));
    ASSERT_EQ(d.tblcupom1->recordCount(), 1);
    // The item total is 2 × 10 = 20,00. The net unit price is 10 less 10,90%, or 8,910, and twice
    // that is 17,820.
    EXPECT_EQ(d.tblcupom1->text(QStringLiteral("total")).trimmed(), QStringLiteral("20,00"));
    EXPECT_EQ(d.tblcupom1->text(QStringLiteral("valor_liquido_unitario")).trimmed(),
              QStringLiteral("8,910"));
    EXPECT_EQ(d.tblcupom1->text(QStringLiteral("total_liquido")).trimmed(),
              QStringLiteral("17,820"));
    d.tblpdv->open();
    d.tblpdv1->open();
    // pdv1 status 8 is expected to read INDEFINIDO and status 21 to read SANGRIA.
    EXPECT_EQ(d.tblpdv1->text(QStringLiteral("descricao_operacao")), QStringLiteral("INDEFINIDO"));
    d.tblpdv1->next();
    EXPECT_EQ(d.tblpdv1->text(QStringLiteral("descricao_operacao")), QStringLiteral("SANGRIA"));

    // The payment-form summary lives in the Tdmr module. esvaziaresumo must leave it with no rows.
    Tdmr &r = dmr();
    r.cdsformas->append();
    r.cdsformas->setValue(QStringLiteral("forma"), QStringLiteral("DINHEIRO"));
    r.cdsformas->setValue(QStringLiteral("valor"), 12.5);
    r.cdsformas->post();
    EXPECT_EQ(r.cdsformas->text(QStringLiteral("valor")), formatavalor(12.5));
    r.esvaziaresumo();
    EXPECT_EQ(r.cdsformas->recordCount(), 0);
}

// Clients are found by code, CPF, CNPJ, IE, phone and card. Employees are found by code, and the
// preview flag is read from the local store.
TEST_P(DataModule, FindingPartiesAndEmployees)
{
    Tdm &d = amb().cria();
    // The card is the 12 digits followed by the check digit that digitoean13 computes for them. It
    // is stored in cliente.id.
    const QString cartao =
        QStringLiteral("540100000009") + digitoean13(QStringLiteral("540100000009"));
    amb().executa(
        QStringLiteral(
            "insert into cliente (codigo,nome,cnpj,ie,fone,id) values "
            "(123,'CODIGO',null,null,null,null),(200,'CPF','111.444.777-35',null,null,null),"
            "(201,'CNPJ','11222333000181',null,null,null),(202,'IE',null,'110042490114',null,null),"
            "(203,'FONE',null,null,'(11) 5555-0000',null),(9,'CARTAO',null,null,null,'%1'),"
            "(204,'ALFA','12.ABC.345/01DE-35',null,null,null)")
            .arg(cartao));
    // Each search must find its row whether the document is typed with or without its mask. The
    // alphanumeric registration stored with dots, slash and dash is searched without them.
    struct {
        const char *busca;
        const char *nome;
    } const casos[] = {
        {"123", "CODIGO"},          {"11144477735", "CPF"},
        {"111.444.777-35", "CPF"},  {"11.222.333/0001-81", "CNPJ"},
        {"11222333000181", "CNPJ"}, {"110042490114", "IE"},
        {"(11) 5555-0000", "FONE"}, {"12ABC34501DE35", "ALFA"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.busca);
        // ASSERT stops a case that found nothing before it reads the name from whatever row is
        // current.
        ASSERT_TRUE(localizacliente(QString::fromUtf8(c.busca)));
        EXPECT_EQ(d.tblcliente->text(QStringLiteral("nome")), QString::fromUtf8(c.nome));
    }
    ASSERT_TRUE(localizacliente(cartao));
    EXPECT_EQ(d.tblcliente->text(QStringLiteral("nome")), QStringLiteral("CARTAO"));
    EXPECT_FALSE(localizacliente(QStringLiteral("999")));
    // A search holding a single quote is expected simply to find nothing.
    EXPECT_FALSE(localizacliente(QStringLiteral("O'BRIEN")));

    EXPECT_TRUE(localizafuncionario(QStringLiteral("7")));
    EXPECT_EQ(d.tblfuncion->text(QStringLiteral("nome")), QStringLiteral("JOANA"));
    // An unknown code and a non-numeric text both return false.
    EXPECT_FALSE(localizafuncionario(QStringLiteral("8")));
    EXPECT_FALSE(localizafuncionario(QStringLiteral("x")));

    // usapreview reads the preview column of the local path table. It is false until that column
    // is set to 1.
    EXPECT_FALSE(usapreview());
    amb().local().exec(QStringLiteral("UPDATE path SET preview=1"));
    EXPECT_TRUE(usapreview());
}

// Each engine becomes its own named instance of every TEST_P above.
INSTANTIATE_TEST_SUITE_P(Motores, DataModule, teste::ambosMotores(), teste::nomeMotor);

// A local store that failed to open: the data folder is still the one the workstation names, so
// that the start-up tests the right folder and then reports the store's own error.
TEST(PastaDados, ALocalStoreThatDidNotOpenStillNamesTheWorkstationsFolder)
{
    // Only the SQLite engine has a local file that can be moved away.
    teste::Ambiente amb(Engine::SQLite);
    EXIGE_AMBIENTE(amb);
    // Renaming dados.sqlite makes the local open fail while the data folder itself still exists.
    ASSERT_TRUE(QFile::rename(amb.dados() + QStringLiteral("/dados.sqlite"),
                              amb.dados() + QStringLiteral("/outro.sqlite")));
    Tdm &d = amb.cria();
    EXPECT_TRUE(d.local());
    EXPECT_FALSE(d.dbdados.isOpen());
    // The open error is expected to name the missing file.
    EXPECT_TRUE(d.erroabertura().contains(QStringLiteral("dados.sqlite")))
        << d.erroabertura().toStdString();
    // Unlike a successful SQLite open, the folder is returned exactly as amb.dados() gives it, not
    // as an absolute path.
    EXPECT_EQ(pastadados(), amb.dados());
}
