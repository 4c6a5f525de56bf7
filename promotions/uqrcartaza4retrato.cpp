/*
 * Builds the A4 portrait price poster of one promotion. cartazdaoferta copies the current row into
 * a Tcartaz, fundocartaz picks the background, and the Tqrcartaz_a4_retrato constructor lays out a
 * single band as tall as the page with that background stretched under it. Every position is in
 * millimetres inside the margins, so the background drawn here and the band line up. The sizes of
 * the description and the price are chosen from the text's length so that each fits its box.
 */
#include "promotions/uqrcartaza4retrato.h"

#include "common/ufuncoes.h"
#include "platform/store/tabela.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <cmath>
#include <numbers>

using namespace tesorel::report;

namespace {

// Used both for the report's page margins and for the page size below, so the band and the
// background stay the same size as the printable area.
constexpr double margem = 8;
// The page inside the margins, in millimetres.
constexpr double larguraPagina = 210 - 2 * margem;
constexpr double alturaPagina = 297 - 2 * margem;

// Our background at four dots a millimetre: a red heading band with the word, a yellow stripe, a
// light field for the description and the price, and white under it, where the bar code is read.
QImage desenhafundo()
{
    constexpr int ppm = 4;
    // 194 by 281 mm at 4 dots a millimetre gives a 776 by 1124 pixel image. The scale that follows
    // lets every drawing call use millimetres.
    QImage img(int(larguraPagina * ppm), int(alturaPagina * ppm), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(ppm, ppm);
    p.setPen(Qt::NoPen);
    const QColor vermelho(0xC8, 0x10, 0x2E), amarelo(0xFF, 0xD2, 0x00), claro(0xFF, 0xF7, 0xD6);
    p.fillRect(QRectF(0, 0, larguraPagina, 46), vermelho);
    p.fillRect(QRectF(0, 46, larguraPagina, 5), amarelo);
    p.fillRect(QRectF(0, 51, larguraPagina, 164), claro);
    p.fillRect(QRectF(0, 215, larguraPagina, 1.2), vermelho);
    p.fillRect(QRectF(0, alturaPagina - 6, larguraPagina, 6), vermelho);
    // Two bursts in the heading's corners.
    p.setBrush(amarelo);
    // Each burst has 24 points that alternate between radius 13 and 8 mm, one every 15 degrees
    // (pi/12), which gives 12 tips. The centres sit 16 mm in from each side and 23 mm down,
    // halfway into the 46 mm heading.
    for (const QPointF centro : {QPointF(16, 23), QPointF(larguraPagina - 16, 23)}) {
        QPolygonF estrela;
        for (int i = 0; i < 24; ++i) {
            const double r = i % 2 == 0 ? 13 : 8;
            const double a = i * std::numbers::pi / 12;
            estrela << centro + QPointF(r * std::cos(a), r * std::sin(a));
        }
        p.drawPolygon(estrela);
    }
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(19); // millimetres, under the scale
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(29, 0, larguraPagina - 58, 46), Qt::AlignCenter, QStringLiteral("PROMOÇÃO"));
    p.end();
    return img;
}

// The points that let the text fill that many millimetres at most: digits of the bold face are
// about 0.7 of the size wide, points and commas about 0.4.
double pontosparalargura(const QString &texto, double mm, double maximo)
{
    // Worked example: "12,99" is four digits at 0.72 plus a comma at 0.4, which makes 3.28 em.
    // That is 1.157 mm per point. In the 124 mm price area, 0.92 × 124 / 1.157 gives about 98.6
    // points, which is under the 150 maximum.
    double em = 0;
    for (QChar c : texto)
        em += (c == QLatin1Char(',') || c == QLatin1Char('.')) ? 0.4 : 0.72;
    // An empty text has no width, so it gets the maximum.
    if (em <= 0)
        return maximo;
    return std::min(maximo, 0.92 * mm / (em * 25.4 / 72));
}

double pontosdadescricao(const QString &texto)
{
    const qsizetype n = texto.size();
    // Longer descriptions step down in size. For example, 20 characters gives 40 points, and 41 or
    // more gives 26.
    return n <= 14 ? 54 : n <= 24 ? 40 : n <= 40 ? 32 : 26;
}

bool ean13(const QString &barra)
{
    // Only a 13-character code that passes validagtin is drawn as bars.
    return barra.size() == 13 && validagtin(barra);
}

} // namespace

