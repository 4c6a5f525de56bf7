// The customer search on a large register: each keystroke's search and repaint, as the user sees
// it. The register is made once by the setup tool and kept for later runs:
//   TESOREL_BENCH_PASTA   where the workspaces live (default /tmp/tesorel-bench)
//   TESOREL_BENCH_TAMANHO number of parties (default 200000)
//   TESOREL_PG            a PostgreSQL server (host=... port=... user=... dbname=postgres) for the
//                         PostgreSQL run; without it only SQLite runs.
//   TESOREL_BENCH_DETALHE prints every keystroke's time and row count.
#include "app/usessao.h"
#include "bench/livro.h"
#include "data/udm.h"
#include "data/udmr.h"
#include "parties/ubuscacli.h"
#include "platform/store/database.h"
#include "platform/ui/campo.h"
#include "platform/ui/grade.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QtTest/QTest>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace tesorel::store;
using bench::servidorPg;

namespace {

int tamanho()
{
    return qEnvironmentVariableIntValue("TESOREL_BENCH_TAMANHO") > 0
               ? qEnvironmentVariableIntValue("TESOREL_BENCH_TAMANHO")
               : 200000;
}

QString pastaBase()
{
    const QString p = qEnvironmentVariable("TESOREL_BENCH_PASTA");
    return p.isEmpty() ? QStringLiteral("/tmp/tesorel-bench") : p;
}

// The server of TESOREL_PG; no host when it is not set.
// The workspace of one engine, made by the setup tool on the first run.
QString prepara(Engine motor)
{
    const QString nome =
        QStringLiteral("%1-%2")
            .arg(motor == Engine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("pg"))
            .arg(tamanho());
    const QString pasta = pastaBase() + QLatin1Char('/') + nome;
    if (QFile::exists(pasta + QStringLiteral("/estacao.sqlite")))
        return pasta;
    QDir().mkpath(pasta);
    QStringList args{QStringLiteral("--workdir"), pasta};
    if (motor == Engine::SQLite) {
        args << QStringLiteral("--dados") << pasta + QStringLiteral("/dados");
    } else {
        ConnectionSettings s = servidorPg();
        Database admin;
        admin.open(s);
        const QString banco = QStringLiteral("bench_%1").arg(tamanho());
        if (!admin.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname=?"), {banco})
                 .isValid())
            admin.exec(
                QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C' "
                               "TEMPLATE template0")
                    .arg(banco));
        args << QStringLiteral("--pg")
             << QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                    .arg(s.host)
                    .arg(s.port)
                    .arg(s.user, banco)
             << QStringLiteral("--recria");
    }
    args << QStringLiteral("--demo") << QString::number(tamanho());
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(TESOREL_SETUP), args);
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        qFatal("setup failed");
    return pasta;
}

double percentil(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// Typing sessions: names that begin with what is typed (the index finds them), and words found
// inside names (the word search).
const char *const sessoes[] = {"MARIA SANTOS", "JOSE CARLOS",  "SILVA OLIVEIRA",
                               "PEREIRA LTDA", "COMERCIO DE",  "ANA PAULA SOUZA",
                               "ZZZ",          "DISTRIBUIDORA"};

void busca(benchmark::State &state, Engine motor)
{
    if (motor == Engine::PostgreSQL && servidorPg().host.isEmpty()) {
        state.SkipWithError("no PostgreSQL server (TESOREL_PG)");
        return;
    }
    const QString pasta = prepara(motor);
    QDir::setCurrent(pasta);
    std::vector<double> tempos;
    double abertura = 0;
    for (auto _ : state) {
        Tdm dm(pasta);
        Tdmr dmr;
        if (!dm.erroabertura().isEmpty()) {
            state.SkipWithError(qPrintable(dm.erroabertura()));
            return;
        }
        QElapsedTimer t;
        t.start();
        Tfrmbuscacli f;
        f.resize(1100, 680);
        f.show();
        QCoreApplication::processEvents();
        f.dbgridforn->viewport()->repaint();
        abertura = double(t.nsecsElapsed()) / 1e6;
        for (const char *s : sessoes) {
            for (const char c : QByteArray(s)) {
                t.restart();
                QTest::keyClick(f.dbgridforn, c);
                f.dbgridforn->viewport()->repaint();
                tempos.push_back(double(t.nsecsElapsed()) / 1e6);
                if (qEnvironmentVariableIsSet("TESOREL_BENCH_DETALHE"))
                    fprintf(stderr, "%-22s %8.1f ms  %d linhas\n", qPrintable(f.edtbusca->text()),
                            tempos.back(), f.dbgridforn->model()->rowCount());
            }
            QTest::keyClick(f.dbgridforn, Qt::Key_F12); // clear, as a user starts over
            f.dbgridforn->viewport()->repaint();
        }
        f.close();
    }
    state.counters["partes"] = tamanho();
    state.counters["abre_ms"] = abertura;
    state.counters["teclas"] = double(tempos.size());
    state.counters["p50_ms"] = percentil(tempos, 0.50);
    state.counters["p95_ms"] = percentil(tempos, 0.95);
    state.counters["max_ms"] = percentil(tempos, 1.0);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("buscacli/sqlite", busca, Engine::SQLite)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("buscacli/postgresql", busca, Engine::PostgreSQL)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
