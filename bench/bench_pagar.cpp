// The payables browser on a large book: 500,000 payable titles over two years, those due before
// "today" paid but one in fifty, the later ones open. Measured: the browser's first screen (the
// window opened and drawn), its totals, the settled titles of a month, and each beside the raw
// engine's time for the same SQL (a connection of its own, no dataset in between). The book is
// made once (the setup tool's schema, then rows written by the database itself) and kept:
//   TESOREL_BENCH_PASTA   where the workspaces live (default /tmp/tesorel-bench-pagar)
//   TESOREL_PG            a PostgreSQL server (host=... port=... user=... dbname=postgres) for the
//                         PostgreSQL run; without it only SQLite runs.
#include "app/usessao.h"
#include "bench/livro.h"
#include "common/relogio.h"
#include "data/udm.h"
#include "data/udmr.h"
#include "payables/ucp.h"
#include "payables/ucpb.h"
#include "payables/ulistacp.h"
#include "platform/store/database.h"
#include "platform/store/tabela.h"
#include "platform/ui/grade.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

using namespace tesorel::store;
using bench::ms;
using bench::servidorPg;

namespace {

constexpr int titulos = 500000;
const QDate hojeBench(2024, 6, 15); // inside the two years of titles

QString pastaBase()
{
    const QString p = qEnvironmentVariable("TESOREL_BENCH_PASTA");
    return p.isEmpty() ? QStringLiteral("/tmp/tesorel-bench-pagar") : p;
}

// Title i is due on day i*730/N from 2023-01-01; those due before today are paid on their due
// date (but one in fifty), the rest open.
QStringList comandos(Engine motor)
{
    const QString n = QString::number(titulos);
    const bool pg = motor == Engine::PostgreSQL;
    auto sobre = [pg](const QString &ate, const QString &insert, const QString &select) -> QString {
        if (pg)
            return insert + QStringLiteral(" SELECT ") + select +
                   QStringLiteral(" FROM generate_series(1,%1) x(i)").arg(ate);
        return QStringLiteral("WITH RECURSIVE x(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM x "
                              "WHERE i<%1) ")
                   .arg(ate) +
               insert + QStringLiteral(" SELECT ") + select + QStringLiteral(" FROM x");
    };
    auto dia = [pg](const QString &expr) {
        return pg ? QStringLiteral("(date '2023-01-01' + (%1)::int)").arg(expr)
                  : QStringLiteral("date('2023-01-01','+'||(%1)||' days')").arg(expr);
    };
    const QString texto = pg ? QStringLiteral("::text") : QString();
    const QString dias = QStringLiteral("i*730/") + n;
    const QString hoje = QString::number(QDate(2023, 1, 1).daysTo(hojeBench));
    const QString pago = QStringLiteral("(%1<%2 AND i%50<>0)").arg(dias, hoje);
    return {
        QStringLiteral("DELETE FROM cc"),
        sobre(QStringLiteral("20"),
              QStringLiteral("INSERT INTO cc (codigo,descricao,entrada,saida,custo)"),
              QStringLiteral("i,'CENTRO '||i%1,0,0,(i%2=0)").arg(texto)),
        // Named pieces, not arg(): the SQL's own "%" would be taken for places.
        sobre(n,
              QStringLiteral("INSERT INTO cp (nro,codigo,nome,data,descricao,documento,"
                             "vencimento,valor,juro,multa,baixado,dtbaixa,vlpgto,tipo,movimento,"
                             "movimentocaixa,cc,filial)"),
              QStringLiteral("i,1+i%2000,'FORNECEDOR '||(i%2000){T},{D},'COMPRA '||(i%997){T},"
                             "'NF'||i{T},{V},1+(i%5000)/10.0,i%3,i%2,{P},"
                             "CASE WHEN {P} THEN {V} END,CASE WHEN {P} THEN 1+(i%5000)/10.0 END,"
                             "i%4,i,i,1+i%20,1")
                  .replace(QStringLiteral("{T}"), texto)
                  .replace(QStringLiteral("{D}"), dia(dias + QStringLiteral("-30")))
                  .replace(QStringLiteral("{V}"), dia(dias))
                  .replace(QStringLiteral("{P}"), pago)),
        QStringLiteral("UPDATE sistema SET movimento=%1").arg(titulos),
    };
}

// The workspace of one engine, made on the first run.
QString prepara(Engine motor)
{
    const bool pg = motor == Engine::PostgreSQL;
    return bench::preparalivro(
        motor, pastaBase() + (pg ? QStringLiteral("/pg") : QStringLiteral("/sqlite")),
        QStringLiteral("bench_pagar"), comandos);
}

// Runs a select on the raw connection and reads every value of every row.
void leBruto(Database &db, const QString &sql)
{
    QSqlQuery q = db.exec(sql);
    while (q.next())
        for (int c = 0; c < q.record().count(); ++c)
            benchmark::DoNotOptimize(q.value(c));
}

// The best of five runs of a raw select, in ms.
double bruto(Database &db, const QString &sql)
{
    leBruto(db, sql); // warm
    double melhor = 1e9;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        leBruto(db, sql);
        melhor = qMin(melhor, ms(t));
    }
    return melhor;
}

