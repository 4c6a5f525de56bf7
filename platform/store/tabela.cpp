#include "platform/store/tabela.h"

#include "platform/store/ddl.h"
#include "platform/store/textsearch.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace tesorel::store {

namespace {

constexpr int tamanhoPagina = 100;
// A word search finding more rows than this reads the first `primeirasLinhas` of them at once and
// the rest only when someone goes past them.
constexpr int linhasParaCarregarAosPoucos = 2000;
constexpr int primeirasLinhas = 300;
constexpr int limiteCache = 20000;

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

// Letters and digits of ASCII only: the word index folds and splits these exactly as the search.
bool palavraSimples(QStringView p)
{
    for (QChar c : p)
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    return true;
}

QString lookupAlias(int i)
{
    return QStringLiteral("lk%1").arg(i);
}

} // namespace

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
    m_db.removeChangeListener(m_listener);
}

// --- The view -------------------------------------------------------------------------------

void Tabela::setFields(const QStringList &fields)
{
    m_viewFields = fields;
    rebuildColumns();
}

void Tabela::addLookup(const LookupDef &lookup)
{
    m_lookups.append(lookup);
    rebuildColumns();
}

void Tabela::setMaster(Tabela *master, const QStringList &masterFields,
                       const QStringList &detailFields, const QString &indexName)
{
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_masterFields = masterFields;
    m_detailFields = detailFields;
    m_indexName = indexName;
    if (master != nullptr) {
        connect(master, &Dataset::currentChanged, this, &Tabela::masterMoved);
        connect(master, &Dataset::reset, this, &Tabela::masterMoved);
    }
}

void Tabela::rebuildColumns()
{
    m_colunas.clear();
    for (const FieldDef &f : m_def.fields) {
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
        if (const TableDef *outra = m_tables ? m_tables(l.table) : nullptr)
            if (const FieldDef *f = outra->field(l.result))
                tipo = f->type;
        m_colunas.append(
            {l.name, lookupAlias(i) + QLatin1Char('.') + quoteIdentifier(l.result), tipo, i});
    }
    m_cache.clear();
}

