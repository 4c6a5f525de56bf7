/*
 * Tests the Pix BR Code helpers. crc16Ccitt gives the checksum ending each payload. parsePix reads
 * a payload into a PixCode, and pixPayload builds one from a PixCode, reporting why it refuses
 * through an optional error string. pixText and pixReference fold free text to ASCII.
 * normalizePixKey and pixKeyError turn a typed key into a key and judge it.
 */
#include "platform/fiscal/pix.h"

#include <gtest/gtest.h>

using namespace tesorel::fiscal;

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// 0x29B1 is the standard check value of CRC-16/CCITT-FALSE over "123456789".
TEST(Pix, CrcCheckValue)
{
    EXPECT_EQ(crc16Ccitt("123456789"), 0x29B1);
}

// The domain notes' vectors: each one read back, and made again byte for byte from what was read.
class Vetor : public ::testing::TestWithParam<const char *> {};

// Rebuilding byte for byte requires the parse to keep the key domain's letter case, the optional
// 01 field and the amount text exactly as read.
TEST_P(Vetor, ReadsAndRebuildsByteForByte)
{
    const QString payload = s(GetParam());
    QString erro;
    const auto c = parsePix(payload, &erro);
    ASSERT_TRUE(c) << erro.toStdString();
    EXPECT_EQ(pixPayload(*c, &erro), payload) << erro.toStdString();
}

// The vectors cover a lower- and an upper-case domain, a URL in field 25 with the 010212
// initiation field, an amount in field 54, a txid in 62/05 and a phone key. Each ends with 6304
// and four hex CRC digits.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Vetor,
    ::testing::Values(
        "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
        "5913Fulano de Tal6008BRASILIA62070503***63041D3D",
        "00020126580014BR.GOV.BCB.PIX0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
        "5911Higor Konig6009Sao Paulo62070503***6304BA66",
        "00020101021226770014BR.GOV.BCB.PIX2555pix.example.com/qr/"
        "93598be0-1bd0-4997-8318-81776a1d8a"
        "995204000053039865802BR5907EMPRESA6009SAO PAULO62070503***6304EEAB",
        "00020126400014br.gov.bcb.pix0118fulano@example.com520400005303986540510."
        "505802BR5913FULANO "
        "DE TAL6009SAO PAULO62130509PEDIDO12363045CC9",
        "00020126360014br.gov.bcb.pix0114+551199999888852040000530398654071234.565802BR5917LOJA "
        "EXEMPLO LTDA6008CURITIBA62070503***6304B1AE"));

// Without a txid the payload carries 62070503***. With centavos left at its default there is no
// field 54, and the next test shows that an explicit 0 is refused instead.
TEST(Pix, BuildsTheManualExampleFromItsFields)
{
    PixCode c;
    c.key = s("123e4567-e12b-12d1-a456-426655440000");
    c.merchantName = s("Fulano de Tal");
    c.merchantCity = s("BRASILIA");
    EXPECT_EQ(pixPayload(c),
              s("00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-42665544000052040000530398"
                "65802BR5913Fulano de Tal6008BRASILIA62070503***63041D3D"));

    PixCode v;
    v.key = s("+5511999998888");
    v.merchantName = s("LOJA EXEMPLO LTDA");
    v.merchantCity = s("CURITIBA");
    // The amount is the cents with a point before the last two digits: 123456 gives "1234.56" (7
    // characters, so "5407"), and 5 gives "0.05" ("5404").
    v.centavos = 123456; // 1234.56, never 1.234,56
    EXPECT_TRUE(pixPayload(v).contains(s("54071234.56")));
    v.centavos = 5; // 0.05
    EXPECT_TRUE(pixPayload(v).contains(s("54040.05")));
}

// The base code must succeed first, so each case below fails for its one change alone. The limits
// shown are: txid at most 25 letters and digits, name at most 25 ASCII characters, city at most
// 15, and the amount at most 13 characters; 100000000000000 cents would be "1000000000000.00", 16
// characters.
TEST(Pix, RefusesWhatBankAppsWouldRefuse)
{
    PixCode ok;
    ok.key = s("fulano@example.com");
    ok.merchantName = s("FULANO");
    ok.merchantCity = s("SAO PAULO");
    ASSERT_FALSE(pixPayload(ok).isEmpty());

    struct Caso {
        const char *porque;
        std::function<void(PixCode &)> muda;
    };
    const std::vector<Caso> casos{
        {"txid of 26", [](PixCode &c) { c.txid = QString(26, QLatin1Char('A')); }},
        {"txid with a dash", [](PixCode &c) { c.txid = s("NF-123"); }},
        {"name of 26", [](PixCode &c) { c.merchantName = QString(26, QLatin1Char('N')); }},
        {"city of 16", [](PixCode &c) { c.merchantCity = QString(16, QLatin1Char('C')); }},
        {"accented name", [](PixCode &c) { c.merchantName = s("JOÃO"); }},
        {"no name", [](PixCode &c) { c.merchantName.clear(); }},
        {"zero amount", [](PixCode &c) { c.centavos = 0; }},
        {"amount over 13 chars", [](PixCode &c) { c.centavos = 100000000000000LL; }},
        {"no key", [](PixCode &c) { c.key.clear(); }},
        {"bad CPF key", [](PixCode &c) { c.key = s("12345678900"); }},
        {"phone without +55", [](PixCode &c) { c.key = s("+1199999888"); }},
        {"not a key", [](PixCode &c) { c.key = s("loja exemplo"); }},
    };
    // Each case starts from a fresh copy of ok, and a refusal must give both an empty payload and
    // a non-empty message.
    for (const Caso &caso : casos) {
        PixCode c = ok;
        caso.muda(c);
        QString erro;
        EXPECT_TRUE(pixPayload(c, &erro).isEmpty()) << caso.porque;
        EXPECT_FALSE(erro.isEmpty()) << caso.porque;
    }
}

