// The cash-flow forecast on a book of 1,000,000 open titles (700,000 receivables on three
// accounts or none, 300,000 payables) due from a month ago to a year ahead, over 1,000,000 cash
// rows: the forecast of 30 days and of a year, the titles behind one day, each beside the raw
// engine's time for the same grouped sums. The book is made once and kept for later runs:
//   TESOREL_BENCH_PASTA     where the workspaces live (default /tmp/tesorel-bench)
//   TESOREL_BENCH_ABERTOS   open titles (default 1000000); cash rows as many
//   TESOREL_PG              a PostgreSQL server (host=... port=... user=... dbname=postgres) for
//   the
//                           PostgreSQL run, in the database bench_previsao; without it only SQLite
//                           runs.
#include "bench/livro.h"
#include "cashbook/uprevisao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/schema/esquema.h"
#include "data/udm.h"
#include "platform/store/condition.h"
#include "platform/store/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace tesorel::store;
using bench::servidorPg;

namespace {

// Benchmarks the cash-flow forecast against a large book kept on disk, and beside it the raw
// grouped sums it stands for. prepara builds each engine's workspace once: it runs the setup tool,
// fills cr, cp and caixa with series SQL inside one transaction, refreshes statistics, then drops
// a "pronto" marker. Livro opens that workspace through Tdm and also opens a second, raw
// connection. livro() creates one Livro per engine on first use and keeps it in g_livros, so every
// benchmark of that engine shares it. main registers five benchmarks per engine and frees both
// books before returning.
int abertos()
{
    const int n = qEnvironmentVariableIntValue("TESOREL_BENCH_ABERTOS");
    return n > 0 ? n : 1000000;
}

QString pastaBase()
{
    const QString p = qEnvironmentVariable("TESOREL_BENCH_PASTA");
    return p.isEmpty() ? QStringLiteral("/tmp/tesorel-bench") : p;
}

// `n` rows of `corpo` (over i from 1) into `colunas`, in the engine's own series.
QString serie(Engine motor, const QString &colunas, const QString &corpo, int n)
{
    // SQLite has no generate_series, so a recursive CTE counts i from 1 to n; with n=3 the body
    // sees i=1, 2 and 3. The PostgreSQL branch casts to bigint so large counts still fit.
    if (motor == Engine::SQLite)
        return colunas +
               QStringLiteral(" WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s "
                              "WHERE i < %1) ")
                   .arg(n) +
               corpo + QStringLiteral(" FROM s");
    return colunas + QLatin1Char(' ') + corpo +
           QStringLiteral(" FROM generate_series(1::bigint, %1::bigint) AS s(i)").arg(n);
}

// A date `dias` (an SQL expression over i) from today.
QString dataem(Engine motor, const QString &dias)
{
    // Dates are relative to the day the rows are written. On SQLite "-30" becomes the modifier
    // '-30 days' on the local date; on PostgreSQL the offset is added as days to CURRENT_DATE.
    return motor == Engine::SQLite
               ? QStringLiteral("date('now','localtime',(%1) || ' days')").arg(dias)
               : QStringLiteral("CURRENT_DATE + (%1)::int").arg(dias);
}

QString prepara(Engine motor)
{
    const bool sqlite = motor == Engine::SQLite;
    // The folder name carries the engine and the open-title count, so a different
    // TESOREL_BENCH_ABERTOS gets a workspace of its own, e.g.
    // /tmp/tesorel-bench/previsao-sqlite-1000000.
    const QString pasta = pastaBase() + QStringLiteral("/previsao-") +
                          (sqlite ? QStringLiteral("sqlite") : QStringLiteral("pg")) +
                          QStringLiteral("-%1").arg(abertos());
    // The marker is written only after every row is committed, so a build that stops partway is
    // done again from the start on the next run.
    if (QFile::exists(pasta + QStringLiteral("/pronto")))
        return pasta;
    QDir().mkpath(pasta);
    QStringList args{QStringLiteral("--workdir"), pasta, QStringLiteral("--recria")};
    const QString banco = QStringLiteral("bench_previsao_%1").arg(abertos());
    if (sqlite) {
        args << QStringLiteral("--dados") << pasta + QStringLiteral("/dados");
    } else {
        const ConnectionSettings s = servidorPg();
        Database admin;
        admin.open(s);
        // The database is created only when pg_database lacks it, from template0 with C collation
        // and UTF8 encoding.
        if (!admin.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname=?"), {banco})
                 .isValid())
            admin.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C' "
                                      "LC_CTYPE 'C' TEMPLATE template0")
                           .arg(banco));
        args << QStringLiteral("--pg")
             << QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                    .arg(s.host)
                    .arg(s.port)
                    .arg(s.user, banco);
    }
    args << QStringLiteral("--demo") << QStringLiteral("10");
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(TESOREL_SETUP), args);
    // The wait has no timeout; a setup that crashes or exits non-zero aborts the whole run.
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("setup failed");
    QElapsedTimer t;
    t.start();
    {
        Tdm dm(pasta);
        if (!dm.erroabertura().isEmpty())
            qFatal("%s", qPrintable(dm.erroabertura()));
        const int n = abertos();
        // With the default n=1,000,000 this gives 700,000 receivables and 300,000 payables.
        const int receber = n * 7 / 10;
        const QString texto =
            sqlite ? QStringLiteral("'TITULO ' || i") : QStringLiteral("'TITULO ' || i::text");
        // Due from 30 days ago to 365 ahead; accounts 1 to 3 or none (the default's).
        const QString venc = dataem(motor, QStringLiteral("i % 396 - 30"));
        // Both deletes and all three inserts share this transaction; nothing is committed until
        // confirma.
        Transacao tr(dm.dbdados);
        dm.dbdados.exec(QStringLiteral("DELETE FROM cr"));
        dm.dbdados.exec(QStringLiteral("DELETE FROM cp"));
        dm.dbdados.exec(serie(
            motor,
            QStringLiteral("INSERT INTO cr (nro,codigo,nome,data,descricao,documento,vencimento,"
                           "valor,baixado,anulado,conta,marca)"),
            QStringLiteral("SELECT i, i % 1000 + 1, %1, %2, %1, %1, %3, (i % 9973) / 10.0, "
                           "false, false, CASE WHEN i % 4 = 0 THEN NULL ELSE i % 4 END, false")
                .arg(texto, dataem(motor, QStringLiteral("-60")), venc),
            receber));
        dm.dbdados.exec(serie(
            motor,
            QStringLiteral("INSERT INTO cp (nro,codigo,nome,data,descricao,documento,vencimento,"
                           "valor,baixado)"),
            QStringLiteral("SELECT i, i % 1000 + 1, %1, %2, %1, %1, %3, (i % 7919) / 10.0, "
                           "false")
                .arg(texto, dataem(motor, QStringLiteral("-60")), venc),
            n - receber));
        // The n cash rows are dated up to 1,094 days back, on cash accounts 1 to 3. Each row where
        // i is a multiple of five carries only a saida; every other row carries only an entrada.
        dm.dbdados.exec(
            serie(motor,
                  QStringLiteral("INSERT INTO caixa (nro,data,descricao,entrada,saida,caixa,cc,id,"
                                 "forma,terminal)"),
                  QStringLiteral("SELECT 1000000 + i, %1, %2, CASE WHEN i % 5 = 0 THEN 0 ELSE "
                                 "(i % 997) / 10.0 END, CASE WHEN i % 5 = 0 THEN (i % 389) / 10.0 "
                                 "ELSE 0 END, i % 3 + 1, 1, 61, 'DINHEIRO', 'CAIXA01'")
                      .arg(dataem(motor, QStringLiteral("-(i % 1095)")), texto),
                  n));
        tr.confirma();
        // Statistics are refreshed after the bulk load so the planner sees the new row counts.
        dm.dbdados.exec(sqlite ? QStringLiteral("ANALYZE") : QStringLiteral("VACUUM ANALYZE"));
    }
    std::fprintf(stderr, "livro de %d títulos em aberto gerado em %.0f s\n", abertos(),
                 double(t.elapsed()) / 1000.0);
    QFile pronto(pasta + QStringLiteral("/pronto"));
    pronto.open(QIODevice::WriteOnly);
    return pasta;
}

