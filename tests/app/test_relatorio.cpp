// Report templates read as the user gets them, on both engines and without a window: the PDF that
// the printing path would send, read back with pdftotext.
#include "app/urelatorio.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "tests/support/ambiente.h"
#include "tests/support/pdf.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tesorel::store;

namespace {

// The amount as the report prints it: formatavalor's text with the surrounding blanks trimmed, so
// it can be searched for inside a line pdftotext extracted, whatever padding surrounds it.
QString dinheiro(double v)
{
    return formatavalor(v).trimmed();
}

// 60 expenses of March on three days, 20 a day, and one of April outside the period.
constexpr int despesasDeMarco = 60;
// Row i of March, for i from 1 to 60, falls on dias[(i - 1) / 20]: rows 1 to 20 on the 1st, 21 to
// 40 on the 2nd, 41 to 60 on the 5th.
const QDate dias[] = {QDate(2024, 3, 1), QDate(2024, 3, 2), QDate(2024, 3, 5)};

// A different amount for each row: row 1 is 95.5 + 7.35 = 102.85 and row 60 is 536.5. The tests
// rebuild their subtotals from this same function, so changing it leaves them consistent.
double valorDa(int i)
{
    return 95.5 + i * 7.35;
}

// Runs on each engine given at the bottom of the file. SetUp stores the company, one cost centre
// and 61 expenses before cria.
class Relatorio : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // The fixed clock is what every page must print as "Emissão: 15/03/2024 10:00".
        fixarelogio(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        m_amb = std::make_unique<teste::Ambiente>(GetParam());
        EXIGE_AMBIENTE(*m_amb);
        // These company fields make up the heading lines that the first test looks for on every
        // page.
        m_amb->executa(QStringLiteral(
            "insert into sistema (fantasia,razao,endereco,nro,complemento,bairro,cidade,uf,"
            "telefone,email) values ('LOJA DE MATERIAIS TESOREL','TESOREL COMERCIO LTDA','RUA A',"
            "'12','SALA 3','CENTRO','CURITIBA','PR','(41) 3333-0000','loja@tesorel.com.br')"));
        m_amb->executa(
            QStringLiteral("insert into cc (codigo,descricao) values (1,'ADMINISTRATIVO')"));
        QStringList linhas;
        // Row 61 is dated 1 April. It lies outside the March filter of the list and the
        // data<='2024-03-31' bound of the summary, so it must never be printed.
        for (int i = 1; i <= despesasDeMarco + 1; ++i) {
            const QDate d = i > despesasDeMarco ? QDate(2024, 4, 1) : dias[(i - 1) / 20];
            // Each row gets number i, an ISO date, DESPESA and DOC with i padded to three digits
            // (row 7 gives DESPESA 007 and DOC007), the amount through numerosql, and cost centre
            // 1.
            linhas << QStringLiteral("(%1,'%2','DESPESA %3','DOC%3',%4,1)")
                          .arg(i)
                          .arg(d.toString(Qt::ISODate))
                          .arg(i, 3, 10, QLatin1Char('0'))
                          .arg(numerosql(valorDa(i)));
        }
        m_amb->executa(
            QStringLiteral("insert into despesas (nro,data,descricao,documento,valor,cc) "
                           "values ") +
            linhas.join(QLatin1Char(',')));
        m_amb->cria();
    }
    // Releases the clock fixed in SetUp so it does not carry over into the next test.
    void TearDown() override { soltarelogio(); }

    // A file in the environment's folder. This is also where the logo test saves logo.bmp.
    QString pdf(const QString &nome) const { return QDir(m_amb->pasta()).filePath(nome); }

    std::unique_ptr<teste::Ambiente> m_amb;
};

// Each occurrence of the pattern's first group, in the order of the pages.
QStringList achados(const QStringList &paginas, const QString &padrao)
{
    QStringList r;
    // Collects captured(1) of every match, page by page and left to right within a page, so the
    // list follows reading order. The pattern needs a group, and a match split across two pages is
    // not found.
    const QRegularExpression re(padrao);
    for (const QString &p : paginas)
        for (auto it = re.globalMatch(p); it.hasNext();)
            r << it.next().captured(1);
    return r;
}

} // namespace

