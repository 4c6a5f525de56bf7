#include "platform/fiscal/documents.h"

#include <gtest/gtest.h>

using namespace tesorel::fiscal;

namespace {

// The same number with its last digit replaced by (digit + 1) mod 10.
QString bumpLast(const QString &s)
{
    QString out = s;
    const int last = out.back().unicode() - u'0';
    out.back() = QChar(u'0' + (last + 1) % 10);
    return out;
}

TEST(Cpf, ValidNumbersAndTheirLastDigitChanged)
{
    // Each one with a distinct branch: classic example, D1 = 0, D2 = 0, mostly zeros.
    for (const char16_t *cpf :
         {u"11144477735", u"52998224725", u"00000000191", u"12345678909", u"93541134780"}) {
        const QString s = QString::fromUtf16(cpf);
        SCOPED_TRACE(s.toStdString());
        EXPECT_TRUE(isValidCpf(s));
        EXPECT_FALSE(isValidCpf(bumpLast(s)));
    }
}

TEST(Cpf, RefusesWrongFirstDigitRepeatsLengthAndCharacters)
{
    for (const char16_t *cpf : {
             u"11144477743",    // first check digit wrong, second one right for it
             u"11111111111",    // arithmetically valid, never issued
             u"00000000000",    //
             u"1114447773",     // 10 digits
             u"111444777350",   // 12 digits
             u"111.444.777-35", // masks are not taken here
             u"1114447773A",    //
             u"",               //
         }) {
        SCOPED_TRACE(QString::fromUtf16(cpf).toStdString());
        EXPECT_FALSE(isValidCpf(QString::fromUtf16(cpf)));
    }
}

TEST(Cpf, Format)
{
    EXPECT_EQ(formatCpf(u"11144477735"), QStringLiteral("111.444.777-35"));
    EXPECT_EQ(formatCpf(u"1114447773"), QStringLiteral("1114447773"));
}

TEST(Cnpj, ValidNumericAndAlphanumericAndTheirLastDigitChanged)
{
    for (const char16_t *cnpj : {
             u"11222333000181", //
             u"11444777000161", //
             u"00000000000191", //
             u"12ABC34501DE35", // the Receita's own alphanumeric example
             u"ABCDEFGHIJKL80", // letters only
         }) {
        const QString s = QString::fromUtf16(cnpj);
        SCOPED_TRACE(s.toStdString());
        EXPECT_TRUE(isValidCnpj(s));
        EXPECT_FALSE(isValidCnpj(bumpLast(s)));
    }
}

TEST(Cnpj, Refuses)
{
    for (const char16_t *cnpj : {
             u"11222333000190",     // first check digit wrong, second one right for it
             u"12abc34501de35",     // lower case: callers normalise first
             u"12ABC34501DE3A",     // check digits are always numeric
             u"00000000000000",     // repeated
             u"11111111111111",     //
             u"1122233300018",      // 13
             u"112223330001811",    // 15
             u"11.222.333/0001-81", // masks are not taken here
             u"12ÁBC34501DE35",     // only ASCII letters
             u"",                   //
         }) {
        SCOPED_TRACE(QString::fromUtf16(cnpj).toStdString());
        EXPECT_FALSE(isValidCnpj(QString::fromUtf16(cnpj)));
    }
}

TEST(Cnpj, Normalize)
{
    EXPECT_EQ(normalizeCnpj(u"12.abc.345/01de-35"), QStringLiteral("12ABC34501DE35"));
    EXPECT_EQ(normalizeCnpj(u" 11.222.333/0001-81 "), QStringLiteral("11222333000181"));
    EXPECT_TRUE(isValidCnpj(normalizeCnpj(u"12.abc.345/01de-35")));
    EXPECT_EQ(normalizeCnpj(u"12ABC*34501DE35"), QString()); // a stray symbol
    EXPECT_EQ(normalizeCnpj(u"12ÁBC34501DE35"), QString());
    EXPECT_EQ(normalizeCnpj(u"11.222.333/0001-8"), QString());
    EXPECT_EQ(normalizeCnpj(u"11.222.333/0001-811"), QString());
}

TEST(Cnpj, Format)
{
    EXPECT_EQ(formatCnpj(u"11222333000181"), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(formatCnpj(u"12ABC34501DE35"), QStringLiteral("12.ABC.345/01DE-35"));
    EXPECT_EQ(formatCnpj(u"1122233300018"), QStringLiteral("1122233300018"));
}

TEST(Cep, Validation)
{
    for (const char16_t *cep :
         {u"01310-100", u"01310100", u"20040-020", u"70040-010", u"69900-000", u"01.310-100"}) {
        SCOPED_TRACE(QString::fromUtf16(cep).toStdString());
        EXPECT_TRUE(isValidCep(QString::fromUtf16(cep)));
    }
    for (const char16_t *cep : {u"1310-100", u"01310-1000", u"0131A100", u"", u"--------"}) {
        SCOPED_TRACE(QString::fromUtf16(cep).toStdString());
        EXPECT_FALSE(isValidCep(QString::fromUtf16(cep)));
    }
}

TEST(Gtin, CheckDigitAndValidationForEveryLength)
{
    struct Case {
        const char16_t *withoutCheck;
        int check;
    };
    const Case cases[] = {
        {u"629104150021", 3},  // GS1's own example
        {u"9638507", 4},       // GTIN-8
        {u"03600029145", 2},   // UPC-A
        {u"789100031550", 7},  // EAN-13, Brazilian prefix
        {u"400638133393", 1},  //
        {u"1001234567890", 2}, // GTIN-14
        {u"0000000", 0},       // sum 0
    };
    for (const Case &c : cases) {
        const QString body = QString::fromUtf16(c.withoutCheck);
        const QString full = body + QChar(u'0' + c.check);
        SCOPED_TRACE(full.toStdString());
        EXPECT_EQ(gtinCheckDigit(body), c.check);
        EXPECT_TRUE(isValidGtin(full));
        EXPECT_FALSE(isValidGtin(bumpLast(full)));
    }
}

TEST(Gtin, Refuses)
{
    // All zeros pass the arithmetic, so only the length can refuse them.
    for (int length : {7, 9, 10, 11, 15}) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(isValidGtin(QString(length, u'0')));
    }
    EXPECT_FALSE(isValidGtin(u"629104150021A"));
    EXPECT_FALSE(isValidGtin(u"62910415002A3"));
    EXPECT_FALSE(isValidGtin(u""));
    EXPECT_EQ(gtinCheckDigit(u"12a"), -1);
    EXPECT_EQ(gtinCheckDigit(u""), -1);
}

} // namespace
