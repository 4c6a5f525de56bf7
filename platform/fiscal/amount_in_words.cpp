#include "platform/fiscal/amount_in_words.h"

#include <QStringList>

namespace tesorel::fiscal {

namespace {

const char16_t *const kUnits[] = {
    u"zero",     u"um",     u"dois",      u"três",      u"quatro",  u"cinco",    u"seis",
    u"sete",     u"oito",   u"nove",      u"dez",       u"onze",    u"doze",     u"treze",
    u"quatorze", u"quinze", u"dezesseis", u"dezessete", u"dezoito", u"dezenove",
};
const char16_t *const kTens[] = {
    u"",          u"",         u"vinte",   u"trinta",  u"quarenta",
    u"cinquenta", u"sessenta", u"setenta", u"oitenta", u"noventa",
};
const char16_t *const kHundreds[] = {
    u"",           u"cento",      u"duzentos",   u"trezentos",  u"quatrocentos",
    u"quinhentos", u"seiscentos", u"setecentos", u"oitocentos", u"novecentos",
};

// Classes above the thousands, singular and plural. qint64 cents reach tens of quadrillions of
// reais.
struct ClassName {
    const char16_t *one;
    const char16_t *many;
};
const ClassName kClasses[] = {
    {u"milhão", u"milhões"},
    {u"bilhão", u"bilhões"},
    {u"trilhão", u"trilhões"},
    {u"quatrilhão", u"quatrilhões"},
};

// 1..999, the parts joined by "e".
QString belowThousand(int n)
{
    if (n == 100)
        return QStringLiteral("cem");
    QStringList parts;
    if (n >= 100)
        parts.append(QString::fromUtf16(kHundreds[n / 100]));
    const int rest = n % 100;
    if (rest >= 20) {
        parts.append(QString::fromUtf16(kTens[rest / 10]));
        if (rest % 10 != 0)
            parts.append(QString::fromUtf16(kUnits[rest % 10]));
    } else if (rest > 0) {
        parts.append(QString::fromUtf16(kUnits[rest]));
    }
    return parts.join(QStringLiteral(" e "));
}

// The integer in words; n > 0.
QString integerInWords(quint64 n)
{
    struct Group {
        int value;
        QString text;
    };
    QList<Group> groups; // most significant first, zero classes left out
    for (int index = 0; n > 0; ++index, n /= 1000) {
        const int value = int(n % 1000);
        if (value == 0)
            continue;
        QString text;
        if (index == 0)
            text = belowThousand(value);
        else if (index == 1)
            text = value == 1 ? QStringLiteral("mil") : belowThousand(value) + u" mil";
        else
            text =
                belowThousand(value) + u' ' +
                QString::fromUtf16(value == 1 ? kClasses[index - 2].one : kClasses[index - 2].many);
        groups.prepend({value, text});
    }
    QString out = groups.front().text;
    for (qsizetype i = 1; i < groups.size(); ++i) {
        // Classes follow each other without "e", except the last one when it is below a hundred or
        // a round hundred: "mil e cem", but "mil duzentos e trinta".
        const int value = groups[i].value;
        const bool last = i == groups.size() - 1;
        out += (last && (value < 100 || value % 100 == 0)) ? u" e " : u" ";
        out += groups[i].text;
    }
    return out;
}

} // namespace

QString amountInWords(qint64 cents, const CurrencyWords &words)
{
    // Work on the magnitude as unsigned so that the most negative qint64 has one too.
    const quint64 magnitude = cents < 0 ? 0 - quint64(cents) : quint64(cents);
    const quint64 units = magnitude / 100;
    const int fraction = int(magnitude % 100);

    if (magnitude == 0)
        return u"zero " + words.many;

    QString out;
    if (units > 0) {
        out = integerInWords(units) + u' ';
        // "milhão" and above are nouns: a whole number of them takes "de" before the currency.
        if (units >= 1000000 && units % 1000000 == 0)
            out += u"de ";
        out += units == 1 ? words.one : words.many;
    }
    if (fraction > 0) {
        if (!out.isEmpty())
            out += u" e ";
        out += belowThousand(fraction) + u' ' + (fraction == 1 ? words.oneCent : words.manyCents);
    }
    return cents < 0 ? u"menos " + out : out;
}

} // namespace tesorel::fiscal