void pagarGrande(benchmark::State &state, Engine motor)
{
    if (motor == Engine::PostgreSQL && servidorPg().host.isEmpty()) {
        state.SkipWithError("no PostgreSQL server (TESOREL_PG)");
        return;
    }
    const QString pasta = prepara(motor);
    QDir::setCurrent(pasta);
    fixarelogio(QDateTime(hojeBench, QTime(10, 0)));
    sessao().quem = 1;
    double abre = 0, total = 0, mes = 0, abreBruto = 0, totalBruto = 0, mesBruto = 0;
    qint64 chaves = 0, linhas = 0;
    const bool pg = motor == Engine::PostgreSQL;
    for (auto _ : state) {
        Tdm dm(pasta);
        Tdmr dmr;
        if (!dm.erroabertura().isEmpty()) {
            state.SkipWithError(qPrintable(dm.erroabertura()));
            return;
        }
        {
            // Warm the engine's cache as a day's work would.
            Tfrmcp aquece;
            aquece.show();
            QCoreApplication::processEvents();
            aquece.close();
        }
        QElapsedTimer t;
        t.start();
        Tfrmcp f;
        f.resize(1100, 680);
        f.show();
        QCoreApplication::processEvents();
        f.lista->grade->viewport()->repaint();
        abre = ms(t);
        Tabela *cp = dm.tblcp;
        chaves = cp->leituras().chaves;
        linhas = cp->leituras().linhas;

        // The totals as every action recomputes them.
        t.restart();
        const Tsomascp s = somascp(f.condicao());
        total = ms(t);
        benchmark::DoNotOptimize(s);

        // The settled titles of the month, with their totals.
        t.restart();
        Tfiltrocpb filtro;
        filtro.inicio = QDate(2024, 5, 1);
        filtro.fim = QDate(2024, 5, 31);
        const QString condicaomes = condicaocpb(filtro);
        cp->close();
        cp->setFilter(condicaomes);
        cp->setFiltered(true);
        cp->setIndexName(QStringLiteral("dtbaixa"));
        cp->open();
        cp->first();
        const Tsomascpb sb = somascpb(condicaomes);
        mes = ms(t);
        benchmark::DoNotOptimize(sb);
        f.close();

        // The same questions, asked of the engine itself.
        Database db;
        db.open(dm.dbdados.settings());
        const QString aberto = pg ? QStringLiteral("baixado IS DISTINCT FROM true")
                                  : QStringLiteral("baixado IS NOT 1");
        const QString verdade = pg ? QStringLiteral("true") : QStringLiteral("1");
        abreBruto = bruto(db, QStringLiteral("SELECT * FROM cp WHERE ") + aberto +
                                  QStringLiteral(" ORDER BY vencimento, nro LIMIT 40"));
        totalBruto = bruto(db, QStringLiteral("SELECT sum(valor),sum(juro),sum(multa) FROM cp "
                                              "WHERE ") +
                                   aberto);
        const QString mesSql = QStringLiteral(" FROM cp WHERE baixado=") + verdade +
                               QStringLiteral(" AND dtbaixa>='2024-05-01' AND "
                                              "dtbaixa<='2024-05-31'");
        mesBruto = bruto(db, QStringLiteral("SELECT *") + mesSql +
                                 QStringLiteral(" ORDER BY dtbaixa, nro LIMIT 40")) +
                   bruto(db, QStringLiteral("SELECT sum(valor),sum(vlpgto)") + mesSql);
    }
    state.counters["titulos"] = titulos;
    state.counters["abre_ms"] = abre;
    state.counters["abre_bruto_ms"] = abreBruto;
    state.counters["chaves_lidas"] = double(chaves);
    state.counters["linhas_lidas"] = double(linhas);
    state.counters["total_ms"] = total;
    state.counters["total_bruto_ms"] = totalBruto;
    state.counters["mes_ms"] = mes;
    state.counters["mes_bruto_ms"] = mesBruto;
    soltarelogio();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("pagar/sqlite", pagarGrande, Engine::SQLite)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("pagar/postgresql", pagarGrande, Engine::PostgreSQL)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
