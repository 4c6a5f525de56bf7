/*
 * Builds and reads the Pix copy-and-paste code: a chain of fields, each a two-digit id, a
 * two-digit length and the value, where fields 26 and 62 hold chains of the same form. pixPayload
 * checks a PixCode, writes its fields in ascending id order, and closes with field 63, the CRC-16
 * of everything before it including "6304". parsePix goes the other way: it checks the CRC, splits
 * the chain, insists on ascending ids, the real and Brazil, and fills a PixCode. The key helpers
 * check and normalize what a user types as a Pix key.
 */
#include "platform/fiscal/pix.h"

#include "platform/fiscal/documents.h"

#include <QRegularExpression>

namespace tesorel::fiscal {

namespace {

const QString kGuiPix = QStringLiteral("br.gov.bcb.pix");

// Codes 32 to 126 only, so each character is one byte in UTF-8 and the length written in a field
// is also its byte count under the CRC.
bool printableAscii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    return true;
}

// ASCII digits only; an empty string passes.
bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// ASCII letters and digits only; an empty string passes, so an empty txid is allowed.
bool alphanumeric(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    return true;
}

// field("53", "986") gives "5303986". The length has two digits, so the value must stay within 99
// characters; each value pixPayload passes is held to that by its checks.
QString field(const char *id, const QString &value)
{
    return QString::fromLatin1(id) +
           QStringLiteral("%1").arg(value.size(), 2, 10, QLatin1Char('0')) + value;
}

// centavos must be positive, as pixPayload sees to: 1050 gives "10.50", 7 gives "0.07".
QString amountText(qint64 centavos)
{
    return QStringLiteral("%1.%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

// Four upper-case hex digits, zero-padded: a CRC of 0xA3F is written "0A3F".
QString crcText(const QString &upToCrcId)
{
    return QStringLiteral("%1")
        .arg(crc16Ccitt(upToCrcId.toUtf8()), 4, 16, QLatin1Char('0'))
        .toUpper();
}

// "1234.56", "10.5", "7": at most two decimals; -1 when it is no amount.
qint64 parseAmount(const QString &s)
{
    // At most ten integer digits, so the amount always fits in qint64; "10.5" pads its cents to
    // "50" and gives 1050, "7" gives 700.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,10})(?:\\.(\\d{1,2}))?$"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return -1;
    QString cents = m.captured(2);
    while (cents.size() < 2)
        cents += QLatin1Char('0');
    return m.captured(1).toLongLong() * 100 + cents.toLongLong();
}

// The fields of one TLV level in order; false when the lengths do not add up.
bool splitTlv(const QString &s, QList<std::pair<QString, QString>> &out)
{
    // Each step needs four header characters, then the n characters the length names. A chain that
    // stops short, or has a non-digit id or length, is refused; an empty string yields no fields
    // and true.
    qsizetype i = 0;
    while (i < s.size()) {
        if (i + 4 > s.size())
            return false;
        const QString id = s.mid(i, 2);
        const QString len = s.mid(i + 2, 2);
        if (!allDigits(id) || !allDigits(len))
            return false;
        const int n = len.toInt();
        if (i + 4 + n > s.size())
            return false;
        out.append({id, s.mid(i + 4, n)});
        i += 4 + n;
    }
    return true;
}

std::optional<PixCode> refuse(QString *error, const QString &why)
{
    if (error)
        *error = QStringLiteral("Código Pix inválido: ") + why;
    return std::nullopt;
}

} // namespace

// CRC-16 with polynomial 0x1021, start value 0xFFFF, bits taken from the most significant one and
// no final xor; each byte goes into the high half and eight shifts follow.
quint16 crc16Ccitt(QByteArrayView data)
{
    quint16 crc = 0xFFFF;
    for (char ch : data) {
        crc ^= static_cast<quint16>(static_cast<unsigned char>(ch) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021)
                                 : static_cast<quint16>(crc << 1);
    }
    return crc;
}

// Empty when the key is good, else the reason. The order decides the kind: any '@' makes it an
// e-mail, a leading '+' a phone, then a UUID random key in either case, then eleven digits as a
// CPF and fourteen characters as a CNPJ, letters allowed there.
QString pixKeyError(const QString &key)
{
    if (key.isEmpty())
        return QStringLiteral("a chave Pix está vazia");
    if (!printableAscii(key) || key.contains(QLatin1Char(' ')))
        return QStringLiteral("a chave Pix \"%1\" tem caracteres não permitidos").arg(key);
    if (key.contains(QLatin1Char('@'))) {
        static const QRegularExpression email(QStringLiteral("^[^@]+@[^@.]+(\\.[^@.]+)+$"));
        // 77 characters at most; the pattern wants one '@' and at least one dot after it, with no
        // empty part.
        if (key.size() > 77 || !email.match(key).hasMatch())
            return QStringLiteral("a chave Pix \"%1\" não é um e-mail válido").arg(key);
        return {};
    }
    if (key.startsWith(QLatin1Char('+'))) {
        // +55 then 10 or 11 digits: area code and number.
        static const QRegularExpression fone(QStringLiteral("^\\+55\\d{10,11}$"));
        if (!fone.match(key).hasMatch())
            return QStringLiteral("a chave Pix \"%1\" não é um telefone +55 com DDD").arg(key);
        return {};
    }
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"),
        QRegularExpression::CaseInsensitiveOption);
    if (uuid.match(key).hasMatch())
        return {};
    if (key.size() == 11 && allDigits(key))
        return isValidCpf(key) ? QString()
                               : QStringLiteral("a chave Pix \"%1\" não é um CPF válido").arg(key);
    if (key.size() == 14)
        return isValidCnpj(key)
                   ? QString()
                   : QStringLiteral("a chave Pix \"%1\" não é um CNPJ válido").arg(key);
    return QStringLiteral("a chave Pix \"%1\" não é e-mail, telefone (+55…), CPF, CNPJ nem chave "
                          "aleatória")
        .arg(key);
}

// Takes typed text to the form pixKeyError accepts: a masked CPF like "123.456.789-09" becomes
// "12345678909". Only '.', '/' or a blank mark a mask, so a UUID, which has hyphens alone, comes
// back unchanged. So does text that leaves neither 11 digits nor 14 characters once unmasked.
QString normalizePixKey(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.contains(QLatin1Char('@')))
        return t.toLower();
    if (t.startsWith(QLatin1Char('+'))) {
        QString r = t;
        r.remove(QRegularExpression(QStringLiteral("[\\s().-]")));
        return r;
    }
    static const QRegularExpression mascara(QStringLiteral("^[0-9A-Za-z./\\s-]+$"));
    if (mascara.match(t).hasMatch() && t.contains(QRegularExpression(QStringLiteral("[./\\s]")))) {
        QString r = t;
        r.remove(QRegularExpression(QStringLiteral("[./\\s-]")));
        if ((r.size() == 11 && allDigits(r)) || r.size() == 14)
            return r.toUpper();
    }
    return t;
}

