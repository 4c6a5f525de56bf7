// The aging of receivables and of payables on a book of a million open titles each (parties: a
// fifth of them), due over two years around the as-of date, so that every band holds titles.
// Measured: calculaaging as the window runs it, beside the raw engine's time for the same SQL (a
// connection of its own, no dataset in between). The book is made once and kept:
//   TESOREL_BENCH_PASTA    where the workspaces live (default /tmp/tesorel-bench-aging)
//   TESOREL_BENCH_TITULOS  open titles in each table (default 1000000)
//   TESOREL_PG             a PostgreSQL server (host=... port=... user=... dbname=postgres) for the
//                          PostgreSQL run; without it only SQLite runs.
#include "app/usessao.h"
#include "bench/livro.h"
#include "common/relogio.h"
#include "data/udm.h"
#include "platform/store/database.h"
#include "receivables/uaging.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

using namespace tesorel::store;
using bench::ms;
using bench::servidorPg;

namespace {

const QDate hojeBench(2024, 1, 1); // the middle of the two years of due dates

int titulos()
{
    const int n = qEnvironmentVariableIntValue("TESOREL_BENCH_TITULOS");
    return n > 0 ? n : 1000000;
}

QString pastaBase()
{
    const QString p = qEnvironmentVariable("TESOREL_BENCH_PASTA");
    return p.isEmpty() ? QStringLiteral("/tmp/tesorel-bench-aging") : p;
}

// Title i of each table: party 1+i%(N/5), issued on 2022-12-01, due on day i*730/N from
// 2023-01-01; one in ten already settled (outside the count of open titles).
QStringList comandos(Engine motor)
{
    const int total = titulos() + titulos() / 9;
    const QString n = QString::number(total);
    const bool pg = motor == Engine::PostgreSQL;
    auto sobre = [pg, n](const QString &insert, const QString &select) -> QString {
        if (pg)
            return insert + QStringLiteral(" SELECT ") + select +
                   QStringLiteral(" FROM generate_series(1,%1) x(i)").arg(n);
        return QStringLiteral("WITH RECURSIVE x(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM x "
                              "WHERE i<%1) ")
                   .arg(n) +
               insert + QStringLiteral(" SELECT ") + select + QStringLiteral(" FROM x");
    };
    auto dia = [pg](const QString &expr) {
        return pg ? QStringLiteral("(date '2023-01-01' + (%1)::int)").arg(expr)
                  : QStringLiteral("date('2023-01-01','+'||(%1)||' days')").arg(expr);
    };
    const QString texto = pg ? QStringLiteral("::text") : QString();
    const QString dias = QStringLiteral("i*730/") + n;
    const QString partes = QString::number(qMax(10, titulos() / 5));
    // Named pieces, not arg(): the SQL's own "%" would be taken for places.
    auto valores = [&](bool cr) -> QString {
        return QStringLiteral("i,1+i%{N},'PARTE '||(i%{N}){T},{D},{V},1+(i%5000)/10.0,"
                              "(i%10=0),CASE WHEN i%10=0 THEN {V} END") +
               (cr ? QStringLiteral(",false") : QString());
    };
    auto troca = [&](QString s) -> QString {
        return s.replace(QStringLiteral("{N}"), partes)
            .replace(QStringLiteral("{T}"), texto)
            .replace(QStringLiteral("{D}"), QStringLiteral("'2022-12-01'"))
            .replace(QStringLiteral("{V}"), dia(dias));
    };
    return {
        sobre(QStringLiteral("INSERT INTO cr (nro,codigo,nome,data,vencimento,valor,baixado,"
                             "dtbaixa,anulado)"),
              troca(valores(true))),
        sobre(QStringLiteral("INSERT INTO cp (nro,codigo,nome,data,vencimento,valor,baixado,"
                             "dtbaixa)"),
              troca(valores(false))),
    };
}

QString prepara(Engine motor)
{
    const bool pg = motor == Engine::PostgreSQL;
    return bench::preparalivro(motor,
                               pastaBase() +
                                   (pg ? QStringLiteral("/pg") : QStringLiteral("/sqlite")) +
                                   QStringLiteral("_%1").arg(titulos()),
                               QStringLiteral("bench_aging_%1").arg(titulos()), comandos);
}

// The best of three runs of a raw select reading every value, in ms.
double bruto(Database &db, const QString &sql)
{
    double melhor = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        QSqlQuery q = db.exec(sql);
        const int colunas = q.record().count();
        while (q.next())
            for (int c = 0; c < colunas; ++c)
                benchmark::DoNotOptimize(q.value(c));
        melhor = qMin(melhor, ms(t));
    }
    return melhor;
}

void aging(benchmark::State &state, Engine motor, Tcarteira carteira)
{
    if (motor == Engine::PostgreSQL && servidorPg().host.isEmpty()) {
        state.SkipWithError("no PostgreSQL server (TESOREL_PG)");
        return;
    }
    const QString pasta = prepara(motor);
    QDir::setCurrent(pasta);
    fixarelogio(QDateTime(hojeBench, QTime(10, 0)));
    Tdm dm(pasta);
    if (!dm.erroabertura().isEmpty()) {
        state.SkipWithError(qPrintable(dm.erroabertura()));
        return;
    }
    const QString sql = sqlaging(carteira, hojeBench, faixaspadrao());
    const double semdataset = bruto(dm.dbdados, sql);
    calculaaging(carteira, hojeBench, faixaspadrao()); // warm
    double melhor = 1e9;
    qint64 partes = 0;
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const Taging a = calculaaging(carteira, hojeBench, faixaspadrao());
        melhor = qMin(melhor, ms(t));
        partes = a.linhas.size();
        total = a.total;
    }
    state.counters["aging_ms"] = melhor;
    state.counters["bruto_ms"] = semdataset;
    state.counters["partes"] = double(partes);
    state.counters["total"] = total;
    soltarelogio();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (Engine m : {Engine::SQLite, Engine::PostgreSQL})
        for (Tcarteira c : {Tcarteira::receber, Tcarteira::pagar}) {
            const std::string nome = std::string("aging/") +
                                     (m == Engine::SQLite ? "sqlite/" : "pg/") +
                                     (c == Tcarteira::receber ? "cr" : "cp");
            benchmark::RegisterBenchmark(nome.c_str(), aging, m, c)
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
