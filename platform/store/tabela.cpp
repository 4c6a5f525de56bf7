/*
 * Presents one stored table as a dataset that keeps only the keys of its rows, in runs indexed by
 * their position in the current order, and reads the rows' values a page at a time into a cache by
 * key. Every query is built from the same parts: the view's columns and lookup joins, the master
 * row's link values, the filter, and the order of the chosen index with the key last. A word
 * search can narrow the rows through the table's word index, and on PostgreSQL can be answered
 * from the narrow mirror table alone. A position the keys in hand do not cover is reached by
 * anchoring on a neighbouring row's ordering values, by reading backwards from a known end, by an
 * OFFSET, or by counting the rows before an anchor, so a large result is never read in full. Edits
 * go to a buffer of the visible columns and are posted with a check against the values as they
 * were read; each write notifies the database's listeners, and notices from elsewhere reread the
 * keys or drop cached rows.
 */
#include "platform/store/tabela.h"

#include "platform/store/ddl.h"
#include "platform/store/textsearch.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace tesorel::store {

namespace {

// Rows are read a page at a time: a position is rounded down to a multiple of this, so asking for
// row 137 reads the keys and values of rows 100 to 149.
constexpr int tamanhoPagina = 50;
// A word search finding more rows than this reads the first `primeirasLinhas` of them at once and
// the rest only when someone goes past them.
int g_buscaOrdenadaAte = 20000;
// loadKeys asks for one key more than this. A 301st key only shows that more rows follow, so it is
// dropped and the total stays unknown.
constexpr int primeirasLinhas = 300;
// fetchKeys empties the whole row cache before a read once it holds more rows than this, rather
// than dropping single rows.
constexpr int limiteCache = 20000;
// Keys kept in hand at most, past which only the first rows and the current row's run stay.
constexpr int limiteChaves = 100000;

// Gives the state's name for requireBrowse's error text, and an empty text for any value outside
// the four cases.
const char *nomeEstado(TableState s)
{
    switch (s) {
    case TableState::Inactive:
        return "fechada";
    case TableState::Browse:
        return "em consulta";
    case TableState::Edit:
        return "em edição";
    case TableState::Insert:
        return "em inclusão";
    }
    return "";
}

// The whole numbers whose digits begin with the typed ones ("12": 12, 120 to 129, 1200 to
// 1299...), as ranges of the column, so that the index finds the first at once; empty when the
// text is no such beginning (not digits, or a zero before other digits).
QString faixasDoPrefixo(const QString &coluna, const QString &prefixo)
{
    // The limit of 18 digits keeps every bound, the prefix padded with nines to 18 digits, inside
    // a signed 64-bit integer. "0" alone passes and "05" does not, since no integer is written
    // with a leading zero.
    if (prefixo.isEmpty() || prefixo.size() > 18 ||
        (prefixo.size() > 1 && prefixo.startsWith(QLatin1Char('0'))))
        return {};
    // Any character that is not a digit, a sign or a space included, gives no ranges, and
    // findPrefix then reports no match.
    for (QChar c : prefixo)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    // For "12" this gives "(c = 12 OR c BETWEEN 120 AND 129 OR c BETWEEN 1200 AND 1299 OR ...)",
    // with 16 BETWEEN terms, the last one reaching 18 digits.
    QStringList faixas{coluna + QStringLiteral(" = ") + prefixo};
    // Zero gets no longer ranges: they would be 00 to 09, that is 0 to 9 again, and no longer
    // integer begins with a zero.
    if (prefixo != QLatin1String("0"))
        for (int mais = 1; prefixo.size() + mais <= 18; ++mais)
            faixas << QStringLiteral("%1 BETWEEN %2%3 AND %2%4")
                          .arg(coluna, prefixo, QString(mais, QLatin1Char('0')),
                               QString(mais, QLatin1Char('9')));
    return QLatin1Char('(') + faixas.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// Letters and digits of ASCII only: the word index folds and splits these exactly as the search.
bool palavraSimples(QStringView p)
{
    // One non-ASCII letter or one punctuation mark makes the whole search inexact on SQLite, so
    // the row-by-row filter is kept next to the index's answer.
    for (QChar c : p)
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    return true;
}


} // namespace

// The threshold is one process-wide value shared by every Tabela. A change affects the next
// loadKeys, not keys already in hand.
int Tabela::buscaOrdenadaAte()
{
    return g_buscaOrdenadaAte;
}

void Tabela::setBuscaOrdenadaAte(int linhas)
{
    g_buscaOrdenadaAte = linhas;
}

// The columns are built before anything can read them. The listener's lambda captures this, so the
// handle it returns is kept for the destructor to remove.
Tabela::Tabela(Database &db, const TableDef &def, TableLookup tables, QObject *parent)
    : Dataset(parent)
    , m_db(db)
    , m_def(def)
    , m_tables(std::move(tables))
{
    rebuildColumns();
    m_listener = m_db.addChangeListener([this](const QString &t) { databaseChanged(t); });
}

Tabela::~Tabela()
{
    // Once this runs the database has no callback into this object and cannot call databaseChanged
    // on a destroyed table.
    m_db.removeChangeListener(m_listener);
}

// --- The view -------------------------------------------------------------------------------

void Tabela::setFields(const QStringList &fields)
{
    // An empty list shows every stored field. The key stays even when it is not listed (see
    // rebuildColumns), since rows are addressed by it.
    m_viewFields = fields;
    rebuildColumns();
}

void Tabela::addLookup(const LookupDef &lookup)
{
    // Each lookup becomes one more column after the stored ones. Rebuilding also clears the cached
    // rows, which hold one value per column position.
    m_lookups.append(lookup);
    rebuildColumns();
}

void Tabela::setMaster(Tabela *master, const QStringList &masterFields,
                       const QStringList &detailFields, const QString &indexName)
{
    // Every connection from the old master to this table is dropped first, so the table never
    // follows two masters at once.
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    // Master and detail fields pair up by position. Extra entries in the longer list are ignored
    // by whereClause and append. Nothing is read here; the rows follow on the master's next move
    // or reset, or on open.
    m_masterFields = masterFields;
    m_detailFields = detailFields;
    m_indexName = indexName;
    if (master != nullptr) {
        // Both signals lead to masterMoved, which compares the master's values and rereads only
        // once when both arrive for one change.
        connect(master, &Dataset::currentChanged, this, &Tabela::masterMoved);
        connect(master, &Dataset::reset, this, &Tabela::masterMoved);
    }
}

void Tabela::rebuildColumns()
{
    // One entry per visible column: its name, its SQL expression, its type and the index of its
    // lookup (-1 for a stored field). Cached rows and the edit buffer use this same order.
    m_colunas.clear();
    for (const FieldDef &f : m_def.fields) {
        // With a field list given, the key always stays and any other field stays only when the
        // list names it, compared without regard to case.
        if (!m_viewFields.isEmpty() && f.name.compare(m_def.key, Qt::CaseInsensitive) != 0 &&
            !m_viewFields.contains(f.name, Qt::CaseInsensitive))
            continue;
        if (f.name == QLatin1String(surrogateKey) && m_def.hasSurrogateKey())
            continue; // hidden: rows are addressed by it, windows never see it
        m_colunas.append({f.name, QStringLiteral("t.") + quoteIdentifier(f.name), f.type, -1});
    }
    for (int i = 0; i < m_lookups.size(); ++i) {
        const LookupDef &l = m_lookups.at(i);
        FieldType tipo = FieldType::Text;
        // A lookup's type is its result field's type in the other table. It falls back to Text
        // when no table function was given, the table is unknown, or the field is not in it.
        if (const TableDef *outra = m_tables ? m_tables(l.table) : nullptr)
            if (const FieldDef *f = outra->field(l.result))
                tipo = f->type;
        m_colunas.append(
            {l.name, aliasDoLookup(i) + QLatin1Char('.') + quoteIdentifier(l.result), tipo, i});
    }
    // The cached rows were laid out for the old columns.
    m_cache.clear();
}

// The first lookup with the same table, key field and table key (any case) stands for all of them.
// For example, lookups 0 and 2 into one table by the same key both give 0, so they share the alias
// lk0 and one join.
int Tabela::grupoDoLookup(int i) const
{
    const LookupDef &l = m_lookups.at(i);
    for (int j = 0; j < i; ++j) {
        const LookupDef &o = m_lookups.at(j);
        if (o.table.compare(l.table, Qt::CaseInsensitive) == 0 &&
            o.keyField.compare(l.keyField, Qt::CaseInsensitive) == 0 &&
            o.tableKey.compare(l.tableKey, Qt::CaseInsensitive) == 0)
            return j;
    }
    return i;
}

QString Tabela::aliasDoLookup(int i) const
{
    return QStringLiteral("lk%1").arg(grupoDoLookup(i));
}

// A linear search without regard to case. Calculated fields are not columns and give -1 here.
int Tabela::columnIndex(QStringView field) const
{
    for (int i = 0; i < m_colunas.size(); ++i)
        if (m_colunas.at(i).name.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Stored and lookup columns come first in view order, then the calculated fields.
QStringList Tabela::fieldNames() const
{
    QStringList r;
    for (const Coluna &c : m_colunas)
        r << c.name;
    for (const Calculado &c : m_calculados)
        r << c.name;
    return r;
}

// Looks first at a visible column, then a calculated field, then a stored field the view hides. An
// unknown name reads as Text rather than raising an error.
FieldType Tabela::fieldType(QStringView field) const
{
    const int i = columnIndex(field);
    if (i >= 0)
        return m_colunas.at(i).type;
    if (const Calculado *c = calculated(field))
        return c->type;
    if (const FieldDef *f = m_def.field(field))
        return f->type;
    return FieldType::Text;
}

bool Tabela::hasField(QStringView field) const
{
    return columnIndex(field) >= 0 || calculated(field) != nullptr;
}

// Serves the filter's SQL, locate, sum, findPrefix and the master links. A qualifier, when given,
// must be this table's name. nullopt leaves each caller to raise its own error or give up.
std::optional<ColumnRef> Tabela::resolve(QStringView qualifier, QStringView name) const
{
    if (!qualifier.isEmpty() && qualifier.compare(m_def.name, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const int i = columnIndex(name);
    if (i >= 0)
        return ColumnRef{m_colunas.at(i).sql, m_colunas.at(i).type};
    // Any stored column may be filtered on, also one the view does not show.
    if (const FieldDef *f = m_def.field(name))
        return ColumnRef{QStringLiteral("t.") + quoteIdentifier(f->name), f->type};
    return std::nullopt;
}

// --- SQL pieces -------------------------------------------------------------------------------

QString Tabela::fromClause(const QSet<int> &lookupsUsed, bool espelho) const
{
    // The mirror table takes the stored table's place under the same alias t and gets no joins.
    // Callers choose it only when no lookup is used.
    if (espelho)
        return quoteIdentifier(textIndexName(m_def, m_db.engine())) + QStringLiteral(" t");
    QString r = quoteIdentifier(m_def.name) + QStringLiteral(" t");
    // Lookups into the same row of another table share one join.
    QSet<int> grupos;
    for (int i : lookupsUsed)
        grupos.insert(grupoDoLookup(i));
    // The groups are sorted so that one set of lookups always yields the same SQL text with its
    // joins in the same order.
    QList<int> usados(grupos.cbegin(), grupos.cend());
    std::sort(usados.begin(), usados.end());
    for (int i : usados) {
        const LookupDef &l = m_lookups.at(i);
        const QString a = aliasDoLookup(i);
        // The LEFT JOIN keeps rows whose key field matches nothing in the other table; their
        // lookup columns read as null.
        r += QStringLiteral(" LEFT JOIN ") + quoteIdentifier(l.table) + QLatin1Char(' ') + a +
             QStringLiteral(" ON ") + a + QLatin1Char('.') + quoteIdentifier(l.tableKey) +
             QStringLiteral(" = t.") + quoteIdentifier(l.keyField);
    }
    return r;
}

QString Tabela::whereClause(QSet<int> *lookupsUsed, QVariantList *binds, bool espelho) const
{
    // Conditions are collected and joined with AND. Binds are appended in the same order as their
    // question marks. The lookups the filter names go into lookupsUsed so that fromClause adds
    // their joins.
    QStringList partes;
    if (m_master) {
        if (!m_master->isActive() || m_master->recNo() <= 0) {
            // A detail whose master is closed or on no row shows no rows.
            partes << QStringLiteral("1=0");
        } else {
            for (int i = 0; i < m_detailFields.size() && i < m_masterFields.size(); ++i) {
                const QVariant v = m_master->value(m_masterFields.at(i));
                // A null master value would match no row through "= ?" in any case; the condition
                // "1=0" states that outright.
                if (v.isNull()) {
                    partes << QStringLiteral("1=0");
                    continue;
                }
                // An unknown detail field raises an error rather than dropping the link and
                // showing every row.
                const auto ref = resolve({}, m_detailFields.at(i));
                if (!ref)
                    throw Terro(QStringLiteral("Campo de ligação desconhecido: ") +
                                m_detailFields.at(i));
                partes << ref->sql + QStringLiteral(" = ?");
                binds->append(toDatabase(m_db.engine(), v, ref->type));
            }
        }
    }
    if (m_filtered && !m_filter.isEmpty()) {
        for (const QString &c : m_filter.columns()) {
            // A filter column written as "table.field" is matched by what follows the first dot.
            const QString nome = c.contains(QLatin1Char('.')) ? c.section(QLatin1Char('.'), 1) : c;
            const int i = columnIndex(nome);
            if (i >= 0 && m_colunas.at(i).lookup >= 0)
                lookupsUsed->insert(m_colunas.at(i).lookup);
        }
        // When the word index answers exactly, the filter's own SQL is left out. Otherwise the
        // index narrows the rows and the filter checks each of them.
        bool exata = false;
        const QString indice = preFiltroDeBusca(binds, &exata, espelho);
        if (!indice.isEmpty())
            partes << indice;
        if (!exata)
            partes << QLatin1Char('(') +
                          m_filter.toSql(
                              m_db.engine(),
                              [this](QStringView q, QStringView n) { return resolve(q, n); }) +
                          QLatin1Char(')');
    }
    // Empty when nothing restricts the rows; otherwise the text starts with a space and can be
    // appended directly after the FROM clause.
    return partes.isEmpty() ? QString()
                            : QStringLiteral(" WHERE ") + partes.join(QStringLiteral(" AND "));
}

QString Tabela::preFiltroDeBusca(QVariantList *binds, bool *exata, bool espelho) const
{
    // A word search over columns the table indexes by word: the index gives the rows at once. The
    // PostgreSQL index keeps the search's own words, and answers exactly; the SQLite index splits
    // words as the search does but folds the case of every letter, so it answers exactly for words
    // of plain letters and digits, and the search itself checks the rows it gives for the others.
    *exata = false;
    // Only a filter that is one text search and nothing else, over columns that are all in the
    // table's word index, qualifies. Any other filter runs row by row.
    if (m_def.textIndex.isEmpty())
        return {};
    const auto busca = m_filter.soleTextSearch();
    if (!busca)
        return {};
    for (const QString &c : busca->columns)
        if (!m_def.textIndex.contains(c, Qt::CaseInsensitive))
            return {};
    // A database made before the index existed, or whose index was never finished, still
    // searches, row by row.
    const QString indice = textIndexName(m_def, m_db.engine());
    // textIndexReady takes a non-const Database, hence the cast in this const method.
    if (!textIndexReady(const_cast<Database &>(m_db), m_def))
        return {};
    struct Palavra {
        QString texto;
        bool prefixo;
    };
    QList<Palavra> palavras;
    bool simples = true;
    // A trailing star makes a word a prefix.
    for (QString p : textSearchWords(busca->pattern)) {
        const bool prefixo = p.endsWith(QLatin1Char('*'));
        if (prefixo)
            p.chop(1); // only that one: "AB**" begins words that begin with "AB*"
        if (p.isEmpty())
            continue; // a lone "*" matches any word
        if (p.size() > 500)
            return {}; // longer than any indexed column: row by row
        simples = simples && palavraSimples(p);
        palavras.append({p, prefixo});
    }
    if (palavras.isEmpty())
        return {};
    // SQLite takes the whole MATCH expression as one bound text. For example, the words "ab*" and
    // "cd" over the columns Nome and Obs give {nome} : ("ab" * AND "cd") OR {obs} : ("ab" * AND
    // "cd").
    if (m_db.engine() == Engine::SQLite) {
        QStringList termos;
        for (const Palavra &p : palavras)
            termos << QLatin1Char('"') +
                          QString(p.texto).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                          QLatin1Char('"') + (p.prefixo ? QStringLiteral(" *") : QString());
        QStringList colunas;
        for (const QString &c : busca->columns)
            colunas << QLatin1Char('{') + c.toLower() + QStringLiteral("} : (") +
                           termos.join(QStringLiteral(" AND ")) + QLatin1Char(')');
        binds->append(colunas.join(QStringLiteral(" OR ")));
        const QString fts = quoteIdentifier(indice);
        *exata = simples;
        // The index's rowids are compared with the table's key, so the outer query still reads the
        // stored table and its ordering columns.
        return QStringLiteral("t.") + quoteIdentifier(m_def.key) +
               QStringLiteral(" IN (SELECT rowid FROM ") + fts + QStringLiteral(" WHERE ") + fts +
               QStringLiteral(" MATCH ?)");
    }
    // Every word as a lexeme of its own (the index's words are the search's, already folded); a
    // prefix of one or two characters is looked up among the words' beginnings the index keeps
    // apart.
    QStringList termos;
    // The terms are bound as text and cast with ::tsquery, so this quoting follows tsquery's own
    // syntax: backslashes and single quotes are doubled and the word is wrapped in single quotes.
    const auto lexema = [](QString t) -> QString {
        t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        t.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + t + QLatin1Char('\'');
    };
    for (const Palavra &p : palavras) {
        // Counts code points through toUcs4, so a character outside the Basic Multilingual Plane
        // counts as one, not two.
        if (p.prefixo && p.texto.toUcs4().size() <= 2)
            termos << lexema(textIndexBeginningMark() + p.texto);
        else
            termos << lexema(p.texto) + (p.prefixo ? QStringLiteral(":*") : QString());
    }
    // The narrow table holds each searched column's words: read as the table itself (`espelho`,
    // it has the key and the ordering columns) or as the set of keys it finds.
    const QString alias = espelho ? QStringLiteral("t.") : QStringLiteral("p.");
    QStringList colunas;
    for (const QString &c : busca->columns) {
        // Each "@@ ?" takes a parameter of its own, so the same query text is bound once per
        // searched column.
        binds->append(termos.join(QStringLiteral(" & ")));
        colunas << alias + quoteIdentifier(textIndexWordsColumn(c)) +
                       QStringLiteral(" @@ ?::tsquery");
    }
    *exata = true;
    const QString ondeEstao =
        QLatin1Char('(') + colunas.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    // With the mirror, the words are tested on its own columns. Otherwise the mirror gives the set
    // of keys the stored table is restricted to.
    if (espelho)
        return ondeEstao;
    return QStringLiteral("t.") + quoteIdentifier(m_def.key) + QStringLiteral(" IN (SELECT p.") +
           quoteIdentifier(m_def.key) + QStringLiteral(" FROM ") + quoteIdentifier(indice) +
           QStringLiteral(" p WHERE ") + ondeEstao + QLatin1Char(')');
}

// An empty list of fields, meaning key order only, passes once the search qualifies.
bool Tabela::espelhoServe(const QStringList &campos) const
{
    // PostgreSQL answers a word search from its narrow table alone when that table has every
    // column the query needs.
    if (m_db.engine() != Engine::PostgreSQL || m_master || !m_filtered || m_filter.isEmpty())
        return false;
    // The pre-filter is built into throwaway binds only to learn whether the index answers
    // exactly.
    QVariantList b;
    bool exata = false;
    if (preFiltroDeBusca(&b, &exata).isEmpty() || !exata)
        return false;
    const QStringList espelhadas = textIndexMirroredColumns(m_def);
    for (const QString &c : campos)
        if (!espelhadas.contains(c, Qt::CaseInsensitive))
            return false;
    return true;
}

QStringList Tabela::orderFields() const
{
    // An empty list means the order is the key's alone.
    if (m_indexName.isEmpty())
        return {};
    const IndexDef *idx = m_def.index(m_indexName);
    // An unknown index name raises an error naming both the index and the table. setIndexName
    // relies on this to refuse a bad name.
    if (idx == nullptr)
        throw Terro(QStringLiteral("Índice não encontrado: ") + m_indexName + QStringLiteral(" (") +
                    m_def.name + QLatin1Char(')'));
    return idx->fields;
}

QString Tabela::orderClause(bool desc) const
{
    // Nulls first on both engines (SQLite's own order; PostgreSQL's indexes are made so).
    const bool pg = m_db.engine() == Engine::PostgreSQL;
    QStringList partes;
    for (const QString &f : orderFields())
        partes << QStringLiteral("t.") + quoteIdentifier(f) +
                      (desc ? (pg ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" DESC"))
                            : (pg ? QStringLiteral(" NULLS FIRST") : QString()));
    partes << QStringLiteral("t.") + quoteIdentifier(m_def.key) +
                  (desc ? QStringLiteral(" DESC") : QString());
    return QStringLiteral(" ORDER BY ") + partes.join(QStringLiteral(", "));
}

// --- Opening, order and filter -------------------------------------------------------------------

void Tabela::requireActive() const
{
    // Every move and edit entry point calls this first.
    if (m_state == TableState::Inactive)
        throw Terro(QStringLiteral("A tabela ") + m_def.name + QStringLiteral(" está fechada"));
}

void Tabela::requireBrowse(const char *operation) const
{
    // The error names the operation, the table and its state, for example "em edição".
    requireActive();
    if (m_state != TableState::Browse)
        throw Terro(
            QStringLiteral("Não é possível %1: a tabela %2 está %3")
                .arg(QLatin1String(operation), m_def.name, QLatin1String(nomeEstado(m_state))));
}

Tabela::LeituraDeChaves Tabela::leituraDeChaves(const Ancora *ancora, bool depois, bool desc,
                                                int limite, int deslocamento, int achadasAte,
                                                const QString &extra, bool semNulos) const
{
    // PostgreSQL answers a word search from its narrow table; SQLite walks the order's index for
    // the pages of a large word search and otherwise lets the planner choose.
    QSet<int> lookups;
    // Parameters: the anchor and `depois` keep the rows after or before it; `desc` reverses the
    // order; `limite` and `deslocamento` give LIMIT and OFFSET when positive; `achadasAte` caps
    // the mirror's inner read; `extra` adds a condition; `semNulos` goes to condicaoDeAncora.
    LeituraDeChaves c;
    QString where = whereClause(&lookups, &c.binds);
    QString de = fromClause(lookups);
    // The mirror is used only without lookups. Its binds are rebuilt from nothing, because its
    // WHERE tests the mirror's word columns and binds its own values.
    c.espelho = lookups.isEmpty() && espelhoServe(orderFields());
    if (c.espelho) {
        c.binds.clear();
        QSet<int> nenhum;
        where = whereClause(&nenhum, &c.binds, true);
        de = fromClause({}, true);
    } else if (m_pelaOrdem && lookups.isEmpty()) {
        de = pelaOrdem();
    }
    // The anchor's binds are appended after the WHERE's, matching the order of their question
    // marks in the text.
    if (ancora != nullptr)
        where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
                 condicaoDeAncora(*ancora, depois, &c.binds, semNulos);
    if (!extra.isEmpty())
        where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + extra;
    if (c.espelho && achadasAte > 0) {
        // The rows found, up to that many in any order, then ordered: few rows cost one query.
        QStringList colunas{QStringLiteral("t.") + quoteIdentifier(m_def.key)};
        for (const QString &f : orderFields())
            if (f.compare(m_def.key, Qt::CaseInsensitive) != 0)
                colunas << QStringLiteral("t.") + quoteIdentifier(f);
        de = QStringLiteral("(SELECT ") + colunas.join(QStringLiteral(", ")) +
             QStringLiteral(" FROM ") + de + where + QStringLiteral(" LIMIT %1) t").arg(achadasAte);
        where.clear();
    }
    c.sql = QStringLiteral("SELECT t.") + quoteIdentifier(m_def.key) + QStringLiteral(" FROM ") +
            de + where + orderClause(desc);
    if (limite > 0)
        c.sql += QStringLiteral(" LIMIT %1").arg(limite);
    if (deslocamento > 0)
        c.sql += QStringLiteral(" OFFSET %1").arg(deslocamento);
    return c;
}

QString Tabela::condicaoDeAncora(const Ancora &a, bool depois, QVariantList *binds,
                                 bool semNulos, int inicio) const
{
    // The rows after (or before) the anchor in the order, nulls first: one term per ordering
    // column, "equal on the ones before it, then after (before) on it". With a value on the first
    // column, a plain bound on it lets the engine start in the index where the anchor stands.
    const QStringList campos = orderFields();
    QStringList termos;
    QStringList iguais;
    QVariantList bindsIguais;
    QVariantList b;
    for (int i = inicio; i <= campos.size(); ++i) {
        const bool ehChave = i == campos.size();
        const QString col =
            QStringLiteral("t.") + quoteIdentifier(ehChave ? m_def.key : campos.at(i));
        // The key is always compared as an integer. Each ordering field's type comes from the
        // table's definition.
        const FieldType tipo = ehChave ? FieldType::Integer : m_def.field(campos.at(i))->type;
        const QVariant v = ehChave ? QVariant(a.chave) : a.valores.value(i);
        const QVariant vb = v.isNull() ? QVariant() : toDatabase(m_db.engine(), v, tipo);
        QString compara;
        QVariantList bindsCompara;
        if (depois) {
            // After a null value, every non-null value follows, since nulls sort first.
            compara = col + (v.isNull() ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" > ?"));
            if (!v.isNull())
                bindsCompara << vb;
        } else if (!v.isNull()) {
            // Before a value come the smaller values and also every null. The key is never null,
            // so its term needs no IS NULL.
            compara = ehChave ? QString(col + QStringLiteral(" < ?"))
                              : QString(QLatin1Char('(') + col + QStringLiteral(" < ? OR ") +
                                        col + QStringLiteral(" IS NULL)"));
            bindsCompara << vb;
        }
        if (!compara.isEmpty()) {
            termos << QLatin1Char('(') + QStringList(iguais + QStringList{compara}).join(
                                             QStringLiteral(" AND ")) +
                          QLatin1Char(')');
            b += bindsIguais;
            b += bindsCompara;
        }
        if (v.isNull()) {
            iguais << col + QStringLiteral(" IS NULL");
        } else {
            iguais << col + QStringLiteral(" = ?");
            bindsIguais << vb;
        }
    }
    // No terms means no row can match.
    QString r = termos.isEmpty() ? QStringLiteral("1=0")
                                 : QLatin1Char('(') + termos.join(QStringLiteral(" OR ")) +
                                       QLatin1Char(')');
    // Nulls stand before every value: after a value there are none; before it, `semNulos` leaves
    // them to the caller so that the bound can serve the index.
    if ((depois || semNulos) && inicio < campos.size() && !a.valores.value(inicio).isNull()) {
        // This leading bound's bind goes before all the others, matching its place at the front of
        // the text.
        r = QStringLiteral("t.") + quoteIdentifier(campos.at(inicio)) +
            (depois ? QStringLiteral(" >= ? AND ") : QStringLiteral(" <= ? AND ")) + r;
        binds->append(toDatabase(m_db.engine(), a.valores.value(inicio),
                                 m_def.field(campos.at(inicio))->type));
    }
    // The terms' binds follow the possible leading bound.
    binds->append(b);
    return r;
}

QVector<qint64> Tabela::leAntes(const Ancora &a, int quantas) const
{
    // The rows before the anchor, nearest first: those with a first ordering value, walking the
    // index down from the anchor's, then those without one.
    QVector<qint64> r = leChaves(leituraDeChaves(&a, false, true, quantas, 0, 0, {}, true));
    const QStringList campos = orderFields();
    // Nulls sort before every value, so every row with a null first value lies before this anchor.
    // They come last in a reverse walk, and are read without an anchor only when the first read
    // fell short.
    if (r.size() < quantas && !campos.isEmpty() && !a.valores.value(0).isNull())
        r += leChaves(leituraDeChaves(nullptr, true, true, quantas - int(r.size()), 0, 0,
                                      QStringLiteral("t.") + quoteIdentifier(campos.first()) +
                                          QStringLiteral(" IS NULL")));
    return r;
}

// Every read is counted in m_leituras, both the queries and the keys they return.
QVector<qint64> Tabela::leChaves(const LeituraDeChaves &c) const
{
    QVector<qint64> r;
    PlanoPorIndice porIndice(m_db, c.espelho, !m_pelaOrdem);
    QSqlQuery q = m_db.exec(c.sql, c.binds);
    while (q.next())
        r.append(q.value(0).toLongLong());
    ++m_leituras.consultas;
    m_leituras.chaves += r.size();
    return r;
}

// With `soSobFiltro` the row must also meet the master link and the filter, so nullopt also means
// that the key is not among the rows shown.
std::optional<Tabela::Ancora> Tabela::ancoraDe(qint64 chave, bool soSobFiltro) const
{
    const QStringList campos = orderFields();
    Ancora a;
    a.chave = chave;
    // With no index, the key alone places the row.
    if (campos.isEmpty() && !soSobFiltro)
        return a;
    // The row's own ordering values, from the rows in hand when the view reads them all.
    if (!soSobFiltro) {
        // The cached values serve only when every ordering field is a visible stored column. A
        // lookup column with the same name holds the other table's value, not the stored one.
        auto it = m_cache.constFind(chave);
        bool todos = it != m_cache.cend();
        for (int i = 0; todos && i < campos.size(); ++i) {
            const int c = columnIndex(campos.at(i));
            if (c < 0 || m_colunas.at(c).lookup >= 0)
                todos = false;
            else
                a.valores << it.value().at(c);
        }
        if (todos)
            return a;
        a.valores.clear();
    }
    QSet<int> lookups;
    QVariantList binds;
    // The filter's conditions are added only for `soSobFiltro`. Otherwise just the key is tested.
    QString where = soSobFiltro ? whereClause(&lookups, &binds) : QString();
    where += (where.isEmpty() ? QStringLiteral(" WHERE t.") : QStringLiteral(" AND t.")) +
             quoteIdentifier(m_def.key) + QStringLiteral(" = ?");
    binds << chave;
    QStringList colunas{QStringLiteral("t.") + quoteIdentifier(m_def.key)};
    for (const QString &f : campos)
        colunas << QStringLiteral("t.") + quoteIdentifier(f);
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ") + colunas.join(QLatin1Char(',')) +
                                QStringLiteral(" FROM ") + fromClause(lookups) + where,
                            binds);
    ++m_leituras.consultas;
    if (!q.next())
        return std::nullopt;
    for (int i = 0; i < campos.size(); ++i)
        a.valores << fromDatabase(q.value(i + 1), m_def.field(campos.at(i))->type);
    return a;
}

// The rows under the filter that come before the anchor; their count is the row's zero-based
// position.
qint64 Tabela::contaAntes(const Ancora &a) const
{
    QSet<int> lookups;
    QVariantList bindsOnde;
    QString where = whereClause(&lookups, &bindsOnde);
    QString de = fromClause(lookups);
    // Chooses between the mirror and the stored table just as leituraDeChaves does.
    const bool espelho = lookups.isEmpty() && espelhoServe(orderFields());
    if (espelho) {
        bindsOnde.clear();
        QSet<int> nenhum;
        where = whereClause(&nenhum, &bindsOnde, true);
        de = fromClause({}, true);
    }
    // Every count repeats the WHERE, so its binds are appended once per count, in the same order
    // as in the text.
    const auto conta = [&](const QString &condicao) -> QString {
        return QStringLiteral("(SELECT count(*) FROM ") + de + where +
               (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + condicao +
               QLatin1Char(')');
    };
    QVariantList binds;
    QString sql;
    const QStringList campos = orderFields();
    // With no order, or a null first value, a single condition is counted.
    if (campos.isEmpty() || a.valores.value(0).isNull()) {
        binds = bindsOnde;
        sql = QStringLiteral("SELECT ") + conta(condicaoDeAncora(a, false, &binds));
    } else {
        // Three ranges of the order's index rather than one condition tested on every row: first
        // values below the anchor's, none, and the anchor's own first value.
        const QString c1 = QStringLiteral("t.") + quoteIdentifier(campos.first());
        const QVariant v1 =
            toDatabase(m_db.engine(), a.valores.value(0), m_def.field(campos.first())->type);
        binds = bindsOnde;
        binds << v1;
        sql = QStringLiteral("SELECT ") + conta(c1 + QStringLiteral(" < ?"));
        binds += bindsOnde;
        sql += QStringLiteral(" + ") + conta(c1 + QStringLiteral(" IS NULL"));
        binds += bindsOnde;
        binds << v1;
        // With `depois` and `semNulos` both false and starting at column 1, no leading bound is
        // added, so the binds line up with the text.
        const QString resto = condicaoDeAncora(a, false, &binds, false, 1);
        sql += QStringLiteral(" + ") + conta(c1 + QStringLiteral(" = ? AND ") + resto);
    }
    PlanoPorIndice porIndice(m_db, espelho, true);
    ++m_leituras.consultas;
    return m_db.scalar(sql, binds).toLongLong();
}

qint64 Tabela::conta() const
{
    // The count from the SQLite word index, when there is one, comes first.
    const qint64 pelaBusca = contagemPeloIndice();
    if (pelaBusca >= 0)
        return pelaBusca;
    QSet<int> lookups;
    QVariantList binds;
    QString where = whereClause(&lookups, &binds);
    QString de = fromClause(lookups);
    // The same choice between the mirror and the stored table as in the key reads.
    const bool espelho = lookups.isEmpty() && espelhoServe(orderFields());
    if (espelho) {
        binds.clear();
        QSet<int> nenhum;
        where = whereClause(&nenhum, &binds, true);
        de = fromClause({}, true);
    }
    PlanoPorIndice porIndice(m_db, espelho, true);
    ++m_leituras.consultas;
    return m_db.scalar(QStringLiteral("SELECT count(*) FROM ") + de + where, binds).toLongLong();
}

qint64 Tabela::contagemPeloIndice() const
{
    // SQLite: counting by the word index costs little next to ordering every row found; -1 when
    // the search is not one the index answers exactly.
    if (m_db.engine() != Engine::SQLite || m_master || !m_filtered || m_filter.isEmpty())
        return -1;
    QVariantList b;
    bool exata = false;
    if (preFiltroDeBusca(&b, &exata).isEmpty() || !exata)
        return -1;
    const QString fts = quoteIdentifier(textIndexName(m_def, m_db.engine()));
    ++m_leituras.consultas;
    // Counts the MATCH in the index alone, without the stored table. The one bind preFiltroDeBusca
    // adds on SQLite is the MATCH text, hence b.last().
    return m_db
        .scalar(QStringLiteral("SELECT count(*) FROM ") + fts + QStringLiteral(" WHERE ") + fts +
                    QStringLiteral(" MATCH ?"),
                {b.last()})
        .toLongLong();
}

void Tabela::loadKeys()
{
    // Read first, then take: a query that fails leaves the keys in hand as they were.
    QVector<qint64> chaves;
    int total = -1;
    bool pelaOrdem = false;
    // The first read leaves the plan to the planner. The old flag comes back if a query fails.
    const bool antes = m_pelaOrdem;
    try {
        m_pelaOrdem = false;
        if (espelhoServe(orderFields())) {
            // PostgreSQL: one query finds the rows of a search up to the limit, counts them and
            // orders the first; past the limit the first rows come by walking the order's index.
            LeituraDeChaves c =
                leituraDeChaves(nullptr, true, false, primeirasLinhas + 1, 0,
                                g_buscaOrdenadaAte + 1);
            // Everything before the first " FROM " becomes "SELECT t.key, count(*) OVER ()". Each
            // row then carries the number of rows the inner read found, capped at the threshold
            // plus one.
            c.sql.replace(0, c.sql.indexOf(QStringLiteral(" FROM ")),
                          QStringLiteral("SELECT t.") + quoteIdentifier(m_def.key) +
                              QStringLiteral(", count(*) OVER ()"));
            qint64 achadas = 0;
            {
                PlanoPorIndice porIndice(m_db, true, true);
                QSqlQuery q = m_db.exec(c.sql, c.binds);
                while (q.next()) {
                    chaves.append(q.value(0).toLongLong());
                    achadas = q.value(1).toLongLong();
                }
                ++m_leituras.consultas;
                m_leituras.chaves += chaves.size();
            }
            // With 150 found, 150 keys come and the total is 150. With 50000 found, the inner read
            // stops at 20001; those rows are in no particular order, so the first 301 are read
            // again by walking the order.
            if (achadas > g_buscaOrdenadaAte) {
                pelaOrdem = m_pelaOrdem = true;
                chaves = leChaves(leituraDeChaves(nullptr, true, false, primeirasLinhas + 1, 0));
            } else {
                total = int(achadas);
            }
        } else {
            // SQLite: -1 when the word index does not answer exactly. Above the threshold, the
            // keys are read by walking the order's index.
            const qint64 achadas = contagemPeloIndice();
            pelaOrdem = m_pelaOrdem = achadas > g_buscaOrdenadaAte;
            chaves = leChaves(leituraDeChaves(nullptr, true, false, primeirasLinhas + 1, 0));
            // The index's count is kept only when more than the first rows came. Otherwise the
            // keys read are all of them.
            if (achadas >= 0 && chaves.size() > primeirasLinhas)
                total = int(achadas);
        }
    } catch (...) {
        m_pelaOrdem = antes;
        throw;
    }
    // The extra key is dropped. When no extra key came, the keys read are the whole result and set
    // the total.
    if (chaves.size() > primeirasLinhas)
        chaves.resize(primeirasLinhas);
    else
        total = int(chaves.size());
    m_pelaOrdem = pelaOrdem;
    m_trechos.clear();
    m_total = total;
    // The master's values are kept so that masterMoved can skip a read for the same master row.
    m_valoresMestre = valoresDoMestre();
    m_mestreLido = true;
    // A fresh load holds one run, starting at position 0.
    if (!chaves.isEmpty())
        m_trechos.insert(0, chaves);
}

void Tabela::guardaTrecho(int inicio, const QVector<qint64> &chaves) const
{
    if (chaves.isEmpty() || inicio < 0)
        return;
    // A run ending exactly where the new keys begin still counts as touching: runs of 300 keys at
    // 0 and of 50 at 300 become one run of 350.
    const int fim = inicio + int(chaves.size());
    // The runs this one touches or overlaps become one; where they disagree (rows changed by
    // another workstation meanwhile) the new keys win and the old runs go.
    int novoInicio = inicio, novoFim = fim;
    QList<int> juntar;
    for (auto it = m_trechos.cbegin(); it != m_trechos.cend(); ++it) {
        const int a = it.key(), b = it.key() + int(it.value().size());
        if (b < inicio || a > fim)
            continue;
        juntar << a;
        novoInicio = std::min(novoInicio, a);
        novoFim = std::max(novoFim, b);
    }
    QVector<qint64> r(novoFim - novoInicio, -1);
    bool discordam = false;
    for (int a : juntar) {
        const QVector<qint64> &v = m_trechos.value(a);
        for (int i = 0; i < v.size(); ++i) {
            const int p = a + i;
            if (p >= inicio && p < fim && chaves.at(p - inicio) != v.at(i))
                discordam = true;
            r[p - novoInicio] = v.at(i);
        }
    }
    for (int a : juntar)
        m_trechos.remove(a);
    // Dropping every other run keeps the keys in hand consistent with the latest read.
    if (discordam) {
        m_trechos.clear();
        m_trechos.insert(inicio, chaves);
        return;
    }
    for (int i = 0; i < chaves.size(); ++i)
        r[inicio - novoInicio + i] = chaves.at(i);
    m_trechos.insert(novoInicio, r);
    // Trimming runs after every merge, so the keys held stay near limiteChaves.
    aparaTrechos();
}

void Tabela::aparaTrechos() const
{
    qint64 guardadas = 0;
    for (const auto &v : std::as_const(m_trechos))
        guardadas += v.size();
    // Counts the keys of every run and leaves them all while there are at most limiteChaves.
    if (guardadas <= limiteChaves)
        return;
    // Keep the first rows and the run of the current row; the rest is read again when needed.
    for (auto it = m_trechos.begin(); it != m_trechos.end();) {
        const int a = it.key(), b = it.key() + int(it.value().size());
        // m_pos is the current row, so its run and the run at 0 stay.
        if (a == 0 || (m_pos >= a && m_pos < b))
            ++it;
        else
            it = m_trechos.erase(it);
    }
}

qint64 Tabela::chaveNaPosicao(int row) const
{
    // Returns -1 for any position not in hand, so callers test ">= 0".
    if (row < 0 || m_trechos.isEmpty())
        return -1;
    // The run starting at or before the row is the only one that can hold it. With runs of 300 at
    // 0 and 50 at 1000, row 1020 gives index 20 of the second run, and row 500 falls past the
    // first run's end and gives -1.
    auto it = m_trechos.upperBound(row);
    if (it == m_trechos.cbegin())
        return -1;
    --it;
    const int i = row - it.key();
    return i < it.value().size() ? it.value().at(i) : -1;
}

// The number of first rows held without a gap: the size of the run at 0.
int Tabela::cabeca() const
{
    auto it = m_trechos.constFind(0);
    return it == m_trechos.cend() ? 0 : int(it.value().size());
}

bool Tabela::garanteChave(int row) const
{
    if (row < 0 || !isActive())
        return false;
    // A row at or past a known total does not exist and is not read.
    if (m_total >= 0 && row >= m_total)
        return false;
    if (chaveNaPosicao(row) >= 0)
        return true;
    // Reads the row's whole page, so the neighbouring rows a grid shows next come with it.
    const int inicio = (row / tamanhoPagina) * tamanhoPagina;
    garanteChaves(inicio, inicio + tamanhoPagina);
    return chaveNaPosicao(row) >= 0;
}

// Fills every gap of missing keys in [inicio, fim) with the cheapest read: on from the key before
// it, back from the key after it, backwards from a known end, or else by OFFSET.
void Tabela::garanteChaves(int inicio, int fim) const
{
    if (m_total >= 0)
        fim = std::min(fim, m_total);
    inicio = std::max(inicio, 0);
    int x = inicio;
    while (x < fim) {
        if (chaveNaPosicao(x) >= 0) {
            ++x;
            continue;
        }
        int y = x + 1;
        while (y < fim && chaveNaPosicao(y) < 0)
            ++y;
        const int quantas = y - x;
        // For x = 0 this asks for position -1, which gives -1.
        const qint64 anterior = chaveNaPosicao(x - 1);
        const qint64 seguinte = chaveNaPosicao(y);
        if (anterior >= 0) {
            // On from the row before: a short walk along the order.
            const auto a = ancoraDe(anterior, false);
            const QVector<qint64> v =
                leChaves(leituraDeChaves(&*a, true, false, quantas, 0));
            guardaTrecho(x, v);
            // Fewer keys than asked means the end of the rows. Asking for 50 at 400 and getting 12
            // sets the total to 412, lowering a larger known total.
            if (v.size() < quantas) {
                if (m_total < 0 || m_total > x + v.size())
                    m_total = x + int(v.size());
                return;
            }
        } else if (seguinte >= 0) {
            const auto a = ancoraDe(seguinte, false);
            QVector<qint64> v = leAntes(*a, quantas);
            std::reverse(v.begin(), v.end());
            guardaTrecho(y - int(v.size()), v);
            if (v.size() < quantas)
                return; // the rows moved meanwhile; what is in hand stays coherent
        } else if (m_total >= 0 && m_total - x <= 4 * tamanhoPagina) {
            // Near the end: the last rows, walking the order backwards.
            QVector<qint64> v = leChaves(leituraDeChaves(nullptr, true, true, m_total - x, 0));
            std::reverse(v.begin(), v.end());
            guardaTrecho(m_total - int(v.size()), v);
            if (v.size() < m_total - x)
                return;
        } else {
            // The fallback when no neighbour is in hand and the end is far or unknown: an OFFSET
            // from the start of the order.
            const QVector<qint64> v = leChaves(leituraDeChaves(nullptr, true, false, quantas, x));
            guardaTrecho(x, v);
            if (v.size() < quantas) {
                if (m_total < 0 || m_total > x + v.size())
                    m_total = x + int(v.size());
                return;
            }
        }
        x = y;
    }
}

int Tabela::total() const
{
    if (m_total < 0 && isActive()) {
        const int antes = loadedCount();
        int n = int(conta());
        // Rows in hand stand where they were read, whatever happened since.
        if (!m_trechos.isEmpty())
            n = std::max(n, std::prev(m_trechos.cend()).key() +
                                int(std::prev(m_trechos.cend()).value().size()));
        m_total = n;
        // Once the total is known the loaded count jumps from the first run's size to the total,
        // and grown tells the views.
        if (loadedCount() != antes)
            Q_EMIT const_cast<Tabela *>(this)->grown();
    }
    // A closed table has no rows, whatever m_total holds.
    return isActive() ? m_total : 0;
}

void Tabela::avisaCrescimento(int antes)
{
    if (loadedCount() != antes)
        Q_EMIT grown();
}

void Tabela::mudouPosicao()
{
    // A grid shows the rows in hand from the first; a row found past them needs the count.
    if (m_pos >= 0 && m_pos >= loadedCount())
        total();
    emitCurrentChanged();
}

// While the total is unknown only the first run counts as loaded, which is what a grid can show
// without gaps.
int Tabela::loadedCount() const
{
    if (!isActive())
        return 0;
    return m_total >= 0 ? m_total : cabeca();
}

bool Tabela::canLoadMore() const
{
    // True only while the total is still unknown.
    return isActive() && m_total < 0;
}

void Tabela::loadMore()
{
    if (!canLoadMore())
        return;
    const int antes = loadedCount();
    // More at each step, so that reading on to the end (an export) takes few queries.
    garanteChaves(cabeca(), cabeca() + std::clamp(cabeca(), primeirasLinhas, 10000));
    avisaCrescimento(antes);
}

int Tabela::posicaoDe(qint64 chave) const
{
    if (chave < 0 || !isActive())
        return -1;
    // A linear search through the runs in hand before any query.
    for (auto it = m_trechos.cbegin(); it != m_trechos.cend(); ++it) {
        const int i = int(it.value().indexOf(chave));
        if (i >= 0)
            return it.key() + i;
    }
    // Where it stands: the rows before it under the filter.
    const auto a = ancoraDe(chave, true);
    if (!a)
        return -1;
    // The count of rows before the anchor is the row's position.
    const int p = int(contaAntes(*a));
    // A known total too small to hold this position is raised to include it.
    if (m_total >= 0 && p >= m_total)
        m_total = p + 1;
    // The key is kept as a run of its own, or merged into a run it touches.
    guardaTrecho(p, {chave});
    return p;
}

void Tabela::tiraChave(int row)
{
    QMap<int, QVector<qint64>> novos;
    // The run holding the row loses it. Every run starting after the row moves back one place. A
    // run left empty is dropped.
    for (auto it = m_trechos.cbegin(); it != m_trechos.cend(); ++it) {
        const int a = it.key();
        QVector<qint64> v = it.value();
        if (row >= a && row < a + v.size()) {
            v.remove(row - a);
            if (!v.isEmpty())
                novos.insert(a, v);
        } else {
            novos.insert(a > row ? a - 1 : a, v);
        }
    }
    m_trechos = novos;
    // A known total loses one row. An unknown total stays unknown.
    if (m_total > 0)
        --m_total;
}

void Tabela::open()
{
    if (m_state != TableState::Inactive)
        return;
    // The old cached rows are dropped before the keys are read.
    m_cache.clear();
    loadKeys();
    m_state = TableState::Browse;
    // Positions on the first row, or on none when there are no rows.
    m_pos = garanteChave(0) ? 0 : -1;
    m_bof = true;
    m_eof = m_pos < 0;
    // Reset comes before currentChanged, so views rebuild before reading the current row.
    emitReset();
    emitCurrentChanged();
}

void Tabela::close()
{
    if (m_state == TableState::Inactive)
        return;
    m_state = TableState::Inactive;
    m_mestreLido = false;
    // Every key, count and cached row goes, so reopening reads everything again.
    m_trechos.clear();
    m_total = -1;
    m_pelaOrdem = false;
    m_cache.clear();
    m_buffer.clear();
    m_original.clear();
    m_pos = -1;
    m_eof = m_bof = true;
    emitReset();
    emitCurrentChanged();
}

void Tabela::refresh()
{
    if (m_state == TableState::Inactive)
        return;
    // A pending edit is cancelled, not posted.
    if (m_state != TableState::Browse)
        cancel();
    // The current key is read before loadKeys replaces the runs.
    const qint64 atual = chaveNaPosicao(m_pos);
    const int antes = m_pos;
    m_cache.clear();
    loadKeys();
    // The row stays current when it is still under the filter; otherwise the position stays.
    // Placed before telling anyone, who may read the current row.
    int p = atual >= 0 ? posicaoDe(atual) : -1;
    // Otherwise the same position, or the last row if the rows shrank. On row 500 of 520, when the
    // row leaves the filter and 480 remain, the position becomes 479.
    if (p < 0 && antes >= 0)
        p = garanteChave(antes) ? antes : total() - 1;
    if (p < 0 && garanteChave(0))
        p = 0;
    m_pos = p;
    m_bof = m_eof = m_pos < 0;
    emitReset();
    mudouPosicao();
}

void Tabela::setIndexName(const QString &name)
{
    // Same name in any case: nothing changes and nothing is read.
    if (name.compare(m_indexName, Qt::CaseInsensitive) == 0)
        return;
    const QString antigo = m_indexName;
    m_indexName = name;
    try {
        // Only to check the name; an unknown index raises an error and the old name comes back.
        orderFields();
    } catch (...) {
        m_indexName = antigo;
        throw;
    }
    if (isActive())
        refresh();
}

void Tabela::setFilter(const QString &text)
{
    // The filter is checked now against this table's fields. The SQL built here is dropped;
    // whereClause builds it again on each read.
    Condition c = Condition::parse(text);
    // Check now, with this table's fields, so that a bad filter fails where it is set.
    if (!c.isEmpty())
        c.toSql(m_db.engine(), [this](QStringView q, QStringView n) { return resolve(q, n); });
    m_filterText = text;
    m_filter = c;
    // The rows are read again only while the filter applies.
    if (isActive() && m_filtered)
        refresh();
}

void Tabela::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    m_filtered = on;
    // Switching with an empty filter changes no rows, so nothing is read.
    if (isActive() && !m_filter.isEmpty())
        refresh();
}

// --- Moving
// ----------------------------------------------------------------------------------------

int Tabela::recordCount() const
{
    // May count the rows when the total is not yet known.
    return isActive() ? total() : 0;
}

int Tabela::recNo() const
{
    // 1-based. 0 when closed or on no row.
    return (isActive() && m_pos >= 0) ? m_pos + 1 : 0;
}

int Tabela::currentRowIndex() const
{
    if (m_state == TableState::Edit || m_state == TableState::Insert)
        return linhaEdicao;
    return recNo() - 1;
}

void Tabela::setRecNo(int recNo)
{
    requireActive();
    // An empty table leaves the position as it is and emits nothing.
    if (!garanteChave(0))
        return;
    if (m_state != TableState::Browse)
        post();
    const int antes = loadedCount();
    // Positions below 1 go to the first row. Positions past the end go to the last row.
    int p = std::max(recNo, 1) - 1;
    if (!garanteChave(p))
        p = total() - 1;
    m_pos = p;
    m_bof = m_eof = false;
    avisaCrescimento(antes);
    mudouPosicao();
}

void Tabela::first()
{
    requireActive();
    if (m_state != TableState::Browse)
        post();
    // m_bof is set even when there are rows; m_eof only when there are none.
    m_pos = garanteChave(0) ? 0 : -1;
    m_bof = true;
    m_eof = m_pos < 0;
    emitCurrentChanged();
}

void Tabela::last()
{
    requireActive();
    if (m_state != TableState::Browse)
        post();
    // May count the rows when the total is unknown.
    const int n = total();
    m_pos = n - 1;
    // The last screen's keys come with the move, walking the order backwards.
    if (n > 0)
        garanteChaves(std::max(0, n - tamanhoPagina), n);
    m_eof = true;
    m_bof = n == 0;
    emitCurrentChanged();
}

void Tabela::next()
{
    requireActive();
    if (m_state != TableState::Browse)
        post();
    const int antes = loadedCount();
    if (garanteChave(m_pos + 1)) {
        ++m_pos;
        m_bof = false;
        m_eof = false;
        avisaCrescimento(antes);
        mudouPosicao();
    } else {
        // At the end the position stays, and only m_eof records that the move failed.
        m_eof = true;
        avisaCrescimento(antes);
    }
}

void Tabela::prior()
{
    requireActive();
    if (m_state != TableState::Browse)
        post();
    if (m_pos > 0) {
        --m_pos;
        m_bof = false;
        m_eof = false;
        emitCurrentChanged();
    } else {
        // On the first row, or on none, the position stays and only m_bof is set.
        m_bof = true;
    }
}

qint64 Tabela::currentKey() const
{
    // -1 when closed, on no row, or when the row's key cannot be read.
    return (isActive() && garanteChave(m_pos)) ? chaveNaPosicao(m_pos) : -1;
}

void Tabela::positionOn(qint64 key, int fallback)
{
    // The same fallbacks as refresh: the old position, then the last row, then the first.
    int p = posicaoDe(key);
    if (p < 0 && fallback >= 0)
        p = garanteChave(fallback) ? fallback : total() - 1;
    if (p < 0 && garanteChave(0))
        p = 0;
    m_pos = p;
    m_bof = m_eof = m_pos < 0;
    mudouPosicao();
}

bool Tabela::gotoKey(qint64 key)
{
    // Only in browse state: a pending edit is an error here, not posted.
    requireBrowse("posicionar");
    const int p = posicaoDe(key);
    // false when the key is not among the rows the filter and master show.
    if (p < 0)
        return false;
    m_pos = p;
    m_bof = m_eof = false;
    mudouPosicao();
    return true;
}

QString Tabela::pelaOrdem() const
{
    // SQLite would rather read the rows a word search names and sort them; walking the order's
    // index is what a short range or the first rows of many need.
    QString de = quoteIdentifier(m_def.name) + QStringLiteral(" t");
    // INDEXED BY makes SQLite walk the named index. PostgreSQL, or an order with no index, gets
    // the bare table.
    if (m_db.engine() == Engine::SQLite && !m_indexName.isEmpty())
        de += QStringLiteral(" INDEXED BY ") +
              tesorel::store::indexName(m_def, *m_def.index(m_indexName));
    return de;
}

// The first key in order that meets the filter and the extra condition, or -1. The extra binds go
// after the WHERE's, in the same order as their question marks.
qint64 Tabela::findFirst(const QString &extraCondition, const QVariantList &extraBinds,
                         bool pelaOrdemDoIndice) const
{
    QSet<int> lookups;
    QVariantList binds;
    // The mirror serves only when the caller asks for the order's index and a word search
    // qualifies.
    const bool espelho = pelaOrdemDoIndice && espelhoServe(orderFields());
    QString where = whereClause(&lookups, &binds, espelho);
    where +=
        (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + extraCondition;
    binds += extraBinds;
    // Lookup fields named in the extra condition need their join.
    for (int i = 0; i < m_lookups.size(); ++i)
        if (extraCondition.contains(aliasDoLookup(i) + QLatin1Char('.')))
            lookups.insert(i);
    const QString de = espelho                                  ? fromClause({}, true)
                       : pelaOrdemDoIndice && lookups.isEmpty() ? pelaOrdem()
                                                                : fromClause(lookups);
    const QString sql = QStringLiteral("SELECT t.") + quoteIdentifier(m_def.key) +
                        QStringLiteral(" FROM ") + de + where + orderClause(false) +
                        QStringLiteral(" LIMIT 1");
    QSqlQuery q = m_db.exec(sql, binds);
    ++m_leituras.consultas;
    return q.next() ? q.value(0).toLongLong() : -1;
}

bool Tabela::locate(const QString &field, const QVariant &value)
{
    return locate(QStringList{field}, QVariantList{value});
}

// Every field is matched by equality, and a null value by IS NULL. Fields without a value are
// taken as null. Pending edits are posted before the search.
bool Tabela::locate(const QStringList &fields, const QVariantList &values)
{
    requireActive();
    if (m_state != TableState::Browse)
        post();
    QStringList partes;
    QVariantList binds;
    for (int i = 0; i < fields.size(); ++i) {
        const auto ref = resolve({}, fields.at(i));
        if (!ref)
            throw Terro(QStringLiteral("Campo não encontrado: ") + fields.at(i) +
                        QStringLiteral(" (") + m_def.name + QLatin1Char(')'));
        const QVariant v = i < values.size() ? values.at(i) : QVariant();
        if (v.isNull()) {
            partes << ref->sql + QStringLiteral(" IS NULL");
        } else {
            QVariant convertido = v;
            // Text given for a field of another type is converted first. A text that does not
            // convert, or converts to null, matches no row and returns false instead of raising an
            // error.
            if (v.typeId() == QMetaType::QString && !isTextType(ref->type)) {
                try {
                    convertido = convertText(v.toString(), ref->type);
                } catch (const Terro &) {
                    return false; // a text that is no value of the field matches no row
                }
                if (convertido.isNull())
                    return false;
            }
            partes << ref->sql + QStringLiteral(" = ?");
            binds << toDatabase(m_db.engine(), convertido, ref->type);
        }
    }
    const qint64 chave = findFirst(partes.join(QStringLiteral(" AND ")), binds);
    if (chave < 0)
        return false;
    // A key found that cannot be placed among the rows shown also gives false.
    const int p = posicaoDe(chave);
    if (p < 0)
        return false;
    m_pos = p;
    m_bof = m_eof = false;
    mudouPosicao();
    return true;
}

bool Tabela::findKey(const QVariantList &values)
{
    // The values match the order's leading fields; with no index, the key. With index (A, B) and
    // one value, only A is compared.
    const QStringList campos = orderFields().isEmpty() ? QStringList{m_def.key} : orderFields();
    return locate(campos.mid(0, values.size()), values);
}

bool Tabela::findPrefix(const QString &prefix)
{
    requireActive();
    if (m_state != TableState::Browse)
        post();
    // With no index named the order is the key's: its codes begin with the text as well.
    const QStringList indice = orderFields();
    const QString campo = indice.isEmpty() ? m_def.key : indice.first();
    if (campo.isEmpty())
        return false;
    const auto ref = resolve({}, campo);
    if (!ref)
        return false;
    // Only the names that begin with the text, between it and the text followed by the last
    // character there is: a short range of the order's index, whatever the filter costs per row.
    int p = -1;
    if (isTextType(ref->type)) {
        // For "Jo" the range is Nome >= "Jo" AND Nome < "Jo" followed by U+10FFFF, so only names
        // beginning with "Jo" fall inside it.
        const QString fim = prefix + QString::fromUcs4(U"\U0010FFFF", 1);
        p = posicaoDe(
            findFirst(ref->sql + QStringLiteral(" >= ? AND ") + ref->sql + QStringLiteral(" < ?"),
                      {prefix, fim}, m_def.field(campo) != nullptr));
    } else if (ref->type == FieldType::Integer || ref->type == FieldType::AutoInc) {
        const QString faixas = faixasDoPrefixo(ref->sql, prefix);
        if (faixas.isEmpty())
            return false;
        p = posicaoDe(findFirst(faixas, {}));
    } else {
        // Any other type: the first row at or after the prefix, compared against the prefix as
        // text.
        p = posicaoDe(findFirst(ref->sql + QStringLiteral(" >= ?"), {prefix}));
    }
    if (p < 0)
        return false;
    const QVariant achado = rowValue(p, campo);
    // The row found must still show the prefix as text. For the last case, ">=" can land on a row
    // that does not begin with it.
    if (achado.isNull() || !achado.toString().startsWith(prefix))
        return false;
    m_pos = p;
    m_bof = m_eof = false;
    mudouPosicao();
    return true;
}

double Tabela::sum(const QString &field) const
{
    requireActive();
    const auto ref = resolve({}, field);
    if (!ref)
        throw Terro(QStringLiteral("Campo não encontrado: ") + field);
    QSet<int> lookups;
    QVariantList binds;
    const QString where = whereClause(&lookups, &binds);
    const QString sql = QStringLiteral("SELECT sum(") + ref->sql + QStringLiteral(") FROM ") +
                        fromClause(lookups) + where;
    QSqlQuery q = m_db.exec(sql, binds);
    return q.next() ? q.value(0).toDouble() : 0.0;
}

// --- Reading rows
// -----------------------------------------------------------------------------------

void Tabela::fetchKeys(const QVector<qint64> &keys) const
{
    if (keys.isEmpty())
        return;
    if (m_cache.size() > limiteCache)
        m_cache.clear();
    // Every lookup is joined, because every column is read.
    QSet<int> todos;
    for (int i = 0; i < m_lookups.size(); ++i)
        todos.insert(i);
    QStringList colunas{QStringLiteral("t.") + quoteIdentifier(m_def.key)};
    for (const Coluna &c : m_colunas)
        colunas << c.sql;
    QStringList lista;
    lista.reserve(keys.size());
    // The keys are written into one IN list as numbers rather than bound one by one.
    for (qint64 k : keys)
        lista << QString::number(k);
    const QString sql = QStringLiteral("SELECT ") + colunas.join(QLatin1Char(',')) +
                        QStringLiteral(" FROM ") + fromClause(todos) + QStringLiteral(" WHERE t.") +
                        quoteIdentifier(m_def.key) + QStringLiteral(" IN (") +
                        lista.join(QLatin1Char(',')) + QLatin1Char(')');
    QSqlQuery q = const_cast<Database &>(m_db).exec(sql);
    ++m_leituras.consultas;
    while (q.next()) {
        ++m_leituras.linhas;
        QVector<QVariant> valores(m_colunas.size());
        for (int i = 0; i < m_colunas.size(); ++i)
            valores[i] = fromDatabase(q.value(i + 1), m_colunas.at(i).type);
        // The key is column 0 of the result; the view's columns follow it in order.
        m_cache.insert(q.value(0).toLongLong(), valores);
    }
    // A row deleted meanwhile by another workstation reads as empty rather than again and again.
    for (qint64 k : keys)
        if (!m_cache.contains(k))
            m_cache.insert(k, QVector<QVariant>(m_colunas.size()));
}

void Tabela::ensureRow(int row) const
{
    if (!garanteChave(row))
        return;
    // The cache is keyed by row key, not by position, so it survives keys moving to other
    // positions.
    if (m_cache.contains(chaveNaPosicao(row)))
        return;
    // The row's page, whose keys come first when they are not in hand.
    const int inicio = (row / tamanhoPagina) * tamanhoPagina;
    const int fim = inicio + tamanhoPagina;
    garanteChaves(inicio, fim);
    QVector<qint64> faltam;
    for (int i = inicio; i < fim; ++i) {
        const qint64 k = chaveNaPosicao(i);
        if (k >= 0 && !m_cache.contains(k))
            faltam.append(k);
    }
    fetchKeys(faltam);
}

const QVector<QVariant> *Tabela::cachedRow(int row) const
{
    ensureRow(row);
    const qint64 k = chaveNaPosicao(row);
    // nullptr when the row has no key in hand.
    if (k < 0)
        return nullptr;
    auto it = m_cache.constFind(k);
    return it == m_cache.cend() ? nullptr : &it.value();
}

QVariant Tabela::rowValue(int row, QStringView field) const
{
    // Calculated fields come first, then the view's columns.
    if (const Calculado *c = calculated(field))
        return calculatedValue(row, *c);
    const int i = columnIndex(field);
    if (i < 0) {
        // The key can be read by name even when the view hides it.
        if (field.compare(m_def.key, Qt::CaseInsensitive) == 0 && garanteChave(row))
            return QVariant::fromValue<qint64>(chaveNaPosicao(row));
        throw Terro(QStringLiteral("Campo não encontrado: ") + field.toString() +
                    QStringLiteral(" (") + m_def.name + QLatin1Char(')'));
    }
    if (row == linhaEdicao) {
        // With the edit buffer empty, the edit row reads as null.
        if (m_buffer.isEmpty())
            return {};
        const Coluna &c = m_colunas.at(i);
        if (c.lookup < 0)
            return m_buffer.at(i);
        // A lookup of the row being edited follows its key field as it is now.
        const LookupDef &l = m_lookups.at(c.lookup);
        const int k = columnIndex(l.keyField);
        const QVariant chave = k >= 0 ? m_buffer.at(k) : QVariant();
        if (chave.isNull())
            return {};
        const FieldType tipoChave = k >= 0 ? m_colunas.at(k).type : FieldType::Integer;
        // One query on every call, so the lookup follows an edited key field before it is posted.
        const QVariant v = const_cast<Database &>(m_db).scalar(
            QStringLiteral("SELECT ") + quoteIdentifier(l.result) + QStringLiteral(" FROM ") +
                quoteIdentifier(l.table) + QStringLiteral(" WHERE ") + quoteIdentifier(l.tableKey) +
                QStringLiteral(" = ? LIMIT 1"),
            {toDatabase(m_db.engine(), chave, tipoChave)});
        return fromDatabase(v, c.type);
    }
    const QVector<QVariant> *r = cachedRow(row);
    return r != nullptr ? r->at(i) : QVariant();
}

// --- Editing
// -----------------------------------------------------------------------------------------

void Tabela::append()
{
    requireActive();
    if (m_state != TableState::Browse)
        post();
    // Every column starts null and unchanged. m_pos stays where it was, and post uses it as the
    // fallback position.
    m_buffer = QVector<QVariant>(m_colunas.size());
    m_changed = QVector<bool>(m_colunas.size(), false);
    // A detail row belongs to its master's current row from the start.
    if (m_master && m_master->recNo() > 0)
        for (int i = 0; i < m_detailFields.size() && i < m_masterFields.size(); ++i) {
            const int c = columnIndex(m_detailFields.at(i));
            if (c >= 0) {
                // Marked as changed so that post writes the link even though the user never set
                // it.
                m_buffer[c] = m_master->value(m_masterFields.at(i));
                m_changed[c] = true;
            }
        }
    m_state = TableState::Insert;
}

void Tabela::edit()
{
    requireActive();
    if (m_state == TableState::Edit || m_state == TableState::Insert)
        return;
    // No current row: an error, not an empty edit.
    if (m_pos < 0)
        throw Terro(QStringLiteral("Não há registro para alterar em ") + m_def.name);
    const QVector<QVariant> *r = cachedRow(m_pos);
    m_buffer = r != nullptr ? *r : QVector<QVariant>(m_colunas.size());
    // The values as read, kept for post's check against changes made elsewhere.
    m_original = m_buffer;
    m_changed = QVector<bool>(m_colunas.size(), false);
    m_state = TableState::Edit;
}

void Tabela::cancel()
{
    // Only an edit or insert is discarded; browse state is left alone.
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        return;
    m_buffer.clear();
    m_original.clear();
    m_changed.clear();
    m_state = TableState::Browse;
}

QString Tabela::comoFoiLida(const QVector<QVariant> &lida, QVariantList *binds) const
{
    // Every stored field as it was read: a row that another workstation changed or deleted since
    // then is not found, and nothing of it is overwritten.
    QStringList partes;
    // The key and lookup columns are skipped. Read values ("A", null) give " AND Nome = ? AND Obs
    // IS NULL" with one bind, "A". Stored fields the view hides are not compared.
    for (int i = 0; i < m_colunas.size() && i < lida.size(); ++i) {
        const Coluna &c = m_colunas.at(i);
        if (c.lookup >= 0 || c.name.compare(m_def.key, Qt::CaseInsensitive) == 0)
            continue;
        const QVariant v = lida.at(i);
        if (v.isNull()) {
            partes << quoteIdentifier(c.name) + QStringLiteral(" IS NULL");
        } else {
            partes << quoteIdentifier(c.name) + QStringLiteral(" = ?");
            binds->append(toDatabase(m_db.engine(), v, c.type));
        }
    }
    return partes.isEmpty() ? QString()
                            : QStringLiteral(" AND ") + partes.join(QStringLiteral(" AND "));
}

void Tabela::conflito(qint64 chave, bool excluido)
{
    // Discards the edit and rereads the rows, then raises the error, so the caller sees it on a
    // refreshed table.
    m_cache.remove(chave);
    m_buffer.clear();
    m_original.clear();
    m_changed.clear();
    m_state = TableState::Browse;
    refresh();
    throw Terro(excluido ? QStringLiteral("Este registro foi excluído em outra estação desde que "
                                          "foi lido. Nada foi gravado !")
                         : QStringLiteral("Este registro foi alterado em outra estação desde que "
                                          "foi lido. Nada foi gravado e os dados atuais foram "
                                          "recarregados !"));
}

bool Tabela::existeChave(qint64 chave) const
{
    // The scalar is invalid when no row exists.
    return m_db
        .scalar(QStringLiteral("SELECT 1 FROM ") + quoteIdentifier(m_def.name) +
                    QStringLiteral(" WHERE ") + quoteIdentifier(m_def.key) + QStringLiteral(" = ?"),
                {chave})
        .isValid();
}

void Tabela::setValue(const QString &field, const QVariant &value)
{
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        throw Terro(QStringLiteral("A tabela ") + m_def.name +
                    QStringLiteral(" não está em edição ou inclusão"));
    const int i = columnIndex(field);
    // Lookup columns and names outside the view cannot be written.
    if (i < 0 || m_colunas.at(i).lookup >= 0)
        throw Terro(QStringLiteral("Campo não gravável: ") + field + QStringLiteral(" (") +
                    m_def.name + QLatin1Char(')'));
    const Coluna &c = m_colunas.at(i);
    QVariant v = value;
    // Text given for a field of another type is converted, and a failed conversion raises an error
    // from convertText.
    if (!v.isNull() && v.typeId() == QMetaType::QString && !isTextType(c.type))
        v = convertText(v.toString(), c.type);
    if (!v.isNull() && (c.type == FieldType::Text || c.type == FieldType::FixedText)) {
        // Texts longer than the field are cut to its size, as the suite's store always did.
        const FieldDef *f = m_def.field(c.name);
        v = cutToSize(v.toString(), f != nullptr ? f->size : 0);
    }
    // A round trip through the stored form, so the buffer holds what the database will store and
    // read back.
    m_buffer[i] = fromDatabase(toDatabase(m_db.engine(), v, c.type), c.type);
    m_changed[i] = true;
}

void Tabela::setText(const QString &field, const QString &text)
{
    const int i = columnIndex(field);
    const FieldType tipo = i >= 0 ? m_colunas.at(i).type : FieldType::Text;
    // Text fields take the text as it is; other types are converted before setValue.
    setValue(field, isTextType(tipo) ? QVariant(text) : convertText(text, tipo));
}

void Tabela::post()
{
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        return;
    QStringList colunas;
    QVariantList binds;
    for (int i = 0; i < m_colunas.size(); ++i) {
        const Coluna &c = m_colunas.at(i);
        // Only changed stored columns are written. An insert also skips null ones, so the table's
        // defaults apply to them.
        if (c.lookup >= 0 || !m_changed.at(i))
            continue;
        if (m_state == TableState::Insert && m_buffer.at(i).isNull())
            continue;
        colunas << quoteIdentifier(c.name);
        binds << toDatabase(m_db.engine(), m_buffer.at(i), c.type);
    }
    // The key at the current position before the write. On insert it is the row that was current,
    // and it only serves to drop its cached values.
    const qint64 chaveAntiga = currentKey();
    qint64 chave = chaveAntiga;
    bool mudouOrdem = false;
    if (m_state == TableState::Insert) {
        QString sql;
        // With nothing to write, DEFAULT VALUES still creates the row. Both forms return the new
        // key.
        if (colunas.isEmpty()) {
            sql = QStringLiteral("INSERT INTO ") + quoteIdentifier(m_def.name) +
                  QStringLiteral(" DEFAULT VALUES RETURNING ") + quoteIdentifier(m_def.key);
        } else {
            QStringList marcas;
            for (int i = 0; i < colunas.size(); ++i)
                marcas << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO ") + quoteIdentifier(m_def.name) +
                  QStringLiteral(" (") + colunas.join(QLatin1Char(',')) +
                  QStringLiteral(") VALUES (") + marcas.join(QLatin1Char(',')) +
                  QStringLiteral(") RETURNING ") + quoteIdentifier(m_def.key);
        }
        QSqlQuery q = m_db.exec(sql, binds);
        chave = q.next() ? q.value(0).toLongLong() : -1;
        // The query is finished before the reload below runs further queries.
        q.finish();
        mudouOrdem = true;
    } else if (!colunas.isEmpty()) {
        QStringList sets;
        for (const QString &c : colunas)
            sets << c + QStringLiteral(" = ?");
        // The key's bind follows the SET binds and precedes the as-read binds, in the order of the
        // question marks.
        binds << chaveAntiga;
        const QString comoEra = comoFoiLida(m_original, &binds);
        const int alteradas =
            m_db.exec(QStringLiteral("UPDATE ") + quoteIdentifier(m_def.name) +
                          QStringLiteral(" SET ") + sets.join(QLatin1Char(',')) +
                          QStringLiteral(" WHERE ") + quoteIdentifier(m_def.key) +
                          QStringLiteral(" = ?") + comoEra,
                      binds)
                .numRowsAffected();
        // No row changed: tells a deleted row from one changed elsewhere. conflito raises an
        // error, so nothing below runs.
        if (alteradas == 0)
            conflito(chaveAntiga, !existeChave(chaveAntiga));
        // A change to an ordering, filtering or link field may move the row.
        const QStringList ordem = orderFields();
        const QStringList filtro = m_filtered ? m_filter.columns() : QStringList();
        for (int i = 0; i < m_colunas.size(); ++i) {
            if (!m_changed.at(i))
                continue;
            const QString &n = m_colunas.at(i).name;
            if (ordem.contains(n, Qt::CaseInsensitive) || filtro.contains(n, Qt::CaseInsensitive) ||
                m_detailFields.contains(n, Qt::CaseInsensitive) ||
                n.compare(m_def.key, Qt::CaseInsensitive) == 0)
                mudouOrdem = true;
        }
        const int ik = columnIndex(m_def.key);
        // A changed key is followed, so the reload positions on the row under its new key.
        if (ik >= 0 && m_changed.at(ik))
            chave = m_buffer.at(ik).toLongLong();
    }
    m_buffer.clear();
    m_original.clear();
    m_changed.clear();
    m_state = TableState::Browse;
    // Both keys leave the cache so the row is read again as stored.
    m_cache.remove(chave);
    m_cache.remove(chaveAntiga);
    // Notifies before the reload. avisa's flag makes this table ignore its own notice.
    avisa();
    if (mudouOrdem) {
        const int antes = m_pos;
        loadKeys();
        emitReset();
        // The row is found again under the new order, with the old position as fallback.
        positionOn(chave, antes);
    } else {
        emitRowChanged(m_pos);
    }
}

void Tabela::remove()
{
    requireActive();
    if (m_state == TableState::Insert) {
        // Deleting a row that was never posted only discards it.
        cancel();
        return;
    }
    // A pending edit is discarded, not posted, before the delete.
    cancel();
    const qint64 chave = currentKey();
    if (chave < 0)
        throw Terro(QStringLiteral("Não há registro para apagar em ") + m_def.name);
    // The row's values as last read guard the DELETE, just as for an update. Without a cached row
    // only the key is tested.
    const QVector<QVariant> *lida = cachedRow(m_pos);
    QVariantList binds{chave};
    const QString comoEra = lida != nullptr ? comoFoiLida(*lida, &binds) : QString();
    const int apagadas =
        m_db.exec(QStringLiteral("DELETE FROM ") + quoteIdentifier(m_def.name) +
                      QStringLiteral(" WHERE ") + quoteIdentifier(m_def.key) +
                      QStringLiteral(" = ?") + comoEra,
                  binds)
            .numRowsAffected();
    if (apagadas == 0)
        conflito(chave, !existeChave(chave));
    // The key leaves the runs in place, without rereading them.
    tiraChave(m_pos);
    m_cache.remove(chave);
    // The row that followed takes its place; after the last row, the one before.
    if (!garanteChave(m_pos))
        m_pos = m_pos > 0 && garanteChave(m_pos - 1) ? m_pos - 1 : -1;
    m_eof = m_bof = m_pos < 0;
    // Notification comes before the views are told, just as in post.
    avisa();
    emitReset();
    mudouPosicao();
}

void Tabela::avisa()
{
    // The others hear now, or when the transaction ends; this table knows already.
    m_avisando = true;
    try {
        m_db.notifyChanged(m_def.name);
    } catch (...) {
        m_avisando = false;
        throw;
    }
    m_avisando = false;
}

// --- Other tables and the master
// --------------------------------------------------------------------

QVariantList Tabela::valoresDoMestre() const
{
    QVariantList r;
    // Empty when there is no master or it has no current row. loadKeys stores this result and
    // masterMoved compares against it.
    if (!m_master || !m_master->isActive() || m_master->recNo() <= 0)
        return r;
    for (const QString &f : m_masterFields)
        r << m_master->value(f);
    return r;
}

void Tabela::masterMoved()
{
    if (!isActive())
        return;
    // The master tells of a move and of a reset, often both for one change: the rows are read
    // again only when the master's row is another.
    if (m_mestreLido && m_state == TableState::Browse && valoresDoMestre() == m_valoresMestre)
        return;
    // A pending edit is discarded, not posted, when the master moves.
    if (m_state != TableState::Browse)
        cancel();
    m_cache.clear();
    loadKeys();
    // A detail starts on its first row after each master change.
    m_pos = garanteChave(0) ? 0 : -1;
    m_bof = true;
    m_eof = m_pos < 0;
    emitReset();
    emitCurrentChanged();
}

void Tabela::databaseChanged(const QString &table)
{
    // This table's own notices arrive while m_avisando is set and are skipped.
    if (m_avisando)
        return;
    const bool propria = table.compare(m_def.name, Qt::CaseInsensitive) == 0;
    // Rows may have come or gone (also a phantom row of a transaction rolled back): read the keys
    // again, keeping the current row.
    if (propria && isActive() && m_state == TableState::Browse) {
        refresh();
        return;
    }
    // A change in a table that one of the lookups reads also makes cached rows stale. The keys and
    // their order do not change, so only the cache is dropped.
    bool meu = propria;
    for (const LookupDef &l : m_lookups)
        if (l.table.compare(table, Qt::CaseInsensitive) == 0)
            meu = true;
    // With nothing cached there is nothing stale to drop and no one to tell.
    if (!meu || m_cache.isEmpty())
        return;
    m_cache.clear();
    if (isActive())
        emitRowChanged(-1);
}

} // namespace tesorel::store