int Tabela::columnIndex(QStringView field) const
{
    for (int i = 0; i < m_colunas.size(); ++i)
        if (m_colunas.at(i).name.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList Tabela::fieldNames() const
{
    QStringList r;
    for (const Coluna &c : m_colunas)
        r << c.name;
    for (const Calculado &c : m_calculados)
        r << c.name;
    return r;
}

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
    if (espelho)
        return quoteIdentifier(textIndexName(m_def, m_db.engine())) + QStringLiteral(" t");
    QString r = quoteIdentifier(m_def.name) + QStringLiteral(" t");
    QList<int> usados(lookupsUsed.cbegin(), lookupsUsed.cend());
    std::sort(usados.begin(), usados.end());
    for (int i : usados) {
        const LookupDef &l = m_lookups.at(i);
        const QString a = lookupAlias(i);
        r += QStringLiteral(" LEFT JOIN ") + quoteIdentifier(l.table) + QLatin1Char(' ') + a +
             QStringLiteral(" ON ") + a + QLatin1Char('.') + quoteIdentifier(l.tableKey) +
             QStringLiteral(" = t.") + quoteIdentifier(l.keyField);
    }
    return r;
}

QString Tabela::whereClause(QSet<int> *lookupsUsed, QVariantList *binds, bool espelho) const
{
    QStringList partes;
    if (m_master) {
        if (!m_master->isActive() || m_master->recNo() <= 0) {
            partes << QStringLiteral("1=0");
        } else {
            for (int i = 0; i < m_detailFields.size() && i < m_masterFields.size(); ++i) {
                const QVariant v = m_master->value(m_masterFields.at(i));
                if (v.isNull()) {
                    partes << QStringLiteral("1=0");
                    continue;
                }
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
            const QString nome = c.contains(QLatin1Char('.')) ? c.section(QLatin1Char('.'), 1) : c;
            const int i = columnIndex(nome);
            if (i >= 0 && m_colunas.at(i).lookup >= 0)
                lookupsUsed->insert(m_colunas.at(i).lookup);
        }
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
    if (m_def.textIndex.isEmpty())
        return {};
    const auto busca = m_filter.soleTextSearch();
    if (!busca)
        return {};
    for (const QString &c : busca->columns)
        if (!m_def.textIndex.contains(c, Qt::CaseInsensitive))
            return {};
    // A database made before the index existed still searches, row by row.
    const QString indice = textIndexName(m_def, m_db.engine());
    if (!const_cast<Database &>(m_db).existe(indice))
        return {};
    struct Palavra {
        QString texto;
        bool prefixo;
    };
    QList<Palavra> palavras;
    bool simples = true;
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
        return QStringLiteral("t.") + quoteIdentifier(m_def.key) +
               QStringLiteral(" IN (SELECT rowid FROM ") + fts + QStringLiteral(" WHERE ") + fts +
               QStringLiteral(" MATCH ?)");
    }
    // Every word as a lexeme of its own (the index's words are the search's, already folded); a
    // prefix of one or two characters is looked up among the words' beginnings the index keeps
    // apart.
    QStringList termos;
    const auto lexema = [](QString t) -> QString {
        t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        t.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + t + QLatin1Char('\'');
    };
    for (const Palavra &p : palavras) {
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
        binds->append(termos.join(QStringLiteral(" & ")));
        colunas << alias + quoteIdentifier(textIndexWordsColumn(c)) +
                       QStringLiteral(" @@ ?::tsquery");
    }
    *exata = true;
    const QString ondeEstao =
        QLatin1Char('(') + colunas.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    if (espelho)
        return ondeEstao;
    return QStringLiteral("t.") + quoteIdentifier(m_def.key) + QStringLiteral(" IN (SELECT p.") +
           quoteIdentifier(m_def.key) + QStringLiteral(" FROM ") + quoteIdentifier(indice) +
           QStringLiteral(" p WHERE ") + ondeEstao + QLatin1Char(')');
}

bool Tabela::espelhoServe(const QStringList &campos) const
{
    // PostgreSQL answers a word search from its narrow table alone when that table has every
    // column the query needs.
    if (m_db.engine() != Engine::PostgreSQL || m_master || !m_filtered || m_filter.isEmpty())
        return false;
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
    if (m_indexName.isEmpty())
        return {};
    const IndexDef *idx = m_def.index(m_indexName);
    if (idx == nullptr)
        throw Terro(QStringLiteral("Índice não encontrado: ") + m_indexName + QStringLiteral(" (") +
                    m_def.name + QLatin1Char(')'));
    return idx->fields;
}

QString Tabela::orderClause(QSet<int> *) const
{
    QStringList partes;
    for (const QString &f : orderFields())
        partes << QStringLiteral("t.") + quoteIdentifier(f);
    partes << QStringLiteral("t.") + quoteIdentifier(m_def.key);
    return QStringLiteral(" ORDER BY ") + partes.join(QStringLiteral(", "));
}

// --- Opening, order and filter -------------------------------------------------------------------

void Tabela::requireActive() const
{
    if (m_state == TableState::Inactive)
        throw Terro(QStringLiteral("A tabela ") + m_def.name + QStringLiteral(" está fechada"));
}

void Tabela::requireBrowse(const char *operation) const
{
    requireActive();
    if (m_state != TableState::Browse)
        throw Terro(
            QStringLiteral("Não é possível %1: a tabela %2 está %3")
                .arg(QLatin1String(operation), m_def.name, QLatin1String(nomeEstado(m_state))));
}

Tabela::ConsultaDeChaves Tabela::consultaDeChaves(bool primeiras, int achadasAte) const
{
    // PostgreSQL answers a word search from its narrow table; SQLite walks the order's index for
    // the first rows of many and otherwise reads the rows the search names and sorts them.
    QSet<int> lookups;
    ConsultaDeChaves c;
    QString where = whereClause(&lookups, &c.binds);
    const QString order = orderClause(&lookups);
    QString de = fromClause(lookups);
    const bool espelho = lookups.isEmpty() && espelhoServe(orderFields());
    if (espelho) {
        c.binds.clear();
        QSet<int> nenhum;
        where = whereClause(&nenhum, &c.binds, true);
        de = fromClause({}, true);
    } else if (primeiras && lookups.isEmpty()) {
        de = pelaOrdem();
    }
    if (espelho && achadasAte > 0) {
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
            de + where + order;
    if (primeiras)
        c.sql += QStringLiteral(" LIMIT %1").arg(primeirasLinhas);
    return c;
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
    return m_db
        .scalar(QStringLiteral("SELECT count(*) FROM ") + fts + QStringLiteral(" WHERE ") + fts +
                    QStringLiteral(" MATCH ?"),
                {b.last()})
        .toLongLong();
}

void Tabela::loadKeys()
{
    // Read first, then take: a query that fails leaves the keys in hand as they were.
    const auto le = [this](const ConsultaDeChaves &c) {
        QVector<qint64> r;
        QSqlQuery q = m_db.exec(c.sql, c.binds);
        while (q.next())
            r.append(q.value(0).toLongLong());
        return r;
    };
    QVector<qint64> chaves;
    bool completo = true;
    int total = 0;
    // A word search that finds many rows: its first rows now, in order, and the rest when someone
    // goes past them.
    if (espelhoServe(orderFields())) {
        // PostgreSQL: one query finds and orders the rows of a search up to the limit; past it the
        // first rows come by walking the order's index, and the count is known once someone reads
        // past them.
        {
            PlanoPorIndice porIndice(m_db, true, true);
            chaves = le(consultaDeChaves(false, linhasParaCarregarAosPoucos + 1));
        }
        if (chaves.size() > linhasParaCarregarAosPoucos) {
            PlanoPorIndice porIndice(m_db, true, false);
            chaves = le(consultaDeChaves(true));
            completo = false;
            total = -1;
        }
    } else {
        const qint64 achadas = contagemPeloIndice();
        const bool aosPoucos = achadas > linhasParaCarregarAosPoucos;
        chaves = le(consultaDeChaves(aosPoucos));
        if (aosPoucos && chaves.size() < achadas) {
            completo = false;
            total = int(achadas);
        }
    }
    m_keys = std::move(chaves);
    m_completo = completo;
    m_total = total;
}

void Tabela::completa() const
{
    if (m_completo || !isActive())
        return;
    const bool contagemConhecida = m_total >= 0;
    QVector<qint64> chaves;
    {
        PlanoPorIndice porIndice(m_db, espelhoServe(orderFields()), true);
        const ConsultaDeChaves c = consultaDeChaves(false);
        QSqlQuery q = m_db.exec(c.sql, c.binds);
        chaves.reserve(std::max(m_total, int(m_keys.size())));
        while (q.next())
            chaves.append(q.value(0).toLongLong());
    }
    m_keys = chaves;
    m_completo = true;
    m_total = 0;
    if (!contagemConhecida)
        Q_EMIT const_cast<Tabela *>(this)->grown();
}

int Tabela::total() const
{
    if (!m_completo && m_total < 0)
        completa(); // the count of a large search is known only once its keys are read
    return m_completo ? int(m_keys.size()) : m_total;
}

bool Tabela::existeLinha(int row) const
{
    return row >= 0 && (row < m_keys.size() || row < total());
}

int Tabela::loadedCount() const
{
    if (!isActive())
        return 0;
    return (m_completo || m_total < 0) ? int(m_keys.size()) : m_total;
}

bool Tabela::canLoadMore() const
{
    return isActive() && !m_completo && m_total < 0;
}

void Tabela::loadMore()
{
    completa();
}

qint64 Tabela::chaveEm(int row) const
{
    if (row >= m_keys.size())
        completa();
    return (row >= 0 && row < m_keys.size()) ? m_keys.at(row) : -1;
}

int Tabela::posicaoDe(qint64 chave) const
{
    int p = chave >= 0 ? int(m_keys.indexOf(chave)) : -1;
    if (p < 0 && !m_completo && chave >= 0) {
        completa();
        p = int(m_keys.indexOf(chave));
    }
    return p;
}

void Tabela::open()
{
    if (m_state != TableState::Inactive)
        return;
    m_cache.clear();
    loadKeys();
    m_state = TableState::Browse;
    m_pos = m_keys.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_keys.isEmpty();
    emitReset();
    emitCurrentChanged();
}

void Tabela::close()
{
    if (m_state == TableState::Inactive)
        return;
    m_state = TableState::Inactive;
    m_keys.clear();
    m_completo = true;
    m_total = 0;
    m_cache.clear();
    m_buffer.clear();
    m_pos = -1;
    m_eof = m_bof = true;
    emitReset();
    emitCurrentChanged();
}

void Tabela::refresh()
{
    if (m_state == TableState::Inactive)
        return;
    if (m_state != TableState::Browse)
        cancel();
    const qint64 atual = currentKey();
    const int antes = m_pos;
    m_cache.clear();
    loadKeys();
    // The row stays current when it is among the rows in hand; a large search is not read whole
    // just for that. Placed before telling anyone, who may read the current row.
    int p = atual >= 0 ? int(m_keys.indexOf(atual)) : -1;
    if (p < 0)
        p = m_keys.isEmpty() ? -1 : (m_completo ? std::clamp(antes, 0, int(m_keys.size()) - 1) : 0);
    m_pos = p;
    m_bof = m_eof = m_keys.isEmpty();
    emitReset();
    emitCurrentChanged();
}

void Tabela::setIndexName(const QString &name)
{
    if (name.compare(m_indexName, Qt::CaseInsensitive) == 0)
        return;
    const QString antigo = m_indexName;
    m_indexName = name;
    try {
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
    Condition c = Condition::parse(text);
    // Check now, with this table's fields, so that a bad filter fails where it is set.
    if (!c.isEmpty())
        c.toSql(m_db.engine(), [this](QStringView q, QStringView n) { return resolve(q, n); });
    m_filterText = text;
    m_filter = c;
    if (isActive() && m_filtered)
        refresh();
}

void Tabela::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    m_filtered = on;
    if (isActive() && !m_filter.isEmpty())
        refresh();
}

// --- Moving
// ----------------------------------------------------------------------------------------

int Tabela::recordCount() const
{
    return isActive() ? total() : 0;
}

int Tabela::recNo() const
{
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
    if (m_keys.isEmpty())
        return;
    if (m_state != TableState::Browse)
        post();
    m_pos = std::clamp(recNo, 1, recNo <= m_keys.size() ? int(m_keys.size()) : total()) - 1;
    m_bof = m_eof = false;
    emitCurrentChanged();
}

void Tabela::first()
{
    requireActive();
    if (m_state != TableState::Browse)
        post();
    m_pos = m_keys.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_keys.isEmpty();
    emitCurrentChanged();
}

void Tabela::last()
{
    requireActive();
    if (m_state != TableState::Browse)
        post();
    m_pos = total() - 1;
    m_eof = true;
    m_bof = total() == 0;
    emitCurrentChanged();
}

void Tabela::next()
{
    requireActive();
    if (m_state != TableState::Browse)
        post();
    if (existeLinha(m_pos + 1)) {
        ++m_pos;
        m_bof = false;
        m_eof = false;
        emitCurrentChanged();
    } else {
        m_eof = true;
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
        m_bof = true;
    }
}

qint64 Tabela::currentKey() const
{
    return (isActive() && existeLinha(m_pos)) ? chaveEm(m_pos) : -1;
}

void Tabela::positionOn(qint64 key, int fallback)
{
    int p = posicaoDe(key);
    if (p < 0)
        p = total() == 0 ? -1 : std::clamp(fallback, 0, total() - 1);
    m_pos = p;
    m_bof = m_eof = total() == 0;
    emitCurrentChanged();
}

bool Tabela::gotoKey(qint64 key)
{
    requireBrowse("posicionar");
    const int p = posicaoDe(key);
    if (p < 0)
        return false;
    m_pos = p;
    m_bof = m_eof = false;
    emitCurrentChanged();
    return true;
}

QString Tabela::pelaOrdem() const
{
    // SQLite would rather read the rows a word search names and sort them; walking the order's
    // index is what a short range or the first rows of many need.
    QString de = quoteIdentifier(m_def.name) + QStringLiteral(" t");
    if (m_db.engine() == Engine::SQLite && !m_indexName.isEmpty())
        de += QStringLiteral(" INDEXED BY ") +
              tesorel::store::indexName(m_def, *m_def.index(m_indexName));
    return de;
}

qint64 Tabela::findFirst(const QString &extraCondition, const QVariantList &extraBinds,
                         bool pelaOrdemDoIndice) const
{
    QSet<int> lookups;
    QVariantList binds;
    const bool espelho = pelaOrdemDoIndice && espelhoServe(orderFields());
    QString where = whereClause(&lookups, &binds, espelho);
    where +=
        (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + extraCondition;
    binds += extraBinds;
    // Lookup fields named in the extra condition need their join.
    for (int i = 0; i < m_lookups.size(); ++i)
        if (extraCondition.contains(lookupAlias(i) + QLatin1Char('.')))
            lookups.insert(i);
    const QString de = espelho                                  ? fromClause({}, true)
                       : pelaOrdemDoIndice && lookups.isEmpty() ? pelaOrdem()
                                                                : fromClause(lookups);
    const QString sql = QStringLiteral("SELECT t.") + quoteIdentifier(m_def.key) +
                        QStringLiteral(" FROM ") + de + where + orderClause(&lookups) +
                        QStringLiteral(" LIMIT 1");
    QSqlQuery q = m_db.exec(sql, binds);
    return q.next() ? q.value(0).toLongLong() : -1;
}

bool Tabela::locate(const QString &field, const QVariant &value)
{
    return locate(QStringList{field}, QVariantList{value});
}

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
    const int p = posicaoDe(chave);
    if (p < 0)
        return false;
    m_pos = p;
    m_bof = m_eof = false;
    emitCurrentChanged();
    return true;
}

bool Tabela::findKey(const QVariantList &values)
{
    const QStringList campos = orderFields().isEmpty() ? QStringList{m_def.key} : orderFields();
    return locate(campos.mid(0, values.size()), values);
}

bool Tabela::findPrefix(const QString &prefix)
{
    requireActive();
    if (m_state != TableState::Browse)
        post();
    const QStringList campos = orderFields();
    if (campos.isEmpty())
        return false;
    const auto ref = resolve({}, campos.first());
    if (!ref)
        return false;
    // Only the names that begin with the text, between it and the text followed by the last
    // character there is: a short range of the order's index, whatever the filter costs per row.
    int p = -1;
    if (isTextType(ref->type)) {
        const QString fim = prefix + QString::fromUcs4(U"\U0010FFFF", 1);
        p = posicaoDe(
            findFirst(ref->sql + QStringLiteral(" >= ? AND ") + ref->sql + QStringLiteral(" < ?"),
                      {prefix, fim}, m_def.field(campos.first()) != nullptr));
    } else {
        p = posicaoDe(findFirst(ref->sql + QStringLiteral(" >= ?"), {prefix}));
    }
    if (p < 0)
        return false;
    const QVariant achado = rowValue(p, campos.first());
    if (achado.isNull() || !achado.toString().startsWith(prefix))
        return false;
    m_pos = p;
    m_bof = m_eof = false;
    emitCurrentChanged();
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
    QSet<int> todos;
    for (int i = 0; i < m_lookups.size(); ++i)
        todos.insert(i);
    QStringList colunas{QStringLiteral("t.") + quoteIdentifier(m_def.key)};
    for (const Coluna &c : m_colunas)
        colunas << c.sql;
    QStringList lista;
    lista.reserve(keys.size());
    for (qint64 k : keys)
        lista << QString::number(k);
    const QString sql = QStringLiteral("SELECT ") + colunas.join(QLatin1Char(',')) +
                        QStringLiteral(" FROM ") + fromClause(todos) + QStringLiteral(" WHERE t.") +
                        quoteIdentifier(m_def.key) + QStringLiteral(" IN (") +
                        lista.join(QLatin1Char(',')) + QLatin1Char(')');
    QSqlQuery q = const_cast<Database &>(m_db).exec(sql);
    while (q.next()) {
        QVector<QVariant> valores(m_colunas.size());
        for (int i = 0; i < m_colunas.size(); ++i)
            valores[i] = fromDatabase(q.value(i + 1), m_colunas.at(i).type);
        m_cache.insert(q.value(0).toLongLong(), valores);
    }
    // A row deleted meanwhile by another workstation reads as empty rather than again and again.
    for (qint64 k : keys)
        if (!m_cache.contains(k))
            m_cache.insert(k, QVector<QVariant>(m_colunas.size()));
}

void Tabela::ensureRow(int row) const
{
    if (!existeLinha(row))
        return;
    if (row >= m_keys.size())
        completa(); // a grid scrolled past the first rows of a large search
    if (row >= m_keys.size())
        return; // rows removed meanwhile by another workstation
    if (m_cache.contains(m_keys.at(row)))
        return;
    const int inicio = (row / tamanhoPagina) * tamanhoPagina;
    const int fim = std::min(int(m_keys.size()), inicio + tamanhoPagina);
    QVector<qint64> faltam;
    for (int i = inicio; i < fim; ++i)
        if (!m_cache.contains(m_keys.at(i)))
            faltam.append(m_keys.at(i));
    fetchKeys(faltam);
}

const QVector<QVariant> *Tabela::cachedRow(int row) const
{
    if (!existeLinha(row))
        return nullptr;
    ensureRow(row);
    if (row >= m_keys.size())
        return nullptr;
    auto it = m_cache.constFind(m_keys.at(row));
    return it == m_cache.cend() ? nullptr : &it.value();
}

QVariant Tabela::rowValue(int row, QStringView field) const
{
    if (const Calculado *c = calculated(field))
        return calculatedValue(row, *c);
    const int i = columnIndex(field);
    if (i < 0) {
        if (field.compare(m_def.key, Qt::CaseInsensitive) == 0 && existeLinha(row))
            return QVariant::fromValue<qint64>(chaveEm(row));
        throw Terro(QStringLiteral("Campo não encontrado: ") + field.toString() +
                    QStringLiteral(" (") + m_def.name + QLatin1Char(')'));
    }
    if (row == linhaEdicao) {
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
    m_buffer = QVector<QVariant>(m_colunas.size());
    m_changed = QVector<bool>(m_colunas.size(), false);
    // A detail row belongs to its master's current row from the start.
    if (m_master && m_master->recNo() > 0)
        for (int i = 0; i < m_detailFields.size() && i < m_masterFields.size(); ++i) {
            const int c = columnIndex(m_detailFields.at(i));
            if (c >= 0) {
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
    if (m_pos < 0)
        throw Terro(QStringLiteral("Não há registro para alterar em ") + m_def.name);
    const QVector<QVariant> *r = cachedRow(m_pos);
    m_buffer = r != nullptr ? *r : QVector<QVariant>(m_colunas.size());
    m_changed = QVector<bool>(m_colunas.size(), false);
    m_state = TableState::Edit;
}

void Tabela::cancel()
{
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        return;
    m_buffer.clear();
    m_changed.clear();
    m_state = TableState::Browse;
}

void Tabela::setValue(const QString &field, const QVariant &value)
{
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        throw Terro(QStringLiteral("A tabela ") + m_def.name +
                    QStringLiteral(" não está em edição ou inclusão"));
    const int i = columnIndex(field);
    if (i < 0 || m_colunas.at(i).lookup >= 0)
        throw Terro(QStringLiteral("Campo não gravável: ") + field + QStringLiteral(" (") +
                    m_def.name + QLatin1Char(')'));
    const Coluna &c = m_colunas.at(i);
    QVariant v = value;
    if (!v.isNull() && v.typeId() == QMetaType::QString && !isTextType(c.type))
        v = convertText(v.toString(), c.type);
    if (!v.isNull() && (c.type == FieldType::Text || c.type == FieldType::FixedText)) {
        // Texts longer than the field are cut to its size, as the suite's store always did.
        const FieldDef *f = m_def.field(c.name);
        v = cutToSize(v.toString(), f != nullptr ? f->size : 0);
    }
    m_buffer[i] = fromDatabase(toDatabase(m_db.engine(), v, c.type), c.type);
    m_changed[i] = true;
}

void Tabela::setText(const QString &field, const QString &text)
{
    const int i = columnIndex(field);
    const FieldType tipo = i >= 0 ? m_colunas.at(i).type : FieldType::Text;
    setValue(field, isTextType(tipo) ? QVariant(text) : convertText(text, tipo));
}

void Tabela::post()
{
    if (m_state != TableState::Edit && m_state != TableState::Insert)
        return;
    QStringList colunas;
    QVariantList binds;
    bool chaveDada = false;
    for (int i = 0; i < m_colunas.size(); ++i) {
        const Coluna &c = m_colunas.at(i);
        if (c.lookup >= 0 || !m_changed.at(i))
            continue;
        if (m_state == TableState::Insert && m_buffer.at(i).isNull())
            continue;
        colunas << quoteIdentifier(c.name);
        binds << toDatabase(m_db.engine(), m_buffer.at(i), c.type);
        if (c.name.compare(m_def.key, Qt::CaseInsensitive) == 0)
            chaveDada = true;
    }
    const qint64 chaveAntiga = currentKey();
    qint64 chave = chaveAntiga;
    bool mudouOrdem = false;
    if (m_state == TableState::Insert) {
        QString sql;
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
        q.finish();
        if (chaveDada && m_db.engine() == Engine::PostgreSQL) {
            // A number given by hand must not be handed out again by the identity later.
            m_db.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence(%1, %2), "
                                     "(SELECT max(%3) FROM %4))")
                          .arg(literal(m_def.name), literal(m_def.key.toLower()),
                               quoteIdentifier(m_def.key), quoteIdentifier(m_def.name)));
        }
        mudouOrdem = true;
    } else if (!colunas.isEmpty()) {
        QStringList sets;
        for (const QString &c : colunas)
            sets << c + QStringLiteral(" = ?");
        binds << chaveAntiga;
        m_db.exec(QStringLiteral("UPDATE ") + quoteIdentifier(m_def.name) +
                      QStringLiteral(" SET ") + sets.join(QLatin1Char(',')) +
                      QStringLiteral(" WHERE ") + quoteIdentifier(m_def.key) +
                      QStringLiteral(" = ?"),
                  binds);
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
        if (ik >= 0 && m_changed.at(ik))
            chave = m_buffer.at(ik).toLongLong();
    }
    m_buffer.clear();
    m_changed.clear();
    m_state = TableState::Browse;
    m_cache.remove(chave);
    m_cache.remove(chaveAntiga);
    m_db.notifyChanged(m_def.name);
    if (mudouOrdem) {
        const int antes = m_pos;
        loadKeys();
        emitReset();
        positionOn(chave, antes);
    } else {
        emitRowChanged(m_pos);
    }
}

void Tabela::remove()
{
    requireActive();
    if (m_state == TableState::Insert) {
        cancel();
        return;
    }
    cancel();
    const qint64 chave = currentKey();
    if (chave < 0)
        throw Terro(QStringLiteral("Não há registro para apagar em ") + m_def.name);
    completa(); // all the keys, while the row is still among them
    m_db.exec(QStringLiteral("DELETE FROM ") + quoteIdentifier(m_def.name) +
                  QStringLiteral(" WHERE ") + quoteIdentifier(m_def.key) + QStringLiteral(" = ?"),
              {chave});
    if (const int p = int(m_keys.indexOf(chave)); p >= 0) {
        m_keys.remove(p);
        m_pos = p;
    }
    m_cache.remove(chave);
    if (m_pos >= total())
        m_pos = total() - 1;
    m_eof = total() == 0;
    m_bof = total() == 0;
    m_db.notifyChanged(m_def.name);
    emitReset();
    emitCurrentChanged();
}

// --- Other tables and the master
// --------------------------------------------------------------------

void Tabela::masterMoved()
{
    if (!isActive())
        return;
    if (m_state != TableState::Browse)
        cancel();
    m_cache.clear();
    loadKeys();
    m_pos = m_keys.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_keys.isEmpty();
    emitReset();
    emitCurrentChanged();
}

void Tabela::databaseChanged(const QString &table)
{
    bool meu = table.compare(m_def.name, Qt::CaseInsensitive) == 0;
    for (const LookupDef &l : m_lookups)
        if (l.table.compare(table, Qt::CaseInsensitive) == 0)
            meu = true;
    if (!meu || m_cache.isEmpty())
        return;
    m_cache.clear();
    if (isActive())
        emitRowChanged(-1);
}

} // namespace tesorel::store
