/*
 * Gives each test its own empty database. On SQLite it is a new folder under the current
 * directory; on PostgreSQL it is a database created on the server named by TESOREL_PG and dropped
 * afterwards. Both engines take their name from the first twelve hex digits of a new UUID, so
 * tests do not collide. The connection opens on the first db() call. derrubaSessao ends a
 * connection's server session from a second, administrative one.
 */
#include "tests/support/bancos.h"

#include <QCoreApplication>
#include <QDir>
#include <QUuid>

namespace teste {

ConnectionSettings servidorPg()
{
    const QString info = qEnvironmentVariable("TESOREL_PG");
    // Without TESOREL_PG only the engine is set, and BancoTeste reads the resulting empty host as
    // "no server".
    if (!info.isEmpty())
        return tesorel::store::leConexaoPg(info);
    ConnectionSettings s;
    s.engine = Engine::PostgreSQL;
    return s;
}

void derrubaSessao(Database &db)
{
    const QVariant pid = db.scalar(QStringLiteral("SELECT pg_backend_pid()"));
    Database admin;
    admin.open(servidorPg());
    const bool foi =
        admin.scalar(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), {pid}).toBool();
    EXPECT_TRUE(foi) << "session " << pid.toLongLong() << " still there";
}

std::string nomeMotor(const ::testing::TestParamInfo<Engine> &info)
{
    return info.param == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

BancoTeste::BancoTeste(Engine motor)
{
    const QString unico = QUuid::createUuid().toString(QUuid::Id128).left(12);
    if (motor == Engine::SQLite) {
        m_pasta = QDir::current().absoluteFilePath(QStringLiteral("banco_") + unico);
        QDir().mkpath(m_pasta);
        m_settings.engine = Engine::SQLite;
        m_settings.sqliteFile = m_pasta + QStringLiteral("/dados.sqlite");
        m_settings.mustExist = false;
        m_disponivel = true;
        return;
    }
    ConnectionSettings admin = servidorPg();
    if (admin.host.isEmpty())
        return;
    Database d;
    d.open(admin);
    m_nomePg = QStringLiteral("t_") + unico;
    // Built from template0, so the UTF8 encoding and C collation can be chosen whatever the
    // server's default template uses.
    d.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C' "
                          "TEMPLATE template0")
               .arg(m_nomePg));
    m_settings = admin;
    m_settings.database = m_nomePg;
    m_disponivel = true;
}

BancoTeste::~BancoTeste()
{
    // The test's own connection closes first; FORCE then ends any sessions still open, so the drop
    // can go ahead.
    m_db.reset();
    if (!m_nomePg.isEmpty()) {
        try {
            Database d;
            d.open(servidorPg());
            d.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_nomePg));
        } catch (const std::exception &) {
            // The server goes away with the run anyway.
        }
    }
    if (!m_pasta.isEmpty())
        QDir(m_pasta).removeRecursively();
}

Database &BancoTeste::db()
{
    if (!m_db) {
        m_db = std::make_unique<Database>();
        m_db->open(m_settings);
    }
    return *m_db;
}

} // namespace teste
