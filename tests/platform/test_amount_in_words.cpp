/*
 * Checks that amountInWords spells a signed count of cents as Portuguese words, with the major and
 * minor currency units in singular or plural. The first test walks a table with the default
 * Reais/Centavos words and compares each case. The second test passes its own CurrencyWords and
 * expects those words to appear exactly as given.
 */
#include "platform/fiscal/amount_in_words.h"

#include <gtest/gtest.h>
#include <limits>

using namespace tesorel::fiscal;

namespace {

TEST(AmountInWords, DefaultCurrencyWords)
{
    struct Case {
        qint64 cents;
        // UTF-16 literals keep accented words such as "três" and "milhão" exact when they are
        // turned into QString.
        const char16_t *text;
    };
    // The cents split into whole units and a remainder, for example 123456 is 1234 Reais and 56
    // Centavos. A zero part is left out unless the whole amount is zero. Per the table, "e" comes
    // before a final group below one hundred or a round hundred ("mil e cem", "mil e dezenove")
    // and not otherwise ("mil duzentos e trinta e quatro"). Exact millions and above take "de"
    // before the currency.
    const Case cases[] = {
        {0, u"zero Reais"},
        {1, u"um Centavo"},
        {50, u"cinquenta Centavos"},
        {100, u"um Real"},
        {101, u"um Real e um Centavo"},
        {200, u"dois Reais"},
        {2110, u"vinte e um Reais e dez Centavos"},
        {1416, u"quatorze Reais e dezesseis Centavos"},
        {1719, u"dezessete Reais e dezenove Centavos"},
        {10000, u"cem Reais"},
        {10100, u"cento e um Reais"},
        {10101, u"cento e um Reais e um Centavo"},
        {12345, u"cento e vinte e três Reais e quarenta e cinco Centavos"},
        {20000, u"duzentos Reais"},
        {99999, u"novecentos e noventa e nove Reais e noventa e nove Centavos"},
        {100000, u"mil Reais"},
        {100100, u"mil e um Reais"},
        {110000, u"mil e cem Reais"},
        {101900, u"mil e dezenove Reais"},
        {330000, u"três mil e trezentos Reais"},
        {123456, u"mil duzentos e trinta e quatro Reais e cinquenta e seis Centavos"},
        {194500, u"mil novecentos e quarenta e cinco Reais"},
        {199999, u"mil novecentos e noventa e nove Reais e noventa e nove Centavos"},
        {200005, u"dois mil Reais e cinco Centavos"},
        {2100000, u"vinte e um mil Reais"},
        {1500000, u"quinze mil Reais"},
        {10000000, u"cem mil Reais"},
        {10100000, u"cento e um mil Reais"},
        {99999999,
         u"novecentos e noventa e nove mil novecentos e noventa e nove Reais e noventa e nove "
         u"Centavos"},
        {100000000, u"um milhão de Reais"},
        {100000001, u"um milhão de Reais e um Centavo"},
        {100000100, u"um milhão e um Reais"},
        {100010000, u"um milhão e cem Reais"},
        {100100000, u"um milhão e mil Reais"},
        {125000000, u"um milhão duzentos e cinquenta mil Reais"},
        {200000000, u"dois milhões de Reais"},
        {342683243,
         u"três milhões quatrocentos e vinte e seis mil oitocentos e trinta e dois Reais e "
         u"quarenta e três Centavos"},
        {100000000000, u"um bilhão de Reais"},
        {250000000000, u"dois bilhões e quinhentos milhões de Reais"},
        {100000000000000, u"um trilhão de Reais"},
        {300000000100000, u"três trilhões e mil Reais"},
        {-1050, u"menos dez Reais e cinquenta Centavos"},
        {-1, u"menos um Centavo"},
        // The ends of qint64: the quadrillions, and a negation that must not overflow.
        {std::numeric_limits<qint64>::max(),
         u"noventa e dois quatrilhões duzentos e trinta e três trilhões setecentos e vinte bilhões "
         u"trezentos e sessenta e oito milhões quinhentos e quarenta e sete mil setecentos e "
         u"cinquenta e oito Reais e sete Centavos"},
        {std::numeric_limits<qint64>::min(),
         u"menos noventa e dois quatrilhões duzentos e trinta e três trilhões setecentos e vinte "
         u"bilhões trezentos e sessenta e oito milhões quinhentos e quarenta e sete mil setecentos "
         u"e cinquenta e oito Reais e oito Centavos"},
    };
    for (const Case &c : cases) {
        // Tags any failure with the amount, since all cases share one test.
        SCOPED_TRACE(c.cents);
        EXPECT_EQ(amountInWords(c.cents), QString::fromUtf16(c.text));
    }
}

TEST(AmountInWords, CustomCurrencyWordsAreUsedAsGiven)
{
    // Order, as the expectations below show: the major unit in singular, then plural, then the
    // minor unit in singular, then plural.
    const CurrencyWords dollars{QStringLiteral("dólar"), QStringLiteral("dólares"),
                                QStringLiteral("cent"), QStringLiteral("cents")};
    EXPECT_EQ(amountInWords(0, dollars), QStringLiteral("zero dólares"));
    EXPECT_EQ(amountInWords(101, dollars), QStringLiteral("um dólar e um cent"));
    EXPECT_EQ(amountInWords(275, dollars), QStringLiteral("dois dólares e setenta e cinco cents"));
    // The "de" before a currency after exact millions also applies to words the caller supplies.
    EXPECT_EQ(amountInWords(200000000, dollars), QStringLiteral("dois milhões de dólares"));
}

} // namespace
