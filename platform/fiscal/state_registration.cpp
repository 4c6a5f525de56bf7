#include "platform/fiscal/state_registration.h"

#include <array>
#include <initializer_list>
#include <string_view>

namespace tesorel::fiscal {

namespace {

// The registration with its mask characters taken out. Only ASCII digits remain, plus the
// upper-case "P" that opens an SP rural number.
using Digits = QStringView;

int at(Digits s, qsizetype i)
{
    return s[i].unicode() - u'0';
}

// Weights applied from position `from` on, one digit per weight.
int weightedSum(Digits s, std::initializer_list<int> weights, qsizetype from = 0)
{
    int sum = 0;
    for (int w : weights)
        sum += at(s, from++) * w;
    return sum;
}

// The rule most states share: remainder 0 or 1 gives 0, otherwise 11 minus the remainder.
int mod11(int sum)
{
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

bool startsWithAny(Digits s, std::initializer_list<std::u16string_view> prefixes)
{
    for (std::u16string_view p : prefixes)
        if (s.startsWith(QStringView(p.data(), qsizetype(p.size()))))
            return true;
    return false;
}

// Nine digits, weights 9..2 on the first eight: the shape of most states' numbers.
bool nineWithMod11(Digits s)
{
    return s.size() == 9 && at(s, 8) == mod11(weightedSum(s, {9, 8, 7, 6, 5, 4, 3, 2}));
}

// AC and DF share the two-digit rule over 13 digits.
bool thirteenWithTwoDigits(Digits s)
{
    if (s.size() != 13)
        return false;
    const int d1 = mod11(weightedSum(s, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int d2 = mod11(weightedSum(s, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3}) + d1 * 2);
    return at(s, 11) == d1 && at(s, 12) == d2;
}

bool checkAc(Digits s)
{
    return s.startsWith(u"01") && thirteenWithTwoDigits(s);
}

bool checkDf(Digits s)
{
    // 08 numbers are issued since the 07 range ran out.
    return startsWithAny(s, {u"07", u"08"}) && thirteenWithTwoDigits(s);
}

bool checkAl(Digits s)
{
    // The third digit is the company type: normal, rural producer, substitute, street or micro
    // company.
    return s.size() == 9 && s.startsWith(u"24") && QStringView(u"03578").contains(s[2]) &&
           nineWithMod11(s);
}

bool checkAp(Digits s)
{
    if (s.size() != 9 || !s.startsWith(u"03"))
        return false;
    const int base = s.first(8).toInt();
    int p = 0;
    int d = 0;
    if (base <= 3017000) {
        p = 5;
    } else if (base <= 3019022) {
        p = 9;
        d = 1;
    }
    int dv = 11 - (p + weightedSum(s, {9, 8, 7, 6, 5, 4, 3, 2})) % 11;
    if (dv == 10)
        dv = 0;
    else if (dv == 11)
        dv = d;
    return at(s, 8) == dv;
}

// AM's "sum below 11" branch gives 11 - sum, which is what mod11 gives for sums 2..10; for a sum of
// 0 or 1 the state names no digit and we take 0, so the common rule covers the state.
bool checkAm(Digits s)
{
    return nineWithMod11(s);
}

bool checkBa(Digits s)
{
    const qsizetype n = s.size() - 2; // base digits
    if (n != 6 && n != 7)
        return false;
    const int selector = at(s, n == 6 ? 0 : 1);
    const bool modulus10 = selector <= 5 || selector == 8;
    auto digitFor = [modulus10](int sum) {
        if (modulus10)
            return (10 - sum % 10) % 10;
        return mod11(sum);
    };
    // The second digit is computed first and takes part in the first one.
    int sum2 = 0;
    for (qsizetype i = 0; i < n; ++i)
        sum2 += at(s, i) * int(n + 1 - i);
    const int d2 = digitFor(sum2);
    int sum1 = d2 * 2;
    for (qsizetype i = 0; i < n; ++i)
        sum1 += at(s, i) * int(n + 2 - i);
    const int d1 = digitFor(sum1);
    return at(s, n) == d1 && at(s, n + 1) == d2;
}

bool checkGo(Digits s)
{
    if (s.size() != 9 || !startsWithAny(s, {u"10", u"11", u"15", u"20", u"21", u"22", u"23", u"24",
                                            u"25", u"26", u"27", u"28", u"29"}))
        return false;
    const int base = s.first(8).toInt();
    const int dv = at(s, 8);
    const int r = weightedSum(s, {9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    if (r == 0)
        return dv == 0;
    if (r >= 2)
        return dv == 11 - r;
    // Remainder 1: the state's older roteiro gives 1 inside this range, and leaves one number open.
    if (base == 11094402)
        return dv == 0 || dv == 1;
    return dv == ((base >= 10103105 && base <= 10119997) ? 1 : 0);
}

bool checkMa(Digits s)
{
    return s.startsWith(u"12") && nineWithMod11(s);
}

bool checkMt(Digits s)
{
    // The current norm writes 9 digits; the two leading zeros of the old 11-digit form weigh
    // nothing.
    if (s.size() == 9)
        return nineWithMod11(s);
    return s.size() == 11 && at(s, 10) == mod11(weightedSum(s, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool checkMs(Digits s)
{
    // 50 is the prefix of new registrations.
    return startsWithAny(s, {u"28", u"50"}) && nineWithMod11(s);
}

bool checkMg(Digits s)
{
    if (s.size() != 13)
        return false;
    // First digit: a zero goes in after the municipality code, products alternate x1 and x2 and
    // their digits are added up.
    int digitSum = 0;
    for (int i = 0; i < 12; ++i) {
        const int digit = i < 3 ? at(s, i) : (i == 3 ? 0 : at(s, i - 1));
        const int product = digit * (i % 2 == 0 ? 1 : 2);
        digitSum += product / 10 + product % 10;
    }
    const int d1 = (10 - digitSum % 10) % 10;
    const int d2 = mod11(weightedSum(s, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3}) + d1 * 2);
    return at(s, 11) == d1 && at(s, 12) == d2;
}

bool checkPa(Digits s)
{
    // 75 to 79 are the prefixes of new registrations.
    return startsWithAny(s, {u"15", u"75", u"76", u"77", u"78", u"79"}) && nineWithMod11(s);
}

bool checkPr(Digits s)
{
    if (s.size() != 10)
        return false;
    const int d1 = mod11(weightedSum(s, {3, 2, 7, 6, 5, 4, 3, 2}));
    const int d2 = mod11(weightedSum(s, {4, 3, 2, 7, 6, 5, 4, 3}) + d1 * 2);
    return at(s, 8) == d1 && at(s, 9) == d2;
}

bool checkPe(Digits s)
{
    if (s.size() == 9) {
        const int d1 = mod11(weightedSum(s, {8, 7, 6, 5, 4, 3, 2}));
        const int d2 = mod11(weightedSum(s, {9, 8, 7, 6, 5, 4, 3}) + d1 * 2);
        return at(s, 7) == d1 && at(s, 8) == d2;
    }
    // The old CACEPE numbers have no end date, so both lengths stay valid.
    if (s.size() == 14) {
        int dv = 11 - weightedSum(s, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
        if (dv > 9)
            dv -= 10;
        return at(s, 13) == dv;
    }
    return false;
}

bool checkRn(Digits s)
{
    if (!s.startsWith(u"20"))
        return false;
    if (s.size() == 10)
        return at(s, 9) == mod11(weightedSum(s, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return nineWithMod11(s);
}

bool checkRs(Digits s)
{
    return s.size() == 10 && at(s, 9) == mod11(weightedSum(s, {2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool checkRo(Digits s)
{
    int sum = 0;
    qsizetype dvAt = 0;
    if (s.size() == 14) {
        sum = weightedSum(s, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
        dvAt = 13;
    } else if (s.size() == 9) {
        // Before 2000: the municipality code (first three digits) does not enter the sum.
        sum = weightedSum(s, {6, 5, 4, 3, 2}, 3);
        dvAt = 8;
    } else {
        return false;
    }
    int dv = 11 - sum % 11;
    if (dv >= 10)
        dv -= 10;
    return at(s, dvAt) == dv;
}

bool checkRr(Digits s)
{
    return s.size() == 9 && s.startsWith(u"24") &&
           at(s, 8) == weightedSum(s, {1, 2, 3, 4, 5, 6, 7, 8}) % 9;
}

bool checkSp(Digits s)
{
    // SP keeps only the rightmost digit of the remainder, so 10 becomes 0.
    auto spDigit = [](int sum) { return sum % 11 % 10; };
    if (s.size() == 13 && s.front() == u'P') {
        // Rural producer: P0 + municipality + sequence, the digit, then three digits outside the
        // check.
        return s[1] == u'0' && at(s, 9) == spDigit(weightedSum(s, {1, 3, 4, 5, 6, 7, 8, 10}, 1));
    }
    if (s.size() != 12 || s.front() == u'P')
        return false;
    return at(s, 8) == spDigit(weightedSum(s, {1, 3, 4, 5, 6, 7, 8, 10})) &&
           at(s, 11) == spDigit(weightedSum(s, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool checkTo(Digits s)
{
    if (s.size() == 9)
        return nineWithMod11(s);
    if (s.size() != 11 || !startsWithAny(s.sliced(2), {u"01", u"02", u"03", u"99"}))
        return false;
    // The old form's type code (digits 3 and 4) stays out of the sum.
    const int sum = weightedSum(s, {9, 8}) + weightedSum(s, {7, 6, 5, 4, 3, 2}, 4);
    return at(s, 10) == mod11(sum);
}

bool checkRj(Digits s)
{
    return s.size() == 8 && at(s, 7) == mod11(weightedSum(s, {2, 7, 6, 5, 4, 3, 2}));
}

// In a mask, '9' takes a digit and 'P' takes the SP rural "P"; anything else is printed as is.
struct State {
    std::u16string_view uf;
    bool (*check)(Digits);
    std::array<std::u16string_view, 2> masks;
};

constexpr std::u16string_view kNinePlainDash = u"99999999-9";
constexpr std::u16string_view kNineDotted = u"99.999.999-9";

const State kStates[] = {
    {u"AC", checkAc, {u"99.999.999/999-99"}},
    {u"AL", checkAl, {kNinePlainDash}},
    {u"AP", checkAp, {kNineDotted}},
    {u"AM", checkAm, {kNineDotted}},
    {u"BA", checkBa, {u"999999-99", u"9999999-99"}},
    {u"CE", nineWithMod11, {kNinePlainDash}},
    {u"DF", checkDf, {u"99.999999.999-99"}},
    {u"ES", nineWithMod11, {kNinePlainDash}},
    {u"GO", checkGo, {kNineDotted}},
    {u"MA", checkMa, {kNinePlainDash}},
    {u"MT", checkMt, {u"9999999999-9"}},
    {u"MS", checkMs, {kNinePlainDash}},
    {u"MG", checkMg, {u"999.999.999/9999"}},
    {u"PA", checkPa, {u"99-999999-9"}},
    {u"PB", nineWithMod11, {kNinePlainDash}},
    {u"PR", checkPr, {u"99999999-99"}},
    {u"PE", checkPe, {u"9999999-99", u"99.9.999.9999999-9"}},
    {u"PI", nineWithMod11, {kNinePlainDash}},
    {u"RN", checkRn, {kNineDotted, u"99.9.999.999-9"}},
    {u"RS", checkRs, {u"999/9999999"}},
    {u"RO", checkRo, {u"9999999999999-9", u"999.99999-9"}},
    {u"RR", checkRr, {kNinePlainDash}},
    {u"SC", nineWithMod11, {u"999.999.999"}},
    {u"SP", checkSp, {u"999.999.999.999", u"P-99999999.9/999"}},
    {u"SE", nineWithMod11, {kNinePlainDash}},
    {u"TO", checkTo, {kNineDotted, u"99.99.999999-9"}},
    {u"RJ", checkRj, {u"99.999.99-9"}},
};

const State *findState(QStringView uf)
{
    const QString key = uf.trimmed().toString().toUpper();
    for (const State &state : kStates)
        if (key == QStringView(state.uf.data(), qsizetype(state.uf.size())))
            return &state;
    return nullptr;
}

bool isExempt(QStringView ie)
{
    return ie.trimmed().compare(u"ISENTO", Qt::CaseInsensitive) == 0;
}

// Takes the mask characters out. Empty when anything but digits is left, apart from a leading "P"
// (upper-cased), which only SP's rural check accepts.
QString cleanDigits(QStringView ie)
{
    QString out;
    out.reserve(ie.size());
    for (QChar c : ie) {
        if (c == u'.' || c == u'-' || c == u'/' || c.isSpace())
            continue;
        if (out.isEmpty() && (c == u'P' || c == u'p'))
            c = u'P';
        else if (c < u'0' || c > u'9')
            return {};
        out.append(c);
    }
    return out;
}

bool maskFits(Digits s, std::u16string_view mask)
{
    qsizetype next = 0;
    for (char16_t m : mask) {
        if (m != u'9' && m != u'P')
            continue;
        if (next >= s.size())
            return false;
        const QChar c = s[next++];
        if (m == u'P' ? c != u'P' : (c < u'0' || c > u'9'))
            return false;
    }
    return next == s.size();
}

} // namespace

IeResult checkStateRegistration(QStringView ie, QStringView uf)
{
    const State *state = findState(uf);
    if (state == nullptr)
        return IeResult::Invalid;
    if (isExempt(ie))
        return IeResult::Exempt;
    const QString digits = cleanDigits(ie);
    if (digits.isEmpty() || (digits.front() == u'P' && state->uf != u"SP"))
        return IeResult::Invalid;
    return state->check(digits) ? IeResult::Valid : IeResult::Invalid;
}

QString formatStateRegistration(QStringView ie, QStringView uf)
{
    const QString typed = ie.trimmed().toString();
    const State *state = findState(uf);
    if (state == nullptr || isExempt(ie))
        return typed;
    const QString digits = cleanDigits(ie);
    for (std::u16string_view mask : state->masks) {
        if (mask.empty() || !maskFits(digits, mask))
            continue;
        QString out;
        out.reserve(qsizetype(mask.size()));
        qsizetype next = 0;
        for (char16_t m : mask)
            out.append((m == u'9' || m == u'P') ? digits[next++] : QChar(m));
        return out;
    }
    return typed;
}

} // namespace tesorel::fiscal
