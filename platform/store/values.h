#pragma once

#include "platform/store/schema.h"

#include <QString>
#include <QVariant>

// Values cross between the program and the engines here: booleans are 0/1 on SQLite, dates and
// times are ISO text there; the program always sees bool, QDate, QTime, qint64, double, QString.
namespace tesorel::store {

QVariant toDatabase(Engine engine, const QVariant &value, FieldType type);
QVariant fromDatabase(const QVariant &value, FieldType type);
// A typed text ("10,5", "31/12/2024", "True") as a value of the type; empty text is null.
// Throws Terro when the text is no such value.
QVariant convertText(const QString &text, FieldType type);

// Text as both engines keep it, the one rule for every text that reaches SQL (literals, bound
// values, statements): an unpaired UTF-16 surrogate becomes U+FFFD, and NUL is dropped. SQLite
// reads statements as UTF-16 and would pair a lone surrogate with the code unit after it (a
// literal's closing quote); PostgreSQL refuses NUL in text.
QString sqlText(const QString &text);
// The first `size` characters of the text, counted as the server counts them (code points), never
// splitting a surrogate pair; the whole text when it fits or `size` is not positive.
QString cutToSize(const QString &text, int size);

} // namespace tesorel::store
