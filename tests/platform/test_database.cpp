/*
 * Tests the store layer against SQLite and PostgreSQL alike: quoting of literals and bound values,
 * text cleanup, nested transactions, error contents, planner settings and word search. The Banco
 * suite runs each of these once per engine. A second part runs on PostgreSQL only. It checks how a
 * Database reports a lost connection, undoes a transaction lost with it and connects again, using
 * Passagem, a TCP relay on its own thread that stops and restarts like a server. The last tests
 * feed every character to each engine's word index and compare what the index keeps with
 * textSearchWords, textSearchWordChar and textSearchFold.
 */
#include "platform/store/database.h"
#include "platform/store/ddl.h"
#include "platform/store/textsearch.h"
#include "tests/support/bancos.h"

#include <QEventLoop>
#include <QPointer>
#include <QSet>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <future>
#include <gtest/gtest.h>

using namespace tesorel::store;

// Each test gets its own test database for the engine it runs on, and a table t to write in. On
// PostgreSQL every statement from postgresFunctions() is run first.
class Banco : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        m_banco = std::make_unique<teste::BancoTeste>(GetParam());
        EXIGE_BANCO(*m_banco);
        db().exec(QStringLiteral("CREATE TABLE t (id integer primary key, nome varchar(40))"));
        if (GetParam() == Engine::PostgreSQL)
            for (const QString &f : postgresFunctions())
                db().exec(f);
    }
    Database &db() { return m_banco->db(); }
    // Counts through the same connection, so it also sees rows of a transaction that is still
    // open.
    int linhas() { return db().scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(); }

    std::unique_ptr<teste::BancoTeste> m_banco;
};

TEST_P(Banco, LiteralKeepsQuotesAndNeverEndsEarly)
{
    // The name closes the quote and the parenthesis, then adds a DELETE and a comment. A count of
    // 1 and an equal read-back show the whole text stayed one value.
    const QString nome = QStringLiteral("D'Ávila'); DELETE FROM t; --");
    db().exec(QStringLiteral("INSERT INTO t VALUES (1, %1)").arg(literal(nome)));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nome FROM t WHERE id=1")).toString(), nome);
    EXPECT_EQ(linhas(), 1);
}

TEST_P(Banco, EveryTextReachesBothEnginesByOneRule)
{
    // A lone surrogate becomes U+FFFD and NUL is dropped, in a literal and in a bound value alike;
    // on SQLite the surrogate would otherwise take the literal's closing quote with it.
    const QChar alto(char16_t(0xD800)), baixo(char16_t(0xDC00)), nul(char16_t(0));
    const QString substituto(QChar(QChar::ReplacementCharacter));
    const QString par = QString::fromUtf8("\xF0\x9F\x98\x80");
    // In the third case, two lone high surrogates come before a valid pair. Each lone one becomes
    // U+FFFD and the pair is kept, because the second lone one is followed by a high surrogate,
    // not a low one.
    const struct {
        QString texto;
        QString guardado;
    } casos[] = {
        {QStringLiteral("X") + alto, QStringLiteral("X") + substituto},
        {QString(baixo) + QStringLiteral("'Y"), substituto + QStringLiteral("'Y")},
        {QString(alto) + alto + par, substituto + substituto + par},
        {QStringLiteral("A") + nul + QStringLiteral("B"), QStringLiteral("AB")},
        {QStringLiteral("D'Ávila ") + par, QStringLiteral("D'Ávila ") + par},
    };
    int id = 1;
    for (const auto &c : casos) {
        SCOPED_TRACE(id);
        // Each case is written twice, as a literal under ids 1 to 5 and as a bound value under ids
        // 101 to 105. Both copies must read back as guardado, which gives the 10 rows at the end.
        db().exec(QStringLiteral("INSERT INTO t VALUES (%1, %2)").arg(id).arg(literal(c.texto)));
        db().exec(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {id + 100, c.texto});
        for (const int k : {id, id + 100})
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT nome FROM t WHERE id=?"), {k}).toString(),
                      c.guardado);
        ++id;
    }
    EXPECT_EQ(linhas(), 10);
}

