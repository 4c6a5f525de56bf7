/*
 * Converts values between the program's types and what each engine stores, and turns text the user
 * typed into typed values. toDatabase and fromDatabase work by field type: on SQLite booleans go
 * out as 1/0 and dates and times as ISO text, and reading accepts either those texts or native
 * values. Every text field passes through sqlText, so no lone surrogate or NUL reaches SQL.
 * convertText parses the user's text and throws Terro when it is no value of the type.
 */
#include "platform/store/values.h"

#include "platform/core/terro.h"

#include <QDate>
#include <QTime>

namespace tesorel::store {

namespace {

// Where the text first breaks the rule of sqlText(); its size when it keeps it.
qsizetype primeiroProblema(QStringView t)
{
    const qsizetype n = t.size();
    // A scan that changes nothing, so a text that already keeps the rule costs no new string: "ab"
    // gives 2, its size, and "a\0b" gives 1.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = t.at(i);
        if (c.unicode() == 0)
            return i;
        // A high surrogate followed by a low one is a valid pair; both units are passed over
        // together.
        if (c.isHighSurrogate() && i + 1 < n && t.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        // Reached by a lone low surrogate, or by a high one that ends the text or is not followed
        // by a low one.
        if (c.isSurrogate())
            return i;
    }
    return n;
}

} // namespace

QString sqlText(const QString &text)
{
    qsizetype i = primeiroProblema(text);
    // The common case: the text is returned as it came.
    if (i == text.size())
        return text;
    QString r;
    r.reserve(text.size());
    // Everything before the first problem already keeps the rule, so it is copied at once and the
    // loop resumes at that index.
    r += QStringView(text).left(i);
    const qsizetype n = text.size();
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        // NUL is dropped, so the result can be shorter: "a\0b" becomes "ab".
        if (c.unicode() == 0)
            continue;
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            r += c;
            r += text.at(++i);
        } else if (c.isSurrogate()) {
            // A lone surrogate is replaced one for one, so the length stays the same.
            r += QChar(QChar::ReplacementCharacter);
        } else {
            r += c;
        }
    }
    return r;
}

