// The cash book on a book of 2,000,000 rows over three years: the browser's first screen for a
// month, the totals panel, the daily summary of a month and of a year, the sums by form, by
// account and by cost centre of a year. Each figure of ours is beside the raw engine's time for
// the same SQL on a connection of its own. The book is made once and kept for later runs:
//   TESOREL_BENCH_PASTA   where the workspaces live (default /tmp/tesorel-bench)
//   TESOREL_BENCH_CAIXA   cash rows (default 2000000)
//   TESOREL_PG            a PostgreSQL server (host=... port=... user=... dbname=postgres) for the
//                         PostgreSQL run, in the database bench_caixa; without it only SQLite runs.
#include "app/usessao.h"
#include "bench/livro.h"
#include "cashbook/ucaixa.h"
#include "cashbook/ufiltrocaixa.h"
#include "cashbook/uresumos.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/schema/esquema.h"
#include "data/udm.h"
#include "data/udmr.h"
#include "platform/store/condition.h"
#include "platform/store/database.h"
#include "platform/ui/campo.h"
#include "platform/ui/grade.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace tesorel::store;
using bench::servidorPg;

namespace {

// qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so that case
// and any value below 1 fall back to 2,000,000 rows.
int linhas()
{
    const int n = qEnvironmentVariableIntValue("TESOREL_BENCH_CAIXA");
    return n > 0 ? n : 2000000;
}

QString pastaBase()
{
    const QString p = qEnvironmentVariable("TESOREL_BENCH_PASTA");
    return p.isEmpty() ? QStringLiteral("/tmp/tesorel-bench") : p;
}

// The rows: sales, receipts and expenses of four terminals on three accounts and four cost
// centres, about 1,800 a day, numbered in date order, the last day today.
QString insercao(Engine motor, int n)
{
    const QString colunas = QStringLiteral(
        "INSERT INTO caixa (nro,data,hora,descricao,documento,entrada,saida,forma,status,origem,"
        "movimento,movimentocaixa,id,terminal,caixa,serial,operador,cc) ");
    // Days before today for row i, in integer division. With n = 2,000,000, i = 1 gives 1095, i =
    // 1,000,000 gives 1095 - 547 = 548 and i = n gives 0, so dates rise with nro and the last row
    // is today.
    const QString dias = QStringLiteral("(1095 - (i * 1095 / %1))").arg(n);
    // SQLite counts from the local date, PostgreSQL from CURRENT_DATE minus a whole number of
    // days.
    const QString data =
        motor == Engine::SQLite
            ? QStringLiteral("date('now','localtime','-' || %1 || ' days')").arg(dias)
            : QStringLiteral("CURRENT_DATE - %1::int").arg(dias);
    const QString texto = motor == Engine::SQLite ? QStringLiteral("'VENDA NR. ' || i")
                                                  : QStringLiteral("'VENDA NR. ' || i::text");
    const QString documento = motor == Engine::SQLite ? QStringLiteral("printf('%06d', i)")
                                                      : QStringLiteral("lpad(i::text, 6, '0')");
    // The modulo is written %% and turned into % only after arg() has filled %1 to %3, so no
    // modulo can be taken for a place. For i = 10: 10 % 5 = 0 makes it an expense, with saida 1.0,
    // origem DESPESAS and id 10. Its form is 10 % 4 = 2, CARTAO DEBITO; its account 10 % 3 + 1 =
    // 2; its cost centre 10 % 4 + 1 = 3; its terminal CAIXA02.
    const QString corpo =
        QStringLiteral(
            "SELECT 1000000 + i, %1, '10:00:00', %2, %3, "
            "CASE WHEN i %% 5 = 0 THEN 0 ELSE (i %% 997) / 10.0 END, "
            "CASE WHEN i %% 5 = 0 THEN (i %% 389) / 10.0 ELSE 0 END, "
            "CASE i %% 4 WHEN 0 THEN 'DINHEIRO' WHEN 1 THEN 'PIX' WHEN 2 THEN 'CARTAO DEBITO' "
            "ELSE 'CARTAO CREDITO' END, 'INCLUSÃO', "
            "CASE WHEN i %% 5 = 0 THEN 'DESPESAS' ELSE 'PDV' END, 1000000 + i, 1000000 + i, "
            "CASE WHEN i %% 5 = 0 THEN 10 ELSE 61 END, 'CAIXA0' || (i %% 4), i %% 3 + 1, "
            "'192.168.0.2', i %% 2 + 1, i %% 4 + 1")
            .arg(data, texto, documento)
            .replace(QStringLiteral("%%"), QStringLiteral("%"));
    // On SQLite a recursive CTE counts i from 1 to n for the INSERT to read.
    if (motor == Engine::SQLite)
        return colunas +
               QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                              "FROM s WHERE i < %1) ")
                   .arg(n) +
               corpo + QStringLiteral(" FROM s");
    // The series is bigint because i * 1095 passes the 32-bit limit once i exceeds about
    // 1,961,000, which is below the default row count.
    return colunas + corpo +
           QStringLiteral(" FROM generate_series(1::bigint, %1::bigint) AS s(i)").arg(n);
}