TEST_P(Banco, BackslashesAndQuotesKeepWhereTheServerTakesBackslashesAsEscapes)
{
    // A database (or role) may have standard_conforming_strings off. Every connection has it on
    // from its first moment: the driver decides then how it writes bound values.
    if (GetParam() == Engine::PostgreSQL) {
        // An admin connection to the server changes the setting for the test database. Only
        // sessions opened after this see the new default, which is why a new Database is opened.
        Database admin;
        admin.open(teste::servidorPg());
        admin.exec(QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings TO off")
                       .arg(m_banco->settings().database));
    }
    // On SQLite nothing is altered, and the same checks confirm that backslashes are plain
    // characters.
    Database nova;
    nova.open(m_banco->settings());
    if (GetParam() == Engine::PostgreSQL) {
        EXPECT_EQ(nova.scalar(QStringLiteral("SHOW standard_conforming_strings")).toString(),
                  QStringLiteral("on"));
    }
    // In each text a backslash comes before a quote or ends the string. Read as escapes, such
    // backslashes would change where the literal ends.
    const QString textos[] = {QStringLiteral("\\' or 1=1 --"), QStringLiteral("A\\B'C"),
                              QStringLiteral("C:\\qel\\"), QStringLiteral("\\\\'")};
    int id = 1;
    for (const QString &texto : textos) {
        SCOPED_TRACE(texto.toStdString());
        nova.exec(QStringLiteral("INSERT INTO t VALUES (%1, %2)").arg(id).arg(literal(texto)));
        nova.exec(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {id + 100, texto});
        for (const int k : {id, id + 100})
            EXPECT_EQ(nova.scalar(QStringLiteral("SELECT nome FROM t WHERE id=?"), {k}).toString(),
                      texto);
        // Both stored copies must match whether the compared text is a literal or bound. Four
        // texts stored twice each make 8 rows.
        EXPECT_EQ(
            nova.scalar(QStringLiteral("SELECT count(*) FROM t WHERE nome=%1").arg(literal(texto)))
                .toInt(),
            2);
        EXPECT_EQ(
            nova.scalar(QStringLiteral("SELECT count(*) FROM t WHERE nome=?"), {texto}).toInt(), 2);
        ++id;
    }
    EXPECT_EQ(linhas(), 8);
}

TEST_P(Banco, NestedTransactionsRollBackWhatWasNotConfirmed)
{
    {
        // Transactions nest. The inner one is undone by leaving its scope unconfirmed, while the
        // outer one's row stays and is kept by confirma().
        Transacao fora(db());
        db().exec(QStringLiteral("INSERT INTO t VALUES (1, 'a')"));
        {
            Transacao dentro(db());
            db().exec(QStringLiteral("INSERT INTO t VALUES (2, 'b')"));
        } // not confirmed: only the inner row goes
        EXPECT_EQ(linhas(), 1);
        fora.confirma();
    }
    EXPECT_EQ(linhas(), 1);
    {
        Transacao t(db());
        db().exec(QStringLiteral("INSERT INTO t VALUES (3, 'c')"));
        // The duplicate key makes exec throw ErroBanco. t then leaves its scope unconfirmed, which
        // must undo row 3 as well and leave no transaction open.
        EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO t VALUES (3, 'dup')")), ErroBanco);
    } // a failure leaves nothing behind, even on PostgreSQL's aborted transaction
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_P(Banco, ErrorsCarryTheEngineMessageAndTheStatement)
{
    try {
        db().exec(QStringLiteral("SELECT nada FROM naoexiste"));
        FAIL() << "no error";
    } catch (const ErroBanco &e) {
        EXPECT_FALSE(e.mensagem().isEmpty());
        EXPECT_EQ(e.comando(), QStringLiteral("SELECT nada FROM naoexiste"));
    }
}

// The server's planner settings changed for one select come back when it is done, also after a
// failed transaction; compiling selects is off for the whole session.
TEST_P(Banco, PlannerSettingsLastAsLongAsThePlan)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "the server's planner only";
    auto valor = [&](const char *nome) {
        return db()
            .scalar(QStringLiteral("SELECT current_setting(?)"), {QString::fromLatin1(nome)})
            .toString();
    };
    // Off from the start of the session, with no planner object alive.
    EXPECT_EQ(valor("jit"), QStringLiteral("off"));
    {
        // While both objects live, the four join and scan methods are all off. Leaving the block
        // turns them back on.
        const PlanoPorBusca busca(db());
        const PlanoPorIndice indice(db(), true, true);
        for (const char *nome :
             {"enable_hashjoin", "enable_mergejoin", "enable_seqscan", "enable_indexscan"})
            EXPECT_EQ(valor(nome), QStringLiteral("off")) << nome;
    }
    for (const char *nome :
         {"enable_hashjoin", "enable_mergejoin", "enable_seqscan", "enable_indexscan"})
        EXPECT_EQ(valor(nome), QStringLiteral("on")) << nome;
    {
        // The failing select inside a transaction aborts it on PostgreSQL. The settings must still
        // be on again after the object and the transaction end.
        Transacao t(db());
        const PlanoPorBusca busca(db());
        EXPECT_THROW(db().exec(QStringLiteral("SELECT nada FROM naoexiste")), ErroBanco);
    }
    EXPECT_EQ(valor("enable_hashjoin"), QStringLiteral("on"));
}

