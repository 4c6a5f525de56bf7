// Movement numbers drawn by several workstations at once, each a process of its own as in a shop:
// no number is handed out twice, on one SQLite file and on a PostgreSQL server.
#include "tests/support/ambiente.h"

#include <QProcess>
#include <QSet>
#include <memory>

using namespace tesorel::store;

namespace {

class Contadores : public ::testing::TestWithParam<Engine> {};

} // namespace

TEST_P(Contadores, FourWorkstationsDrawingAtOnceNeverGetTheSameMovementNumber)
{
    teste::Ambiente amb(GetParam());
    EXIGE_AMBIENTE(amb);
    amb.executa(QStringLiteral("insert into sistema (movimento,filial) values (0,1)"));
    // Seeded already: the first start's seeding is not what this test is about (several first
    // starts at once race on it).
    amb.executa(QStringLiteral("insert into acesso (codigo,descricao) values (213,'PERDAS')"));
    amb.executa(QStringLiteral("insert into acessos (codigo,acesso) values (1,213)"));
    constexpr int estacoes = 4;
    constexpr int porEstacao = 100;

    std::vector<std::unique_ptr<QProcess>> processos;
    for (int e = 0; e < estacoes; ++e) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(SORTEIA_MOVIMENTO), {amb.pasta(), QString::number(porEstacao)});
        processos.push_back(std::move(p));
    }
    // All open their data module first; then all draw at once.
    for (auto &p : processos) {
        ASSERT_TRUE(p->waitForReadyRead(60000)) << p->readAllStandardError().toStdString();
        ASSERT_EQ(p->readLine().trimmed(), QByteArray("pronto"))
            << p->readAllStandardError().toStdString();
    }
    for (auto &p : processos) {
        p->write("\n");
        p->closeWriteChannel();
    }
    QSet<qint64> numeros;
    for (auto &p : processos) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        const QList<QByteArray> linhas = p->readAllStandardOutput().split('\n');
        int lidos = 0;
        for (const QByteArray &l : linhas)
            if (!l.trimmed().isEmpty()) {
                numeros.insert(l.trimmed().toLongLong());
                ++lidos;
            }
        EXPECT_EQ(lidos, porEstacao);
    }
    EXPECT_EQ(numeros.size(), estacoes * porEstacao) << "a number was handed out twice";
    EXPECT_EQ(*std::min_element(numeros.cbegin(), numeros.cend()), 1);
    EXPECT_EQ(*std::max_element(numeros.cbegin(), numeros.cend()), estacoes * porEstacao);
    EXPECT_EQ(amb.banco().scalar(QStringLiteral("SELECT movimento FROM sistema")).toLongLong(),
              estacoes * porEstacao);
}

INSTANTIATE_TEST_SUITE_P(Motores, Contadores, teste::ambosMotores(), teste::nomeMotor);
