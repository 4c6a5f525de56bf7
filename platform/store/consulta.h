#pragma once

#include "platform/store/condition.h"
#include "platform/store/database.h"
#include "platform/store/dataset.h"

#include <QVector>
#include <functional>

// A query of the store: a select whose rows are read at once (summaries, checks, counters), or a
// script of statements run in order in one transaction.
namespace tesorel::store {

class Consulta : public Dataset {
    Q_OBJECT
public:
    Consulta(Database &db, TableLookup tables, QObject *parent = nullptr);

    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }

    // Runs the select; throws ErroBanco (nothing is left open) when it fails.
    void open();
    void close();
    bool isActive() const override { return m_active; }

    // Runs the text as a script: every statement in order, in one transaction (inside the caller's
    // transaction, when one is open). Any failure undoes the whole script and throws ErroBanco.
    void execSql();

    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    int recordCount() const override { return m_active ? int(m_rows.size()) : 0; }
    int recNo() const override { return (m_active && m_pos >= 0) ? m_pos + 1 : 0; }
    void setRecNo(int recNo) override;

    QStringList fieldNames() const override;
    FieldType fieldType(QStringView field) const override;
    bool hasField(QStringView field) const override;
    QVariant rowValue(int row, QStringView field) const override;

private:
    int columnIndex(QStringView field) const;

    Database &m_db;
    TableLookup m_tables;
    QString m_sql;
    bool m_active = false;
    QStringList m_names;
    QList<FieldType> m_types;
    QVector<QVector<QVariant>> m_rows;
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;
};

// Runs a select and hands each row to `linha` in turn, keeping none: for results of hundreds of
// thousands of rows summed or copied at once (a report's), where a dataset would hold them twice.
// Values come as the engine gives them (numbers and texts; dates as text on SQLite), by position.
// Throws ErroBanco when the select fails.
void percorre(Database &db, const TableLookup &tables, const QString &sql,
              const std::function<void(const QSqlQuery &)> &linha);

// Runs statements in order in one transaction; any failure undoes them all and throws ErroBanco.
void executaScript(Database &db, const TableLookup &tables, const QStringList &statements);
// The tables the statements insert into, update or delete from, each once, as written.
QStringList tabelasEscritas(const QStringList &statements);

} // namespace tesorel::store