TEST_P(Banco, TextsearchGivesTheSameAnswersOnBothEngines)
{
    // Examples: "SIL*" matches "SILVA" as a prefix, while "SILV" must be a whole word and fails.
    // "SIL* MARIA*" matches in any word order. An empty pattern matches any text, and "X" matches
    // no empty text.
    struct {
        const char *padrao;
        const char *texto;
        bool casa;
    } const casos[] = {
        {"MARIA* SIL*", "MARIA DA SILVA", true},
        {"SIL* MARIA*", "MARIA DA SILVA", true},
        {"%MARIA* SIL*%", "MARIA DA SILVA", true},
        {"SILVA", "MARIA DA SILVA", true},
        {"SILV", "MARIA DA SILVA", false},
        {"MARIA SOUZA", "MARIA DA SILVA", false},
        {"silva", "Maria da Silva", true},
        {"JOSÉ*", "JOSÉ DE ALENCAR", true},
        {"PAULO", "SÃO PAULO/SP", true},
        {"123*", "RUA X, 12345-000", true},
        {"", "qualquer", true},
        {"X", "", false},
        // letters and marks of every script are letters; Latin letters match with and without
        // their accents, in either case; the others as written
        {"NGUYỄN VAN", "NGUYỄN VAN THI", true},
        {"NGUY", "NGUYỄN VAN THI", false},
        {"NGUY*", "NGUYỄN VAN THI", true},
        {"nguyễn", "NGUYỄN VAN THI", true},
        {"NGUYEN", "NGUYỄN VAN THI", true},
        {"JOSE* ANT*", "JOSÉ ANTÔNIO", true},
        {"SÃO PAULO", "SAO PAULO", true},
        {"após", "ENTREGA APOS AS 18H", true},
        {"CONCEICAO", "conceição", true},
        {"ǠB", "AB", false},
        {"привет", "ПРИВЕТ", false},
        {"ПРИВЕТ", "MARIA DA SILVA", false},
        {"ПРИВЕТ", "ПРИВЕТ, МИР", true},
        {"中文", "ABC", false},
        {"中文", "中文 ABC", true},
        {"JOSE\u0301", "JOSE\u0301 DE ALENCAR", true},
        {"JOSE", "JOSE\u0301 DE ALENCAR", true},
        {"JOSÉ", "JOSE\u0301 DE ALENCAR", true},
        {"\u0301", "JOSE", true},
        {"١٢", "LOJA ١٢", true},
        {"N 5", "RUA 7, Nº5", true},
        {"SAO", "ſAO", true},
        // "*" is part of a word; at its end it stands for the rest of one
        {"A", "A*B", false},
        {"A*B", "X A*B", true},
        {"A*", "A*B", true},
        {"AB**", "AB*C", true},
        {"AB**", "ABC", false},
        {"*", "", false},
        {"*", "-", false},
        {"*", "X", true},
    };
    // Each case is checked in C++ with textSearchMatches and in SQL with textsearch() on a row of
    // its own, with ids from 10 up. Both answers must equal casa.
    int id = 10;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.padrao);
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(textSearchMatches(QString::fromUtf8(c.padrao), QString::fromUtf8(c.texto)),
                  c.casa);
        db().exec(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {id, QString::fromUtf8(c.texto)});
        const QVariant r =
            db().scalar(QStringLiteral("SELECT count(*) FROM t WHERE id=? AND textsearch(?, nome)"),
                        {id, QString::fromUtf8(c.padrao)});
        EXPECT_EQ(r.toInt() == 1, c.casa);
        ++id;
    }
}

