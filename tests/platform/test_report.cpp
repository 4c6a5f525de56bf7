/*
 * Tests the banded report engine. A Report takes a data source, a standard header, a column
 * header, city groups, a detail band, a summary and a page footer. layout splits these into pages,
 * paintPage draws one page, and writePdf, showPreview and printReport send the report out. The
 * results are checked on real output: text and word boxes from pdftotext, page size from pdfinfo,
 * pixels from a painted QImage, and a decoded QR code from pdftoppm and zbarimg.
 * relatorioDeTitulos builds the one listing shared by several tests.
 */
#include "platform/fiscal/pix.h"
#include "platform/report/barcode.h"
#include "platform/report/output.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"
#include "platform/report/standard_header.h"
#include "tests/support/escuta.h"
#include "tests/support/modal.h"
#include "tests/support/pdf.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tesorel::report;

namespace {

// A fixed print time makes the header and footer date and time text predictable.
const QDateTime momento(QDate(2024, 3, 5), QTime(14, 30, 15));

QString dinheiro(double v)
{
    // Brazilian grouping and decimal comma: 1234.56 gives "1.234,56".
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
}

using teste::ferramenta;

// A word found in the PDF, its box in points, and its page counted from 1.
struct Palavra {
    QString texto;
    double xMin, yMin, xMax, yMax;
    int pagina;
};

// Every word with its box, in points from the page's top left corner.
QList<Palavra> palavras(const QString &pdf)
{
    // Each "<page " line raises the page counter before the words under it, so the first page is
    // 1. Lines that do not match the word pattern are skipped, and the text is taken exactly as it
    // appears in the output.
    const QString html = ferramenta(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression re(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<Palavra> r;
    int pagina = 0;
    for (const QString &linha : html.split(QLatin1Char('\n'))) {
        if (linha.contains(QLatin1String("<page ")))
            ++pagina;
        const auto m = re.match(linha);
        if (m.hasMatch())
            r << Palavra{m.captured(5),
                         m.captured(1).toDouble(),
                         m.captured(2).toDouble(),
                         m.captured(3).toDouble(),
                         m.captured(4).toDouble(),
                         pagina};
    }
    return r;
}

CompanyHeading empresa()
{
    // The standard header's company without a logo. The logo test adds one to a copy.
    CompanyHeading e;
    e.fantasia = QStringLiteral("Conceição Calçados");
    e.razao = QStringLiteral("Conceição Comércio de Calçados Ltda");
    e.endereco = QStringLiteral("Rua das Flores, 100");
    e.bairro = QStringLiteral("Centro");
    e.cidade = QStringLiteral("Cuiabá");
    e.uf = QStringLiteral("MT");
    e.telefone = QStringLiteral("(65) 3322-1100");
    return e;
}

// 100 titles in four cities, 25 each, in city order; the 7th is the largest, 1.234,56.
std::shared_ptr<MapsSource> titulos(double *total = nullptr, int linhas = 100)
{
    // The city index is i * 4 / linhas, so with 100 rows, rows 0–24 are Cuiabá, 25–49 Várzea
    // Grande, and so on. Values are 10 + 3.25·i, topping out at 331.75 for row 99, so row 6's
    // 1234.56 is the largest. With linhas 0 the loop never runs, so that division is never
    // reached.
    const QStringList cidades = {QStringLiteral("Cuiabá"), QStringLiteral("Várzea Grande"),
                                 QStringLiteral("Rondonópolis"), QStringLiteral("Sinop")};
    QList<QVariantMap> rows;
    double soma = 0;
    for (int i = 0; i < linhas; ++i) {
        const double valor = i == 6 ? 1234.56 : 10.0 + i * 3.25;
        soma += valor;
        rows << QVariantMap{
            {QStringLiteral("nome"),
             QStringLiteral("Cliente %1 João da Conceição").arg(i + 1, 3, 10, QLatin1Char('0'))},
            {QStringLiteral("cidade"), cidades.at(i * cidades.size() / linhas)},
            {QStringLiteral("vencimento"), QDate(2024, 3, 1).addDays(i)},
            {QStringLiteral("valor"), valor},
        };
    }
    if (total != nullptr)
        *total = soma;
    // The formatter shows valor in Brazilian money, dates as dd/MM/yyyy, and every other field
    // through QVariant::toString.
    return std::make_shared<MapsSource>(rows, [](const QString &campo, const QVariant &v) {
        if (campo == QLatin1String("valor"))
            return dinheiro(v.toDouble());
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return v.toString();
    });
}

// The shape every listing has: standard header, column titles, a group per city, a total.
Report relatorioDeTitulos(std::shared_ptr<MapsSource> fonte)
{
    Report r;
    r.setPrintedAt(momento);
    r.setSource(std::move(fonte));
    useStandardHeader(r, empresa(), QStringLiteral("Relação de títulos"),
                      QStringLiteral("Do período de 01/03/2024 a 31/03/2024"));
    // Band positions are in millimetres inside the content area. Every money element sits at w -
    // 40 with 40 width and right alignment, which is what gives the shared right edge checked
    // later.
    const double w = r.contentSize().width();
    r.columnHeader() = Band(7);
    r.columnHeader()
        .label(QRectF(0, 0, 100, 6), QStringLiteral("Cliente"), TextStyle::left().bold())
        .label(QRectF(100, 0, 40, 6), QStringLiteral("Vencimento"), TextStyle::left().bold())
        .label(QRectF(w - 40, 0, 40, 6), QStringLiteral("Valor R$"), TextStyle::right().bold())
        .line(QPointF(0, 6.5), QPointF(w, 6.5));
    Group &cidade = r.addGroup(Group::byField(QStringLiteral("cidade")));
    cidade.header = Band(6);
    cidade.header.computed(
        QRectF(0, 0, w, 6),
        [](const Context &c) -> QString {
            return QStringLiteral("Cidade: ") + c.text(QStringLiteral("cidade"));
        },
        TextStyle::left(9).bold());
    cidade.footer = Band(6);
    // The group footer's count and sum cover only the rows of the current city.
    cidade.footer
        .computed(QRectF(0, 0, 140, 6),
                  [](const Context &c) {
                      return QStringLiteral("Subtotal %1 (%2 títulos)")
                          .arg(c.text(QStringLiteral("cidade")))
                          .arg(c.count());
                  })
        .computed(
            QRectF(w - 40, 0, 40, 6),
            [](const Context &c) { return dinheiro(c.sum(QStringLiteral("valor"))); },
            TextStyle::right());
    r.detail() = Band(5);
    r.detail()
        .field(QRectF(0, 0, 100, 5), QStringLiteral("nome"))
        .field(QRectF(100, 0, 40, 5), QStringLiteral("vencimento"))
        .field(QRectF(w - 40, 0, 40, 5), QStringLiteral("valor"), TextStyle::right());
    r.summary() = Band(12);
    r.summary()
        .line(QPointF(0, 0.5), QPointF(w, 0.5))
        .label(QRectF(0, 1, 60, 5), QStringLiteral("Total R$"), TextStyle::left().bold())
        .computed(
            QRectF(w - 40, 1, 40, 5),
            [](const Context &c) { return dinheiro(c.sum(QStringLiteral("valor"))); },
            TextStyle::right().bold())
        .computed(QRectF(0, 6, 120, 5), [](const Context &c) -> QString {
            // This reads the raw numbers from the source over the context's row range, not the
            // formatted text, to find the largest value.
            double maior = 0;
            for (int i = c.firstRow; i <= c.lastRow; ++i)
                maior = std::max(maior, c.source->value(i, QStringLiteral("valor")).toDouble());
            return QStringLiteral("Maior título: R$ ") + dinheiro(maior);
        });
    r.pageFooter() = Band(6);
    // In the page footer, count() is the number of detail rows on that page.
    r.pageFooter()
        .computed(QRectF(0, 1, 120, 5),
                  [](const Context &c) {
                      return QStringLiteral("Títulos nesta página: %1").arg(c.count());
                  })
        .printDate(QRectF(w - 60, 1, 30, 5), TextStyle::right(8))
        .printTime(QRectF(w - 30, 1, 30, 5), TextStyle::right(8));
    return r;
}

// Three pages are expected, and each repeats the whole standard header with "Página n de 3". The
// header's "Emissão" shows the time without seconds, while the footer's printTime shows 14:30:15.
// Rows 001 to 100 must appear once each, in order, across the pages.
TEST(Relatorio, ListingOfSeveralPagesHasItsHeaderNumbersAndTotals)
{
    double total = 0;
    const Report r = relatorioDeTitulos(titulos(&total));
    const QString pdf = QDir::current().filePath(QStringLiteral("titulos.pdf"));
    const OutputResult saida = writePdf(r, pdf);
    ASSERT_TRUE(saida.ok) << saida.error.toStdString();
    EXPECT_EQ(saida.pages, 3);

    const QStringList paginas = teste::paginasDoPdf(pdf);
    ASSERT_EQ(paginas.size(), 3);
    int proximo = 1;
    int naPaginas = 0;
    for (int p = 0; p < paginas.size(); ++p) {
        const QString &t = paginas.at(p);
        SCOPED_TRACE(t.toStdString());
        EXPECT_TRUE(t.contains(QStringLiteral("Conceição Calçados")));
        EXPECT_TRUE(t.contains(QStringLiteral("Conceição Comércio de Calçados Ltda")));
        EXPECT_TRUE(t.contains(QStringLiteral("Rua das Flores, 100 - Centro - Cuiabá - MT")));
        EXPECT_TRUE(t.contains(QStringLiteral("Fone(s): (65) 3322-1100")));
        EXPECT_TRUE(t.contains(QStringLiteral("Relação de títulos")));
        EXPECT_TRUE(t.contains(QStringLiteral("Do período de 01/03/2024 a 31/03/2024")));
        EXPECT_TRUE(t.contains(QStringLiteral("Emissão: 05/03/2024 14:30")));
        EXPECT_TRUE(t.contains(QStringLiteral("Página %1 de 3").arg(p + 1)));
        EXPECT_TRUE(t.contains(QStringLiteral("Valor R$")));
        EXPECT_TRUE(t.contains(QStringLiteral("05/03/2024")));
        EXPECT_TRUE(t.contains(QStringLiteral("14:30:15")));
        // Every row once, in order, none lost at a page break; the footer counts the page's rows.
        static const QRegularExpression cliente(
            QStringLiteral("Cliente (\\d{3}) João da Conceição"));
        int nestaPagina = 0;
        for (auto it = cliente.globalMatch(t); it.hasNext();) {
            EXPECT_EQ(it.next().captured(1).toInt(), proximo);
            ++proximo;
            ++nestaPagina;
        }
        EXPECT_TRUE(t.contains(QStringLiteral("Títulos nesta página: %1").arg(nestaPagina)));
        naPaginas += nestaPagina;
    }
    EXPECT_EQ(proximo, 101);
    EXPECT_EQ(naPaginas, 100);
    EXPECT_TRUE(paginas.at(0).contains(QStringLiteral("Cidade: Cuiabá")));
    EXPECT_TRUE(
        paginas.join(QString()).contains(QStringLiteral("Subtotal Várzea Grande (25 títulos)")));
    const QString ultima = paginas.last();
    EXPECT_TRUE(ultima.contains(QStringLiteral("Total R$")));
    EXPECT_TRUE(ultima.contains(dinheiro(total))) << dinheiro(total).toStdString();
    EXPECT_TRUE(ultima.contains(QStringLiteral("Maior título: R$ 1.234,56")));
    // The summary comes only after the last row, so the first page has no total.
    EXPECT_FALSE(paginas.at(0).contains(QStringLiteral("Total R$")));
}

TEST(Relatorio, MoneyColumnsEndAtTheSameRightEdge)
{
    const Report r = relatorioDeTitulos(titulos());
    const QString pdf = QDir::current().filePath(QStringLiteral("alinhamento.pdf"));
    ASSERT_TRUE(writePdf(r, pdf).ok);
    // Only whole Brazilian money amounts match. The x > 297 pt filter keeps the right half of the
    // page, which leaves out the left-aligned amount of the "Maior título" line.
    static const QRegularExpression valor(QStringLiteral("^\\d{1,3}(\\.\\d{3})*,\\d{2}$"));
    QList<double> bordas;
    for (const Palavra &p : palavras(pdf))
        if (valor.match(p.texto).hasMatch() && p.xMin > 297) // the value column, right half
            bordas << p.xMax;
    // 100 details, 4 city subtotals and 1 total make 105 amounts.
    ASSERT_GE(bordas.size(), 100 + 4 + 1); // details, subtotals, total
    const auto [menor, maior] = std::minmax_element(bordas.cbegin(), bordas.cend());
    EXPECT_LT(*maior - *menor, 0.75) << "right edges from " << *menor << " to " << *maior;
    // 10 mm from the right edge of an A4 page (595.3 pt).
    EXPECT_NEAR(*maior, 595.3 - 10 * 72 / 25.4, 2.0);
}

struct CasoPapel {
    Paper papel;
    Orientation orientacao;
    int largura, altura; // points
};

class Papel : public ::testing::TestWithParam<CasoPapel> {};

// With margins of 15 mm at the sides and 12 mm top and bottom, a summary band as tall as the
// content area puts CantoA at its top-left corner and CantoB at its bottom-right corner. A bare
// Report prints nothing else, hence exactly two words. Sizes are compared in points with 1 pt of
// tolerance.
TEST_P(Papel, PageSizeAndMarginsFollowTheSetup)
{
    PageSetup s;
    s.paper = GetParam().papel;
    s.orientation = GetParam().orientacao;
    s.margins = QMarginsF(15, 12, 15, 12);
    Report r(s);
    r.setPrintedAt(momento);
    const QSizeF c = r.contentSize();
    // Marks at the corners of the content area: nothing may fall off the page.
    r.summary() = Band(c.height());
    r.summary()
        .label(QRectF(0, 0, 40, 6), QStringLiteral("CantoA"))
        .label(QRectF(c.width() - 40, c.height() - 6, 40, 6), QStringLiteral("CantoB"),
               TextStyle::right());
    const QString pdf = QDir::current().filePath(QStringLiteral("papel.pdf"));
    ASSERT_TRUE(writePdf(r, pdf).ok);

    const QString info = ferramenta(QStringLiteral("pdfinfo"), {pdf});
    static const QRegularExpression tam(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const auto m = tam.match(info);
    ASSERT_TRUE(m.hasMatch()) << info.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble(), GetParam().largura, 1.0);
    EXPECT_NEAR(m.captured(2).toDouble(), GetParam().altura, 1.0);

    const double mm = 72 / 25.4;
    const auto ps = palavras(pdf);
    ASSERT_EQ(ps.size(), 2);
    EXPECT_EQ(ps.at(0).texto, QStringLiteral("CantoA"));
    EXPECT_NEAR(ps.at(0).xMin, 15 * mm, 1.0);
    EXPECT_GE(ps.at(0).yMin, 12 * mm - 0.5);
    EXPECT_EQ(ps.at(1).texto, QStringLiteral("CantoB"));
    EXPECT_NEAR(ps.at(1).xMax, GetParam().largura - 15 * mm, 1.0);
    EXPECT_LE(ps.at(1).yMax, GetParam().altura - 12 * mm + 0.5);
    EXPECT_GT(ps.at(1).yMax, GetParam().altura - 12 * mm - 6 * mm);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, Papel,
    ::testing::Values(CasoPapel{Paper::A4, Orientation::Portrait, 595, 842},
                      CasoPapel{Paper::A4, Orientation::Landscape, 842, 595},
                      CasoPapel{Paper::Letter, Orientation::Portrait, 612, 792},
                      CasoPapel{Paper::Letter, Orientation::Landscape, 792, 612}));

// A page drawn at 100 dots per inch on white.
QImage desenha(const Report &r, const Layout &l, int pagina = 0)
{
    // The paper size in millimetres becomes pixels at 100 dpi; A4's 210 mm gives qRound(826.8) =
    // 827. The dots-per-metre values record the same 100 dpi on the image itself.
    const QSizeF mm = r.pageSetup().paperSize();
    QImage img(qRound(mm.width() / 25.4 * 100), qRound(mm.height() / 25.4 * 100),
               QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(100 / 0.0254));
    img.setDotsPerMeterY(qRound(100 / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    r.paintPage(p, l, pagina);
    p.end();
    return img;
}

bool temTinta(const QImage &img, const QRect &area)
{
    // The area is clamped to the image, and QRect's right and bottom are inclusive. Ink means any
    // pixel whose gray value is below 128.
    for (int y = std::max(0, area.top()); y <= std::min(img.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(img.width() - 1, area.right()); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                return true;
    return false;
}

// Sixty 12 pt W's are far wider than the 30 mm element. Ink must appear inside it and none at all
// in the 100 mm to its right.
TEST(Relatorio, TextIsClippedToItsElement)
{
    Report r;
    r.setPrintedAt(momento);
    r.setSource(std::make_shared<LinesSource>(QStringList{QString(60, QLatin1Char('W'))}));
    r.detail() = Band(10);
    r.detail().field(QRectF(20, 0, 30, 10), QStringLiteral("linha"), TextStyle::left(12));
    const Layout l = r.layout();
    ASSERT_TRUE(l.ok());
    const QImage img = desenha(r, l);
    auto px = [](double mm) { return qRound(mm / 25.4 * 100); };
    // Margins of 10 mm: the element spans 30..60 mm across and 10..20 mm down.
    EXPECT_TRUE(temTinta(img, QRect(px(30), px(10), px(30), px(10))));
    EXPECT_FALSE(temTinta(img, QRect(px(60) + 1, px(10), px(100), px(10))));
}

// The content area is 297 - 2·10 = 277 mm tall. Group A takes 10 + 25·10 = 260 mm, leaving 17 mm.
// That fits B's 10 mm header but not the header plus a 10 mm row, so page 2 holds B's header and
// its 5 rows: 6 elements. The header carries its group's first row (25), its last row (29) and the
// final page count.
TEST(Relatorio, GroupHeaderIsNeverLeftAloneAtTheFootOfAPage)
{
    // 277 mm of content: the first group fills 260 mm, and the second group's header would fit
    // under it but its first row would not.
    QStringList linhas;
    for (int i = 0; i < 30; ++i)
        linhas << (i < 25 ? QStringLiteral("A") : QStringLiteral("B"));
    Report r;
    r.setPrintedAt(momento);
    r.setSource(std::make_shared<LinesSource>(linhas));
    Group &g = r.addGroup(Group::byField(QStringLiteral("linha")));
    g.header = Band(10);
    r.detail() = Band(10);
    const Layout l = r.layout();
    ASSERT_TRUE(l.ok());
    ASSERT_EQ(l.pageCount(), 2);
    ASSERT_EQ(l.pages.at(1).size(), 6);
    EXPECT_EQ(l.pages.at(1).first().band, &g.header);
    EXPECT_EQ(l.pages.at(1).first().context.row, 25);
    EXPECT_EQ(l.pages.at(1).first().context.lastRow, 29);
    EXPECT_EQ(l.pages.at(1).first().context.pageCount, 2);
}

// With no rows there is one page with the header and a summary whose sum is 0,00, and no group
// header appears.
TEST(Relatorio, ReportWithoutRowsStillHasItsHeaderAndSummary)
{
    Report r = relatorioDeTitulos(titulos(nullptr, 0));
    const QString pdf = QDir::current().filePath(QStringLiteral("vazio.pdf"));
    const OutputResult saida = writePdf(r, pdf);
    ASSERT_TRUE(saida.ok) << saida.error.toStdString();
    const QStringList paginas = teste::paginasDoPdf(pdf);
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas.at(0).contains(QStringLiteral("Página 1 de 1")));
    EXPECT_TRUE(paginas.at(0).contains(QStringLiteral("Total R$")));
    EXPECT_TRUE(paginas.at(0).contains(QStringLiteral("0,00")));
    EXPECT_FALSE(paginas.at(0).contains(QStringLiteral("Cidade:")));
}

// The file is removed before and after, so the absent case is tested first and no logo is left for
// other tests. The logo must give exactly one image in the PDF, and the heading without it none.
TEST(Relatorio, LogoOfTheWorkingFolderAppearsInTheHeaderWhenPresent)
{
    QFile::remove(QStringLiteral("logo.bmp"));
    EXPECT_TRUE(workingFolderLogo(QDir::currentPath()).isNull());
    QImage logo(120, 80, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(QStringLiteral("logo.bmp"), "BMP"));
    CompanyHeading e = empresa();
    e.logo = workingFolderLogo(QDir::currentPath());
    ASSERT_FALSE(e.logo.isNull());

    auto imagens = [&](const CompanyHeading &c) {
        Report r;
        r.setPrintedAt(momento);
        useStandardHeader(r, c, QStringLiteral("Com logo"), QString());
        const QString pdf = QDir::current().filePath(QStringLiteral("logo.pdf"));
        EXPECT_TRUE(writePdf(r, pdf).ok);
        return teste::imagensDoPdf(pdf);
    };
    EXPECT_EQ(imagens(e), 1);
    EXPECT_EQ(imagens(empresa()), 0);
    QFile::remove(QStringLiteral("logo.bmp"));
}

// The second row's EAN-13 holds a letter, so the PDF fails after the first row has already been
// laid out. The error must name the symbology and the bad data, and the earlier file must keep its
// old bytes. A path in a missing folder must also fail.
TEST(Relatorio, PdfIsWrittenWholeOrNotAtAll)
{
    const QString pdf = QDir::current().filePath(QStringLiteral("inteiro.pdf"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("anterior");
    f.close();

    Report r;
    r.setPrintedAt(momento);
    r.setSource(std::make_shared<LinesSource>(
        QStringList{QStringLiteral("7891000315507"), QStringLiteral("78910003155A7")}));
    r.detail() = Band(20);
    r.detail().barcodeField(QRectF(0, 0, 50, 18), Symbology::Ean13, QStringLiteral("linha"));
    const OutputResult saida = writePdf(r, pdf);
    EXPECT_FALSE(saida.ok);
    EXPECT_TRUE(saida.error.contains(QStringLiteral("EAN-13"))) << saida.error.toStdString();
    EXPECT_TRUE(saida.error.contains(QStringLiteral("78910003155A7")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("anterior"));
    f.close();

    EXPECT_FALSE(writePdf(r, QStringLiteral("/nao/existe/pasta/x.pdf")).ok);
}

// --- Bar codes ----------------------------------------------------------------------------------

double extensao(const Barcode &b)
{
    // The distance from the leftmost to the rightmost bar, divided by the narrowest bar, gives the
    // symbol's width in modules when the narrowest bar is one module wide.
    double menor = 1e9, maior = -1e9, estreita = 1e9;
    for (const QRectF &r : b.bars()) {
        menor = std::min(menor, r.left());
        maior = std::max(maior, r.right());
        estreita = std::min(estreita, r.width());
    }
    return (maior - menor) / estreita; // in narrow bars (modules)
}

// Code 39 draws 5 bars per character: "A123" with start and stop is 6 × 5 = 30. With the check
// character on, "CODE39" gains "W" in the text, and start, 7 characters and stop make 9 × 5.
// EAN-13 has 3 guards of 2 bars and 12 digits of 2 bars: 30 bars over 95 modules.
TEST(CodigoDeBarras, EncodesTheThreeSymbologies)
{
    const Barcode c39 = Barcode::encode(Symbology::Code39, QStringLiteral("A123"));
    ASSERT_TRUE(c39.isValid()) << c39.error().toStdString();
    EXPECT_EQ(c39.bars().size(), 6 * 5); // start, 4 characters, stop; 5 bars each
    EXPECT_EQ(c39.text(), QStringLiteral("A123"));

    BarcodeOptions comDigito;
    comDigito.code39CheckChar = true;
    const Barcode c39d = Barcode::encode(Symbology::Code39, QStringLiteral("CODE39"), comDigito);
    ASSERT_TRUE(c39d.isValid());
    EXPECT_EQ(c39d.text(), QStringLiteral("CODE39W"));
    EXPECT_EQ(c39d.bars().size(), 9 * 5);

    const Barcode ean = Barcode::encode(Symbology::Ean13, QStringLiteral("7891000315507"));
    ASSERT_TRUE(ean.isValid()) << ean.error().toStdString();
    EXPECT_EQ(ean.bars().size(), 30);
    EXPECT_NEAR(extensao(ean), 95, 0.01);

    const QString chave = QStringLiteral("52060433009911002506550120000007800267301615");
    const Barcode c128 = Barcode::encode(Symbology::Code128, chave);
    ASSERT_TRUE(c128.isValid()) << c128.error().toStdString();
    // Start C, 22 digit pairs, check, stop: 24 symbols of 11 modules and a stop of 13.
    EXPECT_EQ(c128.bars().size(), 24 * 3 + 4);
    EXPECT_NEAR(extensao(c128), 24 * 11 + 13, 0.01);
}

// These cover an EAN-13 with a letter, a wrong check digit, 12 digits or nothing; a Code 39 with
// lower case, the '*' it uses for start and stop, or '#'; and a Code 128 with non-ASCII text or
// nothing. Each error must name the symbology and leave no bars.
TEST(CodigoDeBarras, RefusesDataItCannotEncode)
{
    const struct {
        Symbology s;
        const char *dado;
    } casos[] = {
        {Symbology::Ean13, "78910003155A7"},
        {Symbology::Ean13, "7891000315508"},
        {Symbology::Ean13, "789100031550"},
        {Symbology::Ean13, ""},
        {Symbology::Code39, "abc"},
        {Symbology::Code39, "A*B"},
        {Symbology::Code39, "12#3"},
        {Symbology::Code128, "Conceição"},
        {Symbology::Code128, ""},
    };
    for (const auto &c : casos) {
        const Barcode b = Barcode::encode(c.s, QString::fromUtf8(c.dado));
        EXPECT_FALSE(b.isValid()) << c.dado;
        EXPECT_TRUE(b.error().contains(symbologyName(c.s))) << b.error().toStdString();
        EXPECT_TRUE(b.bars().isEmpty());
    }
}

TEST(CodigoDeBarras, ReportWithTheThreeSymbolsRendersWithTheirTexts)
{
    Report r;
    r.setPrintedAt(momento);
    BarcodeOptions texto;
    texto.showText = true;
    r.summary() = Band(120);
    r.summary()
        .barcode(
            QRectF(0, 0, 60, 20), Symbology::Code39,
            [](const Context &) { return QStringLiteral("000123"); }, texto)
        .barcode(
            QRectF(0, 30, 40, 25), Symbology::Ean13,
            [](const Context &) { return QStringLiteral("5100010000009"); }, texto)
        .barcode(QRectF(0, 65, 120, 15), Symbology::Code128, [](const Context &) {
            return QStringLiteral("52060433009911002506550120000007800267301615");
        });
    const QString pdf = QDir::current().filePath(QStringLiteral("barras.pdf"));
    const OutputResult saida = writePdf(r, pdf);
    ASSERT_TRUE(saida.ok) << saida.error.toStdString();
    const QString t = teste::paginasDoPdf(pdf).join(QString());
    EXPECT_TRUE(t.contains(QStringLiteral("000123")));
    // EAN-13's human-readable text splits the digits into groups, so the right half "000009" is a
    // single word in the PDF text.
    EXPECT_TRUE(t.contains(QStringLiteral("000009"))); // the EAN-13's right half

    const Layout l = r.layout();
    const QImage img = desenha(r, l);
    auto px = [](double mm) { return qRound(mm / 25.4 * 100); };
    // Bands start at the 10 mm margins: the Code 39 element covers 10–70 mm across, and the Code
    // 128 covers 10–130 mm across and 75–90 mm down, so nothing may be drawn from 131 mm on.
    EXPECT_TRUE(temTinta(img, QRect(px(10), px(10), px(60), px(15))));
    EXPECT_TRUE(temTinta(img, QRect(px(10), px(75), px(120), px(15))));
    EXPECT_FALSE(temTinta(img, QRect(px(131), px(75), px(60), px(15))));
}

// The payload is built as the fiscal code builds it and checked against the known CRC. It is drawn
// as a QR code, rendered at 200 dpi and decoded with zbarimg, and must read back whole. A QR of
// non-ASCII text such as "São" is refused.
TEST(CodigoDeBarras, PixQrCodeInABandDecodesBackFromThePdf)
{
    tesorel::fiscal::PixCode pix;
    pix.key = QStringLiteral("fulano@example.com");
    pix.merchantName = QStringLiteral("FULANO DE TAL");
    pix.merchantCity = QStringLiteral("SAO PAULO");
    pix.centavos = 1050;
    pix.txid = QStringLiteral("PEDIDO123");
    const QString payload = tesorel::fiscal::pixPayload(pix);
    ASSERT_EQ(payload.right(4), QStringLiteral("5CC9")); // the domain notes' vector

    Report r;
    r.setPrintedAt(momento);
    r.summary() = Band(80);
    // A tall, narrow place: the symbol keeps square modules instead of stretching.
    r.summary().barcode(QRectF(0, 0, 35, 70), Symbology::QrCode,
                        [payload](const Context &) { return payload; });
    const QString pdf = QDir::current().filePath(QStringLiteral("pix.pdf"));
    const OutputResult saida = writePdf(r, pdf);
    ASSERT_TRUE(saida.ok) << saida.error.toStdString();
    teste::ferramenta(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), pdf,
                       QDir::current().filePath(QStringLiteral("pix"))});
    const QString lido = teste::ferramenta(QStringLiteral("zbarimg"),
                                           {QStringLiteral("--raw"), QStringLiteral("-q"),
                                            QDir::current().filePath(QStringLiteral("pix.png"))});
    EXPECT_EQ(lido.trimmed(), payload);

    const Barcode qr = Barcode::encode(Symbology::QrCode, QStringLiteral("São"));
    EXPECT_FALSE(qr.isValid());
}

// --- Preview and printer ------------------------------------------------------------------------

TEST(Relatorio, PreviewShowsEveryPage)
{
    // Old dialogs are cleared first. The handler runs on the modal preview, forces it to lay out
    // its pages, reads their count and closes it with Escape so that showPreview returns.
    teste::limpaDialogos();
    int paginas = -1;
    teste::responde([&paginas](QWidget *w) {
        auto *v = w->findChild<QPrintPreviewWidget *>();
        if (v != nullptr) {
            v->updatePreview();
            paginas = v->pageCount();
        }
        teste::enviaTecla(w, Qt::Key_Escape);
    });
    const Report r = relatorioDeTitulos(titulos());
    const OutputResult saida = showPreview(r);
    EXPECT_TRUE(saida.ok) << saida.error.toStdString();
    EXPECT_EQ(paginas, 3);
}

TEST(Relatorio, PrinterThatDoesNotExistIsRefused)
{
    // printReport refuses an unknown printer with the same message as sendRaw.
    const Report r = relatorioDeTitulos(titulos(nullptr, 3));
    const OutputResult saida = printReport(r, QStringLiteral("nao-existe"));
    EXPECT_FALSE(saida.ok);
    EXPECT_EQ(saida.error, QStringLiteral("Impressora não encontrada"));
}

TEST(Relatorio, PrintedStraightToAPrinterThroughTheSpooler)
{
    // The queue passes on what Qt sends unchanged. Writing the received bytes to a file lets the
    // same PDF checks count three pages and find the last page's footer.
    const teste::Cups cups = teste::cupsDoTeste();
    EXIGE_CUPS(cups);
    teste::Escuta escuta(cups.portaEscuta);
    ASSERT_TRUE(escuta.ativa());
    const Report r = relatorioDeTitulos(titulos());
    const OutputResult saida = printReport(r, cups.fila);
    ASSERT_TRUE(saida.ok) << saida.error.toStdString();
    const auto recebido = escuta.recebe();
    ASSERT_TRUE(recebido.has_value()) << "the queue never sent the job";
    // The raw queue hands on what Qt sent: a PDF of the report.
    ASSERT_TRUE(recebido->startsWith("%PDF")) << recebido->left(64).toStdString();
    const QString pdf = QDir::current().filePath(QStringLiteral("impresso.pdf"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(*recebido);
    f.close();
    const QStringList paginas = teste::paginasDoPdf(pdf);
    ASSERT_EQ(paginas.size(), 3);
    EXPECT_TRUE(paginas.at(2).contains(QStringLiteral("Página 3 de 3")));
}

} // namespace
