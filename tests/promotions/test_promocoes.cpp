// The promotions' rules on both engines, and their two reports read back from the PDF.
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "promotions/uofertas.h"
#include "promotions/uqrcartaza4retrato.h"
#include "promotions/uqrpromocao.h"
#include "tests/support/ambiente.h"
#include "tests/support/pdf.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace tesorel::store;

namespace {

// The fixed present for the whole suite: 20/05/2024 10:00:00, which SetUp pins the clock to, so
// agora() and every date comparison give the same result on each run.
const QDateTime agoraFixo(QDate(2024, 5, 20), QTime(10, 0, 0));

// Four products: a valid EAN-13 each for the first two, a bar code that is another product's
// reference for the last two, and texts to search in every column the filter reads.
const char *const produtos =
    "insert into produtos (codigo,ref,descricao,un,barra,marca,custo,venda,\"similar\",produto,"
    "aplicacao,linha,ref1) values "
    "(1,'MAR-00001','MARTELO DE UNHA 27MM','UN','7891000315507','TRAMONTINA',10.5,19.9,'0001',"
    "'Cabo de madeira; CABEÇA forjada.','USO PROFISSIONAL','FERRAMENTAS','X-77'),"
    "(2,'PAR-00002','PARAFUSO 50% ZINCADO','PC','4006381333931','CISER',0.5,1.2,'0002',"
    "'Aço zincado, rosca inteira','FIXACAO_GERAL','FIXACAO',null),"
    "(3,'12345','FITA ISOLANTE','RL','FITA3M','3M',3,6.5,'0003',null,null,'ELETRICA',null),"
    "(4,'CAB-00004','CABO FLEXIVEL 2,5MM 50M','M','12345','SIL',1.1,2.4,'0003',"
    "'Cabo de cobre','INSTALACAO ELETRICA','ELETRICA',null)";

// Runs once per database engine. Each test gets a fresh environment holding the shop row and the
// four products, adds its own rows, and then calls amb->cria() itself before it touches dm().
class Promocoes : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        fixarelogio(agoraFixo);
        amb = std::make_unique<teste::Ambiente>(GetParam());
        EXIGE_AMBIENTE(*amb);
        amb->executa(QStringLiteral("insert into sistema (fantasia,razao,cidade,uf) values "
                                    "('LOJA TESOREL','TESOREL LTDA','CAMPINAS','SP')"));
        amb->executa(QString::fromUtf8(produtos));
    }
    // Undoes the clock pinning done in SetUp.
    void TearDown() override { soltarelogio(); }

    Database &banco() { return amb->banco(); }
    // Counts the ofertas rows that match a SQL condition pasted after WHERE; the default 1=1
    // counts every row.
    int conta(const QString &condicao = QStringLiteral("1=1"))
    {
        return banco()
            .scalar(QStringLiteral("SELECT count(*) FROM ofertas WHERE ") + condicao)
            .toInt();
    }
    // The codes of the products the table shows, in its order.
    static QList<qint64> codigos(Tabela *t)
    {
        QList<qint64> r;
        // Walks the table from its first record, so its cursor is left at eof afterwards.
        for (t->first(); !t->eof(); t->next())
            r << t->value(u"codigo").toLongLong();
        return r;
    }
    // Builds a promotion of product codigo with the reference REF<codigo>, running from 20/05/2024
    // 08:30:00 to 31/05/2024 23:59:59.
    static Tpromocao promocao(qint64 codigo, double venda)
    {
        Tpromocao p;
        p.codigo = codigo;
        p.ref = QStringLiteral("REF%1").arg(codigo);
        p.venda = venda;
        p.dti = QDate(2024, 5, 20);
        p.hi = QTime(8, 30, 0);
        p.dtf = QDate(2024, 5, 31);
        p.hf = QTime(23, 59, 59);
        return p;
    }

    std::unique_ptr<teste::Ambiente> amb;
};

} // namespace