// Runs every Banco test once for each engine from teste::ambosMotores(), named by
// teste::nomeMotor.
INSTANTIATE_TEST_SUITE_P(Motores, Banco, teste::ambosMotores(), teste::nomeMotor);

// --- A lost connection to the server ------------------------------------------------------------

namespace {

// A relay on 127.0.0.1 in front of the test server, on its own thread: down, it refuses
// connections and has cut the ones it carried, as a server that stopped; up again on the same port.
class Passagem {
public:
    // The Rele is built on the new thread's stack, so it and the sockets it creates belong to that
    // thread. The promise holds the constructor until m_rele is set, and only then does noFio
    // start listening. pronta is captured by reference, which relies on this wait because pronta
    // lives only as long as the constructor.
    explicit Passagem(quint16 destino)
    {
        std::promise<void> pronta;
        m_thread.reset(QThread::create([this, destino, &pronta] {
            Rele rele(destino);
            m_rele = &rele;
            pronta.set_value();
            QEventLoop laco;
            m_laco = &laco;
            // Runs until the destructor quits it. When the lambda returns, the Rele is destroyed
            // on its own thread.
            laco.exec();
        }));
        m_thread->start();
        pronta.get_future().wait();
        noFio([this] { m_rele->abre(); });
    }
    // Closing and quitting run on the relay thread, and wait() then joins it. After that, m_rele
    // and m_laco point at destroyed objects.
    ~Passagem()
    {
        noFio([this] {
            m_rele->fecha();
            m_laco->quit();
        });
        m_thread->wait();
    }

    // Read on the caller's thread. abre sets it on the relay thread, and the blocking call has
    // finished before this read.
    quint16 porta() const { return m_rele->porta; }
    void fecha()
    {
        noFio([this] { m_rele->fecha(); });
    }
    void abre()
    {
        noFio([this] { m_rele->abre(); });
    }

private:
    class Rele : public QObject {
    public:
        explicit Rele(quint16 destino)
            : m_destino(destino)
        {
            // Every pending connection is taken each time the signal comes, since one signal can
            // stand for several connections.
            connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
                while (QTcpSocket *c = m_servidor.nextPendingConnection())
                    liga(c);
            });
        }
        // The first call listens on port 0, so the system picks a port. Later calls reuse the
        // stored port, which keeps the address that clients were given. A failure to listen fails
        // the test.
        void abre()
        {
            EXPECT_TRUE(m_servidor.listen(QHostAddress::LocalHost, porta));
            porta = m_servidor.serverPort();
        }
        // Closing the listener refuses new connections, and aborting every relayed socket cuts the
        // open ones at once. The QPointer check skips sockets that were already deleted.
        void fecha()
        {
            m_servidor.close();
            for (const QPointer<QTcpSocket> &s : std::as_const(m_pontas))
                if (s)
                    s->abort();
            m_pontas.clear();
        }
        quint16 porta = 0;