// The workspace of one engine: a small demo by the setup tool, then the cash rows.
QString prepara(Engine motor)
{
    const bool sqlite = motor == Engine::SQLite;
    const QString pasta = pastaBase() + QStringLiteral("/caixa-") +
                          (sqlite ? QStringLiteral("sqlite") : QStringLiteral("pg")) +
                          QStringLiteral("-%1").arg(linhas());
    // The marker is written only after the rows are inserted and analysed, so a build that stopped
    // midway runs the setup again on the next start.
    if (QFile::exists(pasta + QStringLiteral("/pronto")))
        return pasta;
    QDir().mkpath(pasta);
    QStringList args{QStringLiteral("--workdir"), pasta, QStringLiteral("--recria")};
    if (sqlite) {
        args << QStringLiteral("--dados") << pasta + QStringLiteral("/dados");
    } else {
        const ConnectionSettings s = servidorPg();
        Database admin;
        admin.open(s);
        // The database is created once, from template0, because PostgreSQL allows a collation
        // other than the template's only when copying template0.
        if (!admin.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname='bench_caixa'"))
                 .isValid())
            admin.exec(QStringLiteral("CREATE DATABASE bench_caixa ENCODING 'UTF8' LC_COLLATE 'C' "
                                      "LC_CTYPE 'C' TEMPLATE template0"));
        args << QStringLiteral("--pg")
             << QStringLiteral("host=%1 port=%2 user=%3 dbname=bench_caixa")
                    .arg(s.host)
                    .arg(s.port)
                    .arg(s.user);
    }
    // The setup tool's demo of 10 is kept small; the bulk of the cash book comes from the insert
    // below.
    args << QStringLiteral("--demo") << QStringLiteral("10");
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(TESOREL_SETUP), args);
    p.waitForFinished(-1);
    // A crash or a non-zero exit of the setup ends the whole benchmark process.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("setup failed");
    // The timer covers only the bulk insert and the statistics.
    QElapsedTimer t;
    t.start();
    {
        Tdm dm(pasta);
        if (!dm.erroabertura().isEmpty())
            qFatal("%s", qPrintable(dm.erroabertura()));
        // All rows go in one transaction, committed by confirma.
        Transacao tr(dm.dbdados);
        dm.dbdados.exec(insercao(motor, linhas()));
        tr.confirma();
        // Statistics are refreshed after the load so the planner sees the full table when queries
        // are timed.
        dm.dbdados.exec(sqlite ? QStringLiteral("ANALYZE")
                               : QStringLiteral("VACUUM ANALYZE caixa"));
    }
    std::fprintf(stderr, "livro de caixa de %d linhas gerado em %.0f s\n", linhas(),
                 double(t.elapsed()) / 1000.0);
    QFile pronto(pasta + QStringLiteral("/pronto"));
    // An empty file: only its existence is checked.
    pronto.open(QIODevice::WriteOnly);
    return pasta;
}

