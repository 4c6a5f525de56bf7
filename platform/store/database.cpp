#include "platform/store/database.h"

#include "platform/store/textsearch.h"
#include "platform/store/values.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>
#include <utility>

namespace tesorel::store {

namespace {

QString nomeNovaConexao()
{
    static QAtomicInt contador;
    return QStringLiteral("tesorel_%1").arg(contador.fetchAndAddRelaxed(1));
}

QString mensagemDoErro(const QSqlError &e)
{
    QString m = e.databaseText().trimmed();
    if (m.isEmpty())
        m = e.driverText().trimmed();
    if (m.isEmpty())
        m = e.text().trimmed();
    return m;
}

} // namespace

QString literal(QStringView text)
{
    const QString limpo = sqlText(text.toString());
    QString r;
    r.reserve(limpo.size() + 2);
    r += QLatin1Char('\'');
    for (QChar c : limpo) {
        if (c == QLatin1Char('\''))
            r += QLatin1String("''");
        else
            r += c;
    }
    r += QLatin1Char('\'');
    return r;
}

QString quoteIdentifier(QStringView name)
{
    QString r = name.toString().toLower();
    r.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

Database::Database()
    : m_name(nomeNovaConexao())
{
}

Database::~Database()
{
    close();
}

void Database::open(const ConnectionSettings &settings)
{
    close();
    m_settings = settings;
    QSqlDatabase db;
    if (settings.engine == Engine::SQLite) {
        if (settings.mustExist && !QFileInfo::exists(settings.sqliteFile))
            throw ErroBanco(QStringLiteral("Banco de dados não encontrado: ") + settings.sqliteFile,
                            QString());
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(settings.sqliteFile);
        // Several workstations may write at once: wait for the lock instead of failing.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(settings.host);
        db.setPort(settings.port);
        db.setDatabaseName(settings.database);
        db.setUserName(settings.user);
        if (!settings.password.isEmpty())
            db.setPassword(settings.password);
        // Qt's driver asks the server how it reads backslashes while it connects, and writes
        // every bound value by that answer for the connection's life: the setting must hold from
        // the session's first moment, whatever the database or the role say.
        db.setConnectOptions(
            QStringLiteral("connect_timeout=%1;options='-c standard_conforming_strings=on'")
                .arg(settings.connectTimeoutSeconds));
    }
    if (!db.open()) {
        const QString erro = mensagemDoErro(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw ErroBanco(QStringLiteral("Não foi possível abrir o banco de dados: ") + erro,
                        QString());
    }
    try {
        preparaSessao();
    } catch (...) {
        close();
        throw;
    }
}

void Database::preparaSessao()
{
    ++m_sessao;
    if (m_settings.engine == Engine::SQLite) {
        // LIKE matches case as on the server engine; the word search is ours on both.
        exec(QStringLiteral("PRAGMA case_sensitive_like=ON"));
        // A large register is read a page at a time as lists scroll and searches narrow it: keep
        // plenty of it in memory (64 MiB) rather than read the file again.
        exec(QStringLiteral("PRAGMA cache_size=-65536"));
        const QVariant h = sql().driver()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) {
            auto *handle = *static_cast<sqlite3 *const *>(h.constData());
            // "text" is a name on the server engine, never a string: no statement may work here
            // and fail there.
            sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
            registerSqliteFunctions(handle);
            m_sqlite = handle;
        }
        return;
    }
    // A pooler may drop the connection's options: then literals and bound values would both go
    // wrong with the first backslash, so refuse the connection instead.
    if (scalar(QStringLiteral("SHOW standard_conforming_strings")).toString() !=
        QLatin1String("on"))
        throw ErroBanco(QStringLiteral("Não foi possível abrir o banco de dados: o servidor não "
                                       "aceitou standard_conforming_strings=on"),
                        QString());
    exec(QStringLiteral("SET client_encoding TO 'UTF8'"));
    exec(QStringLiteral("SET datestyle TO 'ISO, YMD'"));
    // The program's queries are small and many: starting parallel workers costs more (tens of
    // milliseconds) than they save.
    exec(QStringLiteral("SET max_parallel_workers_per_gather TO 0"));
    // Likewise compiling a report's select (a quarter of a second on a million titles) costs more
    // than it saves; servers before 11 have no such setting.
    exec(QStringLiteral("SELECT set_config('jit', 'off', false) WHERE "
                        "current_setting('server_version_num')::int >= 110000"));
}

void Database::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_sqlite = nullptr;
    m_perdida = false;
    m_orfas = 0;
    QStringList tocadas = std::exchange(m_perdidas, {});
    for (const QString &t : tocadasAbertas())
        if (!tocadas.contains(t))
            tocadas.append(t);
    m_depth = 0;
    m_tocadas.clear();
    m_existe.clear();
    tell(tocadas); // what an open transaction changed is gone with the connection
}

bool Database::isOpen() const
{
    // A connection lost is still this database's: it is made again on the next statement.
    return QSqlDatabase::contains(m_name) &&
           (m_perdida || QSqlDatabase::database(m_name, false).isOpen());
}

QSqlDatabase Database::sql() const
{
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery Database::exec(const QString &statement, const QVariantList &binds)
{
    return executa(statement, binds, false);
}

QSqlQuery Database::executa(const QString &statement, const QVariantList &binds, bool confirmacao)
{
    garanteConexao(statement);
    QSqlQuery q(sql());
    q.setForwardOnly(true);
    bool ok;
    // Every text goes to the engines by one rule, whoever built the statement.
    const QString comando = sqlText(statement);
    if (binds.isEmpty()) {
        ok = q.exec(comando);
    } else {
        ok = q.prepare(comando);
        if (ok) {
            for (const QVariant &v : binds)
                q.addBindValue(v.typeId() == QMetaType::QString ? QVariant(sqlText(v.toString()))
                                                                : v);
            ok = q.exec();
        }
    }
    if (!ok) {
        const QSqlError erro = q.lastError();
        const QString mensagem = mensagemDoErro(erro);
        if (caiu(erro)) {
            q = QSqlQuery();
            perdeu(mensagem, statement, confirmacao);
        }
        throw ErroBanco(mensagem, statement);
    }
    return q;
}

bool Database::caiu(const QSqlError &erro) const
{
    if (m_settings.engine != Engine::PostgreSQL)
        return false;
    // libpq marks the connection bad once it has seen the server go (Qt's driver then reports
    // itself closed). A session the server ends says so first, and the connection may still look
    // good at that moment: the reason's code tells (a connection failure, the server shutting
    // down or ending the session, an idle session's time-out), or its severity.
    static const QStringList fimDaSessao = {QStringLiteral("57P01"), QStringLiteral("57P02"),
                                            QStringLiteral("57P03"), QStringLiteral("57P04"),
                                            QStringLiteral("57P05"), QStringLiteral("25P03")};
    const QString codigo = erro.nativeErrorCode();
    return erro.type() == QSqlError::ConnectionError || !sql().isOpen() ||
           codigo.startsWith(QLatin1String("08")) || fimDaSessao.contains(codigo) ||
           erro.databaseText().startsWith(QLatin1String("FATAL:"));
}

QStringList Database::tocadasAbertas() const
{
    QStringList r;
    for (const QStringList &nivel : m_tocadas)
        for (const QString &t : nivel)
            if (!r.contains(t))
                r.append(t);
    return r;
}

void Database::perdeu(const QString &motivo, const QString &comando, bool confirmacao)
{
    const bool emTransacao = m_depth > 0;
    // The server has ended the session and, with it, the transaction: each level still open
    // becomes a scope that must end (its rollback) before anything else runs, so that nothing
    // the code meant for that transaction is written outside it. Its tables hear when the last
    // ends, as after a rollback.
    m_orfas += m_depth;
    for (const QString &t : tocadasAbertas())
        if (!m_perdidas.contains(t))
            m_perdidas.append(t);
    m_depth = 0;
    m_tocadas.clear();
    m_perdida = true;
    ++m_sessao;
    sql().close(); // the broken connection's resources; the settings stay for the next one
    const QString perdida =
        QStringLiteral("A conexão com o servidor do banco de dados foi perdida");
    QString mensagem;
    if (confirmacao)
        mensagem =
            perdida + QStringLiteral(" enquanto a gravação era confirmada: não é possível "
                                     "saber se ela foi gravada. Confira antes de repeti-la !");
    else if (emTransacao)
        mensagem = perdida + QStringLiteral(" e a gravação em andamento foi desfeita. Tente de "
                                            "novo: a conexão será refeita !");
    else
        mensagem = perdida + QStringLiteral(". Tente de novo: a conexão será refeita !");
    throw ConexaoPerdida(mensagem, comando, confirmacao, motivo);
}

void Database::garanteConexao(const QString &comando)
{
    if (m_orfas > 0)
        throw ConexaoPerdida(QStringLiteral("A conexão com o servidor do banco de dados foi "
                                            "perdida e a gravação em andamento foi desfeita !"),
                             comando, false, QString());
    if (!m_perdida)
        return;
    // A grid repainted while the server is away reads cell after cell: each would wait for the
    // connection to fail again (seconds, when the server's machine is off). One try in a while.
    if (m_ultimaTentativa.isValid() && m_ultimaTentativa.elapsed() < m_intervaloReconexao)
        throw ConexaoPerdida(m_ultimaFalha, comando, false, m_ultimoMotivo);
    QSqlDatabase db = sql();
    db.close();
    if (!db.open()) {
        m_ultimoMotivo = mensagemDoErro(db.lastError()).simplified();
        db.close();
        m_ultimaFalha = QStringLiteral("A conexão com o servidor do banco de dados foi perdida e "
                                       "não foi possível refazê-la (") +
                        m_ultimoMotivo +
                        QStringLiteral("). Verifique a rede e o servidor e tente de novo !");
        m_ultimaTentativa.start();
        throw ConexaoPerdida(m_ultimaFalha, comando, false, m_ultimoMotivo);
    }
    m_ultimaTentativa.invalidate();
    m_perdida = false;
    m_existe.clear();
    try {
        preparaSessao();
    } catch (const ConexaoPerdida &) {
        throw;
    } catch (const ErroBanco &e) {
        // A session without its settings would write wrong values: none rather than that.
        m_perdida = true;
        db.close();
        throw ConexaoPerdida(e.mensagem(), comando, false, e.mensagem());
    }
}

void Database::execVarios(const QStringList &statements)
{
    if (m_settings.engine != Engine::SQLite || m_sqlite == nullptr) {
        // The server driver reports only the first result of a batch, so a later statement's
        // failure would go unseen: one at a time there.
        for (const QString &s : statements)
            exec(s);
        return;
    }
    constexpr int porLote = 200;
    for (qsizetype i = 0; i < statements.size(); i += porLote) {
        QString lote;
        for (qsizetype j = i; j < std::min(statements.size(), i + porLote); ++j) {
            lote += sqlText(statements.at(j));
            lote += QStringLiteral(";\n");
        }
        char *erro = nullptr;
        const int r = sqlite3_exec(static_cast<sqlite3 *>(m_sqlite), lote.toUtf8().constData(),
                                   nullptr, nullptr, &erro);
        if (r != SQLITE_OK) {
            const QString mensagem =
                erro != nullptr ? QString::fromUtf8(erro) : QString::fromUtf8(sqlite3_errstr(r));
            sqlite3_free(erro);
            throw ErroBanco(mensagem, lote);
        }
    }
}

QVariant Database::scalar(const QString &statement, const QVariantList &binds)
{
    QSqlQuery q = exec(statement, binds);
    return q.next() ? q.value(0) : QVariant();
}

void Database::begin()
{
    if (m_depth == 0)
        exec(m_settings.engine == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                                 : QStringLiteral("BEGIN"));
    else
        exec(QStringLiteral("SAVEPOINT sp%1").arg(m_depth));
    ++m_depth;
    m_tocadas.append(QStringList());
}

void Database::commit()
{
    if (m_orfas > 0)
        garanteConexao(QStringLiteral("COMMIT")); // throws: the transaction is gone
    if (m_depth <= 0)
        return;
    if (m_depth == 1)
        executa(QStringLiteral("COMMIT"), {}, true);
    else
        exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(m_depth - 1));
    --m_depth;
    const QStringList tocadas = m_tocadas.takeLast();
    if (m_depth == 0) {
        tell(tocadas);
        return;
    }
    for (const QString &t : tocadas)
        if (!m_tocadas.last().contains(t))
            m_tocadas.last().append(t);
}

void Database::rollback()
{
    if (m_orfas > 0) {
        // A scope of a transaction the lost connection took ends.
        if (--m_orfas == 0)
            avisaPerdidas();
        return;
    }
    if (m_depth <= 0)
        return;
    try {
        if (m_depth == 1) {
            exec(QStringLiteral("ROLLBACK"));
        } else {
            exec(QStringLiteral("ROLLBACK TO SAVEPOINT sp%1").arg(m_depth - 1));
            exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(m_depth - 1));
        }
    } catch (const ConexaoPerdida &) {
        // Everything is undone with the connection; this level was made a scope to end.
        if (m_orfas > 0) {
            rollback();
            return;
        }
    } catch (const ErroBanco &) {
        // Nothing more to undo.
    }
    --m_depth;
    const QStringList tocadas = m_tocadas.takeLast();
    // The outer transaction may still commit rows these tables had before the savepoint: it
    // tells them again when it ends.
    if (m_depth > 0)
        for (const QString &t : tocadas)
            if (!m_tocadas.last().contains(t))
                m_tocadas.last().append(t);
    tell(tocadas);
}