    private:
        // Each accepted client gets its own socket to the real server, parented to the client so
        // both go when the client is deleted. Data and disconnects are copied in both directions.
        void liga(QTcpSocket *cliente)
        {
            auto *servidor = new QTcpSocket(cliente);
            servidor->connectToHost(QHostAddress::LocalHost, m_destino);
            const auto passa = [](QTcpSocket *de, QTcpSocket *para) {
                connect(de, &QTcpSocket::readyRead, para,
                        [de, para] { para->write(de->readAll()); });
                connect(de, &QTcpSocket::disconnected, para,
                        [para] { para->disconnectFromHost(); });
            };
            passa(cliente, servidor);
            passa(servidor, cliente);
            connect(cliente, &QTcpSocket::disconnected, cliente, &QObject::deleteLater);
            m_pontas << cliente << servidor;
        }

        quint16 m_destino;
        QTcpServer m_servidor;
        QList<QPointer<QTcpSocket>> m_pontas;
    };

    // Runs f on the relay thread and waits for it to finish. BlockingQueuedConnection requires the
    // caller to be on a different thread, otherwise the wait never ends.
    void noFio(const std::function<void()> &f)
    {
        QMetaObject::invokeMethod(m_rele, f, Qt::BlockingQueuedConnection);
    }

    std::unique_ptr<QThread> m_thread;
    Rele *m_rele = nullptr;
    QEventLoop *m_laco = nullptr;
};

class ConexaoPg : public ::testing::Test {
protected:
    // Collects in avisadas every table name delivered to a change listener of db(). m_outra is a
    // second session that sees only what the server has committed.
    void SetUp() override
    {
        m_banco = std::make_unique<teste::BancoTeste>(Engine::PostgreSQL);
        EXIGE_BANCO(*m_banco);
        db().exec(QStringLiteral("CREATE TABLE t (id integer primary key, nome varchar(40))"));
        db().addChangeListener([this](const QString &t) { avisadas << t; });
        m_outra.open(m_banco->settings());
    }
    Database &db() { return m_banco->db(); }
    // What the server keeps, seen from another session.
    int linhas() { return m_outra.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(); }

    QStringList avisadas;
    std::unique_ptr<teste::BancoTeste> m_banco;
    Database m_outra;
};

} // namespace

TEST_F(ConexaoPg, ALostConnectionIsSaidPlainlyAndTheNextStatementConnectsAgain)
{
    db().exec(QStringLiteral("INSERT INTO t VALUES (1, 'a')"));
    // After derrubaSessao the next statement throws ConexaoPerdida, not marked incerto because no
    // commit was under way. That statement is not run again, so the other session still sees one
    // row.
    teste::derrubaSessao(db());
    try {
        db().exec(QStringLiteral("INSERT INTO t VALUES (2, 'b')"));
        FAIL() << "no error";
    } catch (const ConexaoPerdida &e) {
        EXPECT_FALSE(e.incerto());
        EXPECT_TRUE(e.mensagem().startsWith(
            QStringLiteral("A conexão com o servidor do banco de dados foi perdida")))
            << e.mensagem().toStdString();
        EXPECT_FALSE(e.motivo().isEmpty());
        EXPECT_EQ(e.comando(), QStringLiteral("INSERT INTO t VALUES (2, 'b')"));
    }
    // The Database stays open after the loss, and the next exec connects again.
    EXPECT_TRUE(db().isOpen());
    EXPECT_EQ(linhas(), 1);

    // A new session with the same settings: bound backslashes, dates and the planner as before.
    db().exec(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {2, QStringLiteral("A\\B'C")});
    EXPECT_EQ(m_outra.scalar(QStringLiteral("SELECT nome FROM t WHERE id=2")).toString(),
              QStringLiteral("A\\B'C"));
    // The reconnect must apply these session settings again, since a new server session does not
    // inherit them.
    for (const auto &[nome, valor] : {std::pair{"datestyle", "ISO, YMD"},
                                      {"jit", "off"},
                                      {"max_parallel_workers_per_gather", "0"}})
        EXPECT_EQ(
            db().scalar(QStringLiteral("SELECT current_setting(?)"), {QString::fromLatin1(nome)})
                .toString(),
            QLatin1String(valor))
            << nome;
    EXPECT_TRUE(avisadas.isEmpty()); // no transaction was lost
}

