/*
 * Builds bank slip codes for three banks. It checks an agreement's fields against each bank's
 * widths and turns a sequence into the bank's "nosso número" and its 25-digit free field. From
 * these it assembles the 44-digit barcode and the 47-digit typed line, and it can turn a typed
 * line back into a barcode. freeField must succeed before makeSlip, which rejects any free field
 * that is not exactly 25 digits. Every check-digit routine walks the digits from right to left
 * with cycling weights.
 */
#include "platform/bank/boleto.h"

namespace tesorel::bank {

namespace {

bool onlyDigits(QStringView s)
{
    // Empty text does not count as digits, so an empty branch, account or wallet is rejected.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString zeros(const QString &digits, int width)
{
    // Pads on the left only, so a longer string comes back whole; "12" at width 4 gives "0012".
    return digits.rightJustified(width, QLatin1Char('0'));
}

QString number(qint64 n, int width)
{
    return zeros(QString::number(n), width);
}

// Bradesco's "nosso número" digit: modulus 11 with weights 2..7 from the right; remainder 0 is "0",
// remainder 1 is "P".
QString bradescoDigit(QStringView digits)
{
    // Weights cycle from 2 to 7 starting at the right; "1" gives sum 2, remainder 2, digit "9".
    int sum = 0, weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += (digits.at(i).unicode() - u'0') * weight;
        weight = weight == 7 ? 2 : weight + 1;
    }
    const int r = sum % 11;
    if (r == 0)
        return QStringLiteral("0");
    if (r == 1)
        return QStringLiteral("P");
    return QString::number(11 - r);
}

struct Width {
    int branch, account, agreement, wallet, sequence;
};

Width widths(Bank b)
{
    switch (b) {
    case Bank::BancoDoBrasil:
        // The widths are branch, account, agreement, wallet and sequence; an agreement width of 0
        // means that field is not width-checked here.
        return {4, 8, 7, 2, 10};
    case Bank::Bradesco:
        return {4, 7, 0, 2, 11};
    case Bank::Itau:
        return {4, 5, 0, 3, 8};
    }
    return {};
}

// An Itaú wallet whose digit leaves branch and account out.
bool itauShortDigit(const QString &wallet)
{
    static const QStringList w = {QStringLiteral("126"), QStringLiteral("131"),
                                  QStringLiteral("146"), QStringLiteral("150"),
                                  QStringLiteral("168")};
    return w.contains(wallet);
}

QString itauOurDigit(const Agreement &a, const QString &our)
{
    // The wallet is padded to three digits before both the list lookup and the digit's input.
    const QString wallet = zeros(a.wallet, 3);
    if (itauShortDigit(wallet))
        return QString::number(modulo10(QString(wallet + our)));
    return QString::number(
        modulo10(QString(zeros(a.branch, 4) + zeros(a.account, 5) + wallet + our)));
}

} // namespace

int modulo10(QStringView digits)
{
    // Products above 9 add their two digits. For "123": 3×2=6, 2×1=2, 1×2=2, sum 10, digit
    // (10−0)%10 = 0.
    int sum = 0;
    int weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        int p = (digits.at(i).unicode() - u'0') * weight;
        sum += p / 10 + p % 10;
        weight = weight == 2 ? 1 : 2;
    }
    return (10 - sum % 10) % 10;
}

int modulo11Febraban(QStringView digits)
{
    int sum = 0, weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += (digits.at(i).unicode() - u'0') * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    // Results 0, 10 and 11 become 1; "1" gives sum 2 and digit 9.
    const int d = 11 - sum % 11;
    return (d == 0 || d == 10 || d == 11) ? 1 : d;
}

std::optional<int> dueFactor(const QDate &due)
{
    static const QDate base(1997, 10, 7);
    if (!due.isValid())
        return std::nullopt;
    // 1000 days after the base gives factor 1000; 10000 days wraps to 1000 and 10999 to 1999.
    // Dates fewer than 1000 days after the base have no factor.
    qint64 days = base.daysTo(due);
    if (days < 1000)
        return std::nullopt;
    // Every 9000 days the four digits run out and the count starts again at 1000.
    while (days > 9999)
        days -= 9000;
    return int(days);
}

QString bankCode(Bank bank)
{
    // The enum's numeric value, padded to three digits.
    return number(int(bank), 3);
}

QString bankName(Bank bank)
{
    switch (bank) {
    case Bank::BancoDoBrasil:
        return QStringLiteral("Banco do Brasil S.A.");
    case Bank::Bradesco:
        return QStringLiteral("Banco Bradesco S.A.");
    case Bank::Itau:
        return QStringLiteral("Itaú Unibanco S.A.");
    }
    return {};
}

