#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// How a table is described once, for both engines: its stored columns, its integer key and its
// named indexes. The DDL, the datasets and the setup tool all read these descriptions.
namespace tesorel::store {

enum class Engine { SQLite, PostgreSQL };

enum class FieldType {
    Text,      // text n
    FixedText, // text n, padded with blanks to n by the suite
    Integer,
    AutoInc, // integer numbered by the store (may also be given explicitly)
    Float,
    Boolean,
    Date,
    Time,
    Memo,
    Blob, // pictures
};

struct FieldDef {
    QString name; // as the suite spells it; the database stores it in lower case
    FieldType type = FieldType::Text;
    int size = 0; // characters, for text fields
};

struct IndexDef {
    QString name;       // the name the windows choose it by ("nome", "vencimento")
    QStringList fields; // in order
};

struct TableDef {
    QString name;           // lower case
    QList<FieldDef> fields; // stored columns, in order, key included
    // The integer column rows are addressed by: the suite's own auto-increment key, or a hidden
    // surrogate "rid" where the suite gives none.
    QString key;
    QList<IndexDef> indexes;
    // Columns searched by words (TEXTSEARCH) on large tables: a substring index over them lets the
    // store find the candidate rows at once instead of reading the whole table.
    QStringList textIndex;

    const FieldDef *field(QStringView name) const; // case-insensitive; nullptr when absent
    const IndexDef *index(QStringView name) const; // case-insensitive; nullptr when absent
    bool hasSurrogateKey() const { return key == QLatin1String("rid"); }
};

inline constexpr const char *surrogateKey = "rid";

bool isTextType(FieldType t);

} // namespace tesorel::store
