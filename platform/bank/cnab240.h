#pragma once

// CNAB 240, the FEBRABAN layout of the files a shop exchanges with its bank about collection
// slips: the remittance (file header, lot header, segments P and Q per title, lot and file
// trailers) and the return (segments T and U per title). Lines of 240 characters, ASCII in upper
// case, numbers right-justified with zeros, texts left-justified with blanks, dates DDMMAAAA,
// amounts in centavos. The bank's own fields (agreement, "nosso número") follow its layout.
#include "platform/bank/boleto.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace tesorel::bank {

struct Company {
    Agreement agreement;
    QString name;
    QString document; // CNPJ or CPF, digits
};

struct Payer {
    QString name;
    QString document; // CPF or CNPJ, digits; empty when unknown
    QString address, district, postcode, city, state;
};

struct RemittanceTitle {
    qint64 sequence = 0; // the "nosso número" sequence
    QString document;    // the shop's number for it ("seu número"), up to 15
    QString companyUse;  // up to 25, given back in the return: the shop's key of the title
    QDate issued, due;
    qint64 centavos = 0;
    qint64 interestPerDay = 0; // centavos a day after the due date; 0: none
    Payer payer;
};

struct Remittance {
    Company company;
    int fileNumber = 0; // the remittance's sequence for the agreement
    QDateTime generated;
    QList<RemittanceTitle> titles;
};

// The file, lines ended by CR LF; empty, with the reason, when a title or the agreement cannot go.
QByteArray writeRemittance(const Remittance &r, QString *error = nullptr);

// One title of a return: its T and U segments together.
struct ReturnEntry {
    int line = 0;      // of its T segment, from 1
    QString movement;  // "02" entry confirmed, "03" refused, "06" paid, "09" written off, ...
    QString reasons;   // the bank's reasons, two digits each (up to five)
    QString ourNumber; // the digits as ourNumber() gives them
    QString document;
    QString companyUse;
    QDate due;
    qint64 nominal = 0;
    qint64 fee = 0;      // the bank's fee on this movement
    qint64 interest = 0; // interest, fine and charges paid
    qint64 discount = 0;
    qint64 rebate = 0;
    qint64 paid = 0;     // what the payer paid
    qint64 credited = 0; // what reached the account
    QDate occurred;      // the payment's date
    QDate credited_on;   // the credit's date
    QString payerName;

    bool isPayment() const;
};

struct ReturnFile {
    Bank bank = Bank::BancoDoBrasil;
    QString companyDocument;
    QString agreement; // the header's agreement field as the bank wrote it
    QString branch, account;
    int fileNumber = 0;
    QDate generated;
    QList<ReturnEntry> entries;
};

// A return file checked whole: lines of 240, one bank known to this program, headers and
// trailers where they belong, the trailers' counts and totals right, each T with its U. Nothing,
// with the reason (and the line), when any of it is wrong.
std::optional<ReturnFile> readReturn(const QByteArray &file, QString *error = nullptr);

// A remittance read back by the same rules (segments P and Q), for the checks of what was written.
std::optional<Remittance> readRemittance(const QByteArray &file, QString *error = nullptr);

// The FEBRABAN texts of a return movement and of a refusal reason.
QString movementText(const QString &code);
QString reasonText(const QString &code);

} // namespace tesorel::bank
