/*
 * Loads rows into one table inside a transaction that the constructor opens and that concluir()
 * commits. The constructor picks the engine path. On SQLite it prepares one INSERT on the raw
 * handle, and linha() binds and steps it for each row at once. Otherwise linha() appends each
 * value to a per-column array literal in m_colunas, and descarrega() sends the batch once
 * m_linhasPorComando rows are pending. A non-null m_comando is what selects the SQLite path. Calls
 * go constructor, linha() any number of times, then concluir() once, which flushes, commits and
 * returns m_total.
 */
#include "tools/tesorel-setup/gravador.h"

#include "platform/store/values.h"
#include "tools/tesorel-setup/interrupcao.h"

#include <QSqlDriver>
#include <sqlite3.h>

using namespace tesorel::store;

namespace {

// Rows per INSERT on PostgreSQL.
constexpr int linhasPorLote = 2000;

// The element type of each column's array on PostgreSQL.
QString tipoArray(FieldType tipo)
{
    // The cast that makes unnest() yield typed columns; Integer and AutoInc share bigint, and any
    // other type goes as text.
    switch (tipo) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QStringLiteral("bigint[]");
    case FieldType::Float:
        return QStringLiteral("double precision[]");
    case FieldType::Boolean:
        return QStringLiteral("boolean[]");
    case FieldType::Date:
        return QStringLiteral("date[]");
    case FieldType::Time:
        return QStringLiteral("time[]");
    case FieldType::Blob:
        return QStringLiteral("bytea[]");
    default:
        return QStringLiteral("text[]");
    }
}

// One element of an array literal: NULL, or the value's text in double quotes with every quote and
// backslash escaped, so that no value can end its element or the array.
void acrescentaElemento(QString &array, const QVariant &v, FieldType tipo)
{
    // Each literal starts as "{", so a size above one means an element is already there: "{" gets
    // no comma, "{NULL" does.
    if (array.size() > 1)
        array += QLatin1Char(',');
    // A null QString counts as NULL, while an empty non-null one becomes the element "".
    const bool nulo = v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull());
    if (nulo) {
        array += QLatin1String("NULL");
        return;
    }
    QString t;
    switch (tipo) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        t = QString::number(v.toLongLong());
        break;
    case FieldType::Float:
        // Seventeen significant digits let the double be read back unchanged.
        t = QString::number(v.toDouble(), 'g', 17);
        break;
    case FieldType::Boolean:
        t = v.toBool() ? QStringLiteral("t") : QStringLiteral("f");
        break;
    case FieldType::Date:
        t = v.toDate().toString(Qt::ISODate);
        break;
    case FieldType::Time:
        t = v.toTime().toString(QStringLiteral("HH:mm:ss"));
        break;
    case FieldType::Blob:
        // PostgreSQL's hex bytea form: bytes 01 ff give \x01ff, whose backslash is then doubled by
        // the escaping below.
        t = QStringLiteral("\\x") + QString::fromLatin1(v.toByteArray().toHex());
        break;
    default:
        t = v.toString();
        break;
    }
    array += QLatin1Char('"');
    // For example, the text a"b becomes the element "a\"b".
    for (QChar c : std::as_const(t)) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            array += QLatin1Char('\\');
        if (c.unicode() != 0) // a NUL has no place in a PostgreSQL text
            array += c;
    }
    array += QLatin1Char('"');
}

sqlite3 *handleSqlite(Database &db)
{
    // Only a handle whose type name is "sqlite3*" is unwrapped; any other driver gives nullptr,
    // which the constructor turns into an error.
    const QVariant h = db.sql().driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(h.constData());
    return nullptr;
}

} // namespace

