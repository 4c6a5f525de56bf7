// Bulk settlement of marked receivable titles on a large book: 10,000 marked open titles among
// 1,000,000, settled at once as the browser's "F6 - Baixar" does. The book is made once (the setup
// tool's schema, then the titles written by one statement) and kept for later runs; each
// iteration opens the settled titles again, untimed.
//   TESOREL_BENCH_PASTA     where the workspaces live (default /tmp/tesorel-bench)
//   TESOREL_BENCH_TITULOS   titles in the book (default 1000000)
//   TESOREL_BENCH_MARCADOS  marked titles among them (default 10000)
//   TESOREL_PG              a PostgreSQL server (host=... port=... user=... dbname=postgres) for
//                           the PostgreSQL run; without it only SQLite runs.
#include "app/usessao.h"
#include "bench/livro.h"
#include "data/udm.h"
#include "platform/store/database.h"
#include "receivables/uquitacaocr.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <benchmark/benchmark.h>

using namespace tesorel::store;
using bench::servidorPg;

namespace {

// Reads an integer setting from the environment. toLongLong gives 0 when the variable is unset or
// not a number, so unset, non-numeric, zero and negative values all fall back to padrao; for
// example TESOREL_BENCH_TITULOS=abc gives 1000000.
qint64 variavel(const char *nome, qint64 padrao)
{
    const qint64 v = qEnvironmentVariable(nome).toLongLong();
    return v > 0 ? v : padrao;
}

qint64 titulos()
{
    return variavel("TESOREL_BENCH_TITULOS", 1000000);
}

qint64 marcados()
{
    return variavel("TESOREL_BENCH_MARCADOS", 10000);
}

QString pastaBase()
{
    const QString p = qEnvironmentVariable("TESOREL_BENCH_PASTA");
    return p.isEmpty() ? QStringLiteral("/tmp/tesorel-bench") : p;
}

// Every passo-th title is marked; a title in twenty is already settled, some are voided, and the
// marked ones among those are left alone by the settlement.
void preenche(Database &db, Engine motor)
{
    // Integer division sets the marking interval. With the defaults, 1000000 / 10000 = 100, so
    // titles 100, 200, … are marked. Division that does not come out even marks a little more than
    // asked: 1000000 / 30000 = 33 marks 30303 titles.
    const qint64 passo = titulos() / marcados();
    const QString colunas = QStringLiteral(
        "insert into cr (nro,codigo,nome,data,descricao,documento,vencimento,valor,juro,multa,"
        "jurop,multap,tolerancia,tipo,movimento,movimentocaixa,baixado,anulado,marca,cc) ");
    // Every column is derived from i. There are 5000 clients in rotation, and the value runs from
    // 100 to 999. A title is settled when i%20=7, voided when i%97=3 and marked when i%passo=0.
    // With passo 100, title 200 is marked and open, while title 100 is marked but voided, because
    // 100%97=3.
    const QString valores =
        QStringLiteral(
            "select i, 1 + i % 5000, 'CLIENTE ' || (i % 5000), '2024-01-01', 'VENDA ' || i, "
            "'51010' || i, '2024-02-01', 100 + i % 900, 0.5, 2, 3, 2, 5, 0, i, i, "
            "(i % 20 = 7), (i % 97 = 3), (i % %1 = 0), 1")
            .arg(passo);
    // The reset of sistema and the bulk insert are committed together, so a failure leaves neither
    // half written.
    Transacao t(db);
    db.exec(QStringLiteral("delete from sistema"));
    // Both counters start at titulos()+1, one past the highest nro the insert writes.
    db.exec(QStringLiteral("insert into sistema (filial,movimento,CR_Numero_sequencial,"
                           "contacaixa) values (1,%1,%1,1)")
                .arg(titulos() + 1));
    // Both engines run the same select list. SQLite generates 1..n with a recursive CTE and
    // PostgreSQL with generate_series.
    if (motor == Engine::SQLite)
        db.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n "
                               "where i < %1) ")
                    .arg(titulos()) +
                colunas + valores + QStringLiteral(" from n"));
    else
        db.exec(colunas + valores +
                QStringLiteral(" from generate_series(1, %1) as g(i)").arg(titulos()));
    t.confirma();
    // Runs after the commit, so the planner has statistics on the freshly filled cr.
    if (motor == Engine::PostgreSQL)
        db.exec(QStringLiteral("analyze cr"));
}

