#include "platform/fiscal/documents.h"

#include <span>

namespace tesorel::fiscal {

namespace {

// Only ASCII digits count: QChar::isDigit would also take Arabic-Indic and other Unicode digits.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
bool isAsciiUpper(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

bool allAsciiDigits(QStringView s)
{
    for (QChar c : s)
        if (!isAsciiDigit(c))
            return false;
    return true;
}

// Every character equal to the first: such numbers pass the arithmetic but are never issued.
bool isRepeated(QStringView s)
{
    for (QChar c : s)
        if (c != s.front())
            return false;
    return true;
}

// The CNPJ rule values a character as its code minus 48; for digits that is the digit itself.
int charValue(QChar c)
{
    return c.unicode() - u'0';
}

int mod11Digit(QStringView s, std::span<const int> weights)
{
    int sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i)
        sum += charValue(s[static_cast<qsizetype>(i)]) * weights[i];
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

bool isMaskChar(QChar c)
{
    return c == u'.' || c == u'/' || c == u'-' || c.isSpace();
}

// Lays the characters of s over a mask where '9' takes the next character and anything else is
// copied.
QString applyMask(QStringView s, QStringView mask)
{
    QString out;
    out.reserve(mask.size());
    qsizetype next = 0;
    for (QChar m : mask)
        out.append(m == u'9' ? s[next++] : m);
    return out;
}

} // namespace

namespace {

constexpr int pesosCpf1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
constexpr int pesosCpf2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
constexpr int pesosCnpj1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
constexpr int pesosCnpj2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};

QString withCheckDigits(QStringView s, std::span<const int> w1, std::span<const int> w2)
{
    QString r = s.toString() + QString::number(mod11Digit(s, w1));
    return r + QString::number(mod11Digit(r, w2));
}

} // namespace

QString completeCpf(QStringView nine)
{
    return withCheckDigits(nine, pesosCpf1, pesosCpf2);
}

QString completeCnpj(QStringView twelve)
{
    return withCheckDigits(twelve, pesosCnpj1, pesosCnpj2);
}

bool isValidCpf(QStringView digits)
{
    if (digits.size() != 11 || !allAsciiDigits(digits) || isRepeated(digits))
        return false;
    return completeCpf(digits.first(9)) == digits;
}

bool isValidCnpj(QStringView cnpj)
{
    if (cnpj.size() != 14 || isRepeated(cnpj))
        return false;
    for (qsizetype i = 0; i < 12; ++i)
        if (!isAsciiDigit(cnpj[i]) && !isAsciiUpper(cnpj[i]))
            return false;
    // The check digits stay numeric even in the alphanumeric form.
    if (!isAsciiDigit(cnpj[12]) || !isAsciiDigit(cnpj[13]))
        return false;
    return completeCnpj(cnpj.first(12)) == cnpj;
}

QString normalizeCnpj(QStringView text)
{
    QString out;
    out.reserve(14);
    for (QChar c : text) {
        if (isMaskChar(c))
            continue;
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
        if (!isAsciiDigit(c) && !isAsciiUpper(c))
            return {};
        out.append(c);
    }
    return out.size() == 14 ? out : QString();
}

QString formatCnpj(QStringView cnpj)
{
    if (cnpj.size() != 14)
        return cnpj.toString();
    return applyMask(cnpj, u"99.999.999/9999-99");
}

QString formatCpf(QStringView digits)
{
    if (digits.size() != 11)
        return digits.toString();
    return applyMask(digits, u"999.999.999-99");
}

bool isValidCep(QStringView text)
{
    int count = 0;
    for (QChar c : text) {
        if (c == u'-' || c == u'.')
            continue;
        if (!isAsciiDigit(c))
            return false;
        ++count;
    }
    return count == 8;
}

bool isValidGtin(QStringView digits)
{
    const qsizetype n = digits.size();
    if (n != 8 && n != 12 && n != 13 && n != 14)
        return false;
    const int check = gtinCheckDigit(digits.first(n - 1));
    return check >= 0 && isAsciiDigit(digits.back()) && check == charValue(digits.back());
}

int gtinCheckDigit(QStringView digitsWithoutCheck)
{
    if (digitsWithoutCheck.isEmpty() || !allAsciiDigits(digitsWithoutCheck))
        return -1;
    // Counted from the right: the digit next to the check digit weighs 3, the one before it 1, ...
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digitsWithoutCheck.size() - 1; i >= 0; --i) {
        sum += charValue(digitsWithoutCheck[i]) * weight;
        weight = 4 - weight;
    }
    return (10 - sum % 10) % 10;
}

} // namespace tesorel::fiscal