// NFD splits an accented letter into its base and a combining mark, and the mark, above 126, is
// dropped: "São Paulo" becomes "Sao Paulo". Blanks become single spaces, and the cut to max is
// trimmed again since it may end on a space.
QString pixText(const QString &text, int max)
{
    QString r;
    for (QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.isSpace())
            r += QLatin1Char(' ');
        else if (c.unicode() >= 32 && c.unicode() <= 126)
            r += c;
    }
    return r.simplified().left(max).trimmed();
}

// Only ASCII letters and digits, cut to 25, which is what pixPayload accepts as txid; accents go
// as in pixText.
QString pixReference(const QString &text)
{
    QString r;
    for (QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.unicode() < 128 && c.isLetterOrNumber())
            r += c;
    return r.left(25);
}

// Empty, with the reason, when anything in c cannot go; every check comes before any text is
// built.
QString pixPayload(const PixCode &c, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = QStringLiteral("Não é possível gerar o código Pix: ") + why;
        return QString();
    };
    // A code may name the account by key, by url or by both.
    if (c.key.isEmpty() && c.url.isEmpty())
        return fail(QStringLiteral("falta a chave Pix"));
    if (!c.key.isEmpty()) {
        const QString e = pixKeyError(c.key);
        if (!e.isEmpty())
            return fail(e);
    }
    if (c.gui.isEmpty() || !printableAscii(c.gui) || !printableAscii(c.description) ||
        !printableAscii(c.url))
        return fail(QStringLiteral("texto com caracteres não permitidos"));
    if (!c.initiation.isEmpty() && c.initiation != QLatin1String("11") &&
        c.initiation != QLatin1String("12"))
        return fail(QStringLiteral("forma de iniciação \"%1\" desconhecida").arg(c.initiation));
    if (c.category.size() != 4 || !allDigits(c.category))
        return fail(QStringLiteral("categoria \"%1\" não tem 4 dígitos").arg(c.category));
    if (c.centavos && *c.centavos <= 0)
        return fail(QStringLiteral("o valor deve ser positivo"));
    // Thirteen characters of amount text, that is, ten integer digits, the dot and two decimals,
    // which is also the most parseAmount reads back.
    if (c.centavos && amountText(*c.centavos).size() > 13)
        return fail(QStringLiteral("valor grande demais"));
    if (c.merchantName.isEmpty() || c.merchantName.size() > 25 || !printableAscii(c.merchantName))
        return fail(QStringLiteral("o nome do recebedor deve ter de 1 a 25 letras sem acento"));
    if (c.merchantCity.isEmpty() || c.merchantCity.size() > 15 || !printableAscii(c.merchantCity))
        return fail(QStringLiteral("a cidade do recebedor deve ter de 1 a 15 letras sem acento"));
    if (!c.postalCode.isEmpty() && (c.postalCode.size() != 8 || !allDigits(c.postalCode)))
        return fail(QStringLiteral("o CEP deve ter 8 dígitos"));
    if (c.txid.size() > 25 || !alphanumeric(c.txid))
        return fail(
            QStringLiteral("a referência \"%1\" deve ter até 25 letras e dígitos").arg(c.txid));

    // Field 26 is built whole first, because its own length, if over 99, could not be written in
    // the outer field's two digits.
    QString conta = field("00", c.gui);
    if (!c.key.isEmpty())
        conta += field("01", c.key);
    if (!c.description.isEmpty())
        conta += field("02", c.description);
    if (!c.url.isEmpty())
        conta += field("25", c.url);
    if (conta.size() > 99)
        return fail(QStringLiteral("chave e descrição longas demais"));

    // Fields go in ascending id order, which parsePix requires; a txid of "***" stands for no
    // reference.
    QString p = field("00", QStringLiteral("01"));
    if (!c.initiation.isEmpty())
        p += field("01", c.initiation);
    p += field("26", conta) + field("52", c.category) + field("53", QStringLiteral("986"));
    if (c.centavos)
        p += field("54", amountText(*c.centavos));
    p += field("58", QStringLiteral("BR")) + field("59", c.merchantName) +
         field("60", c.merchantCity);
    if (!c.postalCode.isEmpty())
        p += field("61", c.postalCode);
    p += field("62", field("05", c.txid.isEmpty() ? QStringLiteral("***") : c.txid));
    // The CRC field's id and length are part of the text the CRC covers, so they go on before it
    // is computed.
    p += QStringLiteral("6304");
    return p + crcText(p);
}

