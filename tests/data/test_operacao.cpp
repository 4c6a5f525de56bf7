#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/uoperacao.h"
#include "tests/support/ambiente.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace tesorel::store;

namespace {

class Operacao : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        fixarelogio(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        m_amb = std::make_unique<teste::Ambiente>(GetParam());
        EXIGE_AMBIENTE(*m_amb);
        m_amb->executa(QStringLiteral(
            "insert into sistema (fantasia,movimento,CR_Numero_sequencial,CLI_Numero_sequencial,"
            "filial) values ('LOJA',0,0,0,1)"));
        m_amb->executa(QStringLiteral("insert into cr (nro,codigo,nome,valor,baixado,anulado) "
                                      "values (7,1,'JOANA',100,false,false)"));
    }
    void TearDown() override { soltarelogio(); }

    int conta(const QString &sql) { return m_amb->banco().scalar(sql).toInt(); }
    QString leLog(const QString &arquivo)
    {
        QFile f(pastatemp() + QLatin1Char('/') + arquivo);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    std::unique_ptr<teste::Ambiente> m_amb;
};

} // namespace

// A settlement-like operation: its rows appear together after the commit, the datasets showing
// them are told, its trace stays, and what follows runs only once the rows are committed.
TEST_P(Operacao, WritesWhollyThenRunsWhatFollows)
{
    Tdm &d = m_amb->cria();
    d.tblcaixa->open();
    d.tblcr1->open();
    const int linhasAntes = d.tblcaixa->recordCount();

    Toperacao op(d, nomelog(QStringLiteral("baixa_cr_ind_")));
    EXPECT_EQ(op.arquivo(), QStringLiteral("baixa_cr_ind_2024-03-15-10-00-00.txt"));
    const double mov = op.movimento();
    EXPECT_EQ(mov, 1);
    op << QStringLiteral("insert into cr1 (numero,data,hora,descricao,funcion) values (7,") +
              datasql(hoje()) + QLatin1Char(',') + horasql(agora().time()) +
              QStringLiteral(",'QUITAÇÃO DO TÍTULO',1);")
       << QStringLiteral("insert into caixa (data,descricao,entrada,saida,movimento,id) values (") +
              datasql(hoje()) + QStringLiteral(",'RECTO TÍTULO JOANA',") + numerosql(100) +
              QStringLiteral(",0,") + QString::number(qint64(mov)) + QStringLiteral(",30);")
       << QStringLiteral("update cr set baixado=true where nro=7;");
    bool gravadoAntes = false;
    op.depois([&] {
        // Another workstation sees the rows by now.
        gravadoAntes = conta(QStringLiteral("SELECT count(*) FROM cr WHERE nro=7 AND baixado")) == 1;
        throw Terro(QStringLiteral("Não foi possível gravar a observação !"));
    });
    op.executa();
    EXPECT_TRUE(gravadoAntes);
    EXPECT_EQ(op.avisos(), QStringList{QStringLiteral("Não foi possível gravar a observação !")});
    EXPECT_EQ(d.tblcaixa->recordCount(), linhasAntes + 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM cr1 WHERE numero=7")), 1);
    EXPECT_TRUE(leLog(op.arquivo()).contains(QStringLiteral("'2024-03-15','10:00:00'")));
    EXPECT_THROW(op.executa(), Terro); // runs once
}

// The database refuses the third statement: nothing of the operation stays, on screen or in the
// database, and nothing that follows runs. A number it drew is not handed out again.
TEST_P(Operacao, AFailureWritesNothingAndShowsNothing)
{
    Tdm &d = m_amb->cria();
    d.tblcr1->open();
    d.tblcr->open();
    Toperacao op(d, nomelog(QStringLiteral("baixa_cr_")));
    const double mov = op.movimento();
    op << QStringLiteral("insert into cr1 (numero,data,descricao) values (7,'2024-03-15','X');")
       << QStringLiteral("update cr set baixado=true where nro=7;")
       << QStringLiteral("insert into cr (nro,nome) values (7,'REPETIDO');");
    bool rodou = false;
    op.depois([&] { rodou = true; });
    EXPECT_THROW(op.executa(), ErroBanco);
    EXPECT_FALSE(rodou);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM cr1")), 0);
    EXPECT_EQ(d.tblcr1->recordCount(), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM cr WHERE baixado")), 0);
    EXPECT_GT(d.proximomovimento(), mov);
}

// Two operations in the same second have two log files: neither runs the other's statements.
TEST_P(Operacao, TwoOperationsInOneSecondKeepTheirOwnStatements)
{
    Tdm &d = m_amb->cria();
    Toperacao a(d, nomelog(QStringLiteral("edicao_caixa_")));
    Toperacao b(d, nomelog(QStringLiteral("edicao_caixa_")));
    EXPECT_NE(a.arquivo(), b.arquivo());
    a << QStringLiteral("insert into caixa (descricao,entrada) values ('A',1);");
    b << QStringLiteral("insert into caixa (descricao,entrada) values ('B',2);");
    a.executa();
    b.executa();
    EXPECT_EQ(conta(QStringLiteral("SELECT count(*) FROM caixa")), 2);

    // An operation whose log is not kept leaves none.
    Toperacao c(d, nomelog(QStringLiteral("edicao_cr_")), true);
    c << QStringLiteral("update cr set juro=1 where nro=7;");
    c.executa();
    EXPECT_FALSE(QFile::exists(pastatemp() + QLatin1Char('/') + c.arquivo()));
}

// A counter drawn inside a transaction would be a savepoint of it, and would come back after a
// rollback: it is refused, as is an operation run inside another transaction.
TEST_P(Operacao, CountersAndOperationsStandOutsideOtherTransactions)
{
    Tdm &d = m_amb->cria();
    {
        Transacao t(d.dbdados);
        EXPECT_THROW(d.proximomovimento(), Terro);
        Toperacao op(d, nomelog(QStringLiteral("x_")));
        op << QStringLiteral("update cr set juro=1 where nro=7;");
        EXPECT_THROW(op.executa(), Terro);
    }
    EXPECT_EQ(d.proximomovimento(), 1);
    EXPECT_EQ(d.proximomovimento(), 2);
}

// A compare-and-set that finds the row changed, or a count that is not what the operation relies
// on, leaves nothing of the operation written and says why.
TEST_P(Operacao, AStatementThatFindsTheRowChangedRefusesTheWholeOperation)
{
    Tdm &d = m_amb->cria();
    const QString historico = QStringLiteral(
        "insert into cr1 (numero,data,descricao,funcion) values (7,'2024-03-15','X',1);");
    {
        Toperacao op(d, nomelog(QStringLiteral("a_")));
        op << historico;
        op.confere(QStringLiteral("update cr set baixado=true where nro=7 and baixado<>true;"), 1,
                   QStringLiteral("outra estação"));
        op.registra(QStringLiteral("teste"), 7, QStringLiteral("cr1"), 1);
        op.executa();
    }
    for (int vez = 0; vez < 2; ++vez) {
        Toperacao op(d, nomelog(QStringLiteral("b_")));
        op << historico;
        if (vez == 0)
            op.confere(QStringLiteral("update cr set baixado=true where nro=7 and baixado<>true;"),
                       1, QStringLiteral("outra estação"));
        else
            op.conta(QStringLiteral("select count(*) from cr where baixado<>true"), 1,
                     QStringLiteral("outra estação"));
        op.registra(QStringLiteral("teste"), 7, QStringLiteral("cr1"), 2);
        try {
            op.executa();
            ADD_FAILURE() << "written over what another changed";
        } catch (const Tconflito &e) {
            EXPECT_EQ(e.mensagem(), QStringLiteral("outra estação"));
        }
    }
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr1")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from tesorel_operacoes")), 1);
}