Tcartaz cartazdaoferta(const tesorel::store::Tabela *t)
{
    Tcartaz c;
    // With no open table or no current record, the poster is left blank with a zero price.
    if (!t->isActive() || t->recNo() <= 0)
        return c;
    c.descricao = t->text(u"descricao").trimmed();
    c.marca = t->text(u"marca").trimmed();
    c.venda = t->value(u"venda").toDouble();
    c.barra = t->value(u"barra").toString().trimmed();
    c.ref = t->text(u"ref").trimmed();
    return c;
}

QImage fundocartazpadrao()
{
    // Drawn once, on the first call. Later calls return the same image.
    static const QImage fundo = desenhafundo();
    return fundo;
}

QImage fundocartaz(const QString &pasta)
{
    // A file that exists but cannot be decoded also falls back to the drawn background.
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("promocao1.bmp"));
    if (QFile::exists(arquivo)) {
        const QImage img(arquivo);
        if (!img.isNull())
            return img;
    }
    return fundocartazpadrao();
}

Tqrcartaz_a4_retrato::Tqrcartaz_a4_retrato(const Tcartaz &c, const QImage &fundo)
    : Trelatorio(
          QStringLiteral("Cartaz A4 - ") + c.descricao, QString(),
          PageSetup{Paper::A4, Orientation::Portrait, QMarginsF(margem, margem, margem, margem)})
{
    semcabecalho();
    Band &b = faixa(alturaPagina);
    b.picture(QRectF(0, 0, larguraPagina, alturaPagina), fundo, PictureFit::Stretch);

    b.label(QRectF(8, 56, larguraPagina - 16, 52), c.descricao,
            TextStyle::centre(pontosdadescricao(c.descricao)).bold().wrap());
    b.label(QRectF(8, 110, larguraPagina - 16, 16), c.marca, TextStyle::centre(26).bold());

    // The frame is 170 by 80 mm. "R$" takes its left 38 mm, and the price is right-aligned in the
    // remaining 124 mm.
    const QRectF moldura(12, 130, larguraPagina - 24, 80);
    b.box(moldura, 1.2);
    TextStyle rs(48, Qt::AlignLeft | Qt::AlignVCenter);
    b.label(QRectF(moldura.left() + 4, moldura.top(), 38, moldura.height()), QStringLiteral("R$"),
            rs.bold());
    const QString preco = formatavalor(c.venda).trimmed();
    const QRectF areapreco(moldura.left() + 42, moldura.top(), moldura.width() - 46,
                           moldura.height());
    b.label(areapreco, preco,
            TextStyle::right(pontosparalargura(preco, areapreco.width(), 150)).bold());

    b.label(QRectF(12, 222, 92, 7), QStringLiteral("Código de Barras"), TextStyle::left(11).bold());
    if (ean13(c.barra)) {
        BarcodeOptions o;
        o.showText = true;
        // The callback holds its own copy of the code, so it does not refer to the Tcartaz passed
        // in after the constructor returns.
        const QString barra = c.barra;
        b.barcode(
            QRectF(12, 230, 80, 34), Symbology::Ean13, [barra](const Context &) { return barra; },
            o);
    } else {
        b.label(QRectF(12, 230, 92, 12), c.barra, TextStyle::left(18).bold());
    }
    b.label(QRectF(112, 222, larguraPagina - 124, 7), QStringLiteral("Referência"),
            TextStyle::left(11).bold());
    b.label(QRectF(112, 230, larguraPagina - 124, 14), c.ref, TextStyle::left(24).bold());
}