Gravador::Gravador(Database &db, const TableDef &tabela, const QStringList &colunas)
    : m_db(db)
    , m_tabela(tabela.name)
{
    QStringList nomes;
    QStringList marcas;
    for (const QString &c : colunas) {
        const FieldDef *f = tabela.field(c);
        // An unknown column throws before any statement or transaction exists.
        if (f == nullptr)
            throw Terro(QStringLiteral("A tabela %1 não tem a coluna %2").arg(tabela.name, c));
        m_tipos << f->type;
        nomes << quoteIdentifier(f->name);
        marcas << QStringLiteral("?");
    }
    m_inicio = QStringLiteral("INSERT INTO ") + quoteIdentifier(tabela.name) +
               QStringLiteral(" (") + nomes.join(QLatin1Char(',')) + QStringLiteral(") VALUES ");
    m_tupla = QLatin1Char('(') + marcas.join(QLatin1Char(',')) + QLatin1Char(')');

    m_transacao.emplace(m_db); // rolled back if anything below, or the rows, fail
    if (m_db.engine() == Engine::SQLite) {
        auto *h = handleSqlite(m_db);
        if (h == nullptr)
            throw Terro(QStringLiteral("Conexão SQLite sem acesso ao banco"));
        // With two columns this is INSERT INTO "t" ("a","b") VALUES (?,?).
        const QByteArray sql = QString(m_inicio + m_tupla).toUtf8();
        sqlite3_stmt *comando = nullptr;
        if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &comando, nullptr) != SQLITE_OK)
            throw ErroBanco(QString::fromUtf8(sqlite3_errmsg(h)), QString::fromUtf8(sql));
        m_sqlite = h;
        m_comando = comando;
    } else {
        QStringList arrays;
        for (const QString &c : colunas)
            arrays << QStringLiteral("?::") + tipoArray(tabela.field(c)->type);
        m_insercaoEmLote = QStringLiteral("INSERT INTO ") + quoteIdentifier(tabela.name) +
                           QStringLiteral(" (") + nomes.join(QLatin1Char(',')) +
                           QStringLiteral(") SELECT * FROM unnest(") +
                           arrays.join(QLatin1Char(',')) + QLatin1Char(')');
        m_linhasPorComando = linhasPorLote;
        for (qsizetype i = 0; i < colunas.size(); ++i)
            m_colunas << QStringLiteral("{");
    }
}

Gravador::~Gravador()
{
    // Reached when concluir() was not; m_transacao is destroyed after this body runs.
    if (m_comando != nullptr)
        sqlite3_finalize(static_cast<sqlite3_stmt *>(m_comando));
}

void Gravador::linha(const QVariantList &valores)
{
    verificainterrupcao();
    if (valores.size() != m_tipos.size())
        throw Terro(QStringLiteral("Linha de %1 com %2 valores para %3 colunas")
                        .arg(m_tabela)
                        .arg(valores.size())
                        .arg(m_tipos.size()));
    if (m_comando != nullptr) {
        gravaNaHora(valores);
        return;
    }
    for (qsizetype i = 0; i < valores.size(); ++i)
        acrescentaElemento(m_colunas[i], valores.at(i), m_tipos.at(i));
    // With 4500 rows, linha() sends two batches of 2000 and concluir() sends the last 500.
    if (++m_nPendentes == m_linhasPorComando)
        descarrega();
}

void Gravador::gravaNaHora(const QVariantList &valores)
{
    auto *comando = static_cast<sqlite3_stmt *>(m_comando);
    for (qsizetype i = 0; i < valores.size(); ++i) {
        // toDatabase gives the engine's stored form, and its resulting type picks the bind call
        // below.
        const QVariant v = toDatabase(Engine::SQLite, valores.at(i), m_tipos.at(i));
        // SQLite parameters count from 1.
        const int n = int(i) + 1;
        int rc;
        // A null text or byte array is NULL, as Qt's drivers bind it.
        const bool nulo = v.isNull() ||
                          (v.typeId() == QMetaType::QString && v.toString().isNull()) ||
                          (v.typeId() == QMetaType::QByteArray && v.toByteArray().isNull());
        if (nulo) {
            rc = sqlite3_bind_null(comando, n);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(comando, n, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(comando, n, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(comando, n, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QString t = v.toString();
                rc =
                    sqlite3_bind_text16(comando, n, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            throw ErroBanco(QString::fromUtf8(sqlite3_errmsg(static_cast<sqlite3 *>(m_sqlite))),
                            QString(m_inicio + m_tupla));
    }
    const int rc = sqlite3_step(comando);
    // Reset runs before the check, so the statement can run again; the next row's binds replace
    // these values.
    sqlite3_reset(comando);
    if (rc != SQLITE_DONE)
        throw ErroBanco(QString::fromUtf8(sqlite3_errmsg(static_cast<sqlite3 *>(m_sqlite))),
                        QString(m_inicio + m_tupla));
    ++m_total;
}

void Gravador::descarrega()
{
    // Skips an empty INSERT, for example when concluir() follows a batch that has just been sent.
    if (m_nPendentes == 0)
        return;
    QVariantList arrays;
    for (QString &c : m_colunas) {
        // Each literal is closed for this batch and restarted as "{" for the next one.
        arrays << QString(c + QLatin1Char('}'));
        c = QStringLiteral("{");
    }
    m_db.exec(m_insercaoEmLote, arrays);
    // Rows are counted only after exec() returns, so a failed batch adds nothing.
    m_total += m_nPendentes;
    m_nPendentes = 0;
}

qint64 Gravador::concluir()
{
    // On SQLite this does nothing, because m_nPendentes stays 0.
    descarrega();
    if (m_comando != nullptr) {
        sqlite3_finalize(static_cast<sqlite3_stmt *>(m_comando));
        m_comando = nullptr;
    }
    // The statement is finalized first, and the commit covers every row written.
    m_transacao->confirma();
    m_db.notifyChanged(m_tabela);
    return m_total;
}