// Owns one engine's workspace for the whole process: the application's data module and a raw
// connection opened with the same settings.
struct Livro {
    explicit Livro(Engine motor)
        : pasta(prepara(motor))
    {
        // The current directory is switched before Tdm is built, so it runs inside the workspace.
        QDir::setCurrent(pasta);
        dm = std::make_unique<Tdm>(pasta);
        if (!dm->erroabertura().isEmpty())
            qFatal("%s", qPrintable(dm->erroabertura()));
        bruto.open(dm->dbdados.settings());
    }
    ~Livro()
    {
        // The raw connection is closed before the data module is destroyed.
        bruto.close();
        dm.reset();
    }
    // Passes the SQL through translateStatement, which resolves names with the schema's table
    // lookup, then counts the rows without reading any values.
    int raw(const QString &sql)
    {
        QSqlQuery q = bruto.exec(translateStatement(
            sql, bruto.engine(), [](QStringView n) { return esquema::tabela(n); }));
        int n = 0;
        while (q.next())
            ++n;
        return n;
    }
    QString pasta;
    std::unique_ptr<Tdm> dm;
    Database bruto;
};

// Slot 0 holds SQLite and slot 1 PostgreSQL; each is built lazily so the cost of preparing it is
// paid once for all benchmarks.
std::unique_ptr<Livro> g_livros[2];

