#pragma once

#include "platform/store/condition.h"
#include "platform/store/database.h"
#include "platform/store/dataset.h"
#include "platform/store/values.h"

#include <QHash>
#include <QMap>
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

    // A word search that finds up to this many rows (20,000) reads and orders them in one query,
    // with their count; past it its pages come by walking the order's index and the count later.
    static int buscaOrdenadaAte();
    static void setBuscaOrdenadaAte(int linhas);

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
    // The first row whose first index field (the key when no index is named) begins with the
    // text: case-sensitive; a whole number by its digits ("12" finds 12, else 120...).
    bool findPrefix(const QString &prefix);
    // The row with that key.
    bool gotoKey(qint64 key);
    qint64 currentKey() const; // -1 when none

    // Sum of a stored field over the rows under the current filter and link (null counts as 0).
    double sum(const QString &field) const;

    // What the table has asked of the database since the last zeroing: lists must read what they
    // show, not the whole table.
    struct Leituras {
        int consultas = 0;
        qint64 chaves = 0; // keys read
        qint64 linhas = 0; // rows read with their fields
    };
    const Leituras &leituras() const { return m_leituras; }
    void zeraLeituras() { m_leituras = {}; }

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
    int grupoDoLookup(int i) const; // the first lookup that reads the same row of the same table
    QString aliasDoLookup(int i) const;
    std::optional<ColumnRef> resolve(QStringView qualifier, QStringView name) const;
    QString fromClause(const QSet<int> &lookupsUsed, bool espelho = false) const;
    QString whereClause(QSet<int> *lookupsUsed, QVariantList *binds, bool espelho = false) const;
    bool espelhoServe(const QStringList &campos) const;
    QStringList orderFields() const;
    // The word index's condition for a sole word search (its bound values go to `binds`).
    QString preFiltroDeBusca(QVariantList *binds, bool *exata, bool espelho = false) const;
    QString orderClause(bool desc) const;

    // Rows are known by their keys in runs of consecutive positions (a run from the first row, the
    // last rows, a run around a row found): a list of any size shows its first screen, its last
    // screen or a row found without reading the keys in between.
    struct Ancora { // where a row stands in the order: its ordering values, then its key
        QVariantList valores;
        qint64 chave = -1;
    };
    struct LeituraDeChaves {
        QString sql;
        QVariantList binds;
        bool espelho = false;
    };
    // Keys in order (or in reverse), after or before the anchor when given; with `achadasAte`
    // (PostgreSQL's narrow table) only that many rows found, then ordered.
    // `extra`: one more condition; `semNulos`: before the anchor, leave out the rows whose first
    // ordering value is null (so that a bound serves the index).
    LeituraDeChaves leituraDeChaves(const Ancora *ancora, bool depois, bool desc, int limite,
                                    int deslocamento, int achadasAte = 0,
                                    const QString &extra = {}, bool semNulos = false) const;
    // From the ordering column `inicio` on (the ones before it taken as equal).
    QString condicaoDeAncora(const Ancora &a, bool depois, QVariantList *binds,
                             bool semNulos = false, int inicio = 0) const;
    QVector<qint64> leChaves(const LeituraDeChaves &c) const;
    QVector<qint64> leAntes(const Ancora &a, int quantas) const;
    std::optional<Ancora> ancoraDe(qint64 chave, bool soSobFiltro) const;
    qint64 contaAntes(const Ancora &a) const;
    qint64 conta() const;
    qint64 contagemPeloIndice() const;
    void loadKeys();
    void guardaTrecho(int inicio, const QVector<qint64> &chaves) const;
    qint64 chaveNaPosicao(int row) const; // -1 when not in hand
    int cabeca() const;                   // rows in hand from the first one on
    bool garanteChave(int row) const;     // false: there is no such row
    void garanteChaves(int inicio, int fim) const;
    void aparaTrechos() const;
    void tiraChave(int row);
    int total() const; // rows under the filter (counted when not yet known)
    void avisaCrescimento(int antes);
    void mudouPosicao(); // tells the new current row, after making room for it in grids
    int posicaoDe(qint64 key) const; // -1 when the row is not under the filter
    void ensureRow(int row) const;
    void fetchKeys(const QVector<qint64> &keys) const;
    const QVector<QVariant> *cachedRow(int row) const;
    void positionOn(qint64 key, int fallback);
    QString comoFoiLida(const QVector<QVariant> &lida, QVariantList *binds) const;
    [[noreturn]] void conflito(qint64 chave, bool excluido);
    bool existeChave(qint64 chave) const;
    void avisa();
    void requireActive() const;
    void requireBrowse(const char *operation) const;
    void masterMoved();
    QVariantList valoresDoMestre() const; // the link's values of the master's row; empty: none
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
    QVariantList m_valoresMestre; // what the keys in hand were read for
    bool m_mestreLido = false;

    TableState m_state = TableState::Inactive;
    QString m_indexName;
    QString m_filterText;
    Condition m_filter;
    bool m_filtered = false;

    // The runs of keys in hand, by the position of their first row; the count of rows under the
    // filter, -1 while not known.
    mutable QMap<int, QVector<qint64>> m_trechos;
    mutable int m_total = -1;
    // A large word search: its pages come by walking the order's index.
    mutable bool m_pelaOrdem = false;
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;
    mutable Leituras m_leituras;

    mutable QHash<qint64, QVector<QVariant>> m_cache;

    QVector<QVariant> m_buffer;   // the row being edited or inserted
    QVector<QVariant> m_original; // the row being edited as it was read
    bool m_avisando = false;      // telling others of its own change
    QVector<bool> m_changed;
    int m_listener = 0;
};

} // namespace tesorel::store
