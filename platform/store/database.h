#pragma once

#include "platform/core/terro.h"
#include "platform/store/schema.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>

class QSqlError;

// One connection to one database, on SQLite (a file) or PostgreSQL (a server), with the small set
// of things the datasets need: statements, nested transactions, and the engine's differences.
namespace tesorel::store {

// A database error: the engine's message, with the statement that failed.
class ErroBanco : public Terro {
public:
    ErroBanco(const QString &mensagem, const QString &comando)
        : Terro(mensagem)
        , m_comando(comando)
    {
    }
    const QString &comando() const { return m_comando; }

private:
    QString m_comando;
};

// The connection to the server was lost: the server stopped or ended the session, the network
// fell. The session's transaction went with it, wholly undone, except when the loss came while its
// COMMIT was on the way: then incerto() is true and only a look at the rows can tell whether the
// server wrote it (an operation that must not be written twice checks before it is run again).
//
// A transaction open at the loss is over on the server, but its scopes (Transacao) are still open
// here: until the last of them ends (rolls back), every statement throws ConexaoPerdida again, so
// that nothing meant for that transaction is written outside it. Its tables' datasets then hear,
// as after a rollback. The next statement after that connects again with the same settings; when
// that fails too, it throws ConexaoPerdida with the reason, and so do the statements of the next
// moments (setIntervaloReconexao), until one tries again.
// A statement outside a transaction is its own commit, yet its loss is not marked incerto(): every
// money operation runs in a transaction, and its commit is.
class ConexaoPerdida : public ErroBanco {
public:
    ConexaoPerdida(const QString &mensagem, const QString &comando, bool incerto,
                   const QString &motivo)
        : ErroBanco(mensagem, comando)
        , m_incerto(incerto)
        , m_motivo(motivo)
    {
    }
    bool incerto() const { return m_incerto; }
    // The engine's own words (for a log); mensagem() is what the user reads.
    const QString &motivo() const { return m_motivo; }

private:
    bool m_incerto;
    QString m_motivo;
};

struct ConnectionSettings {
    Engine engine = Engine::SQLite;
    QString sqliteFile; // SQLite
    bool mustExist =
        true;     // SQLite: refuse to create a missing file (the program never creates tables)
    QString host; // PostgreSQL: address or host name
    int port = 5432;
    QString database;
    QString user;
    QString password; // empty: libpq's own password file and environment decide
    int connectTimeoutSeconds = 10;
};

// The one quoting helper for text literals: 'It''s'. No typed text can end the literal early; the
// text is kept by the rule of sqlText() (values.h).
QString literal(QStringView text);
// "host=... port=... dbname=... user=... [password=...] [connect_timeout=...]", values optionally
// in single quotes (with \' and \\ inside), as libpq writes them. Throws Terro on anything else.
ConnectionSettings leConexaoPg(const QString &texto);
// "name" in lower case: the database holds every column of the suite in lower case.
QString quoteIdentifier(QStringView name);

class Database {
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Throws ErroBanco with the engine's reason when the connection cannot be made.
    void open(const ConnectionSettings &settings);
    void close();
    bool isOpen() const;

    Engine engine() const { return m_settings.engine; }
    const ConnectionSettings &settings() const { return m_settings; }
    QSqlDatabase sql() const;

    // Runs one statement with optional bound values; throws ErroBanco on failure, ConexaoPerdida
    // when the connection is lost (see there).
    QSqlQuery exec(const QString &statement, const QVariantList &binds = {});
    // Statements without a result, in order; on SQLite sent in batches (no statement object each),
    // for the long scripts of money operations. Throws ErroBanco at the first that fails.
    void execVarios(const QStringList &statements);
    // One value of the first row (invalid QVariant when there is no row).
    QVariant scalar(const QString &statement, const QVariantList &binds = {});

