/*
 * Helpers for the text envelopes exchanged with the suite: finding a tag's value, building and
 * recognising envelopes, escaping text for XML and reading it back, and decoding received bytes.
 * Tags are found by plain text search, not by parsing XML.
 */
#include "suite/uenvelope.h"

#include "platform/text/cp1252.h"

#include <QList>
#include <QStringDecoder>

QString valortag(const QString &tag, const QString &texto)
{
    const QString t = tag.trimmed();
    const QString abre = QLatin1Char('<') + t + QLatin1Char('>');
    // Takes the first opening tag and the first closing tag anywhere in the text. "<a></a>" and a
    // closing tag placed before the opening one both give an empty text, and nested tags of the
    // same name are not paired.
    const qsizetype posicao = texto.indexOf(abre);
    if (posicao < 0)
        return {};
    const qsizetype inicio = posicao + abre.size();
    const qsizetype fim = texto.indexOf(QString(QStringLiteral("</") + t + QLatin1Char('>')));
    if (fim < 0 || fim <= inicio)
        return {};
    return texto.mid(inicio, fim - inicio);
}

QString respostafalha()
{
    return QStringLiteral("<qel><resp><status>FALHA</status></resp></qel>");
}

bool temenvelope(const QString &texto)
{
    // Only checks that the four tags occur somewhere, not their order or nesting.
    return texto.contains(QLatin1String("<qel>")) && texto.contains(QLatin1String("</qel>")) &&
           texto.contains(QLatin1String("<req>")) && texto.contains(QLatin1String("</req>"));
}

bool respostaok(const QString &resposta)
{
    return valortag(QStringLiteral("status"), resposta) == QLatin1String("OK");
}

QString textoxml(const QString &texto)
{
    QString r;
    r.reserve(texto.size() + texto.size() / 8);
    // Works on code points, so a character outside the BMP becomes one reference rather than two
    // surrogates; "é" gives "&#233;". Apart from the three escaped characters, only printable
    // ASCII is copied unchanged.
    for (const char32_t c : texto.toUcs4()) {
        if (c == U'&')
            r += QStringLiteral("&amp;");
        else if (c == U'<')
            r += QStringLiteral("&lt;");
        else if (c == U'>')
            r += QStringLiteral("&gt;");
        else if (c < 0x20 || c >= 0x7F)
            r += QStringLiteral("&#") + QString::number(quint32(c)) + QLatin1Char(';');
        else
            r += QChar(char16_t(c));
    }
    return r;
}

namespace {

// The character of one reference ("amp", "#233", "#xE9"); nothing when it is not one.
QString referencia(QStringView nome)
{
    if (nome == u"amp")
        return QStringLiteral("&");
    if (nome == u"lt")
        return QStringLiteral("<");
    if (nome == u"gt")
        return QStringLiteral(">");
    if (nome == u"quot")
        return QStringLiteral("\"");
    if (nome == u"apos")
        return QStringLiteral("'");
    if (nome.size() < 2 || nome.front() != u'#')
        return {};
    bool ok = false;
    const bool hexa = nome.at(1) == u'x' || nome.at(1) == u'X';
    const QStringView digitos = nome.sliced(hexa ? 2 : 1);
    for (QChar d : digitos) {
        const char16_t u = d.unicode();
        const bool decimal = u >= u'0' && u <= u'9';
        if (!(decimal || (hexa && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))))
            return {};
    }
    const uint codigo = digitos.toUInt(&ok, hexa ? 16 : 10);
    // Zero, values past the last code point and surrogates are refused, so such a reference stays
    // as literal text.
    if (!ok || codigo == 0 || codigo > 0x10FFFF || (codigo >= 0xD800 && codigo <= 0xDFFF))
        return {};
    const char32_t c = codigo;
    return QString::fromUcs4(&c, 1);
}

} // namespace

QString textodoxml(const QString &valor)
{
    QString r;
    r.reserve(valor.size());
    qsizetype i = 0;
    while (i < valor.size()) {
        const QChar c = valor.at(i);
        if (c == u'&') {
            const qsizetype fim = valor.indexOf(u';', i + 1);
            // A reference is only looked for when the ';' lies within twelve characters of the
            // '&'. "&amp;" becomes "&", while "&foo;" or a lone "&" is copied unchanged.
            if (fim > i + 1 && fim - i <= 12) {
                const QString ch = referencia(QStringView(valor).sliced(i + 1, fim - i - 1));
                if (!ch.isEmpty()) {
                    r += ch;
                    i = fim + 1;
                    continue;
                }
            }
        }
        r += c;
        ++i;
    }
    return r;
}

QString textorecebido(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8.decode(bytes);
    // Bytes that are not valid UTF-8 are decoded again, in full, as CP1252.
    return utf8.hasError() ? tesorel::text::fromCp1252(bytes) : texto;
}