// The data modules over the workspace, and a connection of the benchmark's own for the raw runs.
struct Livro {
    explicit Livro(Engine motor)
        : pasta(prepara(motor))
    {
        QDir::setCurrent(pasta);
        // The data modules are built after the working directory is set to the workspace.
        dm = std::make_unique<Tdm>(pasta);
        dmr = std::make_unique<Tdmr>();
        // A second connection with the same settings as the program's, so raw runs share no
        // dataset with it.
        bruto.open(dm->dbdados.settings());
        // A fresh session with employee 1 both signed in and acting, for windows that read the
        // operator.
        sessao() = Tsessao();
        sessao().quementrou = sessao().quem = 1;
    }
    ~Livro()
    {
        bruto.close();
        dmr.reset();
        dm.reset();
    }
    // The statement as the program hands it to the engine, run and read through.
    int raw(const QString &sql)
    {
        // translateStatement with the schema's table lookup gives the text the program would send.
        // Rows are only stepped through with next(), and their count is returned.
        QSqlQuery q = bruto.exec(translateStatement(
            sql, bruto.engine(), [](QStringView n) { return esquema::tabela(n); }));
        int n = 0;
        while (q.next())
            ++n;
        return n;
    }
    QString pasta;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<Tdmr> dmr;
    Database bruto;
};

bool semServidor(benchmark::State &state, Engine motor)
{
    // True means the caller must return: the run is marked skipped.
    if (motor == Engine::PostgreSQL && servidorPg().host.isEmpty()) {
        state.SkipWithError("no PostgreSQL server (TESOREL_PG)");
        return true;
    }
    return false;
}

Tfiltrocaixa mes()
{
    Tfiltrocaixa f;
    // The calendar month of hoje(): in a leap-year February, the 1st plus one month is the 1st of
    // March, and minus one day the 29th. Days after today hold no rows.
    f.inicio = QDate(hoje().year(), hoje().month(), 1);
    f.fim = f.inicio.addMonths(1).addDays(-1);
    return f;
}

Tfiltrocaixa ano()
{
    Tfiltrocaixa f;
    // The year up to today, starting one day after the same date a year back: if today is the 10th
    // of March, it runs from the 11th of March a year earlier.
    f.fim = hoje();
    f.inicio = f.fim.addYears(-1).addDays(1);
    return f;
}

// The browser as the user opens it, then its month asked for: each step to the painted grid.
void navegador(benchmark::State &state, Engine motor)
{
    if (semServidor(state, motor))
        return;
    Livro l(motor);
    const Tfiltrocaixa f = mes();
    double abre = 0, periodo = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // A new window on each iteration, so the time includes building it.
        Tfrmcaixa n;
        n.show();
        QCoreApplication::processEvents();
        // repaint() paints at once, so the time includes drawing the visible rows and not only
        // queuing an update.
        n.lista->grade->viewport()->repaint();
        abre = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        n.edtdti->setText(datatexto(f.inicio));
        n.edtdtf->setText(datatexto(f.fim));
        // Clicking apply with the month's dates typed in, the way a user asks for a period.
        n.btaplicar->click();
        n.lista->grade->viewport()->repaint();
        periodo = double(t.nsecsElapsed()) / 1e6;
        n.close();
    }
    state.counters["abre_ms"] = abre;
    state.counters["mes_ms"] = periodo;
}

void navegadorBruto(benchmark::State &state, Engine motor)
{
    if (semServidor(state, motor))
        return;
    Livro l(motor);
    const Tfiltrocaixa f = mes();
    for (auto _ : state) {
        // Dates are inlined as ISO text. Up to 301 keys are read in grid order, and full rows are
        // then fetched for the first 40.
        QSqlQuery q =
            l.bruto.exec(QStringLiteral("SELECT nro FROM caixa WHERE data>='%1' AND "
                                        "data<='%2' ORDER BY data, nro LIMIT 301")
                             .arg(f.inicio.toString(Qt::ISODate), f.fim.toString(Qt::ISODate)));
        QStringList chaves;
        while (q.next())
            if (chaves.size() < 40)
                chaves << q.value(0).toString();
        l.raw(QStringLiteral("select * from caixa where nro in (") + chaves.join(QLatin1Char(',')) +
              QLatin1Char(')'));
    }
}

// The totals panel of the month: its five sums.
void totais(benchmark::State &state, Engine motor)
{
    if (semServidor(state, motor))
        return;
    Livro l(motor);
    const Tfiltrocaixa f = mes();
    for (auto _ : state)
        benchmark::DoNotOptimize(calculatotais(f.condicao(), f.inicio));
}

