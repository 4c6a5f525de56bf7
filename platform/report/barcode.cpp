/*
 * Validates bar code data for each symbology, encodes it with zint into vector rectangles and text
 * positions in symbol units, and paints them on a QPainter scaled into a target rectangle. encode
 * runs check first, so zint only sees data it will print unchanged, then copies zint's vector
 * output into the Barcode and frees the zint symbol. paint reads only those copies, and a QR code
 * takes its own square path.
 */
#include "platform/report/barcode.h"

#include "platform/fiscal/documents.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <memory>
#include <zint.h>

namespace tesorel::report {

namespace {

// The message names the symbology, the reason and the data exactly as given.
QString refusal(Symbology s, const QString &why, const QString &data)
{
    return QStringLiteral("Código de barras %1 inválido (%2): \"%3\"")
        .arg(symbologyName(s), why, data);
}

// The reasons zint would give, but in the user's words and before zint sees the data: zint pads
// short EAN data, computes a missing check digit and upper-cases Code 39, and every one of those
// would print a code other than the one asked for.
QString check(Symbology s, const QString &data)
{
    // Empty data is refused for every symbology; BarcodeElement skips an empty optional code
    // before it gets here.
    if (data.isEmpty())
        return refusal(s, QStringLiteral("sem dados"), data);
    switch (s) {
    case Symbology::Code39: {
        static const QString allowed =
            QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ -.$/+%");
        // Lowercase letters fail this test, so they are refused instead of being upper-cased.
        for (QChar c : data)
            if (!allowed.contains(c))
                return refusal(s, QStringLiteral("caractere \"%1\" não permitido").arg(c), data);
        return {};
    }
    case Symbology::Ean13: {
        if (data.size() != 13)
            return refusal(s, QStringLiteral("são 13 dígitos"), data);
        for (QChar c : data)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return refusal(s, QStringLiteral("só dígitos"), data);
        // The 13th digit must equal the GTIN check digit of the first twelve; a 12-digit code is
        // never completed, the length test has already refused it.
        if (data.at(12).unicode() - u'0' != fiscal::gtinCheckDigit(QStringView(data).first(12)))
            return refusal(s, QStringLiteral("dígito verificador errado"), data);
        return {};
    }
    case Symbology::Itf:
        // Interleaving pairs digits, so only an even count passes; no check digit is added.
        if (data.size() % 2 != 0)
            return refusal(s, QStringLiteral("número par de dígitos"), data);
        for (QChar c : data)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return refusal(s, QStringLiteral("só dígitos"), data);
        return {};
    case Symbology::Code128:
    case Symbology::QrCode:
        // Only printable ASCII (32 to 126) passes, which is what lets encode turn the text into
        // Latin-1 bytes unchanged.
        for (QChar c : data)
            if (c.unicode() < 32 || c.unicode() > 126)
                return refusal(s, QStringLiteral("caractere \"%1\" não permitido").arg(c), data);
        return {};
    }
    return {};
}

int zintSymbology(Symbology s)
{
    switch (s) {
    case Symbology::Code39:
        return BARCODE_CODE39;
    case Symbology::Ean13:
        return BARCODE_EANX;
    case Symbology::Code128:
        return BARCODE_CODE128;
    case Symbology::QrCode:
        return BARCODE_QRCODE;
    case Symbology::Itf:
        return BARCODE_C25INTER;
    }
    // Fallback for a value outside the enumeration.
    return BARCODE_CODE128;
}

} // namespace

QString symbologyName(Symbology symbology)
{
    switch (symbology) {
    case Symbology::Code39:
        return QStringLiteral("Code 39");
    case Symbology::Ean13:
        return QStringLiteral("EAN-13");
    case Symbology::Code128:
        return QStringLiteral("Code 128");
    case Symbology::QrCode:
        return QStringLiteral("QR Code");
    case Symbology::Itf:
        return QStringLiteral("Interleaved 2 of 5");
    }
    return {};
}

Barcode Barcode::encode(Symbology symbology, const QString &data, const BarcodeOptions &options)
{
    Barcode b;
    // Refused data never reaches zint: the Barcode returned holds only the message and stays
    // invalid.
    b.m_error = check(symbology, data);
    if (!b.m_error.isEmpty())
        return b;

    // ZBarcode_Delete frees the symbol on every return, after its bars and texts have been copied
    // out.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> sym(ZBarcode_Create(), ZBarcode_Delete);
    if (!sym) {
        b.m_error = refusal(symbology, QStringLiteral("sem memória"), data);
        return b;
    }
    sym->symbology = zintSymbology(symbology);
    // DATA_MODE hands zint the bytes as they are, with no character-set conversion.
    sym->input_mode = DATA_MODE;
    sym->show_hrt = options.showText ? 1 : 0;
    // option_2 = 1 asks zint for the mod-43 check character, which then also appears in text().
    if (symbology == Symbology::Code39 && options.code39CheckChar)
        sym->option_2 = 1;
    if (symbology == Symbology::QrCode) {
        sym->option_1 = 2; // error correction M, what payment apps print
        // Four modules of blank margin on each side form the quiet zone, and size() includes it.
        sym->whitespace_width = 4;
        sym->whitespace_height = 4;
        b.m_square = true;
    }

    const QByteArray bytes = data.toLatin1(); // checked above: ASCII only
    int rc = ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                             static_cast<int>(bytes.size()));
    // Results below ZINT_ERROR are warnings and still give a symbol; the vector buffer is built
    // only then.
    if (rc < ZINT_ERROR)
        rc = ZBarcode_Buffer_Vector(sym.get(), 0);
    if (rc >= ZINT_ERROR || sym->vector == nullptr) {
        // zint's own message becomes the reason when encoding or vector output fails.
        b.m_error = refusal(symbology, QString::fromUtf8(sym->errtxt), data);
        return b;
    }

