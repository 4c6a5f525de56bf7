/*
 * Writes and reads CNAB 240 collection files: a remittance of titles to register, and the bank's
 * return of what happened to them. writeRemittance() fills 240-blank Record lines by 1-based
 * position: a file header, one lot header, a P and a Q segment per title, a lot trailer and a file
 * trailer, joined with CR LF. readReturn() and readRemittance() both call split() for the
 * 240-character lines, then frame(), which checks the header, the bank, the kind and the lot
 * counts. frame() hands each detail record and each lot trailer to callbacks, which build the
 * result and sum totals in state they capture. movementText() and reasonText() turn the return's
 * codes into Portuguese text.
 */
#include "platform/bank/cnab240.h"

#include <QHash>

namespace tesorel::bank {

namespace {

// Upper-case ASCII: accents folded, anything else a blank, as the banks' layouts ask.
QString ascii(const QString &text)
{
    // Form D splits an accented letter into its base and a combining mark ("ã" becomes "a" plus
    // U+0303), so the loop can drop the mark and keep the letter.
    const QString d = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (QChar c : d) {
        if (c.unicode() >= 0x300 && c.unicode() <= 0x36f)
            continue; // a combining accent
        // Only printable ASCII 32..126 is kept; a tab or a letter with no decomposition becomes
        // one blank, so the text keeps one character per non-accent input character.
        out += (c.unicode() >= 32 && c.unicode() < 127) ? c.toUpper() : QLatin1Char(' ');
    }
    return out;
}

// Only ASCII 0-9 are kept, since isDigit() alone also passes digits of other scripts;
// "123.456.789-09" gives "12345678909".
QString digitsOf(const QString &s)
{
    QString d;
    for (QChar c : s)
        if (c.isDigit() && c.unicode() < 128)
            d += c;
    return d;
}

// One record: 240 blanks filled by position (from 1, as the layouts number them).
class Record {
public:
    // Every position that no setter touches stays blank.
    Record()
        : m_text(240, QLatin1Char(' '))
    {
    }
    // The value is cut to `size` from the left and padded with blanks on the right, so exactly
    // `size` characters are replaced and the line stays 240 long. For example, text(73, 30, "Loja
    // São João") writes "LOJA SAO JOAO" and 17 blanks.
    Record &text(int from, int size, const QString &value)
    {
        m_text.replace(from - 1, size,
                       ascii(value).left(size).leftJustified(size, QLatin1Char(' ')));
        return *this;
    }
    // Non-digits are dropped, the rightmost `size` digits are kept and zeros fill the left; an
    // empty value gives all zeros. digits(19, 14, "12.345.678/0001-90") writes "12345678000190".
    Record &digits(int from, int size, const QString &value)
    {
        const QString d = digitsOf(value);
        m_text.replace(from - 1, size, d.right(size).rightJustified(size, QLatin1Char('0')));
        return *this;
    }
    // This goes through digits(), so a value with more digits than the field keeps only its low
    // digits.
    Record &number(int from, int size, qint64 value)
    {
        return digits(from, size, QString::number(value));
    }
    // An invalid or null date is written as eight zeros, which dateAt() reads back as no date.
    Record &date(int from, const QDate &d)
    {
        return d.isValid() ? text(from, 8, d.toString(QStringLiteral("ddMMyyyy")))
                           : digits(from, 8, QString());
    }
    const QString &line() const { return m_text; }

private:
    QString m_text;
};

// Positions are 1-based, as in Record; a range past the end gives a shorter or empty string.
QString field(const QString &line, int from, int size)
{
    return line.mid(from - 1, size);
}

// toLongLong() returns 0 when the text is not a number, so a blank field reads as zero.
qint64 amount(const QString &line, int from, int size)
{
    return field(line, from, size).toLongLong();
}

// Eight zeros or blanks mean no date; any other text that is not ddMMyyyy gives an invalid QDate.
QDate dateAt(const QString &line, int from)
{
    const QString s = field(line, from, 8);
    if (s == QLatin1String("00000000") || s.trimmed().isEmpty())
        return {};
    return QDate::fromString(s, QStringLiteral("ddMMyyyy"));
}

// The header's agreement field, as each bank lays it out.
QString agreementField(const Agreement &a)
{
    // Each case fills 20 positions. For BB that is 9 + 4 + 2 + 3 + 2; text() cuts anything longer
    // to the field.
    switch (a.bank) {
    case Bank::BancoDoBrasil:
        // Agreement in 9, "0014" (collection), wallet, variation, two blanks.
        return a.agreement.rightJustified(9, QLatin1Char('0')) + QStringLiteral("0014") +
               a.wallet.rightJustified(2, QLatin1Char('0')) +
               (a.variation.isEmpty() ? QStringLiteral("019")
                                      : a.variation.rightJustified(3, QLatin1Char('0'))) +
               QStringLiteral("  ");
    case Bank::Bradesco:
        return a.agreement.rightJustified(20, QLatin1Char('0'));
    case Bank::Itau:
        return QString(20, QLatin1Char(' '));
    }
    // For any other value the result is empty, which text() writes as blanks.
    return {};
}

// The title's identification at the bank (20 positions) as each bank lays it out.
QString ourNumberField(const Agreement &a, qint64 sequence)
{
    const QString our = ourNumber(a, sequence);
    switch (a.bank) {
    case Bank::BancoDoBrasil:
        return our.leftJustified(20, QLatin1Char(' '));
    // Wallet (3), five zeros, the 11 digits and the check digit, which is the last character of
    // the printed form: 20 in all.
    case Bank::Bradesco: {
        const QString printed = ourNumberPrinted(a, sequence); // "09/00000000001-P"
        return a.wallet.rightJustified(3, QLatin1Char('0')) + QStringLiteral("00000") + our +
               printed.right(1);
    }
    // Wallet (3), the 8 digits, the check digit and 8 blanks: 20 in all.
    case Bank::Itau: {
        const QString printed = ourNumberPrinted(a, sequence); // "109/00000001-5"
        return a.wallet.rightJustified(3, QLatin1Char('0')) + our + printed.right(1) +
               QString(8, QLatin1Char(' '));
    }
    }
    return {};
}

// The digits of "nosso número" in that field, as ourNumber() gives them.
QString ourNumberFrom(Bank bank, const QString &f)
{
    // This undoes ourNumberField(). Bradesco skips the wallet and the five zeros (8) to reach its
    // 11 digits, and Itaú skips the 3-digit wallet to reach its 8.
    switch (bank) {
    case Bank::BancoDoBrasil:
        return f.left(17).trimmed();
    case Bank::Bradesco:
        return f.mid(8, 11);
    case Bank::Itau:
        return f.mid(3, 8);
    }
    return {};
}

// With from = 53, the branch is at 53-57, its digit at 58, the account at 59-70 and its digit at
// 71, with 72 left blank. readRemittance() reads these same positions back.
void account(Record &r, int from, const Agreement &a)
{
    // Branch (5) and digit, account (12) and digit, a digit of both (left blank).
    r.digits(from, 5, a.branch)
        .text(from + 5, 1, a.branchDigit)
        .digits(from + 6, 12, a.account)
        .text(from + 18, 1, a.accountDigit);
}

// 11 digits (a CPF) gives "1", 14 (a CNPJ) gives "2", and any other count gives "0".
QString inscriptionType(const QString &document)
{
    const int n = int(digitsOf(document).size());
    return n == 11 ? QStringLiteral("1") : n == 14 ? QStringLiteral("2") : QStringLiteral("0");
}

// When `error` is not empty, `lines` is incomplete and must not be used.
struct Lines {
    QStringList lines;
    QString error;
};

// The file's lines, each 240 characters (CR LF, LF or the end of the file between them).
Lines split(const QByteArray &file)
{
    Lines out;
    // The file is split on LF and a trailing CR is chopped, so CR LF and bare LF both work. An
    // empty line anywhere but the end fails the 240 check.
    const QList<QByteArray> raw = file.split('\n');
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QByteArray l = raw.at(i);
        if (l.endsWith('\r'))
            l.chop(1);
        if (l.isEmpty() && i == raw.size() - 1)
            break; // the newline after the last line
        if (l.size() != 240) {
            out.error =
                QStringLiteral("A linha %1 tem %2 caracteres; no CNAB 240 toda linha tem 240")
                    .arg(i + 1)
                    .arg(l.size());
            return out;
        }
        // Latin-1 maps each byte to one character, so the positions stay aligned with the bytes.
        // This matches the toLatin1() in writeRemittance().
        out.lines << QString::fromLatin1(l);
    }
    // Four lines is the least a file can have: file header, lot header, lot trailer and file
    // trailer. The check also keeps lines.first() in frame() from being taken on an empty list.
    if (out.lines.size() < 4)
        out.error = QStringLiteral("O arquivo não tem os registros de um CNAB 240");
    return out;
}

// What is common to reading a return and a remittance: the bank, the frame of headers and trailers
// and their counts. The detail records of each lot are handed to `detail` in order.
struct Frame {
    Bank bank = Bank::BancoDoBrasil;
    QString header;
    QString lotHeader;
};

bool frame(const QStringList &lines, QChar kind, Frame &f, QString &error,
           const std::function<bool(int, const QString &, QString &)> &detail,
           const std::function<bool(const QString &, QString &)> &lotTrailer)
{
    const QString &h = lines.first();
    if (field(h, 8, 1) != QLatin1String("0")) {
        error = QStringLiteral("A primeira linha não é o header do arquivo");
        return false;
    }
    const std::optional<Bank> bank = bankFromCode(field(h, 1, 3));
    if (!bank) {
        error =
            QStringLiteral("Banco %1 desconhecido: este programa lê arquivos do Banco do Brasil, "
                           "do Bradesco e do Itaú")
                .arg(field(h, 1, 3));
        return false;
    }
    f.bank = *bank;
    f.header = h;
    // `kind` is '2' when reading a return, so a mismatch there means the file is a remittance.
    if (field(h, 143, 1) != kind) {
        error = kind == QLatin1Char('2')
                    ? QStringLiteral("Este arquivo é uma remessa, não um retorno")
                    : QStringLiteral("Este arquivo não é uma remessa");
        return false;
    }
    int lots = 0;
    int inLot = -1; // records of the lot read so far; -1 outside a lot
    for (int i = 1; i < lines.size(); ++i) {
        const QString &l = lines.at(i);
        const QString where = QStringLiteral("Linha %1: ").arg(i + 1);
        // Every line must carry the same bank code as the file header.
        if (field(l, 1, 3) != field(h, 1, 3)) {
            error = where + QStringLiteral("de outro banco (%1)").arg(field(l, 1, 3));
            return false;
        }
        const QString type = field(l, 8, 1);
        if (type == QLatin1String("1")) {
            if (inLot >= 0) {
                error = where + QStringLiteral("header de lote dentro de outro lote");
                return false;
            }
            inLot = 1;
            // Only the latest lot header is kept.
            f.lotHeader = l;
        } else if (type == QLatin1String("3")) {
            if (inLot < 0) {
                error = where + QStringLiteral("detalhe fora de um lote");
                return false;
            }
            ++inLot;
            // The callback gets the 1-based line number, and its message is prefixed with "Linha
            // n: ".
            if (!detail(i + 1, l, error)) {
                error = where + error;
                return false;
            }
        } else if (type == QLatin1String("5")) {
            if (inLot < 0) {
                error = where + QStringLiteral("trailer de lote fora de um lote");
                return false;
            }
            ++inLot;
            if (amount(l, 18, 6) != inLot) {
                error =
                    where + QStringLiteral("o trailer do lote conta %1 registros; o lote tem %2")
                                .arg(amount(l, 18, 6))
                                .arg(inLot);
                return false;
            }
            if (!lotTrailer(l, error)) {
                error = where + error;
                return false;
            }
            ++lots;
            inLot = -1;
        } else if (type == QLatin1String("9")) {
            if (i != lines.size() - 1) {
                error = where + QStringLiteral("trailer do arquivo antes do fim");
                return false;
            }
            if (inLot >= 0) {
                error = where + QStringLiteral("lote sem trailer");
                return false;
            }
            // The record count includes both file header and trailer. A remittance of 2 titles has
            // 8 lines and 1 lot.
            if (amount(l, 18, 6) != lots || amount(l, 24, 6) != lines.size()) {
                error =
                    where + QStringLiteral("o trailer do arquivo conta %1 lotes e %2 registros; "
                                           "o arquivo tem %3 e %4")
                                .arg(amount(l, 18, 6))
                                .arg(amount(l, 24, 6))
                                .arg(lots)
                                .arg(lines.size());
                return false;
            }
            return true;
        } else {
            error = where + QStringLiteral("tipo de registro \"%1\" desconhecido").arg(type);
            return false;
        }
    }
    // The lines ran out without a type 9 record.
    error = QStringLiteral("O arquivo termina sem o trailer do arquivo");
    return false;
}

} // namespace

