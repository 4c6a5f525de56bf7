#pragma once

#include <QString>

// A money amount in Brazilian Portuguese words.
namespace tesorel::fiscal {

struct CurrencyWords {
    QString one = QStringLiteral("Real");
    QString many = QStringLiteral("Reais");
    QString oneCent = QStringLiteral("Centavo");
    QString manyCents = QStringLiteral("Centavos");
};

// cents: the amount already rounded to centavos (the caller chooses the rounding rule).
// Number words are lower case; the currency words are used as given. Examples with the default
// words: 1 -> "um Centavo", 100 -> "um Real", 100000000 -> "um milhão de Reais", 10101 -> "cento e
// um Reais e um Centavo", 0 -> "zero Reais", -1050 -> "menos dez Reais e cinquenta Centavos".
QString amountInWords(qint64 cents, const CurrencyWords &words = {});

} // namespace tesorel::fiscal
