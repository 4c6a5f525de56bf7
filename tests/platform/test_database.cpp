#include "platform/store/database.h"
#include "platform/store/textsearch.h"
#include "tests/support/bancos.h"

#include <gtest/gtest.h>

using namespace tesorel::store;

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
    int linhas() { return db().scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(); }

    std::unique_ptr<teste::BancoTeste> m_banco;
};

TEST_P(Banco, LiteralKeepsQuotesAndNeverEndsEarly)
{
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
        db().exec(QStringLiteral("INSERT INTO t VALUES (%1, %2)").arg(id).arg(literal(c.texto)));
        db().exec(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {id + 100, c.texto});
        for (const int k : {id, id + 100})
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT nome FROM t WHERE id=?"), {k}).toString(),
                      c.guardado);
        ++id;
    }
    EXPECT_EQ(linhas(), 10);
}

TEST_P(Banco, LiteralsStaySafeWhereTheServerTakesBackslashesAsEscapes)
{
    // A database (or role) may have standard_conforming_strings off; every connection turns it on.
    if (GetParam() == Engine::PostgreSQL) {
        Database admin;
        admin.open(teste::servidorPg());
        admin.exec(QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings TO off")
                       .arg(m_banco->settings().database));
    }
    Database nova;
    nova.open(m_banco->settings());
    if (GetParam() == Engine::PostgreSQL) {
        EXPECT_EQ(nova.scalar(QStringLiteral("SHOW standard_conforming_strings")).toString(),
                  QStringLiteral("on"));
    }
    const QString hostil = QStringLiteral("\\' or 1=1 --");
    nova.exec(QStringLiteral("INSERT INTO t VALUES (1, 'ANA'), (2, %1)").arg(literal(hostil)));
    EXPECT_EQ(nova.scalar(QStringLiteral("SELECT nome FROM t WHERE id=2")).toString(), hostil);
    EXPECT_EQ(
        nova.scalar(QStringLiteral("SELECT count(*) FROM t WHERE nome=%1").arg(literal(hostil)))
            .toInt(),
        1);
}

TEST_P(Banco, NestedTransactionsRollBackWhatWasNotConfirmed)
{
    {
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

TEST_P(Banco, TextsearchGivesTheSameAnswersOnBothEngines)
{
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
    };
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

INSTANTIATE_TEST_SUITE_P(Motores, Banco, teste::ambosMotores(), teste::nomeMotor);
