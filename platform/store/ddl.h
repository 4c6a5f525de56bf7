#pragma once

#include "platform/store/schema.h"

#include <QList>
#include <QStringList>

// The SQL that creates the tables of a description, for either engine, so that both order texts
// byte by byte (values.h gives the stored form of dates, times and booleans). Only the setup tool
// creates tables; the program never does.
namespace tesorel::store {

class Database;

// CREATE TABLE, then one CREATE INDEX per named index (SQL name: table + "_" + index name).
QStringList createTableStatements(const TableDef &table, Engine engine);
// The two halves of the above, for a loader that fills a table before indexing it.
QString createTableStatement(const TableDef &table, Engine engine);
// The name, quoted, of one of the table's indexes in the database.
QString indexName(const TableDef &table, const IndexDef &index);
QStringList createIndexStatements(const TableDef &table, Engine engine);

// PostgreSQL: the words of a searched column as the index keeps them (a tsvector whose lexemes are
// the search's own words, folded as it folds them, not parsed again): each word, and besides it its
// first character and its first two characters after textIndexBeginningMark(), so that a search
// for a word of one or two characters reads one entry of the index (intersected inside it with the
// other words) instead of merging the thousands of words that begin so. `prefixo` qualifies the
// column ("NEW.").
QString textIndexBeginnings(const QString &coluna, const QString &prefixo);
QString textIndexBeginningMark();
// The name of a table's word index: an FTS5 table on SQLite, a narrow table on PostgreSQL. A
// database whose index has an earlier layout (another name) is searched row by row until the setup
// tool makes it again.
QString textIndexName(const TableDef &table, Engine engine);
// The word indexes of earlier layouts, dropped with their table.
QStringList textIndexFormerNames(const TableDef &table, Engine engine);
// The mark that a table's word index was built whole: a view made by the last statement of the
// index's statements, which run in one transaction.
QString textIndexMarkName(const TableDef &table, Engine engine);
// Whether the store may read a table's word index: it is there with its mark. An index whose
// building was cut short (empty, or half filled) is never read; nor one dropped since.
bool textIndexReady(Database &db, const TableDef &table);
// PostgreSQL: the column of the narrow table holding a searched column's words, and the columns
// it copies from the table (the key and every index's fields).
QString textIndexWordsColumn(const QString &coluna);
QStringList textIndexMirroredColumns(const TableDef &table);

// Every table of the list, plus the functions the filters need on PostgreSQL (textsearch).
QStringList createSchemaStatements(const QList<TableDef> &tables, Engine engine);

// After rows were written with explicit keys, lets the engine's own numbering carry on past the
// highest key (PostgreSQL's identity; SQLite needs nothing).
QStringList syncKeyStatements(const TableDef &table, Engine engine);

} // namespace tesorel::store
