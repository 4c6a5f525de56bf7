#pragma once

// Bar codes drawn as vectors (libzint encodes them): Code 39 for the payment booklets, EAN-13 for
// the 13-digit identifiers and the price posters, Code 128 for the electronic invoice's access key,
// QR Code for the Pix payment codes, Interleaved 2 of 5 for the bank collection slips.
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace tesorel::report {

enum class Symbology {
    Code39,  // 0-9, A-Z, space and - . $ / + %
    Ean13,   // exactly 13 digits, the last one the right check digit
    Code128, // printable ASCII; digits only are packed two a symbol (the 44-digit access key)
    QrCode,  // printable ASCII, error correction M, with its quiet zone of four modules
    Itf,     // Interleaved 2 of 5, an even number of digits, no check digit (the bank slips')
};

struct BarcodeOptions {
    bool showText = false;        // the human-readable text under the bars
    bool code39CheckChar = false; // the optional mod-43 character; shop booklets go without
    bool optional = false;        // in a report, a row without data has no code (else an error)
};

class Barcode {
public:
    // Encodes the data; on refusal the bar code is invalid and error() says why. Never throws.
    static Barcode encode(Symbology symbology, const QString &data,
                          const BarcodeOptions &options = {});

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // The encoded text as a reader returns it (with a Code 39 check character when asked).
    QString text() const { return m_text; }
    // Bars and text in the symbol's own units (one unit: the narrowest bar).
    QSizeF size() const { return m_size; }
    const QList<QRectF> &bars() const { return m_bars; }

    // Draws the symbol across the rectangle's width, bars as tall as the height allows, in the
    // painter's current pen colour. A QR code keeps its modules square: as large as fits, centred.
    void paint(QPainter &painter, const QRectF &rect) const;

private:
    bool m_square = false;
    struct Text {
        QPointF baseline;
        double size = 0;
        int align = 0; // 0 centre, 1 left, 2 right
        QString text;
    };
    QString m_error;
    QString m_text;
    QSizeF m_size;
    QList<QRectF> m_bars;
    QList<Text> m_texts;
};

QString symbologyName(Symbology symbology);

} // namespace tesorel::report