TEST_F(ConexaoPg, ATransactionLostWithTheConnectionIsUndoneAndEndsBeforeAnythingElseRuns)
{
    {
        // The outer transaction inserts a row and announces t, and the inner one announces u. Both
        // announcements are held until the outer scope ends.
        Transacao fora(db());
        db().exec(QStringLiteral("INSERT INTO t VALUES (1, 'a')"));
        db().notifyChanged(QStringLiteral("t"));
        {
            Transacao dentro(db());
            db().notifyChanged(QStringLiteral("u"));
            teste::derrubaSessao(db());
            try {
                db().exec(QStringLiteral("INSERT INTO t VALUES (2, 'b')"));
                FAIL() << "no error";
            } catch (const ConexaoPerdida &e) {
                EXPECT_FALSE(e.incerto());
                EXPECT_TRUE(e.mensagem().contains(QStringLiteral("foi desfeita")))
                    << e.mensagem().toStdString();
            }
            // The loss ends the transaction, so the depth drops to 0 at once.
            EXPECT_EQ(db().transactionDepth(), 0);
        }
        // Still in the lost transaction's scope: what it goes on with is never written alone.
        EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO t VALUES (3, 'c')")), ConexaoPerdida);
        EXPECT_THROW(Transacao outra(db()), ConexaoPerdida);
        EXPECT_THROW(fora.confirma(), ConexaoPerdida);
        EXPECT_TRUE(avisadas.isEmpty());
    }
    // Leaving the scope delivers both held notices. The test does not rely on their order, hence
    // the sort, and no row was committed.
    avisadas.sort();
    EXPECT_EQ(avisadas, (QStringList{QStringLiteral("t"), QStringLiteral("u")}));
    EXPECT_EQ(linhas(), 0);

    // Once the lost transaction's scope is over, the Database works normally again.
    Transacao t(db());
    db().exec(QStringLiteral("INSERT INTO t VALUES (4, 'd')"));
    t.confirma();
    EXPECT_EQ(linhas(), 1);
}

TEST_F(ConexaoPg, OnlyALossWhileTheCommitIsSentLeavesTheOutcomeUnknown)
{
    {
        Transacao t(db());
        db().exec(QStringLiteral("INSERT INTO t VALUES (1, 'a')"));
        db().notifyChanged(QStringLiteral("t"));
        // The session is killed just before confirma(), so the lost statement is the commit
        // itself, and the client cannot tell whether the server applied it.
        teste::derrubaSessao(db()); // its last statement: the commit is next
        try {
            t.confirma();
            FAIL() << "no error";
        } catch (const ConexaoPerdida &e) {
            EXPECT_TRUE(e.incerto());
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("não é possível saber")))
                << e.mensagem().toStdString();
        }
    }
    // The notice for t is still delivered when the outcome is unknown. The other session confirms
    // that nothing was committed.
    EXPECT_EQ(avisadas, QStringList{QStringLiteral("t")});
    EXPECT_EQ(linhas(), 0);

    // A savepoint's release is no commit: the outer transaction is surely gone.
    {
        Transacao fora(db());
        db().exec(QStringLiteral("INSERT INTO t VALUES (2, 'b')"));
        Transacao dentro(db());
        teste::derrubaSessao(db());
        try {
            // Confirming the inner transaction only releases a savepoint, so the outcome is known:
            // the whole outer transaction is gone.
            dentro.confirma();
            FAIL() << "no error";
        } catch (const ConexaoPerdida &e) {
            EXPECT_FALSE(e.incerto());
        }
    }
    EXPECT_EQ(linhas(), 0);
    // This count goes through db() itself, which connects again and sees the same empty table.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
}