Livro *livro(Engine motor)
{
    auto &l = g_livros[motor == Engine::SQLite ? 0 : 1];
    if (!l)
        l = std::make_unique<Livro>(motor);
    return l.get();
}

bool semServidor(benchmark::State &state, Engine motor)
{
    if (motor == Engine::PostgreSQL && servidorPg().host.isEmpty()) {
        state.SkipWithError("no PostgreSQL server (TESOREL_PG)");
        return true;
    }
    return false;
}

void previsao(benchmark::State &state, Engine motor, int dias)
{
    if (semServidor(state, motor))
        return;
    // Called only for its side effect: previsaocaixa takes no book, so the workspace and its Tdm
    // must already be open.
    livro(motor);
    Tprevisao p;
    // The last result is kept after the loop so its account count and "menor" can be reported.
    for (auto _ : state)
        p = previsaocaixa(dias);
    state.counters["contas"] = double(p.contas.size());
    state.counters["menor"] = p.menor;
}

void previsaoBruta(benchmark::State &state, Engine motor, int dias)
{
    if (semServidor(state, motor))
        return;
    Livro *l = livro(motor);
    const QString hj = datasql(hoje()), fim = datasql(hoje().addDays(dias));
    // The receivables' sums as the forecast writes them: one filtered column per account.
    QStringList contas, colunas;
    QSqlQuery q = l->bruto.exec(QStringLiteral("select codigo from contas order by codigo"));
    while (q.next())
        contas << q.value(0).toString();
    // The first column catches receivables with no account or an account not listed; with accounts
    // 1, 2 and 3 its filter reads "conta is null or conta not in (1,2,3)". Each listed account
    // then gets one column of its own.
    colunas << QStringLiteral("sum(valor) filter (where conta is null or conta not in (%1))")
                   .arg(contas.join(QLatin1Char(',')));
    for (const QString &c : contas)
        colunas << QStringLiteral("sum(valor) filter (where conta=%1)").arg(c);
    for (auto _ : state) {
        // Three queries run per iteration: the cash balance per caixa up to today, the open
        // receivables grouped by due date up to fim, and the open payables grouped the same way.
        l->raw(QStringLiteral("select caixa,sum(coalesce(entrada,0)-coalesce(saida,0)) saldo "
                              "from caixa where data<=") +
               hj + QStringLiteral(" group by caixa"));
        l->raw(QStringLiteral("select vencimento,") + colunas.join(QLatin1Char(',')) +
               QStringLiteral(" from cr where baixado=false and anulado=false and vencimento<=") +
               fim + QStringLiteral(" group by vencimento"));
        l->raw(QStringLiteral("select vencimento,sum(valor) valor from cp where baixado=false "
                              "and vencimento<=") +
               fim + QStringLiteral(" group by vencimento"));
    }
}

// The titles behind one day ahead (about 2,500 of them).
void titulos(benchmark::State &state, Engine motor)
{
    if (semServidor(state, motor))
        return;
    livro(motor);
    int n = 0;
    // The day looked at is ten days after hoje().
    for (auto _ : state)
        n = int(titulosdodia(hoje().addDays(10)).size());
    state.counters["titulos"] = n;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Each engine registers five benchmarks, named previsao/<engine>/<name>. Each runs for at
    // least one second and reports in milliseconds.
    for (const auto &[motor, nome] :
         {std::pair{Engine::SQLite, "sqlite"}, std::pair{Engine::PostgreSQL, "postgresql"}}) {
        const std::string m = nome;
        // The lambda captures motor and m by reference, which is fine because every registration
        // happens within the same loop iteration.
        auto registra = [&](const std::string &n, auto f, auto... a) {
            benchmark::RegisterBenchmark(("previsao/" + m + "/" + n).c_str(), f, motor, a...)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(1.0);
        };
        registra("30_dias", previsao, 30);
        registra("30_dias_bruto", previsaoBruta, 30);
        registra("365_dias", previsao, 365);
        registra("365_dias_bruto", previsaoBruta, 365);
        registra("titulos_dia", titulos);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Both books are freed here, while the QCoreApplication still exists, rather than left to
    // static destruction after main returns.
    g_livros[0].reset();
    g_livros[1].reset();
    return 0;
}