    b.m_text = QString::fromUtf8(reinterpret_cast<const char *>(sym->text));
    if (symbology == Symbology::Code39) // zint shows the start and stop characters
        b.m_text.remove(QLatin1Char('*'));
    b.m_size = QSizeF(sym->vector->width, sym->vector->height);
    // Only rectangles with colour -1 are kept as bars, in zint's order.
    for (auto *r = sym->vector->rectangles; r != nullptr; r = r->next)
        if (r->colour == -1) // foreground; other colours are for symbols this program never uses
            b.m_bars << QRectF(r->x, r->y, r->width, r->height);
    // Each text keeps its baseline point, font size and alignment in symbol units, for paint to
    // scale.
    for (auto *s = sym->vector->strings; s != nullptr; s = s->next)
        b.m_texts << Text{QPointF(s->x, s->y), s->fsize, s->halign,
                          QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length)};
    return b;
}

void Barcode::paint(QPainter &painter, const QRectF &rect) const
{
    // An invalid or empty symbol, or an empty target, draws nothing.
    if (!isValid() || m_size.isEmpty() || rect.isEmpty())
        return;
    if (m_square) {
        // One scale for both axes keeps the modules square: the smaller ratio wins and the
        // leftover room is split on both sides. A 30×30 symbol in a 90×180 rectangle gets s = 3
        // and o.y 45 lower. Texts are not drawn on this path.
        const double s = std::min(rect.width() / m_size.width(), rect.height() / m_size.height());
        const QPointF o(rect.x() + (rect.width() - m_size.width() * s) / 2,
                        rect.y() + (rect.height() - m_size.height() * s) / 2);
        const QColor ink = painter.pen().color();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (const QRectF &r : m_bars)
            painter.fillRect(
                QRectF(o.x() + r.x() * s, o.y() + r.y() * s, r.width() * s, r.height() * s), ink);
        painter.restore();
        return;
    }
    // The narrow bar comes from the width, so the text keeps its size relative to the bars; the
    // bars then grow (or shrink, down to a fifth) to fill the height. A rectangle too low for that
    // gets a narrower symbol, centred.
    double s = rect.width() / m_size.width();
    double dx = 0;
    double grow = rect.height() - m_size.height() * s;
    double shortest = m_size.height();
    for (const QRectF &r : m_bars)
        shortest = std::min(shortest, r.height());
    // Example: a 100×50 symbol whose shortest bar is 50. In a 200×40 rectangle s = 2 and grow =
    // −60; 100 − 60 = 40 is not below 100/5 = 20, so the bars shrink to 40. In a 200×10 rectangle
    // grow = −90 and 10 < 20, so s becomes 10/50 = 0.2, dx = (200 − 20)/2 = 90 and grow = 0.
    if (grow < 0 && shortest * s + grow < shortest * s / 5) {
        s = rect.height() / m_size.height();
        dx = (rect.width() - m_size.width() * s) / 2;
        grow = 0;
    }
    const QColor ink = painter.pen().color();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Every bar gets the same `grow`, so bars of different lengths keep their difference.
    for (const QRectF &r : m_bars)
        painter.fillRect(QRectF(rect.x() + dx + r.x() * s, rect.y() + r.y() * s, r.width() * s,
                                r.height() * s + grow),
                         ink);

    for (const Text &t : m_texts) {
        // Laying the text out at sixteen times its size and scaling the painter down by the same
        // factor keeps small font sizes in symbol units from rounding to whole pixels; the drawn
        // size stays t.size × s.
        constexpr double fine = 16; // font pixels per symbol unit, then scaled back down
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(std::max(1, qRound(t.size * fine)));
        const QFontMetricsF fm(font);
        const double w = fm.horizontalAdvance(t.text);
        // Offset from the baseline point: left-aligned text starts at it, right-aligned text ends
        // at it, and centred text straddles it.
        const double x = t.align == 1 ? 0 : t.align == 2 ? -w : -w / 2;
        painter.save();
        // Texts move down by `grow` along with the bars' bottoms, so text under the bars stays
        // under them.
        painter.translate(rect.x() + dx + t.baseline.x() * s, rect.y() + t.baseline.y() * s + grow);
        painter.scale(s / fine, s / fine);
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QPointF(x, 0), t.text);
        painter.restore();
    }
    painter.restore();
}

} // namespace tesorel::report