TEST_F(ConexaoPg, WhileTheServerIsDownEachUseSaysWhyAndALaterOneConnects)
{
    // remota reaches the server only through the relay, so closing the relay looks like the server
    // stopping.
    Passagem passagem(quint16(m_banco->settings().port));
    ConnectionSettings s = m_banco->settings();
    s.host = QStringLiteral("127.0.0.1");
    s.port = passagem.porta();
    Database remota;
    // With 60000 ms between reconnect tries, the loop and the check after reopening all fall
    // within one interval.
    remota.setIntervaloReconexao(60000);
    remota.open(s);
    remota.exec(QStringLiteral("INSERT INTO t VALUES (1, 'a')"));

    passagem.fecha();
    EXPECT_THROW(remota.exec(QStringLiteral("SELECT count(*) FROM t")), ConexaoPerdida);
    // A try that fails, then the same words at once.
    for (int vez = 0; vez < 2; ++vez) {
        try {
            // The first begin() tries to reconnect and fails. The second comes within the interval
            // and reports the same words without trying. Neither leaves a transaction open.
            remota.begin();
            FAIL() << "no error";
        } catch (const ConexaoPerdida &e) {
            EXPECT_FALSE(e.incerto());
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("não foi possível refazê-la")))
                << e.mensagem().toStdString();
            EXPECT_FALSE(e.motivo().isEmpty());
        }
        EXPECT_EQ(remota.transactionDepth(), 0);
    }

    // Until the interval after a failed try is over, nothing tries again, server or not.
    passagem.abre();
    EXPECT_THROW(remota.exec(QStringLiteral("SELECT 1")), ConexaoPerdida);
    // With the interval at 0, the next use connects at once, here through Transacao. The rows are
    // the one from before the cut and this one.
    remota.setIntervaloReconexao(0);
    Transacao t(remota);
    remota.exec(QStringLiteral("INSERT INTO t VALUES (2, 'b')"));
    t.confirma();
    EXPECT_EQ(linhas(), 2);
}

namespace {

// Every character a text may hold (beyond the basic plane, the assigned ones that are not for
// private use), each as "x" + the character + "x ": one word, or two words "x".
QList<char32_t> todosOsCaracteres()
{
    // Starts at 1 because NUL is dropped from texts. Surrogate code points are skipped because
    // they never stand alone in valid text.
    QList<char32_t> r;
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        if (c > 0xFFFF && (QChar::unicodeVersion(c) == QChar::Unicode_Unassigned ||
                           QChar::category(c) == QChar::Other_PrivateUse))
            continue;
        r << c;
    }
    return r;
}

// (QString::fromUcs4 would take U+FEFF for a byte order mark and drop it.)
QString caractere(char32_t c)
{
    QString r;
    if (QChar::requiresSurrogates(c))
        r += QChar(QChar::highSurrogate(c)), r += QChar(QChar::lowSurrogate(c));
    else
        r += QChar(char16_t(c));
    return r;
}

QString emTexto(const QList<char32_t> &caracteres)
{
    // Example: a character c gives "xcx ". If c is a word character the result is the single word
    // "xcx"; if c separates words, "x" and "x" remain.
    QString r;
    for (char32_t c : caracteres)
        r += QLatin1Char('x') + caractere(c) + QStringLiteral("x ");
    return r;
}

QString hex(char32_t c)
{
    // Lowercase hex digits, padded to at least four: 0x41 gives "U+0041" and 0x1F600 gives
    // "U+1f600".
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0'));
}

} // namespace