QString bankDigit(Bank bank)
{
    // The compensation code's own digit, modulus 11 of the three digits.
    switch (bank) {
    case Bank::BancoDoBrasil:
        return QStringLiteral("001-9");
    case Bank::Bradesco:
        return QStringLiteral("237-2");
    case Bank::Itau:
        return QStringLiteral("341-7");
    }
    return {};
}

std::optional<Bank> bankFromCode(const QString &code)
{
    bool ok = false;
    // Spaces and leading zeros are accepted, so " 001", "1" and "001" name the same bank.
    const int n = code.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    for (Bank b : {Bank::BancoDoBrasil, Bank::Bradesco, Bank::Itau})
        if (int(b) == n)
            return b;
    return std::nullopt;
}

QString agreementError(const Agreement &a)
{
    const Width w = widths(a.bank);
    // The checks stop at the first failure, in this order: branch, account, wallet, then the
    // bank's own rules. Each message names the limit.
    if (!onlyDigits(a.branch) || a.branch.size() > w.branch)
        return QStringLiteral("A agência tem até %1 dígitos").arg(w.branch);
    if (!onlyDigits(a.account) || a.account.size() > w.account)
        return QStringLiteral("A conta tem até %1 dígitos, sem o dígito verificador")
            .arg(w.account);
    if (!onlyDigits(a.wallet) || a.wallet.size() > w.wallet)
        return QStringLiteral("A carteira tem até %1 dígitos").arg(w.wallet);
    switch (a.bank) {
    case Bank::BancoDoBrasil:
        if (!onlyDigits(a.agreement) || a.agreement.size() != 7)
            return QStringLiteral("O convênio do Banco do Brasil tem 7 dígitos");
        if (a.wallet != QLatin1String("17") && a.wallet != QLatin1String("18"))
            return QStringLiteral(
                "Carteira do Banco do Brasil com convênio de 7 dígitos: 17 ou 18");
        break;
    case Bank::Bradesco:
        if (!a.agreement.isEmpty() && !onlyDigits(a.agreement))
            return QStringLiteral("O código da empresa no Bradesco tem só dígitos");
        break;
    case Bank::Itau: {
        // The Itaú account digit is modulus 10 of the padded branch and account; an empty given
        // digit is not compared.
        const QString dac =
            QString::number(modulo10(QString(zeros(a.branch, 4) + zeros(a.account, 5))));
        if (!a.accountDigit.isEmpty() && a.accountDigit != dac)
            return QStringLiteral("O dígito da conta Itaú não confere: agência e conta dão %1")
                .arg(dac);
        break;
    }
    }
    return {};
}

qint64 maxSequence(const Agreement &a)
{
    qint64 m = 1;
    // A sequence width of 8 gives 99999999.
    for (int i = 0; i < widths(a.bank).sequence; ++i)
        m *= 10;
    return m - 1;
}

QString ourNumber(const Agreement &a, qint64 sequence)
{
    const Width w = widths(a.bank);
    // Banco do Brasil puts the seven-digit agreement first, making 17 digits; the other banks use
    // the sequence alone.
    if (a.bank == Bank::BancoDoBrasil)
        return zeros(a.agreement, 7) + number(sequence, w.sequence);
    return number(sequence, w.sequence);
}

QString ourNumberPrinted(const Agreement &a, qint64 sequence)
{
    const QString our = ourNumber(a, sequence);
    switch (a.bank) {
    case Bank::BancoDoBrasil:
        return our;
    case Bank::Bradesco: {
        const QString wallet = zeros(a.wallet, 2);
        return wallet + QLatin1Char('/') + our + QLatin1Char('-') +
               bradescoDigit(QString(wallet + our));
    }
    case Bank::Itau:
        return zeros(a.wallet, 3) + QLatin1Char('/') + our + QLatin1Char('-') +
               itauOurDigit(a, our);
    }
    return our;
}