void Database::avisaPerdidas()
{
    // The datasets read again on a new connection; when it cannot be made they keep what they
    // had until the next action tries again.
    tell(std::exchange(m_perdidas, {}));
}

bool Database::existe(const QString &nome)
{
    const QString chave = nome.toLower();
    auto it = m_existe.constFind(chave);
    if (it != m_existe.cend())
        return it.value();
    const QVariant v =
        m_settings.engine == Engine::SQLite
            ? scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name=?"), {chave})
            : scalar(QStringLiteral("SELECT 1 FROM pg_class WHERE relname=?"), {chave});
    const bool r = v.isValid() && !v.isNull();
    m_existe.insert(chave, r);
    return r;
}

void Database::notifyChanged(const QString &table)
{
    if (m_depth > 0) {
        if (!m_tocadas.last().contains(table, Qt::CaseInsensitive))
            m_tocadas.last().append(table.toLower());
        return;
    }
    tell({table.toLower()});
}

void Database::tell(const QStringList &tables)
{
    for (const QString &t : tables) {
        const auto ouvintes = m_listeners;
        for (const auto &l : ouvintes) {
            // A dataset that cannot re-read itself now keeps what it had; the change itself is
            // done (or undone) whatever a listener meets, and a rollback must never throw.
            try {
                l.second(t);
            } catch (const Terro &) {
            }
        }
    }
}

