#pragma once

// A fresh, empty database per test on either engine. PostgreSQL comes from the private server that
// scripts/test starts (TESOREL_PG); without it the PostgreSQL cases are skipped, unless the run
// demands them (TESOREL_PG_OBRIGATORIO), in which case they fail.
#include "platform/store/database.h"
#include "tests/support/qt_gtest.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace teste {

using tesorel::store::ConnectionSettings;
using tesorel::store::Database;
using tesorel::store::Engine;

class BancoTeste {
public:
    explicit BancoTeste(Engine motor);
    ~BancoTeste();
    BancoTeste(const BancoTeste &) = delete;
    BancoTeste &operator=(const BancoTeste &) = delete;

    bool disponivel() const { return m_disponivel; }
    const ConnectionSettings &settings() const { return m_settings; }
    // A connection to the fresh database, opened on first use.
    Database &db();

private:
    bool m_disponivel = false;
    ConnectionSettings m_settings;
    QString m_nomePg;
    QString m_pasta;
    std::unique_ptr<Database> m_db;
};

// Connection settings of the private PostgreSQL server's maintenance database (empty host when
// none).
ConnectionSettings servidorPg();

// Ends the server session of `db` from another connection, as the server does when it stops or an
// administrator ends it, and returns once it is gone: the connection's next statement finds it
// lost.
void derrubaSessao(Database &db);

// For INSTANTIATE_TEST_SUITE_P: both engines, named in test names.
inline auto ambosMotores()
{
    return ::testing::Values(Engine::SQLite, Engine::PostgreSQL);
}
std::string nomeMotor(const ::testing::TestParamInfo<Engine> &info);

} // namespace teste

// Skips (or fails, when the run demands PostgreSQL) a test whose database is not there.
#define EXIGE_BANCO(banco)                                                                         \
    do {                                                                                           \
        if (!(banco).disponivel()) {                                                               \
            if (qEnvironmentVariableIsSet("TESOREL_PG_OBRIGATORIO"))                               \
                FAIL() << "PostgreSQL is required in this run but not reachable";                  \
            GTEST_SKIP() << "no PostgreSQL server (TESOREL_PG)";                                   \
        }                                                                                          \
    } while (0)
