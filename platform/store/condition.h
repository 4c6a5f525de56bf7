#pragma once

#include "platform/core/terro.h"
#include "platform/store/schema.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// The condition language of filters and of the WHERE clauses the program writes:
//   =  <>  <  <=  >  >=  like  is [not] null  =null  <>null  in (...)  and  or  not  ( )
//   upper(...) lower(...) trim(...)   + (concatenation of texts, addition of numbers)
//   dobra(...): the text folded as the word search folds it (no accents, upper case), so that
//   "dobra(cidade) like 'SAO%'" finds "São Paulo" and "SAO PAULO" alike on both engines
//   'text' with '' for a quote, numbers, true, false, null
//   TEXTSEARCH('pattern' IN column)  (any case)
// One real parser (tokens, then grammar); anything outside the grammar is refused with a Terro.
// The parsed condition renders as SQL for the engine in use, with every column resolved by the
// caller (so a condition can only name columns the caller knows).
namespace tesorel::store {

// What a column name of a condition stands for in SQL.
struct ColumnRef {
    QString sql;    // expression to use, e.g. "t.\"nome\"" or "lk_desccc.\"descricao\""
    FieldType type; // decides how true/false and + are rendered
};

// qualifier: the part before "." ("cr" in "cr.baixado"), empty when none; name: the column.
// nullopt: no such column (the condition is refused).
using ColumnResolver =
    std::function<std::optional<ColumnRef>(QStringView qualifier, QStringView name)>;

class Condition {
public:
    Condition(); // empty: no condition
    // Throws Terro("Condição inválida: ...") with the position and what was expected.
    static Condition parse(const QString &text);

    bool isEmpty() const;
    const QString &text() const { return m_text; }

    // Throws Terro when a column is unknown to the resolver.
    QString toSql(Engine engine, const ColumnResolver &resolve) const;

    // Column names as written (qualifier.name or name), in order of first use.
    QStringList columns() const;

    // When the whole condition is TEXTSEARCH of one pattern over one or more columns joined by
    // "or", that pattern and those columns (a word index can then narrow the rows first).
    struct TextSearch {
        QString pattern;
        QStringList columns;
    };
    std::optional<TextSearch> soleTextSearch() const;

    struct Node;

private:
    QString m_text;
    std::shared_ptr<const Node> m_root;
};

// Finds the tables a statement names (FROM, JOIN, UPDATE, INTO, DELETE FROM).
using TableLookup = std::function<const TableDef *(QStringView name)>;

// Makes one statement of the program fit the engine: its WHERE condition (and the ON of a JOIN) go
// through the condition parser, with columns resolved against the tables the statement names;
// column and table names that the engine reserves are quoted; the rest passes unchanged.
// Throws Terro when the statement cannot be read.
QString translateStatement(const QString &statement, Engine engine, const TableLookup &tables);

// Splits a script on ";" and line breaks that stand outside quoted literals; blank statements
// dropped.
QStringList splitScript(const QString &script);

} // namespace tesorel::store