void totaisBruto(benchmark::State &state, Engine motor)
{
    if (semServidor(state, motor))
        return;
    Livro l(motor);
    const Tfiltrocaixa f = mes();
    for (auto _ : state) {
        l.raw(QStringLiteral("select sum(entrada) entrada,sum(saida) saida from caixa where ") +
              f.condicao());
        // The same sums for everything before the month's first day.
        l.raw(QStringLiteral("select sum(entrada) entrada,sum(saida) saida from caixa where "
                             "data<") +
              datasql(f.inicio));
        // The sums of cr and cp over rows whose baixado is not true.
        l.raw(QStringLiteral("select sum(valor) total from cr where baixado<>true"));
        l.raw(QStringLiteral("select sum(valor) total from cp where baixado<>true"));
    }
}

void diario(benchmark::State &state, Engine motor, bool doAno)
{
    if (semServidor(state, motor))
        return;
    Livro l(motor);
    const Tfiltrocaixa f = doAno ? ano() : mes();
    int dias = 0;
    for (auto _ : state)
        dias = int(resumodiario(f.inicio, f.fim).size());
    state.counters["dias"] = dias;
}

void diarioBruto(benchmark::State &state, Engine motor, bool doAno)
{
    if (semServidor(state, motor))
        return;
    Livro l(motor);
    const Tfiltrocaixa f = doAno ? ano() : mes();
    for (auto _ : state)
        l.raw(QStringLiteral("select data,sum(entrada) entrada,sum(saida) saida from caixa where "
                             "data>=") +
              datasql(f.inicio) + QStringLiteral(" and data<=") + datasql(f.fim) +
              QStringLiteral(" group by data order by data"));
}

// The sums of a year by form and kind (F7), by account (F9) and by cost centre (F11).
void porGrupo(benchmark::State &state, Engine motor, int qual)
{
    if (semServidor(state, motor))
        return;
    Livro l(motor);
    const QString c = ano().condicao();
    for (auto _ : state) {
        // qual picks the summary: 0 for forms, 1 for accounts, anything else for cost centres.
        if (qual == 0)
            benchmark::DoNotOptimize(resumoformas(c, QString()));
        else if (qual == 1)
            resumocontas(c);
        else
            resumocentros(c);
    }
}

void porGrupoBruto(benchmark::State &state, Engine motor, int qual)
{
    if (semServidor(state, motor))
        return;
    Livro l(motor);
    const QString c = ano().condicao();
    // One grouped sum of entrada and saida over the year's condition, by the given column.
    auto grupo = [&](const char *coluna) {
        l.raw(QStringLiteral("select %1,sum(entrada) entrada,sum(saida) saida from caixa where ")
                  .arg(QLatin1String(coluna)) +
              c + QStringLiteral(" group by %1").arg(QLatin1String(coluna)));
    };
    for (auto _ : state) {
        // The forms summary is set against two grouped queries, one by forma and one by id.
        if (qual == 0) {
            grupo("forma");
            grupo("id");
        } else {
            grupo(qual == 1 ? "caixa" : "cc");
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the windows be built and painted with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // PostgreSQL benchmarks are registered even when there is no server; each one then skips
    // through semServidor.
    for (const auto &[motor, nome] :
         {std::pair{Engine::SQLite, "sqlite"}, std::pair{Engine::PostgreSQL, "postgresql"}}) {
        const std::string m = nome;
        // Each of these runs for at least one second of measurement, with the library choosing the
        // iteration count.
        auto registra = [&](const std::string &n, auto f, auto... a) {
            benchmark::RegisterBenchmark(("caixa/" + m + "/" + n).c_str(), f, motor, a...)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(1.0);
        };
        // The browser runs exactly three times, since each iteration builds and paints a whole
        // window.
        benchmark::RegisterBenchmark(("caixa/" + m + "/navegador").c_str(), navegador, motor)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
        registra("navegador_bruto", navegadorBruto);
        registra("totais", totais);
        registra("totais_bruto", totaisBruto);
        registra("diario_mes", diario, false);
        registra("diario_mes_bruto", diarioBruto, false);
        registra("diario_ano", diario, true);
        registra("diario_ano_bruto", diarioBruto, true);
        registra("formas_ano", porGrupo, 0);
        registra("formas_ano_bruto", porGrupoBruto, 0);
        registra("contas_ano", porGrupo, 1);
        registra("contas_ano_bruto", porGrupoBruto, 1);
        registra("cc_ano", porGrupo, 2);
        registra("cc_ano_bruto", porGrupoBruto, 2);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