std::optional<PixCode> parsePix(const QString &payload, QString *error)
{
    // Upper-case hex only; lower-case CRC digits are refused here.
    static const QRegularExpression fim(QStringLiteral("6304[0-9A-F]{4}$"));
    if (!fim.match(payload).hasMatch())
        return refuse(error,
                      QStringLiteral("não termina pelo CRC (6304 e 4 dígitos hexadecimais)"));
    const QString corpo = payload.left(payload.size() - 4);
    // corpo still ends in "6304", as the text did when pixPayload computed the CRC.
    if (crcText(corpo) != payload.right(4))
        return refuse(error, QStringLiteral("CRC errado"));

    QList<std::pair<QString, QString>> campos;
    // Those four characters are taken off before splitting, since field 63 has no value left in
    // corpo.
    if (!splitTlv(corpo.left(corpo.size() - 4), campos))
        return refuse(error, QStringLiteral("tamanhos de campo não conferem"));
    if (campos.isEmpty() || campos.first() != std::pair{QStringLiteral("00"), QStringLiteral("01")})
        return refuse(error, QStringLiteral("não começa pelo campo 00 = 01"));

    PixCode c;
    // Cleared so that only a field 52 sets the category.
    c.category.clear();
    bool conta = false;
    QString anterior;
    for (const auto &[id, valor] : campos) {
        // Two-digit strings compare as their numbers; the empty start lets the first field pass,
        // and an equal id, a field given twice, is refused as well.
        if (id <= anterior)
            return refuse(error, QStringLiteral("campo %1 fora de ordem").arg(id));
        anterior = id;
        // Ids not named below are read past.
        if (id == QLatin1String("01")) {
            c.initiation = valor;
        } else if (id == QLatin1String("26")) {
            QList<std::pair<QString, QString>> sub;
            if (!splitTlv(valor, sub))
                return refuse(error, QStringLiteral("tamanhos do campo 26 não conferem"));
            for (const auto &[sid, sval] : sub) {
                if (sid == QLatin1String("00"))
                    c.gui = sval;
                else if (sid == QLatin1String("01"))
                    c.key = sval;
                else if (sid == QLatin1String("02"))
                    c.description = sval;
                else if (sid == QLatin1String("25"))
                    c.url = sval;
            }
            // Only the GUI, compared without case, makes the account a Pix one; the key is taken
            // as written, without pixKeyError.
            conta = c.gui.compare(kGuiPix, Qt::CaseInsensitive) == 0;
        } else if (id == QLatin1String("52")) {
            c.category = valor;
        } else if (id == QLatin1String("53")) {
            if (valor != QLatin1String("986"))
                return refuse(error, QStringLiteral("moeda %1 não é o real").arg(valor));
        } else if (id == QLatin1String("54")) {
            const qint64 v = parseAmount(valor);
            if (v < 0)
                return refuse(error, QStringLiteral("valor \"%1\" mal escrito").arg(valor));
            c.centavos = v;
        } else if (id == QLatin1String("58")) {
            if (valor != QLatin1String("BR"))
                return refuse(error, QStringLiteral("país %1 não é o Brasil").arg(valor));
        } else if (id == QLatin1String("59")) {
            c.merchantName = valor;
        } else if (id == QLatin1String("60")) {
            c.merchantCity = valor;
        } else if (id == QLatin1String("61")) {
            c.postalCode = valor;
        } else if (id == QLatin1String("62")) {
            QList<std::pair<QString, QString>> sub;
            if (!splitTlv(valor, sub))
                return refuse(error, QStringLiteral("tamanhos do campo 62 não conferem"));
            for (const auto &[sid, sval] : sub)
                if (sid == QLatin1String("05"))
                    c.txid = sval == QLatin1String("***") ? QString() : sval;
        }
    }
    // A payload with a right CRC but no Pix account in field 26 is still refused.
    if (!conta)
        return refuse(error, QStringLiteral("falta a conta Pix (campo 26, br.gov.bcb.pix)"));
    return c;
}

} // namespace tesorel::fiscal