// These are ways to break a payload: a CRC in lower-case hex, a changed name of the same length so
// only the CRC disagrees, a name length off by one under a CRC that is correct for it, an empty
// string, and a bare CRC field.
TEST(Pix, ReadingRefusesABrokenPayload)
{
    const QString bom = s("00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204"
                          "000053039865802BR5913Fulano de Tal6008BRASILIA62070503***63041D3D");
    ASSERT_TRUE(parsePix(bom));
    QString lower = bom;
    lower.replace(s("1D3D"), s("1d3d"));
    QString trocado = bom;
    trocado.replace(s("Fulano"), s("Fulana")); // same lengths, other CRC
    QString tamanho = bom;
    tamanho.replace(s("5913Fulano"), s("5914Fulano"));
    tamanho.chop(4);
    // chop(4) removes only the old hex digits, so the CRC is taken over everything up to and
    // including "6304". It is written as four upper-case hex digits, padded with zeros.
    tamanho += QString::number(crc16Ccitt(tamanho.toUtf8()), 16).toUpper().rightJustified(4, u'0');
    for (const QString &p : {lower, trocado, tamanho, QString(), s("6304ABCD")}) {
        QString erro;
        EXPECT_FALSE(parsePix(p, &erro)) << p.toStdString();
        EXPECT_FALSE(erro.isEmpty());
    }
}

// pixText trims, collapses inner runs of blanks and tabs into one, folds accents (ç→c, ã→a, Ñ→N),
// drops symbols such as ™, and then cuts. A blank left at the cut is removed: the first 15
// characters "Ribeirao Preto " become "Ribeirao Preto". pixReference keeps only letters and
// digits, which may leave nothing, and caps the result at 25.
TEST(Pix, TextIsFoldedToAsciiAndCut)
{
    EXPECT_EQ(pixText(s("  Padaria  São João\tda Praça Ltda. & Cia"), 25),
              s("Padaria Sao Joao da Praca"));
    EXPECT_EQ(pixText(s("Ribeirão Preto SP"), 15), s("Ribeirao Preto")); // cut, no trailing blank
    EXPECT_EQ(pixText(s("Açaí™ Ñandú"), 25), s("Acai Nandu"));
    EXPECT_EQ(pixReference(s("NF-001.234/Ç")), s("NF001234C"));
    EXPECT_EQ(pixReference(s("--")), QString());
    EXPECT_EQ(pixReference(QString(30, QLatin1Char('7'))).size(), 25);
}

// Normalising strips masks from CPF and CNPJ, keeps '+' and the digits of a phone, and trims and
// lower-cases an e-mail. A random key keeps the case it was typed in. A key with a bad check digit
// still normalises and is refused only by pixKeyError.
TEST(Pix, KeysAsTypedBecomeKeys)
{
    struct Caso {
        const char *digitado, *chave;
        bool valida;
    };
    for (const Caso &c : std::vector<Caso>{
             {"529.982.247-25", "52998224725", true},
             {"11.222.333/0001-81", "11222333000181", true},
             {"+55 (11) 99999-8888", "+5511999998888", true},
             {" Fulano@Example.COM ", "fulano@example.com", true},
             {"123E4567-E12B-12D1-A456-426655440000", "123E4567-E12B-12D1-A456-426655440000", true},
             {"529.982.247-26", "52998224726", false},
             {"fulano@", "fulano@", false},
             {"11999998888", "11999998888", false}, // a phone needs +55: this is no CPF either
         }) {
        const QString k = normalizePixKey(s(c.digitado));
        EXPECT_EQ(k, s(c.chave)) << c.digitado;
        EXPECT_EQ(pixKeyError(k).isEmpty(), c.valida) << c.digitado << pixKeyError(k).toStdString();
    }
}

} // namespace