int Database::addChangeListener(std::function<void(const QString &)> listener)
{
    const int id = m_nextListener++;
    m_listeners.append({id, std::move(listener)});
    return id;
}

void Database::removeChangeListener(int id)
{
    m_listeners.removeIf([id](const auto &l) { return l.first == id; });
}

namespace {

bool inteiro(const QString &texto, int &valor)
{
    bool ok = false;
    valor = texto.toInt(&ok);
    return ok;
}

} // namespace

ConnectionSettings leConexaoPg(const QString &texto)
{
    ConnectionSettings s;
    s.engine = Engine::PostgreSQL;
    s.host.clear();
    bool temPorta = false;
    qsizetype i = 0;
    const qsizetype n = texto.size();
    auto branco = [&](qsizetype k) { return k < n && texto.at(k).isSpace(); };
    while (true) {
        while (branco(i))
            ++i;
        if (i >= n)
            break;
        const qsizetype igual = texto.indexOf(QLatin1Char('='), i);
        if (igual < 0)
            throw Terro(QStringLiteral("Conexão PostgreSQL inválida: falta \"=\" em \"%1\"")
                            .arg(texto.mid(i)));
        const QString chave = texto.mid(i, igual - i).trimmed();
        i = igual + 1;
        while (branco(i))
            ++i;
        QString valor;
        if (i < n && texto.at(i) == QLatin1Char('\'')) {
            ++i;
            bool fechou = false;
            while (i < n) {
                const QChar c = texto.at(i++);
                if (c == QLatin1Char('\\') && i < n) {
                    valor += texto.at(i++);
                } else if (c == QLatin1Char('\'')) {
                    fechou = true;
                    break;
                } else {
                    valor += c;
                }
            }
            if (!fechou)
                throw Terro(QStringLiteral("Conexão PostgreSQL inválida: aspas sem fim"));
        } else {
            while (i < n && !texto.at(i).isSpace())
                valor += texto.at(i++);
        }
        if (chave == QLatin1String("host") || chave == QLatin1String("hostaddr")) {
            s.host = valor;
        } else if (chave == QLatin1String("port")) {
            int porta = 0;
            if (!inteiro(valor, porta) || porta <= 0 || porta > 65535)
                throw Terro(QStringLiteral("Conexão PostgreSQL inválida: porta \"%1\"").arg(valor));
            s.port = porta;
            temPorta = true;
        } else if (chave == QLatin1String("dbname")) {
            s.database = valor;
        } else if (chave == QLatin1String("user")) {
            s.user = valor;
        } else if (chave == QLatin1String("password")) {
            s.password = valor;
        } else if (chave == QLatin1String("connect_timeout")) {
            int t = 0;
            if (!inteiro(valor, t) || t <= 0)
                throw Terro(QStringLiteral("Conexão PostgreSQL inválida: connect_timeout \"%1\"")
                                .arg(valor));
            s.connectTimeoutSeconds = t;
        } else {
            throw Terro(
                QStringLiteral("Conexão PostgreSQL: parâmetro desconhecido \"%1\" (aceitos: "
                               "host, port, dbname, user, password, connect_timeout)")
                    .arg(chave));
        }
    }
    if (s.host.isEmpty() || s.database.isEmpty() || s.user.isEmpty())
        throw Terro(QStringLiteral("Conexão PostgreSQL incompleta: informe host, dbname e user"));
    if (!temPorta)
        s.port = 5432;
    return s;
}