// These are the codes that movementText() calls "Liquidação" and "Liquidação após baixa".
bool ReturnEntry::isPayment() const
{
    return movement == QLatin1String("06") || movement == QLatin1String("17");
}

// The agreement is checked first. The lines are built in memory, so any failure returns an empty
// QByteArray, with the reason in `error`, and nothing partial.
QByteArray writeRemittance(const Remittance &r, QString *error)
{
    const Agreement &a = r.company.agreement;
    auto fail = [error](const QString &why) {
        if (error != nullptr)
            *error = why;
        return QByteArray();
    };
    if (const QString why = agreementError(a); !why.isEmpty())
        return fail(why);
    const QString bank = bankCode(a.bank);
    QStringList out;

    Record h;
    // Bank at 1-3, lot "0000" at 4-7, and record type 0 at 8.
    h.text(1, 3, bank).digits(4, 4, QStringLiteral("0000")).text(8, 1, QStringLiteral("0"));
    h.text(18, 1, inscriptionType(r.company.document)).digits(19, 14, r.company.document);
    h.text(33, 20, agreementField(a));
    account(h, 53, a);
    h.text(73, 30, r.company.name).text(103, 30, bankName(a.bank));
    // The "1" at 143 marks a remittance, which frame() checks as `kind` when reading it back.
    h.text(143, 1, QStringLiteral("1"))
        .date(144, r.generated.date())
        .text(152, 6, r.generated.time().toString(QStringLiteral("hhmmss")))
        .number(158, 6, r.fileNumber)
        .text(164, 3, QStringLiteral("103"))
        .digits(167, 5, QStringLiteral("0"));
    out << h.line();

    Record lh;
    lh.text(1, 3, bank).digits(4, 4, QStringLiteral("1")).text(8, 1, QStringLiteral("1"));
    lh.text(9, 1, QStringLiteral("R")).text(10, 2, QStringLiteral("01"));
    lh.text(14, 3, QStringLiteral("060"));
    lh.text(18, 1, inscriptionType(r.company.document)).digits(19, 15, r.company.document);
    lh.text(34, 20, agreementField(a));
    account(lh, 54, a);
    lh.text(74, 30, r.company.name);
    lh.number(184, 8, r.fileNumber).date(192, r.generated.date()).digits(200, 8, QString());
    out << lh.line();

    // `seq` numbers the detail records at 9-13 from 1, two per title (P then Q).
    int seq = 0;
    qint64 total = 0;
    for (const RemittanceTitle &t : r.titles) {
        // Amounts below one centavo or above 13 digits are rejected.
        if (t.centavos < 1 || t.centavos > Q_INT64_C(9999999999999))
            return fail(
                QStringLiteral("Título %1: valor fora do que o arquivo leva").arg(t.document));
        if (!t.due.isValid())
            return fail(QStringLiteral("Título %1 sem vencimento").arg(t.document));
        // The sequence must fit the bank's field, so that ourNumber() fits it.
        if (t.sequence < 1 || t.sequence > maxSequence(a))
            return fail(
                QStringLiteral("Título %1: nosso número fora do campo do banco").arg(t.document));
        // The lot's total in centavos goes into the lot trailer at 30, and readRemittance()
        // compares it back.
        total += t.centavos;
        Record p;
        p.text(1, 3, bank).digits(4, 4, QStringLiteral("1")).text(8, 1, QStringLiteral("3"));
        p.number(9, 5, ++seq).text(14, 1, QStringLiteral("P")).text(16, 2, QStringLiteral("01"));
        account(p, 18, a);
        p.text(38, 20, ourNumberField(a, t.sequence));
        // Simple collection, registered, traditional slip, printed and sent by the shop.
        p.text(58, 1, QStringLiteral("1"))
            .text(59, 1, QStringLiteral("1"))
            .text(60, 1, QStringLiteral("1"))
            .text(61, 1, QStringLiteral("2"))
            .text(62, 1, QStringLiteral("2"));
        p.text(63, 15, t.document).date(78, t.due).number(86, 15, t.centavos);
        p.digits(101, 5, QString()).text(106, 1, QStringLiteral("0"));
        p.text(107, 2, QStringLiteral("02")).text(109, 1, QStringLiteral("N")).date(110, t.issued);
        // With interest, code "1" is written with the date after the due date (due on 10/03 gives
        // 11/03) and the value per day. Without it, code "3" is written with zeroed date and
        // value.
        if (t.interestPerDay > 0)
            p.text(118, 1, QStringLiteral("1"))
                .date(119, t.due.addDays(1))
                .number(127, 15, t.interestPerDay);
        else
            p.text(118, 1, QStringLiteral("3"))
                .digits(119, 8, QString())
                .digits(127, 15, QString());
        p.text(142, 1, QStringLiteral("0")).digits(143, 8, QString()).digits(151, 15, QString());
        p.digits(166, 15, QString()).digits(181, 15, QString());
        p.text(196, 25, t.companyUse);
        p.text(221, 1, QStringLiteral("3")).digits(222, 2, QString());
        p.text(224, 1, QStringLiteral("2")).digits(225, 3, QString());
        p.text(228, 2, QStringLiteral("09")).digits(230, 10, QString());
        out << p.line();

        Record q;
        q.text(1, 3, bank).digits(4, 4, QStringLiteral("1")).text(8, 1, QStringLiteral("3"));
        q.number(9, 5, ++seq).text(14, 1, QStringLiteral("Q")).text(16, 2, QStringLiteral("01"));
        q.text(18, 1, inscriptionType(t.payer.document)).digits(19, 15, t.payer.document);
        q.text(34, 40, t.payer.name).text(74, 40, t.payer.address).text(114, 15, t.payer.district);
        // The postcode is padded to 8 digits and split 5 and 3, so "01310-100" writes "01310" and
        // "100", and readRemittance() joins them again with a dash.
        const QString cep = digitsOf(t.payer.postcode).rightJustified(8, QLatin1Char('0'));
        q.digits(129, 5, cep.left(5)).digits(134, 3, cep.right(3));
        q.text(137, 15, t.payer.city).text(152, 2, t.payer.state);
        q.text(154, 1, QStringLiteral("0")).digits(155, 15, QString());
        q.digits(210, 3, QString());
        out << q.line();
    }

    Record lt;
    lt.text(1, 3, bank).digits(4, 4, QStringLiteral("1")).text(8, 1, QStringLiteral("5"));
    // The lot's record count adds the lot header and trailer to the details: 3 titles give 6
    // details and 8 records. This is the same count frame() checks.
    lt.number(18, 6, seq + 2).number(24, 6, r.titles.size()).number(30, 17, total);
    lt.digits(47, 69, QString());
    out << lt.line();

    Record ft;
    ft.text(1, 3, bank).digits(4, 4, QStringLiteral("9999")).text(8, 1, QStringLiteral("9"));
    // out.size() + 1 includes this file trailer itself: 3 titles give 9 lines so far, and 10. The
    // file has one lot.
    ft.number(18, 6, 1).number(24, 6, out.size() + 1).digits(30, 6, QString());
    out << ft.line();

    // A CR LF also follows the last line; split() drops the empty piece it leaves.
    return out.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

// Each T segment starts an entry and the next U segment completes it. `waitingU` enforces that
// pairing inside each lot. `titles` and `nominal` sum the T segments of the current lot and are
// reset at each lot trailer.
std::optional<ReturnFile> readReturn(const QByteArray &file, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<ReturnFile> {
        if (error != nullptr)
            *error = why;
        return std::nullopt;
    };
    const Lines l = split(file);
    if (!l.error.isEmpty())
        return fail(l.error);
    ReturnFile r;
    Frame f;
    QString why;
    qint64 titles = 0, nominal = 0;
    bool waitingU = false;
    const bool ok = frame(
        l.lines, QLatin1Char('2'), f, why,
        [&](int line, const QString &d, QString &e) {
            const QString segment = field(d, 14, 1);
            if (segment == QLatin1String("T")) {
                if (waitingU) {
                    e = QStringLiteral("segmento T sem o segmento U do título anterior");
                    return false;
                }
                ReturnEntry t;
                t.line = line;
                t.movement = field(d, 16, 2);
                t.ourNumber = ourNumberFrom(f.bank, field(d, 38, 20));
                t.document = field(d, 59, 15).trimmed();
                t.due = dateAt(d, 74);
                t.nominal = amount(d, 82, 15);
                t.companyUse = field(d, 106, 25).trimmed();
                t.payerName = field(d, 149, 40).trimmed();
                t.fee = amount(d, 199, 15);
                t.reasons = field(d, 214, 10).trimmed();
                r.entries << t;
                ++titles;
                nominal += t.nominal;
                waitingU = true;
            } else if (segment == QLatin1String("U")) {
                if (!waitingU) {
                    e = QStringLiteral("segmento U sem o seu segmento T");
                    return false;
                }
                // This is reached only with waitingU set, which happens only after an entry has
                // been appended, so last() has an entry.
                ReturnEntry &t = r.entries.last();
                t.interest = amount(d, 18, 15);
                t.discount = amount(d, 33, 15);
                t.rebate = amount(d, 48, 15);
                t.paid = amount(d, 78, 15);
                t.credited = amount(d, 93, 15);
                t.occurred = dateAt(d, 138);
                t.credited_on = dateAt(d, 146);
                waitingU = false;
            } else {
                // Other segments (Y, W) carry what this program does not use.
                if (waitingU) {
                    e = QStringLiteral("segmento T sem o seu segmento U");
                    return false;
                }
            }
            return true;
        },
        [&](const QString &t, QString &e) {
            // A lot that ends right after a T segment is rejected.
            if (waitingU) {
                e = QStringLiteral("segmento T sem o seu segmento U");
                return false;
            }
            // Totals of simple collection; a bank that leaves them at zero is not checked.
            const qint64 n = amount(t, 24, 6), v = amount(t, 30, 17);
            // A trailer of 2 titles and 15000 centavos passes only if the lot's T segments add to
            // 2 and 15000; a trailer with both totals at zero passes for any lot.
            if ((n != 0 || v != 0) && (n != titles || v != nominal)) {
                e = QStringLiteral("o trailer do lote soma %1 títulos e %2 centavos; os detalhes "
                                   "somam %3 títulos e %4 centavos")
                        .arg(n)
                        .arg(v)
                        .arg(titles)
                        .arg(nominal);
                return false;
            }
            titles = 0;
            nominal = 0;
            return true;
        });
    if (!ok)
        return fail(why);
    r.bank = f.bank;
    // These are the positions that writeRemittance() writes in the file header.
    r.companyDocument = field(f.header, 19, 14);
    r.agreement = field(f.header, 33, 20).trimmed();
    r.branch = field(f.header, 53, 5);
    r.account = field(f.header, 59, 12);
    r.fileNumber = int(amount(f.header, 158, 6));
    r.generated = dateAt(f.header, 144);
    return r;
}

// Each P segment adds a title, and a Q segment fills the payer of the latest title, so a second Q
// overwrites the first. Other segments are ignored. The lot trailer is always checked against the
// titles and the sum of their amounts.
std::optional<Remittance> readRemittance(const QByteArray &file, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<Remittance> {
        if (error != nullptr)
            *error = why;
        return std::nullopt;
    };
    const Lines l = split(file);
    if (!l.error.isEmpty())
        return fail(l.error);
    Remittance r;
    Frame f;
    QString why;
    qint64 nominal = 0;
    const bool ok = frame(
        l.lines, QLatin1Char('1'), f, why,
        [&](int, const QString &d, QString &e) {
            const QString segment = field(d, 14, 1);
            if (segment == QLatin1String("P")) {
                RemittanceTitle t;
                // BB keeps the last 10 of its 17 digits. Bradesco's 11 digits and Itaú's 8 fit
                // whole in right(11).
                t.sequence = ourNumberFrom(f.bank, field(d, 38, 20))
                                 .right(f.bank == Bank::BancoDoBrasil ? 10 : 11)
                                 .toLongLong();
                t.document = field(d, 63, 15).trimmed();
                t.due = dateAt(d, 78);
                t.centavos = amount(d, 86, 15);
                t.issued = dateAt(d, 110);
                // Interest is read only under code "1", as the writer sets it.
                t.interestPerDay = field(d, 118, 1) == QLatin1String("1") ? amount(d, 127, 15) : 0;
                t.companyUse = field(d, 196, 25).trimmed();
                r.titles << t;
                nominal += t.centavos;
            } else if (segment == QLatin1String("Q")) {
                if (r.titles.isEmpty()) {
                    e = QStringLiteral("segmento Q sem o seu segmento P");
                    return false;
                }
                Payer &p = r.titles.last().payer;
                const QString tipo = field(d, 18, 1);
                // The zero padding of the 15-digit field is stripped by type: with type "1",
                // "000012345678909" gives "12345678909"; with any other type but "2", all 15 are
                // kept.
                p.document = field(d, 19, 15).right(tipo == QLatin1String("1")   ? 11
                                                    : tipo == QLatin1String("2") ? 14
                                                                                 : 15);
                p.name = field(d, 34, 40).trimmed();
                p.address = field(d, 74, 40).trimmed();
                p.district = field(d, 114, 15).trimmed();
                p.postcode = field(d, 129, 5) + QLatin1Char('-') + field(d, 134, 3);
                p.city = field(d, 137, 15).trimmed();
                p.state = field(d, 152, 2).trimmed();
            }
            return true;
        },
        [&](const QString &t, QString &e) {
            // r.titles and `nominal` count every title read so far in the file, not only those of
            // this lot.
            if (amount(t, 24, 6) != r.titles.size() || amount(t, 30, 17) != nominal) {
                e = QStringLiteral("os totais do trailer do lote não conferem com os títulos");
                return false;
            }
            return true;
        });
    if (!ok)
        return fail(why);
    // Only the bank, branch, account and their digits come from the header; the other fields of
    // the agreement stay at their defaults.
    Agreement &a = r.company.agreement;
    a.bank = f.bank;
    a.branch = field(f.header, 53, 5);
    a.branchDigit = field(f.header, 58, 1).trimmed();
    a.account = field(f.header, 59, 12);
    a.accountDigit = field(f.header, 71, 1).trimmed();
    r.company.document = field(f.header, 19, 14);
    r.company.name = field(f.header, 73, 30).trimmed();
    r.fileNumber = int(amount(f.header, 158, 6));
    // The time comes from 152-157 as hhmmss, the way writeRemittance() writes it.
    r.generated = QDateTime(dateAt(f.header, 144),
                            QTime::fromString(field(f.header, 152, 6), QStringLiteral("hhmmss")));
    return r;
}

QString movementText(const QString &code)
{
    static const QHash<QString, QString> t = {
        {QStringLiteral("02"), QStringLiteral("Entrada confirmada")},
        {QStringLiteral("03"), QStringLiteral("Entrada rejeitada")},
        {QStringLiteral("04"), QStringLiteral("Transferência de carteira / entrada")},
        {QStringLiteral("05"), QStringLiteral("Transferência de carteira / baixa")},
        {QStringLiteral("06"), QStringLiteral("Liquidação")},
        {QStringLiteral("09"), QStringLiteral("Baixa")},
        {QStringLiteral("11"), QStringLiteral("Título em carteira")},
        {QStringLiteral("12"), QStringLiteral("Abatimento confirmado")},
        {QStringLiteral("14"), QStringLiteral("Vencimento alterado")},
        {QStringLiteral("17"), QStringLiteral("Liquidação após baixa")},
        {QStringLiteral("19"), QStringLiteral("Instrução de protesto confirmada")},
        {QStringLiteral("23"), QStringLiteral("Remessa a cartório")},
        {QStringLiteral("25"), QStringLiteral("Protestado e baixado")},
        {QStringLiteral("26"), QStringLiteral("Instrução rejeitada")},
        {QStringLiteral("28"), QStringLiteral("Débito de tarifas / custas")},
        {QStringLiteral("30"), QStringLiteral("Alteração de dados rejeitada")},
    };
    // An unknown code gives "Movimento " followed by the code.
    return t.value(code, QStringLiteral("Movimento ") + code);
}

QString reasonText(const QString &code)
{
    static const QHash<QString, QString> t = {
        {QStringLiteral("01"), QStringLiteral("código do banco inválido")},
        {QStringLiteral("02"), QStringLiteral("código do registro detalhe inválido")},
        {QStringLiteral("03"), QStringLiteral("código do segmento inválido")},
        {QStringLiteral("04"), QStringLiteral("movimento não permitido para a carteira")},
        {QStringLiteral("05"), QStringLiteral("código de movimento inválido")},
        {QStringLiteral("06"), QStringLiteral("inscrição do beneficiário inválida")},
        {QStringLiteral("07"), QStringLiteral("agência / conta / dígito inválidos")},
        {QStringLiteral("08"), QStringLiteral("nosso número inválido")},
        {QStringLiteral("09"), QStringLiteral("nosso número duplicado")},
        {QStringLiteral("10"), QStringLiteral("carteira inválida")},
        {QStringLiteral("16"), QStringLiteral("data de vencimento inválida")},
        {QStringLiteral("17"), QStringLiteral("vencimento anterior à emissão")},
        {QStringLiteral("20"), QStringLiteral("valor do título inválido")},
        {QStringLiteral("21"), QStringLiteral("espécie do título inválida")},
        {QStringLiteral("24"), QStringLiteral("data de emissão inválida")},
        {QStringLiteral("27"), QStringLiteral("juros de mora inválidos")},
        {QStringLiteral("45"), QStringLiteral("nome do pagador não informado")},
        {QStringLiteral("46"), QStringLiteral("inscrição do pagador inválida")},
        {QStringLiteral("47"), QStringLiteral("endereço do pagador não informado")},
        {QStringLiteral("48"), QStringLiteral("CEP inválido")},
    };
    // An unknown code gives "motivo " followed by the code.
    return t.value(code, QStringLiteral("motivo ") + code);
}

} // namespace tesorel::bank