TEST_P(Relatorio, ListOfATableHasTheCompanyHeadingGroupsAndTotals)
{
    // The table is closed before its filter and index change and then reopened. Ordering by "data"
    // gives each day one contiguous group.
    Tabela *t = dm().tbldespesas;
    t->close();
    t->setFilter(QStringLiteral("data>='2024-03-01' and data<='2024-03-31'"));
    t->setFiltered(true);
    t->setIndexName(QStringLiteral("data"));
    t->open();

    Trelatorio r(QStringLiteral("Relação de despesas"),
                 periodo(QDate(2024, 3, 1), QDate(2024, 3, 31)));
    // "desccc" is looked up from the cost centre, so each row should show ADMINISTRATIVO after its
    // document. The group is by date with a subtotal of valor, followed by a grand sum, a section
    // title, and a fixed total that must print as 1.234.567,50.
    r.fonte(t)
        .coluna(QStringLiteral("Descrição"), QStringLiteral("descricao"))
        .coluna(QStringLiteral("Documento"), QStringLiteral("documento"), 25)
        .coluna(QStringLiteral("Centro de Custo"), QStringLiteral("desccc"), 40)
        .coluna(QStringLiteral("Valor"), QStringLiteral("valor"), 28, Tformato::valor)
        .grupo(QStringLiteral("data"), QStringLiteral("Data:"), {QStringLiteral("valor")})
        .soma(QStringLiteral("Total R$"), QStringLiteral("valor"))
        .secao(QStringLiteral("Realizações futuras"))
        .total(QStringLiteral("Créditos a receber R$"), 1234567.5);
    // A free band with a label, expected after all the totals on the last page.
    r.faixa(10).label(QRectF(0, 4, 80, 5), QStringLiteral("Autenticação ou carimbo"));

    const auto saida = gravarelatoriopdf(r, pdf(QStringLiteral("despesas.pdf")));
    ASSERT_TRUE(saida.ok) << saida.error.toStdString();
    const QStringList paginas = teste::paginasDoPdf(pdf(QStringLiteral("despesas.pdf")));
    // The page count gravarelatoriopdf reports must match what pdftotext reads back. At least two
    // pages are needed so that the per-page heading and the "Página x de y" numbering are checked
    // on more than one page.
    ASSERT_EQ(paginas.size(), saida.pages);
    ASSERT_GE(paginas.size(), 2);
    for (int p = 0; p < paginas.size(); ++p) {
        const QString &texto = paginas.at(p);
        SCOPED_TRACE(texto.toStdString());
        for (const char *esperado : {"LOJA DE MATERIAIS TESOREL", "TESOREL COMERCIO LTDA",
                                     "RUA A, 12 SALA 3 - CENTRO - CURITIBA - PR",
                                     "Fone(s): (41) 3333-0000", "E-Mail: loja@tesorel.com.br",
                                     "Relação de despesas", "Do período de 01/03/2024 a 31/03/2024",
                                     "Emissão: 15/03/2024 10:00", "Centro de Custo"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
        // Pages are numbered from 1, against the total that gravarelatoriopdf reported.
        EXPECT_TRUE(texto.contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(saida.pages)));
    }

    // Every row of the filtered table once, in its order, with its lookup and money texts.
    QStringList esperados;
    // 001 to 060 in date order. Row 061, from April, must be absent.
    for (int i = 1; i <= despesasDeMarco; ++i)
        esperados << QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    EXPECT_EQ(achados(paginas, QStringLiteral("DESPESA (\\d{3})")), esperados);
    EXPECT_EQ(achados(paginas, QStringLiteral("DOC\\d{3} +(ADMINISTRATIVO)")).size(),
              despesasDeMarco);
    EXPECT_TRUE(paginas.first().contains(QStringLiteral("DESPESA 001")));
    EXPECT_TRUE(paginas.first().contains(dinheiro(valorDa(1))));

    // A heading and a subtotal for each day, the day's own rows summed.
    EXPECT_EQ(achados(paginas, QStringLiteral("Data: (\\d\\d/\\d\\d/\\d{4})")),
              (QStringList{QStringLiteral("01/03/2024"), QStringLiteral("02/03/2024"),
                           QStringLiteral("05/03/2024")}));
    QStringList subtotais;
    double total = 0;
    // Rebuilds each day's subtotal from valorDa: the 1st gives 1910 + 7.35 × 210 = 3453.5, the 2nd
    // 6393.5, the 5th 9333.5, and the total is 19180.5.
    for (int dia = 0; dia < 3; ++dia) {
        double s = 0;
        for (int i = dia * 20 + 1; i <= dia * 20 + 20; ++i)
            s += valorDa(i);
        subtotais << dinheiro(s);
        total += s;
    }
    EXPECT_EQ(achados(paginas, QStringLiteral("Subtotal +([\\d.,]+)")), subtotais);

    // The totals after the last row, in the order asked, and the free band after them.
    const QString ultima = paginas.last();
    // indexOf returns -1 when the text is missing. So once soma >= 0 is checked, the chain of
    // EXPECT_LT fails both when something is missing and when it is out of order.
    const auto onde = [&ultima](const QString &padrao) {
        return ultima.indexOf(QRegularExpression(padrao));
    };
    const qsizetype soma =
        onde(QStringLiteral("Total R\\$ +") + QRegularExpression::escape(dinheiro(total)));
    const qsizetype secao = onde(QStringLiteral("Realizações futuras"));
    const qsizetype credito = onde(QStringLiteral("Créditos a receber R\\$ +1\\.234\\.567,50"));
    const qsizetype carimbo = onde(QStringLiteral("Autenticação ou carimbo"));
    EXPECT_GE(soma, 0) << dinheiro(total).toStdString();
    EXPECT_LT(soma, secao);
    EXPECT_LT(secao, credito);
    EXPECT_LT(credito, carimbo);
    // The grand total appears only after the last row, never on the first of several pages.
    EXPECT_FALSE(paginas.first().contains(QStringLiteral("Total R$")));
}

TEST_P(Relatorio, SummaryOfAQueryShowsItsSumsAsMoney)
{
    // Groups by date up to 31 March, so April's row drops out and the three days give three lines.
    Consulta *q = dm().qrresumodesp;
    q->close();
    q->setSql(QStringLiteral("select data,sum(valor) total from despesas where "
                             "data<='2024-03-31' group by data order by data"));
    q->open();

    Trelatorio r(QStringLiteral("Resumo diário de despesas"),
                 periodo(QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024")));
    r.fonte(q)
        .coluna(QStringLiteral("Data"), QStringLiteral("data"), 30)
        .coluna(QStringLiteral("Valor"), QStringLiteral("total"), 40, Tformato::valor)
        .soma(QStringLiteral("Total R$"), QStringLiteral("total"));
    const auto saida = gravarelatoriopdf(r, pdf(QStringLiteral("resumo.pdf")));
    ASSERT_TRUE(saida.ok) << saida.error.toStdString();
    const QStringList paginas = teste::paginasDoPdf(pdf(QStringLiteral("resumo.pdf")));
    // Three day rows and a total fit on a single page.
    ASSERT_EQ(paginas.size(), 1);

    double total = 0;
    for (int dia = 0; dia < 3; ++dia) {
        double s = 0;
        for (int i = dia * 20 + 1; i <= dia * 20 + 20; ++i)
            s += valorDa(i);
        total += s;
        // Day then at least one blank then the day's sum, e.g. "01/03/2024 +3.453,50".
        // Tformato::valor on "total" is what makes the sum print as money.
        const QString linha = dias[dia].toString(QStringLiteral("dd/MM/yyyy")) +
                              QStringLiteral(" +") + QRegularExpression::escape(dinheiro(s));
        EXPECT_TRUE(paginas.first().contains(QRegularExpression(linha))) << linha.toStdString();
    }
    EXPECT_TRUE(paginas.first().contains(QRegularExpression(
        QStringLiteral("Total R\\$ +") + QRegularExpression::escape(dinheiro(total)))));
}

TEST_P(Relatorio, HeadingShowsTheLogoOfTheWorkingFolderAndAPosterGoesWithout)
{
    Trelatorio r(QStringLiteral("Balanço de movimento"));
    // The report has no data source. This replaced summary band is its only body, so its label is
    // the text left to check once the heading is turned off.
    r.relatorio().summary() = tesorel::report::Band(10);
    r.relatorio().summary().label(QRectF(0, 0, 80, 5), QStringLiteral("Valor em caixa R$"));
    const QString arquivo = pdf(QStringLiteral("logo.pdf"));

    // logo.bmp is not in the folder yet, so the PDF carries no image.
    ASSERT_TRUE(gravarelatoriopdf(r, arquivo).ok);
    EXPECT_EQ(teste::imagensDoPdf(arquivo), 0);

    // A plain 90×60 image saved as logo.bmp in the working folder. The next print must embed
    // exactly one image.
    QImage logo(90, 60, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    ASSERT_TRUE(logo.save(QDir(m_amb->pasta()).filePath(QStringLiteral("logo.bmp")), "BMP"));
    ASSERT_TRUE(gravarelatoriopdf(r, arquivo).ok);
    EXPECT_EQ(teste::imagensDoPdf(arquivo), 1);
    QString texto = teste::paginasDoPdf(arquivo).join(QString());
    EXPECT_TRUE(texto.contains(QStringLiteral("LOJA DE MATERIAIS TESOREL")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Valor em caixa R$")));

    // Without the heading the PDF drops the logo, the company lines and the page numbering, but
    // the summary band is still printed.
    r.semcabecalho();
    ASSERT_TRUE(gravarelatoriopdf(r, arquivo).ok);
    EXPECT_EQ(teste::imagensDoPdf(arquivo), 0);
    texto = teste::paginasDoPdf(arquivo).join(QString());
    EXPECT_FALSE(texto.contains(QStringLiteral("LOJA DE MATERIAIS TESOREL")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Página")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Valor em caixa R$")));
}

// Every test of Relatorio runs once per engine, and nomeMotor names each run.
INSTANTIATE_TEST_SUITE_P(Motores, Relatorio, teste::ambosMotores(), teste::nomeMotor);