QString freeField(const Agreement &a, qint64 sequence, QString *error)
{
    QString why = agreementError(a);
    // The sequence is checked only once the agreement passes, so only one message ever reaches
    // *error.
    if (why.isEmpty() && (sequence < 1 || sequence > maxSequence(a)))
        why = QStringLiteral("O nosso número %1 não cabe no campo do banco").arg(sequence);
    if (!why.isEmpty()) {
        if (error != nullptr)
            *error = why;
        return {};
    }
    const QString our = ourNumber(a, sequence);
    switch (a.bank) {
    case Bank::BancoDoBrasil:
        // Agreement of 7 digits: six zeros, the 17 digits of the number, the wallet.
        return QStringLiteral("000000") + our + zeros(a.wallet, 2);
    case Bank::Bradesco:
        // Bradesco: 4 + 2 + 11 + 7 + 1 = 25 digits.
        return zeros(a.branch, 4) + zeros(a.wallet, 2) + our + zeros(a.account, 7) +
               QLatin1Char('0');
    case Bank::Itau: {
        const QString branch = zeros(a.branch, 4), account = zeros(a.account, 5);
        // Itaú: 3 + 8 + 1 + 4 + 5 + 1 + 3 = 25 digits.
        return zeros(a.wallet, 3) + our + itauOurDigit(a, our) + branch + account +
               QString::number(modulo10(QString(branch + account))) + QStringLiteral("000");
    }
    }
    return {};
}

std::optional<Slip> makeSlip(Bank bank, qint64 centavos, const QDate &due, const QString &free,
                             QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<Slip> {
        if (error != nullptr)
            *error = why;
        return std::nullopt;
    };
    // Ten value digits cap the amount at 9999999999 centavos.
    if (centavos < 1 || centavos > Q_INT64_C(9999999999))
        return fail(QStringLiteral("O valor do boleto vai de R$ 0,01 a R$ 99.999.999,99"));
    const std::optional<int> factor = dueFactor(due);
    if (!factor)
        return fail(QStringLiteral("Vencimento sem fator de vencimento: ") +
                    due.toString(QStringLiteral("dd/MM/yyyy")));
    if (free.size() != 25 || !onlyDigits(free))
        return fail(QStringLiteral("O campo livre do banco tem 25 dígitos"));

    // The check digit sits at index 4 and is computed over the other 43 digits; the factor always
    // has four digits, since dueFactor returns 1000 to 9999.
    const QString head = bankCode(bank) + QLatin1Char('9');
    const QString tail = QString::number(*factor) + number(centavos, 10) + free;
    const QString digit = QString::number(modulo11Febraban(QString(head + tail)));
    Slip s;
    s.factor = *factor;
    s.barcode = head + digit + tail;

    auto field = [](const QString &d) -> QString { return d + QString::number(modulo10(d)); };
    // Three fields of 10, 11 and 11 digits, each ending in its own modulus 10 digit, then the
    // barcode check digit and the 14 digits of factor and value: 47 in all.
    s.typedLine = field(head + free.left(5)) + field(free.mid(5, 10)) + field(free.mid(15, 10)) +
                  digit + s.barcode.mid(5, 14);
    return s;
}

QString formatTypedLine(const QString &t)
{
    // Text that is not exactly 47 characters is returned unchanged.
    if (t.size() != 47)
        return t;
    return t.left(5) + QLatin1Char('.') + t.mid(5, 5) + QLatin1Char(' ') + t.mid(10, 5) +
           QLatin1Char('.') + t.mid(15, 6) + QLatin1Char(' ') + t.mid(21, 5) + QLatin1Char('.') +
           t.mid(26, 6) + QLatin1Char(' ') + t.mid(32, 1) + QLatin1Char(' ') + t.mid(33);
}

std::optional<QString> barcodeFromTypedLine(const QString &typed)
{
    QString t;
    // Dots and spaces are dropped; any other non-digit rejects the line.
    for (QChar c : typed)
        if (c.isDigit())
            t += c;
        else if (c != QLatin1Char('.') && c != QLatin1Char(' '))
            return std::nullopt;
    if (t.size() != 47)
        return std::nullopt;
    const QString f1 = t.left(9), f2 = t.mid(10, 10), f3 = t.mid(21, 10);
    if (modulo10(f1) != t.at(9).unicode() - u'0' || modulo10(f2) != t.at(20).unicode() - u'0' ||
        modulo10(f3) != t.at(31).unicode() - u'0')
        return std::nullopt;
    // Reassembles 4 + 1 + 14 + 5 + 10 + 10 = 44 digits in barcode order; the check digit at index
    // 4 is then verified against the rest.
    const QString code = f1.left(4) + t.at(32) + t.mid(33, 14) + f1.mid(4) + f2 + f3;
    if (modulo11Febraban(QString(code.left(4) + code.mid(5))) != code.at(4).unicode() - u'0')
        return std::nullopt;
    return code;
}

} // namespace tesorel::bank
