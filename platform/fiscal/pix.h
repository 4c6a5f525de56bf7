#pragma once

// The static Pix "BR Code": the EMV merchant-presented payload a payer's bank app reads from a QR
// code. Fields are ID + two-digit length + value, in ascending ID order, closed by a CRC-16/CCITT
// over everything before it including "6304".
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace tesorel::fiscal {

// CRC-16/CCITT-FALSE: polynomial 0x1021, start 0xFFFF, no reflection, no final XOR.
quint16 crc16Ccitt(QByteArrayView data);

struct PixCode {
    QString gui = QStringLiteral("br.gov.bcb.pix"); // some issuers write it upper-case
    QString initiation;  // 01: empty (absent), "11" reusable, "12" single use
    QString key;         // 26/01: e-mail, +55 phone, CPF/CNPJ, random key (UUID)
    QString description; // 26/02: free text shown to the payer
    QString url;         // 26/25: dynamic codes only, without "https://"
    QString category = QStringLiteral("0000"); // 52
    std::optional<qint64> centavos;            // 54: absent lets the payer choose the amount
    QString merchantName;                      // 59: up to 25 characters
    QString merchantCity;                      // 60: up to 15 characters
    QString postalCode;                        // 61: optional, 8 digits
    QString txid;                              // 62/05: up to 25 of [A-Za-z0-9]; empty is "***"

    bool operator==(const PixCode &) const = default;
};

// What is wrong with the key as a Pix key, or empty when it is one.
QString pixKeyError(const QString &key);
// A typed key as the payload carries it: a CPF or CNPJ without its mask, an e-mail in lower case;
// anything else unchanged (pixKeyError says whether it is a key).
QString normalizePixKey(const QString &typed);

// Text as the payload may carry it: accents stripped, only printable ASCII, blanks collapsed,
// cut to `max` characters. Bank apps refuse other characters, and lengths count characters.
QString pixText(const QString &text, int max);
// A reference (a title's document) as a txid: letters and digits only, at most 25; "" when none.
QString pixReference(const QString &text);

// The payload, or the reason it cannot be made in `error` (and an empty payload).
QString pixPayload(const PixCode &code, QString *error = nullptr);

// Reads a payload back; nothing, with the reason, when the layout or the CRC (four upper-case hex
// digits) is wrong.
std::optional<PixCode> parsePix(const QString &payload, QString *error = nullptr);

} // namespace tesorel::fiscal
