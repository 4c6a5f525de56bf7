#pragma once

#include "platform/store/condition.h"
#include "platform/store/database.h"
#include "platform/store/dataset.h"
#include "platform/store/values.h"

#include <QHash>
#include <QPointer>
#include <QVector>

// A dataset over one table of the store, shared by the windows that use that table: they filter it,
// choose its index, move and edit it, and leave it so for the next window.
//
// It never loads the table: opening reads the ordered keys under the filter (the keyset), and rows
// are fetched a page at a time when a grid, a report or the cursor reaches them.
namespace tesorel::store {

enum class TableState { Inactive, Browse, Edit, Insert };

// A field shown from another table, found by key.
struct LookupDef {
    QString name;     // the field's name in this view
    QString keyField; // field of this table holding the key ("caixa")
    QString table;    // the other table ("contas")
    QString tableKey; // its key column ("codigo")
    QString result;   // its column shown ("descricao")
};

class Tabela : public Dataset {
    Q_OBJECT
public:
    // tables: finds the definitions of looked-up tables (the schema catalogue).
    Tabela(Database &db, const TableDef &def, TableLookup tables, QObject *parent = nullptr);
    ~Tabela() override;

    const TableDef &definition() const { return m_def; }
    const QString &tableName() const { return m_def.name; }
    Database &database() const { return m_db; }

    // --- The view ---------------------------------------------------------------------------
    // Which stored fields the view exposes (all when never called). The key is always read.
    void setFields(const QStringList &fields);
    void addLookup(const LookupDef &lookup);
    // This table follows the current row of the master: its rows are those whose detailFields equal
    // the master's masterFields, ordered by the detail index named.
    void setMaster(Tabela *master, const QStringList &masterFields, const QStringList &detailFields,
                   const QString &indexName);

    // --- Opening, order and filter --------------------------------------------------------------
    void open();
    void close();
    bool isActive() const override { return m_state != TableState::Inactive; }
    TableState state() const { return m_state; }
    // Reloads the keys, keeping the current row when it is still there.
    void refresh();

    // An index of the table by name; empty: the key.
    void setIndexName(const QString &name);
    const QString &indexName() const { return m_indexName; }

    // Throws Terro when the text is no valid condition or names an unknown field.
    void setFilter(const QString &text);
    const QString &filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    // --- Moving ---------------------------------------------------------------------------------
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount() const override;
    int loadedCount() const override;
    bool canLoadMore() const override;
    void loadMore() override;
    int recNo() const override;
    void setRecNo(int recNo) override;

    // The first row (in the current order, under the filter) whose fields equal the values:
    // exact and case-sensitive. True and current when found; unchanged otherwise.
    bool locate(const QString &field, const QVariant &value);
    bool locate(const QStringList &fields, const QVariantList &values);
    // Exact match on the first fields of the active index.
    bool findKey(const QVariantList &values);
    // The first row whose first index field begins with the text (case-sensitive).
    bool findPrefix(const QString &prefix);
    // The row with that key.
    bool gotoKey(qint64 key);
    qint64 currentKey() const; // -1 when none

    // Sum of a stored field over the rows under the current filter and link (null counts as 0).
    double sum(const QString &field) const;

    // --- Editing --------------------------------------------------------------------------------
    void append();
    void edit();
    void post();
    void cancel();
    void remove();

    void setValue(const QString &field, const QVariant &value);
    void setText(const QString &field, const QString &text);
    void setNull(const QString &field) { setValue(field, QVariant()); }

    // --- Dataset --------------------------------------------------------------------------------
    QStringList fieldNames() const override;
    FieldType fieldType(QStringView field) const override;
    bool hasField(QStringView field) const override;
    QVariant rowValue(int row, QStringView field) const override;
    int currentRowIndex() const override;

private:
    struct Coluna {
        QString name; // as the view names it
        QString sql;  // expression in selects
        FieldType type;
        int lookup = -1; // index in m_lookups, or -1 for a stored field
    };
    struct Pagina {
        QVector<QVariant> values; // one per column
    };

    void rebuildColumns();
    int columnIndex(QStringView field) const;
    std::optional<ColumnRef> resolve(QStringView qualifier, QStringView name) const;
    QString fromClause(const QSet<int> &lookupsUsed, bool espelho = false) const;
    QString whereClause(QSet<int> *lookupsUsed, QVariantList *binds, bool espelho = false) const;
    bool espelhoServe(const QStringList &campos) const;
    QString orderClause(QSet<int> *lookupsUsed) const;
    QStringList orderFields() const;
    // The word index's condition for a sole word search (its bound values go to `binds`).
    QString preFiltroDeBusca(QVariantList *binds, bool *exata, bool espelho = false) const;
    struct ConsultaDeChaves {
        QString sql;
        QVariantList binds;
    };
    // The keys in order, or the first of many; with `achadasAte` (PostgreSQL's narrow table) only
    // that many rows found, ordered.
    ConsultaDeChaves consultaDeChaves(bool primeiras, int achadasAte = 0) const;
    qint64 contagemPeloIndice() const;
    void loadKeys();
    void completa() const;           // reads the rest of the keys of a large search
    int total() const;               // rows under the filter (reads them all when not yet known)
    bool existeLinha(int row) const; // reads the rest only for a row past the keys in hand
    qint64 chaveEm(int row) const;   // the key of a row, reading the rest when needed
    int posicaoDe(qint64 key) const; // -1 when the row is not under the filter
    void ensureRow(int row) const;
    void fetchKeys(const QVector<qint64> &keys) const;
    const QVector<QVariant> *cachedRow(int row) const;
    void positionOn(qint64 key, int fallback);
    void requireActive() const;
    void requireBrowse(const char *operation) const;
    void masterMoved();
    void databaseChanged(const QString &table);
    qint64 findFirst(const QString &extraCondition, const QVariantList &extraBinds,
                     bool pelaOrdemDoIndice = false) const;
    QString pelaOrdem() const; // the table, walked by the order's index where that helps

    Database &m_db;
    TableDef m_def;
    TableLookup m_tables;
    QStringList m_viewFields;
    QList<LookupDef> m_lookups;
    QList<Coluna> m_colunas;

    QPointer<Tabela> m_master;
    QStringList m_masterFields;
    QStringList m_detailFields;

    TableState m_state = TableState::Inactive;
    QString m_indexName;
    QString m_filterText;
    Condition m_filter;
    bool m_filtered = false;

    // The keys in order: all of them, or (a large word search) the first ones, m_total in all
    // (-1 while not known).
    mutable QVector<qint64> m_keys;
    mutable bool m_completo = true;
    mutable int m_total = 0;
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;

    mutable QHash<qint64, QVector<QVariant>> m_cache;

    QVector<QVariant> m_buffer; // the row being edited or inserted
    QVector<bool> m_changed;
    int m_listener = 0;
};

} // namespace tesorel::store