QString cutToSize(const QString &text, int size)
{
    // size() counts UTF-16 units, never fewer than code points, so a text within size units is
    // within size characters.
    if (size <= 0 || text.size() <= size)
        return text;
    qsizetype i = 0;
    // Counts code points and advances 2 over a pair: "a😀b" cut to 2 stops at i = 3 and gives "a😀".
    for (int contados = 0; i < text.size() && contados < size; ++contados)
        i +=
            (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ? 2
                : 1;
    return text.left(i);
}

// --- Values between the program and the engines --------------------------------------------------

QVariant toDatabase(Engine engine, const QVariant &v, FieldType type)
{
    // Null stays null whatever the type.
    if (v.isNull())
        return QVariant();
    const bool sqlite = engine == Engine::SQLite;
    switch (type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QVariant::fromValue<qint64>(v.toLongLong());
    case FieldType::Float:
        return v.toDouble();
    case FieldType::Boolean: {
        // A string is true only when it reads "true" in any case; the string "1" is false here.
        const bool b = v.typeId() == QMetaType::QString
                           ? v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                           : v.toBool();
        return sqlite ? QVariant(b ? 1 : 0) : QVariant(b);
    }
    case FieldType::Date: {
        const QDate d = v.typeId() == QMetaType::QString
                            ? QDate::fromString(v.toString(), Qt::ISODate)
                            : v.toDate();
        // A date that does not parse goes in as null, not as an error.
        if (!d.isValid())
            return QVariant();
        return sqlite ? QVariant(d.toString(Qt::ISODate)) : QVariant(d);
    }
    case FieldType::Time: {
        const QTime t = v.typeId() == QMetaType::QString
                            ? QTime::fromString(v.toString(), QStringLiteral("hh:mm:ss"))
                            : v.toTime();
        if (!t.isValid())
            return QVariant();
        return sqlite ? QVariant(t.toString(QStringLiteral("hh:mm:ss"))) : QVariant(t);
    }
    case FieldType::Blob:
        return v.toByteArray();
    case FieldType::Text:
    case FieldType::FixedText:
    case FieldType::Memo:
        return sqlText(v.toString());
    }
    // Reached only by a type value outside the cases above; the value goes unchanged.
    return v;
}

QVariant fromDatabase(const QVariant &v, FieldType type)
{
    if (v.isNull())
        return QVariant();
    switch (type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QVariant::fromValue<qint64>(v.toLongLong());
    case FieldType::Float:
        return v.toDouble();
    case FieldType::Boolean:
        // SQLite can hand back the stored 1 as the text "1", or the word "true".
        if (v.typeId() == QMetaType::QString)
            return v.toString() == QLatin1String("1") ||
                   v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        return v.toBool();
    case FieldType::Date:
        if (v.typeId() == QMetaType::QString) {
            // left(10) keeps the yyyy-MM-dd of a text that carries a time: "2024-12-31T00:00:00"
            // gives 31/12/2024.
            const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
            return d.isValid() ? QVariant(d) : QVariant();
        }
        return v.toDate();
    case FieldType::Time:
        if (v.typeId() == QMetaType::QString) {
            // left(8) keeps hh:mm:ss and drops fractions: "10:20:30.5" gives 10:20:30.
            const QTime t = QTime::fromString(v.toString().left(8), QStringLiteral("hh:mm:ss"));
            return t.isValid() ? QVariant(t) : QVariant();
        }
        return v.toTime();
    case FieldType::Blob:
        return v.toByteArray();
    case FieldType::FixedText: {
        // The suite pads fixed texts with blanks to their size; the blanks are no part of the
        // value.
        QString s = v.toString();
        qsizetype n = s.size();
        // Only trailing blanks go; leading ones stay: "AB  " gives "AB".
        while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
            --n;
        s.truncate(n);
        return s;
    }
    case FieldType::Text:
    case FieldType::Memo:
        return v.toString();
    }
    return v;
}

QVariant convertText(const QString &text, FieldType type)
{
    // Surrounding blanks are ignored, so text made only of blanks is null.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    // The message quotes the text as typed, before trimming.
    auto erro = [&](const char *oque) {
        return Terro(QStringLiteral("'%1' não é %2").arg(text, QLatin1String(oque)));
    };
    switch (type) {
    case FieldType::Integer:
    case FieldType::AutoInc: {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (!ok)
            throw erro("um valor inteiro válido");
        return QVariant::fromValue<qint64>(n);
    }
    case FieldType::Float: {
        QString s = t;
        // The comma is read as the decimal point: "10,5" gives 10.5.
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok)
            throw erro("um valor numérico válido");
        return d;
    }
    case FieldType::Boolean:
        // Only the words true and false, in any case, are accepted.
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        throw erro("um valor lógico válido");
    case FieldType::Date: {
        // Formats are tried in order and the first valid date wins: "1/2/2024" fails dd/MM/yyyy
        // and gives 1 February 2024 by d/M/yyyy.
        QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
        if (!d.isValid())
            d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid())
            throw erro("uma data válida");
        return d;
    }
    case FieldType::Time: {
        QTime h = QTime::fromString(t, QStringLiteral("hh:mm:ss"));
        if (!h.isValid())
            h = QTime::fromString(t, QStringLiteral("hh:mm"));
        if (!h.isValid())
            h = QTime::fromString(t, QStringLiteral("h:mm"));
        if (!h.isValid())
            throw erro("uma hora válida");
        return h;
    }
    case FieldType::Blob:
    case FieldType::Text:
    case FieldType::FixedText:
    case FieldType::Memo:
        // Text types keep the text untrimmed.
        return text;
    }
    return text;
}

} // namespace tesorel::store
