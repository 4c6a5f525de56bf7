#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The word search of filters: every word of the pattern must occur among the words of the text; a
// pattern word ending in "*" matches the words that begin with it. Anything but letters, digits and
// "*" only separates words; ASCII letters match in either case. The same answers on both engines:
// a function registered on each SQLite connection, and an SQL function on PostgreSQL.
namespace tesorel::store {

bool textSearchMatches(QStringView pattern, QStringView text);
// The words of a text as the search sees them (ASCII letters in upper case).
QStringList textSearchWords(QStringView text);

// Registers textsearch(pattern, text) on a SQLite connection (the driver's sqlite3 handle).
void registerSqliteFunctions(void *sqliteHandle);

// The characters that only separate words, as a PostgreSQL regular expression literal.
QString textSearchSeparators();

// The PostgreSQL function, created once by the setup tool with the schema.
QStringList postgresFunctions();

} // namespace tesorel::store
