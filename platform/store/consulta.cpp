/*
 * Holds the result of a free SQL select as an in-memory dataset, and provides helpers that run
 * translated statements and scripts. open translates the text for the current engine, runs it,
 * loads every row, and settles one FieldType per column. A column takes the type of a same-named
 * field from a table named after from or join, and otherwise the type of its first non-null value.
 * Navigation only moves an index over the loaded rows and keeps the bof/eof flags. executaScript
 * runs a list of statements in one transaction and notifies each table that an insert, update or
 * delete targets.
 */
#include "platform/store/consulta.h"

#include "platform/store/values.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tesorel::store {

namespace {

// The tables a select reads ("from cliente,cr", "join cc"), to give its columns their types.
QStringList tabelasDaConsulta(const QString &sql)
{
    // Captures the comma-separated names after from or join: "from cliente, cr where" gives
    // cliente and cr, and "from cliente c" gives only cliente.
    static const QRegularExpression de(
        QStringLiteral(
            R"(\b(?:from|join)\s+([A-Za-z_][A-Za-z0-9_]*(?:\s*,\s*[A-Za-z_][A-Za-z0-9_]*)*))"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList r;
    auto it = de.globalMatch(sql);
    while (it.hasNext()) {
        const auto m = it.next();
        for (const QString &n : m.captured(1).split(QLatin1Char(',')))
            r << n.trimmed();
    }
    return r;
}

// Any type not listed, strings included, counts as text.
FieldType tipoDoValor(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QTime:
        return FieldType::Time;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    default:
        return FieldType::Text;
    }
}

} // namespace

Consulta::Consulta(Database &db, TableLookup tables, QObject *parent)
    : Dataset(parent)
    , m_db(db)
    , m_tables(std::move(tables))
{
}

void Consulta::setSql(const QString &sql)
{
    // Changing the text drops the loaded rows; open must be called again.
    close();
    m_sql = sql;
}

void Consulta::open()
{
    close();
    // Trailing semicolons are stripped before translation, so "select 1;;" runs as "select 1".
    QString texto = m_sql.trimmed();
    while (texto.endsWith(QLatin1Char(';')))
        texto.chop(1);
    const QString sql = translateStatement(texto, m_db.engine(), m_tables);
    QSqlQuery q = m_db.exec(sql);
    const QSqlRecord rec = q.record();
    // Table names are read from the untranslated text, as the user wrote them.
    const QStringList tabelas = tabelasDaConsulta(texto);
    m_names.clear();
    m_types.clear();
    QList<bool> tipoConhecido;
    for (int i = 0; i < rec.count(); ++i) {
        const QString nome = rec.fieldName(i);
        m_names << nome;
        // A column of a named table keeps that column's type (dates on SQLite are text otherwise);
        // an aggregate takes the type of what the engine returns.
        FieldType tipo = FieldType::Text;
        bool conhecido = false;
        // The first listed table with a field of that name gives the type; with no lookup set, no
        // column is known.
        for (const QString &t : tabelas)
            if (const TableDef *def = m_tables ? m_tables(t) : nullptr)
                if (const FieldDef *f = def->field(nome)) {
                    tipo = f->type;
                    conhecido = true;
                    break;
                }
        m_types << tipo;
        tipoConhecido << conhecido;
    }
    // A column without a known type takes the type of its first non-null value, and later rows do
    // not change it.
    QList<bool> tipoVisto = tipoConhecido;
    while (q.next()) {
        QVector<QVariant> linha(rec.count());
        for (int i = 0; i < rec.count(); ++i) {
            const QVariant v = q.value(i);
            if (!tipoVisto.at(i) && !v.isNull()) {
                m_types[i] = tipoDoValor(v);
                tipoVisto[i] = true;
            }
            linha[i] = v;
        }
        m_rows.append(linha);
    }
    // A second pass converts the values of float columns and of known-type columns, so every row
    // of a column carries one type; other columns keep the values the engine returned.
    for (auto &linha : m_rows)
        for (int i = 0; i < linha.size(); ++i) {
            // sum() of a float column may come back as an integer on SQLite: one type per column.
            if (m_types.at(i) == FieldType::Float || tipoConhecido.at(i))
                linha[i] = fromDatabase(linha.at(i), m_types.at(i));
        }
    m_active = true;
    // After opening, the dataset is on the first row, or at -1 when there are no rows, in which
    // case eof is also set.
    m_pos = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    emitReset();
    emitCurrentChanged();
}

void Consulta::close()
{
    // Closing an inactive dataset does nothing and emits no signals.
    if (!m_active)
        return;
    m_active = false;
    m_rows.clear();
    m_pos = -1;
    m_eof = m_bof = true;
    emitReset();
    emitCurrentChanged();
}

void Consulta::execSql()
{
    close();
    // The script runs with the dataset closed, and the dataset is not reopened afterwards.
    executaScript(m_db, m_tables, splitScript(m_sql));
}

// Translates and runs the statement, then calls the callback once per row while the query is open.
void percorre(Database &db, const TableLookup &tables, const QString &sql,
              const std::function<void(const QSqlQuery &)> &linha)
{
    QSqlQuery q = db.exec(translateStatement(sql, db.engine(), tables));
    while (q.next())
        linha(q);
}

// Collects the target table of each insert, update or delete in order, skipping names already seen
// in any case; selects add nothing.
QStringList tabelasEscritas(const QStringList &statements)
{
    QStringList tocadas;
    for (const QString &s : statements) {
        static const QRegularExpression alvo(
            QStringLiteral(
                R"(^\s*(?:insert\s+into|update|delete\s+from)\s+([A-Za-z_][A-Za-z0-9_]*))"),
            QRegularExpression::CaseInsensitiveOption);
        const auto m = alvo.match(s);
        if (m.hasMatch() && !tocadas.contains(m.captured(1), Qt::CaseInsensitive))
            tocadas << m.captured(1);
    }
    return tocadas;
}

void executaScript(Database &db, const TableLookup &tables, const QStringList &statements)
{
    QStringList traduzidos;
    // Every statement is translated before the transaction starts, so a translation error stops
    // the call before any statement runs.
    for (const QString &s : statements)
        traduzidos << translateStatement(s, db.engine(), tables);
    const QStringList tocadas = tabelasEscritas(statements);
    Transacao t(db);
    db.execVarios(traduzidos);
    // Told when the outermost transaction ends, whichever way it ends.
    for (const QString &nome : tocadas)
        db.notifyChanged(nome.toLower());
    t.confirma();
}

void Consulta::first()
{
    m_pos = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    emitCurrentChanged();
}

void Consulta::last()
{
    // Positions on the last row, or at -1 when there are no rows.
    m_pos = int(m_rows.size()) - 1;
    m_eof = true;
    m_bof = m_rows.isEmpty();
    emitCurrentChanged();
}

void Consulta::next()
{
    // At the last row, next only sets eof and emits nothing.
    if (m_pos + 1 < m_rows.size()) {
        ++m_pos;
        m_bof = m_eof = false;
        emitCurrentChanged();
    } else {
        m_eof = true;
    }
}

void Consulta::prior()
{
    if (m_pos > 0) {
        --m_pos;
        m_bof = m_eof = false;
        emitCurrentChanged();
    } else {
        m_bof = true;
    }
}

void Consulta::setRecNo(int recNo)
{
    if (m_rows.isEmpty())
        return;
    // recNo is 1-based and clamped: with three rows, 0 moves to the first row and 99 to the third.
    m_pos = std::clamp(recNo, 1, int(m_rows.size())) - 1;
    m_bof = m_eof = false;
    emitCurrentChanged();
}

// Case-insensitive; the first matching column wins.
int Consulta::columnIndex(QStringView field) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList Consulta::fieldNames() const
{
    QStringList r = m_names;
    for (const Calculado &c : m_calculados)
        r << c.name;
    return r;
}

FieldType Consulta::fieldType(QStringView field) const
{
    const int i = columnIndex(field);
    if (i >= 0)
        return m_types.at(i);
    // Real columns are searched before calculated fields, so a calculated field with a column's
    // name is never typed here.
    if (const Calculado *c = calculated(field))
        return c->type;
    return FieldType::Text;
}

bool Consulta::hasField(QStringView field) const
{
    return columnIndex(field) >= 0 || calculated(field) != nullptr;
}

QVariant Consulta::rowValue(int row, QStringView field) const
{
    // Calculated fields are checked first here, unlike fieldType, so one named like a column
    // shadows that column's value.
    if (const Calculado *c = calculated(field))
        return calculatedValue(row, *c);
    const int i = columnIndex(field);
    // An unknown field yields an empty value while the dataset is closed and an error while it is
    // open.
    if (i < 0) {
        if (!m_active)
            return {};
        throw Terro(QStringLiteral("Campo não encontrado: ") + field.toString());
    }
    // A row outside the loaded range yields an empty value.
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).at(i);
}

} // namespace tesorel::store