Transacao::Transacao(Database &db)
    : m_db(db)
{
    m_db.begin();
}

Transacao::~Transacao()
{
    if (m_aberta)
        m_db.rollback();
}

void Transacao::confirma()
{
    if (!m_aberta)
        return;
    m_db.commit();
    m_aberta = false;
}

PlanoAjustado::PlanoAjustado(Database &db, bool ativo,
                             const QList<QPair<QString, QString>> &valores)
    : m_db(db)
{
    if (!ativo || db.engine() != Engine::PostgreSQL || valores.isEmpty())
        return;
    QStringList chamadas;
    QVariantList binds;
    for (const auto &[nome, valor] : valores) {
        chamadas << QStringLiteral("set_config(?, ?, false)");
        binds << nome << valor;
    }
    m_db.exec(QStringLiteral("SELECT ") + chamadas.join(QStringLiteral(", ")), binds);
    for (const auto &v : valores)
        m_nomes << v.first;
    m_sessao = m_db.sessao();
}

PlanoAjustado::~PlanoAjustado()
{
    // A session that ended took its settings along: the next one starts with the server's.
    if (m_db.sessao() != m_sessao)
        return;
    try {
        for (const QString &nome : std::as_const(m_nomes))
            m_db.exec(QStringLiteral("SELECT set_config(?, reset_val, false) FROM pg_settings "
                                     "WHERE name = ?"),
                      {nome, nome});
    } catch (const ErroBanco &) {
        // In a transaction that failed the settings go with its rollback.
    }
}

PlanoPorIndice::PlanoPorIndice(Database &db, bool ativo, bool soBitmap)
    : PlanoAjustado(db, ativo,
                    {{QStringLiteral("enable_seqscan"), QStringLiteral("off")},
                     {QStringLiteral("enable_indexscan"),
                      soBitmap ? QStringLiteral("off") : QStringLiteral("on")}})
{
}

PlanoPorBusca::PlanoPorBusca(Database &db)
    : PlanoAjustado(db, true,
                    {{QStringLiteral("enable_hashjoin"), QStringLiteral("off")},
                     {QStringLiteral("enable_mergejoin"), QStringLiteral("off")}})
{
}

} // namespace tesorel::store
