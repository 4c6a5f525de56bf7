#include "platform/fiscal/state_registration.h"

#include <gtest/gtest.h>

using namespace tesorel::fiscal;

namespace {

struct Registration {
    const char16_t *uf;
    const char16_t *ie;
};

std::string describe(const Registration &r)
{
    return QString(QString::fromUtf16(r.uf) + u' ' + QString::fromUtf16(r.ie)).toStdString();
}

// Official worked examples, published numbers that pass, and numbers chosen to reach each branch.
const Registration kValid[] = {
    {u"AC", u"0100482300112"},
    {u"AC", u"0113253877910"},
    {u"AC", u"0123456789001"}, // both digits 0
    {u"AL", u"240000048"},
    {u"AL", u"248682954"}, // type 8
    {u"AL", u"240000030"}, // remainder 10 -> 0
    {u"AP", u"030123459"}, // p = 5 range
    {u"AP", u"039045820"}, // p = 0 range
    {u"AP", u"030170071"}, // p = 9 range, 11 -> d = 1
    {u"AP", u"030000080"}, // 10 -> 0
    {u"AM", u"999999990"},
    {u"AM", u"917050150"},
    {u"AM", u"000000019"}, // sum below 11
    {u"BA", u"12345663"},  // 8 digits, modulus 10
    {u"BA", u"61234557"},  // 8 digits, modulus 11
    {u"BA", u"123456748"}, // 9 digits, modulus 10
    {u"BA", u"162345651"}, // 9 digits, modulus 11 (second digit selects)
    {u"BA", u"100000306"},
    {u"BA", u"71234500"}, // modulus 11, both digits 0
    {u"CE", u"060000015"},
    {u"CE", u"836182316"},
    {u"DF", u"0730000100109"},
    {u"DF", u"0730000100281"},
    {u"DF", u"0812345600171"}, // prefix 08
    {u"ES", u"999999990"},
    {u"ES", u"463921810"},
    {u"GO", u"109876547"},
    {u"GO", u"112237118"},
    {u"GO", u"101031051"}, // remainder 1 inside the special range -> 1
    {u"GO", u"100000070"}, // remainder 1 outside it -> 0
    {u"GO", u"201234564"}, // prefix 20
    {u"GO", u"110944020"}, // the one number that takes 0 or 1
    {u"GO", u"110944021"},
    {u"MA", u"120000385"},
    {u"MA", u"123517680"},
    {u"MT", u"00130000019"}, // 11 digits
    {u"MT", u"130000019"},   // the same registration in 9 digits
    {u"MS", u"281234566"},
    {u"MS", u"282570926"},
    {u"MS", u"280000090"}, // T = 10 -> 0
    {u"MS", u"501234560"}, // prefix 50
    {u"MG", u"0623079040081"},
    {u"MG", u"3131234560089"},
    {u"MG", u"2490944173923"},
    {u"MG", u"3130000000108"}, // first digit sum already a multiple of 10
    {u"PA", u"159999995"},
    {u"PA", u"750000023"}, // prefix 75
    {u"PA", u"153662476"},
    {u"PB", u"060000015"},
    {u"PB", u"312029063"},
    {u"PR", u"1234567850"}, // remainder 1 -> second digit 0
    {u"PR", u"0031595584"},
    {u"PE", u"032141840"}, // 9 digits
    {u"PE", u"064970639"},
    {u"PE", u"18100100000049"}, // 14 digits
    {u"PE", u"18100100000031"}, // 14 digits, remainder 0 -> 1
    {u"PE", u"18100100010010"}, // 14 digits, remainder 1 -> 0
    {u"PI", u"012345679"},
    {u"PI", u"465180426"},
    {u"RN", u"200400401"},  // 9 digits
    {u"RN", u"2000400400"}, // 10 digits
    {u"RN", u"204502292"},
    {u"RS", u"2243658792"},
    {u"RS", u"3288345503"},
    {u"RO", u"00000000625213"}, // 14 digits
    {u"RO", u"101625213"},      // old 9 digits
    {u"RO", u"39206839474860"},
    {u"RO", u"00000000010031"}, // remainder 0 -> 1
    {u"RO", u"00000000010090"}, // remainder 1 -> 0
    {u"RR", u"240061536"},      // modulus 9
    {u"RR", u"240066281"},
    {u"RR", u"240017556"},
    {u"RR", u"240034290"},
    {u"RR", u"240013603"},
    {u"RR", u"240082668"},
    {u"RR", u"240073562"},
    {u"RR", u"240054674"},
    {u"RR", u"240041455"},
    {u"RR", u"240013407"},
    {u"RR", u"247681047"},
    {u"SC", u"251040852"},
    {u"SC", u"632480718"},
    {u"SE", u"271234563"},
    {u"SE", u"826594042"},
    {u"SP", u"110042490114"}, // first digit: remainder 10 -> 0
    {u"SP", u"123456785909"},
    {u"TO", u"29010227836"}, // old 11 digits, type 01
    {u"TO", u"27035910938"}, // old 11 digits, type 03
    {u"TO", u"291234569"},   // 9 digits
    {u"RJ", u"99999993"},
    {u"RJ", u"12345674"},
    {u"RJ", u"06540481"},
};

// SP rural numbers end in three digits outside the check, so changing the last one proves nothing.
const Registration kValidSpRural[] = {
    {u"SP", u"P011004243002"},
    {u"SP", u"P034512342000"},
};

TEST(StateRegistration, ValidNumbersPassAndFailWithTheirLastDigitChanged)
{
    for (const Registration &r : kValid) {
        SCOPED_TRACE(describe(r));
        const QString ie = QString::fromUtf16(r.ie);
        EXPECT_EQ(checkStateRegistration(ie, r.uf), IeResult::Valid);
        // The mask the number is shown with must not stop it from checking again.
        EXPECT_EQ(checkStateRegistration(formatStateRegistration(ie, r.uf), r.uf), IeResult::Valid);
        if (ie == u"110944020")
            continue; // its +1 twin is the accepted alternative
        QString changed = ie;
        changed.back() = QChar(u'0' + (changed.back().unicode() - u'0' + 1) % 10);
        EXPECT_EQ(checkStateRegistration(changed, r.uf), IeResult::Invalid)
            << changed.toStdString();
    }
    for (const Registration &r : kValidSpRural) {
        SCOPED_TRACE(describe(r));
        EXPECT_EQ(checkStateRegistration(r.ie, r.uf), IeResult::Valid);
        EXPECT_EQ(checkStateRegistration(formatStateRegistration(r.ie, r.uf), r.uf),
                  IeResult::Valid);
    }
}

TEST(StateRegistration, Invalid)
{
    const Registration invalid[] = {
        // First check digit wrong in states with two.
        {u"MG", u"0623079040091"},
        {u"PR", u"1234567860"},
        {u"PE", u"032141850"},
        {u"SP", u"110042491114"},
        {u"AC", u"0100482300012"},
        {u"BA", u"12345673"},
        // Prefix: the check digit is right for the weights, only the prefix can refuse these.
        {u"AC", u"0200482300194"},
        {u"AP", u"040123456"},
        {u"GO", u"309876540"},
        {u"MS", u"291234569"},
        {u"PA", u"169999998"},
        {u"RN", u"210400404"},
        {u"RR", u"230061534"},
        {u"DF", u"0930000100144"},
        {u"MA", u"130000388"},
        {u"AL", u"250000040"},
        // Prefix and check digit both wrong.
        {u"AC", u"0200482300112"},
        {u"AP", u"040123459"},
        {u"GO", u"159876547"},
        {u"MS", u"291234566"},
        {u"PA", u"169999995"},
        {u"RN", u"210400401"},
        {u"RR", u"230061536"},
        // Type digit, check digit otherwise right.
        {u"AL", u"241000041"},
        {u"TO", u"29040227836"},
        // GO remainder 1 inside the special range: we follow the rule that gives 1 there.
        {u"GO", u"101031050"},
        // Length.
        {u"SP", u"11004249011"},
        {u"RJ", u"9999999"},
        {u"MG", u"062307904008"},
        {u"BA", u"1234566"},
        {u"MT", u"0130000019"},
        {u"RO", u"1016252130"},
        // Characters.
        {u"SP", u"11004249011A"},
        {u"SP", u"P-11100424.3/002"}, // rural numbers go on with a 0 after the P
        {u"SP", u"P0110042430"},
        {u"SP", u"01100424P3002"},
        {u"RJ", u"P9999991"}, // the P form is SP's only; read as a digit, this P would pass
        {u"MG", u"062307904008l"},
        {u"RJ", u"9999999３"}, // a full-width digit
        {u"RJ", u"99_99999-3"},
        // Not a number at all.
        {u"SP", u""},
        {u"SP", u" .-/ "},
        {u"SP", u"ISENTOS"},
        // Unknown states, even for "ISENTO".
        {u"XX", u"99999993"},
        {u"", u"99999993"},
        {u"XX", u"ISENTO"},
    };
    for (const Registration &r : invalid) {
        SCOPED_TRACE(describe(r));
        EXPECT_EQ(checkStateRegistration(r.ie, r.uf), IeResult::Invalid);
    }
}

TEST(StateRegistration, MasksTypedCaseAndExempt)
{
    EXPECT_EQ(checkStateRegistration(u"01.004.823/001-12", u"AC"), IeResult::Valid);
    EXPECT_EQ(checkStateRegistration(u" P-01100424.3/002 ", u"sp"), IeResult::Valid);
    EXPECT_EQ(checkStateRegistration(u"p011004243002", u"SP"), IeResult::Valid);
    EXPECT_EQ(checkStateRegistration(u"062.307.904/0081", u" mg "), IeResult::Valid);
    EXPECT_EQ(checkStateRegistration(u"ISENTO", u"SP"), IeResult::Exempt);
    EXPECT_EQ(checkStateRegistration(u" isento ", u"RJ"), IeResult::Exempt);
}

TEST(StateRegistration, FormatEveryStateForm)
{
    struct Case {
        const char16_t *uf;
        const char16_t *ie;
        const char16_t *shown;
    };
    const Case cases[] = {
        {u"AC", u"0100482300112", u"01.004.823/001-12"},
        {u"AL", u"240000048", u"24000004-8"},
        {u"AP", u"030123459", u"03.012.345-9"},
        {u"AM", u"999999990", u"99.999.999-0"},
        {u"BA", u"12345663", u"123456-63"},
        {u"BA", u"123456748", u"1234567-48"},
        {u"CE", u"060000015", u"06000001-5"},
        {u"DF", u"0730000100109", u"07.300001.001-09"},
        {u"ES", u"999999990", u"99999999-0"},
        {u"GO", u"109876547", u"10.987.654-7"},
        {u"MA", u"120000385", u"12000038-5"},
        {u"MT", u"00130000019", u"0013000001-9"},
        {u"MS", u"281234566", u"28123456-6"},
        {u"MG", u"0623079040081", u"062.307.904/0081"},
        {u"PA", u"159999995", u"15-999999-5"},
        {u"PB", u"060000015", u"06000001-5"},
        {u"PR", u"1234567850", u"12345678-50"},
        {u"PE", u"032141840", u"0321418-40"},
        {u"PE", u"18100100000049", u"18.1.001.0000004-9"},
        {u"PI", u"012345679", u"01234567-9"},
        {u"RN", u"200400401", u"20.040.040-1"},
        {u"RN", u"2000400400", u"20.0.040.040-0"},
        {u"RS", u"2243658792", u"224/3658792"},
        {u"RO", u"00000000625213", u"0000000062521-3"},
        {u"RO", u"101625213", u"101.62521-3"},
        {u"RR", u"240061536", u"24006153-6"},
        {u"SC", u"251040852", u"251.040.852"},
        {u"SP", u"110042490114", u"110.042.490.114"},
        {u"SP", u"P011004243002", u"P-01100424.3/002"},
        {u"SE", u"271234563", u"27123456-3"},
        {u"TO", u"291234569", u"29.123.456-9"},
        {u"TO", u"29010227836", u"29.01.022783-6"},
        {u"RJ", u"99999993", u"99.999.99-3"},
        // Already masked, or masked some other way, comes out in the state's mask.
        {u"PR", u"123.45678-50", u"12345678-50"},
        {u"sp", u" p-01100424.3/002", u"P-01100424.3/002"},
        // Left as typed: no mask of that length, the 9-digit MT form, exempt, unknown state.
        {u"SP", u" 1234-5 ", u"1234-5"},
        {u"MT", u"130000019", u"130000019"},
        {u"RJ", u"9999999A", u"9999999A"},
        {u"SP", u" Isento ", u"Isento"},
        {u"XX", u"99999993", u"99999993"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(describe({c.uf, c.ie}));
        EXPECT_EQ(formatStateRegistration(c.ie, c.uf), QString::fromUtf16(c.shown));
    }
}

} // namespace
