#pragma once

// The FEBRABAN collection slip ("boleto de cobrança"): the 44-digit bar code, the 47-digit typed
// line and the bank's 25-digit free field, for the wallets this program issues.
//
// Bar code: bank (3), currency 9, general check digit (modulus 11), due-date factor (4), amount in
// centavos (10), free field (25). Typed line: three fields of the bar code's digits, each with its
// modulus-10 digit, the general check digit, then factor and amount.
#include <QDate>
#include <QString>
#include <optional>

namespace tesorel::bank {

// Modulus 10 of the slip: weights 2, 1, 2, ... from the right, the digits of each product added.
int modulo10(QStringView digits);
// Modulus 11 of the bar code's general digit: weights 2..9 from the right; 0, 10 and 11 become 1.
int modulo11Febraban(QStringView digits);

// The due-date factor: days since 07/10/1997, from 1000; after 9999 (21/02/2025) it starts again at
// 1000 (22/02/2025), and so on every 9000 days (9999 on 13/10/2049, 1000 on 14/10/2049). Nothing
// for a date before 03/07/2000, the first factor of four digits.
std::optional<int> dueFactor(const QDate &due);

// The banks whose wallets this program knows.
enum class Bank { BancoDoBrasil = 1, Bradesco = 237, Itau = 341 };
QString bankCode(Bank bank);  // "001", "237", "341"
QString bankName(Bank bank);  // as the slip heads it
QString bankDigit(Bank bank); // the digit printed after the code: "001-9"
std::optional<Bank> bankFromCode(const QString &code);

// The shop's agreement with the bank, as the bank handed it out.
struct Agreement {
    Bank bank = Bank::BancoDoBrasil;
    QString branch; // agência, without its digit
    QString branchDigit;
    QString account; // conta corrente, without its digit
    QString accountDigit;
    QString agreement; // convênio (Banco do Brasil: 7 digits) or the bank's company code
    QString wallet;    // carteira: "17" (BB), "09" (Bradesco), "109" (Itaú)
    QString variation; // Banco do Brasil: the wallet's variation ("019"), in the files
};

// What is wrong with the agreement for the bank's layout, or empty.
QString agreementError(const Agreement &a);

// The "nosso número" of the sequence: the digits the bar code and the files carry (BB: agreement
// and sequence, 17; Bradesco: 11; Itaú: 8), and as the slip prints it, with the bank's check digit
// where it has one ("09/00000000123-P", "109/00000123-4").
QString ourNumber(const Agreement &a, qint64 sequence);
QString ourNumberPrinted(const Agreement &a, qint64 sequence);
// The largest sequence the bank's field holds.
qint64 maxSequence(const Agreement &a);

// The 25 digits of the bank's free field; empty, with the reason, when the agreement or the
// sequence does not fit the layout.
QString freeField(const Agreement &a, qint64 sequence, QString *error = nullptr);

struct Slip {
    QString barcode;   // 44 digits
    QString typedLine; // 47 digits
    int factor = 0;
};

// The slip of an amount in centavos (1 to 9 999 999 999) due on a date; nothing, with the reason,
// when any part does not fit.
std::optional<Slip> makeSlip(Bank bank, qint64 centavos, const QDate &due, const QString &free,
                             QString *error = nullptr);

// The typed line as printed: "00190.00009 01234.567004 00000.001172 1 99990000012345".
QString formatTypedLine(const QString &typedLine);

// The bar code that a typed line stands for; nothing when a check digit is wrong (what a bank's
// teller checks when the line is typed by hand).
std::optional<QString> barcodeFromTypedLine(const QString &typedLine);

} // namespace tesorel::bank
