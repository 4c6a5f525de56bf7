#pragma once

// Bank statements as the banks export them, for the reconciliation of the cash book: OFX files
// (SGML 1.x or XML 2.x, read by libofx) and the CSV files of the big banks ("date; description;
// amount"). Each line carries the bank's id of the transaction; a CSV line, which has none, gets
// one made of its date, amount, text and place among equal lines, the same each time the same file
// is read.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace tesorel::bank {

struct StatementLine {
    QString id; // the bank's transaction id (OFX FITID)
    QDate date;
    qint64 centavos = 0; // money in positive, out negative
    QString description;
    QString document; // check or reference number, when the bank gives one
};

struct Statement {
    QString bankId, branch, account; // as the file names the account; empty in a CSV
    QList<StatementLine> lines;      // in the file's order; a repeated id only once
    int repeated = 0;                // lines left out for an id already given
};

// An OFX file; nothing, with the reason, when it is none or holds no statement.
std::optional<Statement> readOfx(const QString &path, QString *error = nullptr);

// A CSV statement: lines of date (dd/mm/yyyy or yyyy-mm-dd), description and amount ("1.234,56",
// "-12,30" or "1234.56"), separated by ";" (or "," when no ";" is there); a heading line and lines
// without a date and an amount (balances, blanks) are passed over. UTF-8, else Windows-1252.
std::optional<Statement> readCsv(const QByteArray &file, QString *error = nullptr);

// Either, by its content.
std::optional<Statement> readStatement(const QString &path, QString *error = nullptr);

} // namespace tesorel::bank