    // Transactions nest: the outermost is BEGIN/COMMIT (on SQLite BEGIN IMMEDIATE, so that two
    // workstations never deadlock upgrading a read lock), inner ones are savepoints.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }
    // Changes whenever a session ends or begins: what was set in one (planner settings, server
    // objects) is not in the next.
    quint64 sessao() const { return m_sessao; }
    // After a failed try to connect again, statements fail at once for this long (2000 ms)
    // before the next try.
    void setIntervaloReconexao(int ms) { m_intervaloReconexao = ms; }

    // Whether a table or index of that name exists (asked once per connection and name).
    bool existe(const QString &nome);

    // Called when something changed rows of a table. Outside a transaction the datasets of that
    // table hear at once; inside one they hear once per table when it ends, committed or rolled
    // back, so that nothing on screen shows a row the database does not keep (a savepoint rolled
    // back tells its tables at once as well; a transaction lost with the connection tells them when
    // its scope ends).
    void notifyChanged(const QString &table);
    int addChangeListener(std::function<void(const QString &table)> listener);
    void removeChangeListener(int id);

private:
    void preparaSessao();
    QSqlQuery executa(const QString &statement, const QVariantList &binds, bool confirmacao);
    bool caiu(const QSqlError &erro) const;
    [[noreturn]] void perdeu(const QString &motivo, const QString &comando, bool confirmacao);
    void garanteConexao(const QString &comando);
    QStringList tocadasAbertas() const;
    void avisaPerdidas();
    void tell(const QStringList &tables);

    QString m_name;
    ConnectionSettings m_settings;
    int m_depth = 0;
    int m_nextListener = 1;
    QList<QPair<int, std::function<void(const QString &)>>> m_listeners;
    // Tables changed inside each open transaction level, outermost first.
    QList<QStringList> m_tocadas;
    QHash<QString, bool> m_existe;
    void *m_sqlite = nullptr; // the SQLite connection's own handle, for batches
    quint64 m_sessao = 0;
    // The connection was lost and is made again by the next statement.
    bool m_perdida = false;
    // Scopes of the lost transaction still to end, and the tables it touched.
    int m_orfas = 0;
    QStringList m_perdidas;
    // The last failed try to connect again, and what it said.
    QElapsedTimer m_ultimaTentativa;
    int m_intervaloReconexao = 2000;
    QString m_ultimaFalha;
    QString m_ultimoMotivo;
};

// Rolls back unless confirma() is reached: a money operation is written wholly or not at all.
class Transacao {
public:
    explicit Transacao(Database &db);
    ~Transacao();
    Transacao(const Transacao &) = delete;
    Transacao &operator=(const Transacao &) = delete;

    void confirma();

private:
    Database &m_db;
    bool m_aberta = true;
};

// PostgreSQL: while it lives, the planner's settings named are as given; they return to the
// session's own when it goes (or with the rollback of a transaction that failed). The names are
// the program's, never typed.
class PlanoAjustado {
public:
    PlanoAjustado(Database &db, bool ativo, const QList<QPair<QString, QString>> &valores);
    ~PlanoAjustado();
    PlanoAjustado(const PlanoAjustado &) = delete;
    PlanoAjustado &operator=(const PlanoAjustado &) = delete;

private:
    Database &m_db;
    QStringList m_nomes; // empty when inactive
    quint64 m_sessao = 0;
};

// The planner reads tables through their indexes only, and with `soBitmap` through index bitmaps
// only (no walk along an order's index), for queries that an index answers best but whose
// estimates mislead the planner (word vectors).
class PlanoPorIndice : public PlanoAjustado {
public:
    PlanoPorIndice(Database &db, bool ativo, bool soBitmap);
};

// Joins look each row of one side up through the other's index, for a few hundred thousand rows
// joined by key to a table of millions, which the planner would rather hash whole.
class PlanoPorBusca : public PlanoAjustado {
public:
    explicit PlanoPorBusca(Database &db);
};

} // namespace tesorel::store
