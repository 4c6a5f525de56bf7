// The product search on a large catalogue: each keystroke's search and the repaint of both grids
// (the products and those similar to the current one), as the user sees it. The catalogue is made
// once by the setup tool and kept for later runs:
//   TESOREL_BENCH_PASTA    where the workspaces live (default /tmp/tesorel-bench)
//   TESOREL_BENCH_PRODUTOS number of products (default 100000)
//   TESOREL_PG             a PostgreSQL server (host=... port=... user=... dbname=postgres) for the
//                          PostgreSQL run; without it only SQLite runs.
//   TESOREL_BENCH_DETALHE  prints every keystroke's time and row count.
#include "bench/livro.h"
#include "data/udm.h"
#include "data/udmr.h"
#include "platform/store/database.h"
#include "platform/store/tabela.h"
#include "platform/ui/campo.h"
#include "platform/ui/grade.h"
#include "promotions/ubuscaprod.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest/QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>

using namespace tesorel::store;
using bench::servidorPg;

namespace {

int produtos()
{
    const int n = qEnvironmentVariableIntValue("TESOREL_BENCH_PRODUTOS");
    return n > 0 ? n : 100000;
}

QString pastaBase()
{
    const QString p = qEnvironmentVariable("TESOREL_BENCH_PASTA");
    return p.isEmpty() ? QStringLiteral("/tmp/tesorel-bench") : p;
}

// The server of TESOREL_PG; no host when it is not set.
// The workspace of one engine, made by the setup tool on the first run: a small shop's registers
// (1,000 parties) with a large catalogue.
QString prepara(Engine motor)
{
    const QString nome =
        QStringLiteral("%1-produtos-%2")
            .arg(motor == Engine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("pg"))
            .arg(produtos());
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
        const QString banco = QStringLiteral("bench_produtos_%1").arg(produtos());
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
    args << QStringLiteral("--demo") << QStringLiteral("1000") << QStringLiteral("--produtos")
         << QString::number(produtos());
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

// Typing sessions in the order by description: descriptions that begin with what is typed (the
// index finds them), and words of the memo (brands, lines, uses, words inside descriptions),
// found by the word index once no description begins so.
const char *const sessoes[] = {"MARTELO DE UNHA", "CAMIL",          "ISOLANTE FLEX",
                               "PARAFUSO SEXT",   "FERRAMENTAS",    "RESIDENCIAL",
                               "LAMPADA LED",     "SUVINIL BRANCO", "ZZZ",
                               "TORNEIRA DOCOL",  "CABO 2,5"};

// This thread's processor time: on a shared machine the wall clock also counts the waits for a
// processor. On PostgreSQL the server's work is not in it.
double cpums()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void repinta(Tfrmbuscaprod &f)
{
    f.dbgridprod->viewport()->repaint();
    f.dbgridsimilar->viewport()->repaint();
}

void busca(benchmark::State &state, Engine motor)
{
    if (motor == Engine::PostgreSQL && servidorPg().host.isEmpty()) {
        state.SkipWithError("no PostgreSQL server (TESOREL_PG)");
        return;
    }
    const QString pasta = prepara(motor);
    QDir::setCurrent(pasta);
    std::vector<double> tempos, cpu;
    double abertura = 0, filtragem = 0;
    for (auto _ : state) {
        Tdm dm(pasta);
        Tdmr dmr;
        if (!dm.erroabertura().isEmpty()) {
            state.SkipWithError(qPrintable(dm.erroabertura()));
            return;
        }
        QElapsedTimer t;
        t.start();
        Tfrmbuscaprod f;
        f.resize(1150, 720);
        f.show();
        QCoreApplication::processEvents();
        repinta(f);
        abertura = double(t.nsecsElapsed()) / 1e6;
        for (const char *s : sessoes) {
            for (const char c : QByteArray(s)) {
                t.restart();
                const double c0 = cpums();
                QTest::keyClick(f.dbgridprod, c);
                repinta(f);
                tempos.push_back(double(t.nsecsElapsed()) / 1e6);
                cpu.push_back(cpums() - c0);
                if (qEnvironmentVariableIsSet("TESOREL_BENCH_DETALHE"))
                    fprintf(stderr, "%-22s %8.1f ms %8.1f ms cpu  %d linhas\n",
                            qPrintable(f.edtbusca->text()), tempos.back(), cpu.back(),
                            f.dbgridprod->model()->rowCount());
            }
            QTest::keyClick(f.dbgridprod, Qt::Key_F12); // clear, as a user starts over
            repinta(f);
        }
        // F10 over the ten columns, with its notice: not a keystroke, shown for the record.
        for (const char c : QByteArray("ELETRICA"))
            QTest::keyClick(f.dbgridprod, c);
        t.restart();
        QTest::keyClick(f.dbgridprod, Qt::Key_F10);
        repinta(f);
        filtragem = double(t.nsecsElapsed()) / 1e6;
        f.close();
    }
    state.counters["produtos"] = produtos();
    state.counters["abre_ms"] = abertura;
    state.counters["teclas"] = double(tempos.size());
    state.counters["p50_ms"] = percentil(tempos, 0.50);
    state.counters["p95_ms"] = percentil(tempos, 0.95);
    state.counters["max_ms"] = percentil(tempos, 1.0);
    state.counters["cpu_p95_ms"] = percentil(cpu, 0.95);
    state.counters["f10_ms"] = filtragem;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("buscaprod/sqlite", busca, Engine::SQLite)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("buscaprod/postgresql", busca, Engine::PostgreSQL)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