TEST_P(Promocoes, OnePromotionPerProductWrittenWhollyOrNotAtAll)
{
    // Products 1 and 2 each start with one promotion, so writing product 1 again must replace its
    // row and not add a second one.
    amb->executa(QStringLiteral("insert into ofertas (codigo,ref,venda,ativo) values "
                                "(1,'MAR-00001',15,true),(2,'PAR-00002',1,false)"));
    amb->cria();
    Tabela *t = dm().tblofertas;
    t->open();

    // A new promotion of product 1 replaces its old one.
    gravapromocao(t, promocao(1, 14.9), true);
    // Still two rows: product 1's old row was replaced by the new one, and product 2's row is
    // untouched.
    EXPECT_EQ(conta(), 2);
    EXPECT_EQ(conta(QStringLiteral("codigo=1")), 1);
    QSqlQuery q = banco().exec(
        QStringLiteral("SELECT ref, venda, dti, hi, dtf, hf, ativo FROM ofertas WHERE codigo=1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("REF1"));
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 14.9);
    EXPECT_EQ(q.value(2).toDate(), QDate(2024, 5, 20));
    // Only the first eight characters are compared, so anything an engine appends to a time value
    // is ignored.
    EXPECT_EQ(q.value(3).toString().left(8), QStringLiteral("08:30:00"));
    EXPECT_EQ(q.value(4).toDate(), QDate(2024, 5, 31));
    EXPECT_EQ(q.value(5).toString().left(8), QStringLiteral("23:59:59"));
    // Stored inactive, even though product 1's old row was active.
    EXPECT_FALSE(q.value(6).toBool());
    q.finish();
    EXPECT_EQ(t->value(u"codigo").toLongLong(), 1); // the new row is current, with its product
    EXPECT_EQ(t->text(u"descricao"), QStringLiteral("MARTELO DE UNHA 27MM"));

    // Altering product 2's promotion to product 1 leaves one promotion of product 1: the altered.
    ASSERT_TRUE(t->locate(QStringLiteral("codigo"), 2));
    // The row id of product 2's promotion, which the alteration must keep.
    const qint64 alterada = t->currentKey();
    // false alters the current row instead of adding one, and product 1's other promotion is
    // removed. Two rows minus the removed one leaves one, and it is the altered row.
    gravapromocao(t, promocao(1, 13), false);
    EXPECT_EQ(conta(), 1);
    EXPECT_EQ(banco().scalar(QStringLiteral("SELECT rid FROM ofertas WHERE codigo=1")).toLongLong(),
              alterada);

    // The row altered was removed by another workstation meanwhile: nothing is written, not even
    // the removal of the product's other promotion.
    gravapromocao(t, promocao(2, 1.1), true);
    ASSERT_TRUE(t->locate(QStringLiteral("codigo"), 2));
    // Deletes the current row without going through the table, so the record the table points at
    // no longer exists.
    banco().exec(QStringLiteral("DELETE FROM ofertas WHERE codigo=2"));
    // The whole write is undone. Had product 1's promotion been removed first, the count would be
    // 0, but it stays 1 and the price stays 13.
    EXPECT_THROW(gravapromocao(t, promocao(1, 12), false), Terro);
    EXPECT_EQ(conta(), 1);
    EXPECT_DOUBLE_EQ(
        banco().scalar(QStringLiteral("SELECT venda FROM ofertas WHERE codigo=1")).toDouble(), 13);

    // Rereads the table after the failed write so that locate works on the rows the database
    // actually holds.
    t->refresh();
    ASSERT_TRUE(t->locate(QStringLiteral("codigo"), 1));
    apagapromocao(t);
    EXPECT_EQ(conta(), 0);
}

TEST_P(Promocoes, CleanUpRemovesWhatEndedBeforeNow)
{
    // Now is 20/05/2024 10:00:00.
    struct Caso {
        int codigo;
        const char *dtf, *hf;
        // Whether the row must survive the clean-up.
        bool fica;
    } const casos[] = {
        {1, "'2024-05-19'", "'23:59:59'", false}, // ended yesterday
        {2, "'2024-05-20'", "'09:59:59'", false}, // ended today, a second ago
        {3, "'2024-05-20'", "'10:00:00'", true},  // ends now: not yet over
        {4, "'2024-05-20'", "'23:59:59'", true},  {5, "'2024-05-21'", "'00:00:00'", true},
        {6, "null", "'08:00:00'", true},   // no end date: never ends
        {7, "'2024-05-20'", "null", true}, // no end time: the whole last day
        {8, "'2024-04-30'", "null", false},
    };
    // dtf and hf are pasted into the SQL as written, quotes included, so null goes in as SQL NULL.
    for (const Caso &c : casos)
        amb->executa(QStringLiteral("insert into ofertas (codigo,ref,venda,dtf,hf,ativo) values "
                                    "(%1,'R',1,%2,%3,true)")
                         .arg(c.codigo)
                         .arg(QLatin1String(c.dtf), QLatin1String(c.hf)));
    amb->cria();
    // Compares against the pinned now. Case 3 ends exactly now and stays, so only ends strictly
    // before now are removed. With no end time, the end date counts as the whole day, which is why
    // case 7 stays and case 8 goes.
    limpavencidas(agora());
    QList<int> ficaram, esperados;
    QSqlQuery q = banco().exec(QStringLiteral("SELECT codigo, ativo FROM ofertas ORDER BY codigo"));
    while (q.next()) {
        ficaram << q.value(0).toInt();
        // Every row was inserted active, yet each survivor reads inactive after the clean-up.
        EXPECT_FALSE(q.value(1).toBool()) << q.value(0).toInt();
    }
    q.finish();
    for (const Caso &c : casos)
        if (c.fica)
            esperados << c.codigo;
    // The expected codes, in order, are 3, 4, 5, 6 and 7.
    EXPECT_EQ(ficaram, esperados);

    // Removes every promotion, whatever its dates.
    limpatudo();
    EXPECT_EQ(conta(), 0);
}

TEST_P(Promocoes, ProductsFoundByBarCodeByWordAndByTheFilter)
{
    amb->cria();
    Tabela *t = dm().tblprodutos;

    // Left with no product by a cancelled search, the table still serves the next look-up.
    t->open();
    // This filter leaves the table on no record (recNo 0), as a cancelled search does.
    t->setFilter(filtrosemproduto());
    t->setFiltered(true);
    EXPECT_EQ(t->recNo(), 0);

    // The look-up also drops the filter left on the table.
    ASSERT_TRUE(localizabarra(t, QStringLiteral("7891000315507")));
    EXPECT_EQ(t->value(u"codigo").toLongLong(), 1);
    EXPECT_FALSE(t->filtered());
    EXPECT_FALSE(localizabarra(t, QStringLiteral("MAR-00001"))); // a reference is no bar code
    EXPECT_FALSE(localizabarra(t, QString()));
    ASSERT_TRUE(localizabarra(t, QStringLiteral("12345"))); // product 3's reference, 4's bar code
    EXPECT_EQ(t->value(u"codigo").toLongLong(), 4);
    EXPECT_EQ(t->text(u"un"), QStringLiteral("M"));

    struct Caso {
        const char *nome;
        QString filtro;
        // The expected codes are in the order the descricao index gives, so for ELETRICA the CABO
        // product (4) comes before FITA (3).
        QList<qint64> achados;
    } const casos[] = {
        // Words of the memo, the last one a beginning; other columns are not read.
        {"memo", filtrobuscaprod(QStringLiteral("CABO M")), {1}},
        {"memo accents", filtrobuscaprod(QStringLiteral("CABEÇA")), {1}},
        {"memo words anywhere", filtrobuscaprod(QStringLiteral("COBRE CABO")), {4}},
        {"not in the memo", filtrobuscaprod(QStringLiteral("MARTELO")), {}},
        {"quote", filtrobuscaprod(QStringLiteral("D'AGUA")), {}},
        // Any of the ten columns holds the text; blanks inside stand for anything.
        {"description", filtroprodutos(QStringLiteral("FLEX")), {4}},
        {"inner blank", filtroprodutos(QStringLiteral("  PARAFUSO ZINC ")), {2}},
        {"application", filtroprodutos(QStringLiteral("PROFISSIONAL")), {1}},
        {"line", filtroprodutos(QStringLiteral("ELETRICA")), {4, 3}},
        {"brand", filtroprodutos(QStringLiteral("CISER")), {2}},
        {"alternative reference", filtroprodutos(QStringLiteral("X-7")), {1}},
        {"bar code", filtroprodutos(QStringLiteral("FITA3")), {3}},
        // What LIKE would take as a pattern is searched as itself.
        {"percent", filtroprodutos(QStringLiteral("50%")), {2}},
        {"underscore", filtroprodutos(QStringLiteral("ACAO_")), {2}},
        {"quote in filter", filtroprodutos(QStringLiteral("D'AGUA")), {}},
    };
    t->setIndexName(QStringLiteral("descricao"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        t->setFilter(c.filtro);
        t->setFiltered(true);
        // Each case's filter replaces the previous one, and the filter text is printed when a case
        // fails.
        EXPECT_EQ(codigos(t), c.achados) << c.filtro.toStdString();
    }
    // A text made only of blanks gives no filter at all.
    EXPECT_EQ(filtroprodutos(QStringLiteral(" ")), QString());
    // The blank inside becomes %, so 'A B' matches an A followed anywhere later by a B, tried in
    // each of the ten columns.
    EXPECT_EQ(filtroprodutos(QStringLiteral("A B")),
              QStringLiteral("(descricao like '%A%B%') or (aplicacao like '%A%B%') or (linha like "
                             "'%A%B%') or (marca like '%A%B%') or (ref like '%A%B%') or (ref1 like "
                             "'%A%B%') or (ref2 like '%A%B%') or (ref3 like '%A%B%') or (ref4 like "
                             "'%A%B%') or (barra like '%A%B%')"));
    // Each word gets a trailing * so that it matches as a word beginning, and the search covers
    // the produto column only.
    EXPECT_EQ(filtrobuscaprod(QStringLiteral("CABO M")),
              QStringLiteral("(TEXTSEARCH ('CABO* M*' in produto))"));
}

TEST_P(Promocoes, ListOfPromotions)
{
    amb->executa(QStringLiteral(
        "insert into ofertas (codigo,ref,venda,dti,hi,dtf,hf,ativo) values "
        "(1,'MAR-00001',17.5,'2024-05-20','08:30:00','2024-05-31','23:59:59',false),"
        "(4,'CAB-00004',1234.56,'2024-05-18','00:00:00','2024-06-02','12:00:00',false)"));
    amb->cria();
    Tabela *t = dm().tblofertas;
    t->open();
    const QString pdf = QDir(amb->pasta()).filePath(QStringLiteral("ofertas.pdf"));
    // Renders the report over the open table straight into a PDF file. ok and error tell whether
    // the render worked.
    const auto saida = gravarelatoriopdf(Tqrofertas(t), pdf);
    ASSERT_TRUE(saida.ok) << saida.error.toStdString();
    const QStringList paginas = teste::paginasDoPdf(pdf);
    ASSERT_EQ(paginas.size(), 1);
    const QString &texto = paginas.first();
    for (const char *esperado : {"LOJA TESOREL", "Relação de Promoçoes", "Descrição do Produto",
                                 "Referência", "Custo R$", "Preço R$", "Promoção", "Início", "Fim"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    // Returns the first text line holding the reference, with runs of blanks collapsed so column
    // spacing does not matter, or an empty string if no line holds it.
    auto linha = [&linhas](const char *ref) {
        for (const QString &l : linhas)
            if (l.contains(QLatin1String(ref)))
                return l.simplified();
        return QString();
    };
    // Values are in Brazilian form: a decimal comma, a dot for thousands (1234.56 prints as
    // 1.234,56) and dd/mm/yyyy dates.
    EXPECT_EQ(linha("MAR-00001"), QStringLiteral("MARTELO DE UNHA 27MM MAR-00001 10,50 19,90 17,50 "
                                                 "20/05/2024 08:30:00 31/05/2024 23:59:59"));
    EXPECT_EQ(linha("CAB-00004"),
              QStringLiteral("CABO FLEXIVEL 2,5MM 50M CAB-00004 1,10 2,40 1.234,56 "
                             "18/05/2024 00:00:00 02/06/2024 12:00:00"));
}

// Runs every Promocoes test once for each engine that teste::ambosMotores() yields, named by
// teste::nomeMotor.
INSTANTIATE_TEST_SUITE_P(Motores, Promocoes, teste::ambosMotores(), teste::nomeMotor);

namespace {

// SQLite only; the poster needs the shop row but no products or promotions.
class Cartaz : public ::testing::Test {
protected:
    void SetUp() override
    {
        amb = std::make_unique<teste::Ambiente>(Engine::SQLite);
        amb->executa(QStringLiteral("insert into sistema (fantasia) values ('LOJA TESOREL')"));
        amb->cria();
    }
    QString arquivo(const QString &nome) const { return QDir(amb->pasta()).filePath(nome); }

    // The PDF's page as a picture, and the bar codes read from it.
    QString lebarras(const QString &pdf)
    {
        // pdftoppm with -singlefile adds .png to this base name, so zbarimg is handed png plus
        // that suffix.
        const QString png = arquivo(QStringLiteral("cartaz"));
        teste::ferramenta(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                           QStringLiteral("-singlefile"), pdf, png});
        // Without zbarimg the test fails instead of passing on an empty read.
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
            ADD_FAILURE() << "zbarimg is missing (scripts/deps --test)";
            return {};
        }
        // zbarimg ends with 4 when it finds no bar code.
        QProcess p;
        p.start(QStringLiteral("zbarimg"),
                {QStringLiteral("--quiet"), png + QStringLiteral(".png")});
        p.waitForFinished(60000);
        EXPECT_TRUE(p.exitCode() == 0 || p.exitCode() == 4) << p.exitCode();
        // zbarimg prints one symbology:data line per code found, for example EAN-13:7891000315507;
        // with no code found the output is empty.
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    std::unique_ptr<teste::Ambiente> amb;
};

} // namespace

TEST_F(Cartaz, PosterShowsThePromotionAndABarCodeThatReadsBack)
{
    Tcartaz c;
    c.descricao = QStringLiteral("MARTELO DE UNHA 27MM");
    c.marca = QStringLiteral("TRAMONTINA");
    // Must print with two decimals and a thousands dot: 1.234,50.
    c.venda = 1234.5;
    c.barra = QStringLiteral("7891000315507");
    c.ref = QStringLiteral("MAR-00001");
    const QString pdf = arquivo(QStringLiteral("cartaz.pdf"));
    const auto saida = gravarelatoriopdf(Tqrcartaz_a4_retrato(c, fundocartaz(amb->pasta())), pdf);
    ASSERT_TRUE(saida.ok) << saida.error.toStdString();
    EXPECT_EQ(saida.pages, 1);
    const QString texto = teste::paginasDoPdf(pdf).value(0).simplified();
    for (const char *esperado : {"MARTELO DE UNHA 27MM", "TRAMONTINA", "R$", "1.234,50",
                                 "Código de Barras", "Referência", "MAR-00001"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n"
                                                                 << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("TESOREL"))); // a poster, not a listing
    // Exactly one image is embedded in the page.
    EXPECT_EQ(teste::imagensDoPdf(pdf), 1);
    EXPECT_EQ(lebarras(pdf), QStringLiteral("EAN-13:7891000315507"));

    // The shop's own background when there is one; a bar code that is no EAN-13 as its digits.
    QImage fundo(40, 56, QImage::Format_RGB32);
    fundo.fill(Qt::white);
    ASSERT_TRUE(fundo.save(arquivo(QStringLiteral("promocao1.bmp"))));
    // Only the last digit is changed, so the check digit no longer fits and the value is no valid
    // EAN-13.
    c.barra = QStringLiteral("7891000315508");
    const auto outra = gravarelatoriopdf(Tqrcartaz_a4_retrato(c, fundocartaz(amb->pasta())), pdf);
    ASSERT_TRUE(outra.ok) << outra.error.toStdString();
    const QString lista =
        teste::ferramenta(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    // A line of the pdfimages list with width 40 and height 56 shows that the saved picture was
    // used as the poster's background.
    EXPECT_TRUE(lista.contains(QRegularExpression(QStringLiteral("\\s40\\s+56\\s"))))
        << lista.toStdString();
    EXPECT_TRUE(teste::paginasDoPdf(pdf).value(0).contains(QStringLiteral("7891000315508")));
    // zbarimg finds no bar code on this page, while the digits still appear as text.
    EXPECT_EQ(lebarras(pdf), QString());
}