INSTANTIATE_TEST_SUITE_P(Motores, Operacao, teste::ambosMotores(), teste::nomeMotor);

// The server connection lost while the commit is on its way: an operation that recorded its rows
// looks for them once connected again, and says truly whether it was written; it never runs twice.
TEST(OperacaoConexao, ACommitLeftUnansweredIsToldWrittenOrNotByItsRows)
{
    teste::Ambiente amb(Engine::PostgreSQL);
    EXIGE_AMBIENTE(amb);
    amb.executa(QStringLiteral("insert into sistema (movimento,filial) values (0,1)"));
    Tdm &d = amb.cria();
    auto semgancho = qScopeGuard([] { Toperacao::aoConfirmar({}); });
    const QString linha = QStringLiteral("insert into caixa (nro,descricao,entrada,saida) values "
                                         "(%1,'X',10,0);");
    for (const bool chegou : {false, true}) {
        SCOPED_TRACE(chegou);
        // The session ends just before the commit; when "it got there", its rows are found.
        Toperacao::aoConfirmar([&](Toperacao &op) {
            if (chegou)
                amb.banco().exec(QStringLiteral("insert into tesorel_operacoes (operacao,tipo,"
                                                "tabela,linha) values (?,'teste','caixa',1)"),
                                 {op.identificador()});
            teste::derrubaSessao(d.dbdados);
        });
        Toperacao op(d, nomelog(QStringLiteral("perdida_"), QStringLiteral("yyyyMMddhhmmsszzz")));
        bool depois = false;
        op << linha.arg(chegou ? 1 : 2);
        op.registra(QStringLiteral("teste"), 0, QStringLiteral("caixa"), chegou ? 1 : 2);
        op.depois([&depois] { depois = true; });
        if (chegou) {
            op.executa();
            EXPECT_TRUE(depois);
            ASSERT_EQ(op.avisos().size(), 1);
            EXPECT_TRUE(op.avisos().first().contains(QStringLiteral("foi gravada")));
        } else {
            try {
                op.executa();
                ADD_FAILURE() << "no error";
            } catch (const ConexaoPerdida &e) {
                EXPECT_FALSE(e.incerto());
                EXPECT_TRUE(e.mensagem().contains(QStringLiteral("não foi gravada")));
            }
            EXPECT_FALSE(depois);
        }
    }
    Toperacao::aoConfirmar({});
    // And the connection serves the next operation.
    Toperacao op(d, nomelog(QStringLiteral("seguinte_")));
    op << linha.arg(3);
    op.executa();
    EXPECT_EQ(amb.banco().scalar(QStringLiteral("select count(*) from caixa where nro=3")).toInt(),
              1);
}