// The folder name carries the engine and the title count, for example receber-sqlite-1000000, so
// books of different sizes sit side by side. The file "pronto" is written only after preenche
// finishes. A folder without it is wiped and rebuilt.
QString prepara(Engine motor)
{
    const QString nome =
        QStringLiteral("receber-%1-%2")
            .arg(motor == Engine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("pg"))
            .arg(titulos());
    const QString pasta = pastaBase() + QLatin1Char('/') + nome;
    if (QFile::exists(pasta + QStringLiteral("/pronto")))
        return pasta;
    QDir(pasta).removeRecursively();
    QDir().mkpath(pasta);
    QStringList args{QStringLiteral("--workdir"), pasta};
    ConnectionSettings s;
    if (motor == Engine::SQLite) {
        args << QStringLiteral("--dados") << pasta + QStringLiteral("/dados");
        s.engine = Engine::SQLite;
        s.sqliteFile = pasta + QStringLiteral("/dados/dados.sqlite");
    } else {
        // PostgreSQL uses one database per title count, created only when pg_database has no row
        // for it. The setup tool then gets --recria to lay out the schema in it.
        s = servidorPg();
        Database admin;
        admin.open(s);
        const QString banco = QStringLiteral("bench_receber_%1").arg(titulos());
        if (!admin.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname=?"), {banco})
                 .isValid())
            admin.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C' "
                                      "LC_CTYPE 'C' TEMPLATE template0")
                           .arg(banco));
        args << QStringLiteral("--pg")
             << QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                    .arg(s.host)
                    .arg(s.port)
                    .arg(s.user, banco)
             << QStringLiteral("--recria");
        s.database = banco;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The setup tool runs to completion with its stderr passed through. A nonzero exit code stops
    // the whole run.
    p.start(QStringLiteral(TESOREL_SETUP), args);
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        qFatal("setup failed");
    Database db;
    db.open(s);
    preenche(db, motor);
    // Opening the empty file for writing creates it and so marks the book as complete.
    QFile pronto(pasta + QStringLiteral("/pronto"));
    pronto.open(QIODevice::WriteOnly);
    return pasta;
}

// Each iteration first restores the book, with timing paused, so that only quitamarcados is timed.
// quitados keeps the count returned by the last iteration.
void quita(benchmark::State &state, Engine motor)
{
    if (motor == Engine::PostgreSQL && servidorPg().host.isEmpty()) {
        state.SkipWithError("no PostgreSQL server (TESOREL_PG)");
        return;
    }
    const QString pasta = prepara(motor);
    QDir::setCurrent(pasta);
    Tdm dm(pasta);
    if (!dm.erroabertura().isEmpty()) {
        state.SkipWithError(qPrintable(dm.erroabertura()));
        return;
    }
    sessao().quemfez = 1;
    Tabela *cr = dm.tblcr;
    int quitados = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Transacao t(dm.dbdados);
            dm.dbdados.exec(QStringLiteral("delete from caixa"));
            dm.dbdados.exec(QStringLiteral("delete from cr1"));
            // nro equals preenche's i, so nro % 20 <> 7 leaves the titles that were written as
            // already settled in that state. Only the marked titles that began open are reopened.
            dm.dbdados.exec(QStringLiteral(
                "update cr set baixado=false, dtbaixa=null, vlpgto=null where marca=true and "
                "nro % 20 <> 7"));
            t.confirma();
        }
        // The temp folder is emptied as part of the untimed reset.
        QDir(pasta + QStringLiteral("/temp")).removeRecursively();
        // The table is closed and reopened after the raw SQL reset, while timing is still paused,
        // so this reread is not counted.
        cr->close();
        cr->open();
        state.ResumeTiming();
        quitados = quitamarcados(cr, QStringLiteral("DINHEIRO"));
    }
    state.counters["titulos"] = double(titulos());
    state.counters["quitados"] = quitados;
}

} // namespace

// The QCoreApplication exists before any benchmark runs. Each benchmark runs exactly three
// iterations, reported in milliseconds.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark("quitamarcados/sqlite", quita, Engine::SQLite)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("quitamarcados/postgresql", quita, Engine::PostgreSQL)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
