/*
 * Builds a benchmark workspace once and reuses it when a "pronto" file marks it complete. A new
 * build runs the setup tool into the folder, or into a PostgreSQL database created on demand. It
 * then adds a sistema row when that table is empty and runs the caller's statements for the engine
 * in one transaction. ANALYZE follows, then the marker file is written. servidorPg turns
 * TESOREL_PG into connection settings for both this and the benchmarks.
 */
#include "bench/livro.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdio>

using namespace tesorel::store;

namespace bench {

// When TESOREL_PG is unset, returns PostgreSQL settings with an empty host. Callers read the empty
// host as having no server.
ConnectionSettings servidorPg()
{
    const QString info = qEnvironmentVariable("TESOREL_PG");
    if (!info.isEmpty())
        return leConexaoPg(info);
    ConnectionSettings s;
    s.engine = Engine::PostgreSQL;
    return s;
}

QString preparalivro(Engine motor, const QString &pasta, const QString &banco,
                     const std::function<QStringList(Engine)> &comandos)
{
    const bool pg = motor == Engine::PostgreSQL;
    if (QFile::exists(pasta + QStringLiteral("/pronto")))
        return pasta;
    // A folder without the marker may hold a partial build, so it is removed before setup runs
    // again.
    QDir(pasta).removeRecursively();
    QDir().mkpath(pasta);
    QStringList args{QStringLiteral("--workdir"), pasta};
    ConnectionSettings s;
    if (!pg) {
        args << QStringLiteral("--dados") << pasta + QStringLiteral("/dados");
        s.engine = Engine::SQLite;
        s.sqliteFile = pasta + QStringLiteral("/dados/dados.sqlite");
    } else {
        s = servidorPg();
        Database admin;
        admin.open(s);
        if (!admin.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname=?"), {banco})
                 .isValid())
            admin.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C' "
                                      "LC_CTYPE 'C' TEMPLATE template0")
                           .arg(banco));
        s.database = banco;
        args << QStringLiteral("--pg")
             << QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                    .arg(s.host)
                    .arg(s.port)
                    .arg(s.user, banco)
             << QStringLiteral("--recria");
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(TESOREL_SETUP), args);
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        qFatal("setup failed");
    Database db;
    db.open(s);
    QElapsedTimer t;
    t.start();
    {
        Transacao tr(db);
        // The sistema row is inserted only when the table is empty, so a setup that already wrote
        // one keeps it.
        if (!db.scalar(QStringLiteral("SELECT count(*) FROM sistema")).toLongLong())
            db.exec(QStringLiteral("INSERT INTO sistema (fantasia,movimento) VALUES ('LOJA',0)"));
        for (const QString &c : comandos(motor))
            db.exec(c);
        tr.confirma();
    }
    // ANALYZE runs after the commit on either engine, so the planner sees the new rows.
    db.exec(QStringLiteral("ANALYZE"));
    fprintf(stderr, "%s: rows written in %.1f s\n", pg ? "postgresql" : "sqlite",
            double(t.elapsed()) / 1000);
    QFile marca(pasta + QStringLiteral("/pronto"));
    marca.open(QIODevice::WriteOnly);
    return pasta;
}

} // namespace bench
