/*
 * Builds a throwaway workstation for one test on a fresh database from BancoTeste: a working
 * folder that becomes the current directory, a data folder, the shared schema marked as finished,
 * and a local SQLite database whose path row points at the shared data. The constructor does all
 * the setup. cria then builds the data modules, and the destructor releases them before the local
 * database and restores the earlier folder.
 */
#include "tests/support/ambiente.h"

#include "data/schema/esquema.h"
#include "platform/store/consulta.h"
#include "platform/store/ddl.h"

#include <QDir>

namespace teste {

using namespace tesorel::store;

Ambiente::Ambiente(Engine motor)
    : m_banco(motor)
{
    // With no database, nothing is prepared and m_anterior stays empty, so the destructor leaves
    // the current folder alone.
    if (!m_banco.disponivel())
        return;
    m_pasta = m_dir.path() + QStringLiteral("/estacao");
    m_dados = m_dir.path() + QStringLiteral("/dados");
    QDir().mkpath(m_pasta);
    QDir().mkpath(m_dados + QStringLiteral("/documentos"));
    m_anterior = QDir::currentPath();
    QDir::setCurrent(m_pasta);

    Database &db = m_banco.db();
    {
        // The schema and its version row are written in one transaction, committed by confirma.
        Transacao t(db);
        for (const QString &sql : createSchemaStatements(esquema::compartilhadas(), motor))
            db.exec(sql);
        // A finished setup, as the setup tool marks it.
        db.exec(QStringLiteral("INSERT INTO tesorel_versao (versao) VALUES (?)"),
                {esquema::versao});
        t.confirma();
    }

    m_local = std::make_unique<Database>();
    ConnectionSettings s;
    s.engine = Engine::SQLite;
    s.sqliteFile = m_pasta + QStringLiteral("/estacao.sqlite");
    s.mustExist = false;
    m_local->open(s);
    {
        Transacao t(*m_local);
        for (const QString &sql : createSchemaStatements(esquema::locais(), Engine::SQLite))
            m_local->exec(sql);
        t.confirma();
    }
    if (motor == Engine::SQLite) {
        // The shared tables live in the data folder's file.
        m_banco.db().close();
        QFile::rename(m_banco.settings().sqliteFile, m_dados + QStringLiteral("/dados.sqlite"));
        ConnectionSettings d = m_banco.settings();
        d.sqliteFile = m_dados + QStringLiteral("/dados.sqlite");
        m_banco.db().open(d);
        m_local->exec(QStringLiteral("INSERT INTO path (dados, local, preview) VALUES (?, 1, 0)"),
                      {m_dados});
    } else {
        const ConnectionSettings &d = m_banco.settings();
        // On PostgreSQL, the path row carries the server's host twice, plus port, database and
        // user, with an empty password.
        m_local->exec(
            QStringLiteral("INSERT INTO path (dados, local, preview, ipserver, hostserver, "
                           "portabanco, banco, \"user\", pw) VALUES (?, 0, 0, ?, ?, ?, ?, ?, '')"),
            {m_dados, d.host, d.host, QString::number(d.port), d.database, d.user});
    }
}

Ambiente::~Ambiente()
{
    // Released in reverse order of creation: the data modules, then the local database.
    m_dmr.reset();
    m_dm.reset();
    m_local.reset();
    if (!m_anterior.isEmpty())
        QDir::setCurrent(m_anterior);
}

Tdm &Ambiente::cria()
{
    m_dm = std::make_unique<Tdm>(m_pasta);
    m_dmr = std::make_unique<Tdmr>();
    return *m_dm;
}

void Ambiente::executa(const QString &sql)
{
    executaScript(m_banco.db(), [](QStringView n) { return esquema::tabela(n); }, {sql});
}

} // namespace teste