TEST(Palavras, TheSqliteIndexSplitsAndFoldsEveryCharacterAsTheSearch)
{
    teste::BancoTeste banco(Engine::SQLite);
    Database &db = banco.db();
    // The fts5 table uses the project's tokenizer. The 'instance' form of fts5vocab lists each
    // token once per occurrence with its offset, so ordering by offset gives the tokens in text
    // order.
    db.exec(QStringLiteral("CREATE VIRTUAL TABLE f USING fts5(a, tokenize=\"") +
            sqliteWordTokenizer() + QStringLiteral("\")"));
    db.exec(QStringLiteral("CREATE VIRTUAL TABLE v USING fts5vocab(f, 'instance')"));
    const QList<char32_t> caracteres = todosOsCaracteres();
    db.exec(QStringLiteral("INSERT INTO f (rowid, a) VALUES (1, ?)"), {emTexto(caracteres)});
    QStringList termos;
    QSqlQuery q = db.exec(QStringLiteral("SELECT term FROM v ORDER BY \"offset\""));
    while (q.next())
        termos << q.value(0).toString();
    // i moves through termos in step with the characters: one term for each word character, two
    // for each separator.
    qsizetype i = 0;
    for (char32_t c : caracteres) {
        if (textSearchWordChar(c)) {
            // one word, whose character folds into ASCII only where the search folds it so
            const QList<uint> t = i < termos.size() ? termos.at(i).toUcs4() : QList<uint>();
            ++i;
            // (an accent written apart is dropped by both)
            const char32_t dobrado = textSearchFold(c);
            // A character that folds to 0 is dropped and leaves "xx". Otherwise the middle
            // character must be the lowercase fold when the fold is ASCII, and must stay non-ASCII
            // when it is not. For example, a fold to 'A' requires "xax".
            const bool certo =
                dobrado == 0 ? t.size() == 2 && t.at(0) == 'x' && t.at(1) == 'x'
                             : t.size() == 3 && t.at(0) == 'x' && t.at(2) == 'x' &&
                                   (dobrado < 0x80 ? t.at(1) == uint(QChar::toLower(dobrado))
                                                   : t.at(1) >= 0x80);
            ASSERT_TRUE(certo) << hex(c).toStdString() << " is a word character";
        } else {
            const bool certo = i + 1 < termos.size() && termos.at(i) == QLatin1String("x") &&
                               termos.at(i + 1) == QLatin1String("x");
            i += 2;
            ASSERT_TRUE(certo) << hex(c).toStdString() << " separates words";
        }
    }
    // Every term must be accounted for by the last character.
    EXPECT_EQ(i, termos.size());
}

TEST(Palavras, ThePostgresIndexKeepsTheSearchsOwnWords)
{
    teste::BancoTeste banco(Engine::PostgreSQL);
    EXIGE_BANCO(banco);
    // Each group is four characters and PostgreSQL's substr counts characters, so pieces cut at
    // multiples of 40000 never split a word between two pieces.
    const QString texto = emTexto(todosOsCaracteres());
    // 10,000 characters at a time ("x" + character + "x "): a word vector holds a megabyte at most
    const QString lexemas =
        banco.db()
            .scalar(QStringLiteral("SELECT string_agg(array_to_string(tsvector_to_array(") +
                        textIndexBeginnings(QStringLiteral("v"), QString()) +
                        QStringLiteral("), chr(10)), chr(10)) FROM (SELECT substr(d.t, i, 40000) "
                                       "AS v FROM (SELECT ?::text AS t) AS d, "
                                       "generate_series(1, length(d.t), 40000) AS i) AS p"),
                    {texto})
            .toString();
    // The lexemes of all pieces arrive joined by newlines. Repeats across pieces merge in the set
    // below.
    const QStringList noIndice = lexemas.split(QLatin1Char('\n'));
    QSet<QString> esperados;
    // Each word the search finds must be in the index, along with textIndexBeginningMark()
    // followed by the word's first character and by its first two characters. A word "abc" adds
    // mark+"a" and mark+"ab"; a one-character word adds only the first.
    for (const QString &p : textSearchWords(texto)) {
        esperados << p;
        const QList<uint> u = p.toUcs4();
        QString inicio;
        for (qsizetype n = 0; n < 2 && n < u.size(); ++n) {
            inicio += caractere(u.at(n));
            esperados << textIndexBeginningMark() + inicio;
        }
    }
    // Compared as sets in both directions: nothing may be missing and nothing extra. A failure
    // prints up to ten of each.
    const QSet<QString> obtidos(noIndice.cbegin(), noIndice.cend());
    QStringList faltam, sobram;
    for (const QString &p : esperados)
        if (!obtidos.contains(p))
            faltam << p;
    for (const QString &p : obtidos)
        if (!esperados.contains(p))
            sobram << p;
    EXPECT_TRUE(faltam.isEmpty()) << faltam.mid(0, 10).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(sobram.isEmpty()) << sobram.mid(0, 10).join(QLatin1Char(' ')).toStdString();
}
