#pragma once

#include "platform/store/database.h"
#include "platform/store/schema.h"

#include <QStringList>
#include <QVariantList>
#include <optional>

// Writes the rows of one table inside one transaction, every value bound (never spliced into the
// text). Values go in the order of the columns given, in the program's types (bool, QDate, QTime,
// numbers, QString); the engine's stored form is made here.
//
// SQLite: one statement prepared once on the connection's own handle and run per row. Qt's driver
// renames each "?" and looks it up by name on every execution, which made loading three times
// slower. PostgreSQL: a few thousand rows per INSERT through Database::exec, each column bound as
// one array that unnest() turns back into rows: the server parses one short statement per batch
// instead of thousands of parameters (ten times faster).
class Gravador {
public:
    Gravador(tesorel::store::Database &db, const tesorel::store::TableDef &tabela,
             const QStringList &colunas);
    ~Gravador(); // rolls back when concluir() was not reached
    Gravador(const Gravador &) = delete;
    Gravador &operator=(const Gravador &) = delete;

    void linha(const QVariantList &valores);
    // Writes what is pending and commits; returns the number of rows written.
    qint64 concluir();

private:
    void descarrega();
    void gravaNaHora(const QVariantList &valores);

    tesorel::store::Database &m_db;
    QString m_tabela;
    QString m_inicio;
    QString m_tupla;
    QString m_insercaoEmLote;
    QStringList m_colunas; // PostgreSQL: one array literal per column, being filled
    QList<tesorel::store::FieldType> m_tipos;
    int m_linhasPorComando = 1;
    int m_nPendentes = 0;
    qint64 m_total = 0;
    std::optional<tesorel::store::Transacao> m_transacao;
    void *m_sqlite = nullptr;  // sqlite3*
    void *m_comando = nullptr; // sqlite3_stmt*
};
