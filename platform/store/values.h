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

} // namespace tesorel::store
