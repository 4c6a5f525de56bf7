// The expense book on a large store: 500,000 expenses over two years, each with its cash row, among
// 2,000,000 cash rows. Measured: the browser's first screen with its total, the daily and the
// cost-centre summaries of a year, and writing and deleting one expense. The store is made once
// (the setup tool's schema, then rows written by the database itself) and kept for later runs:
//   TESOREL_BENCH_PASTA   where the workspaces live (default /tmp/tesorel-bench-despesas)
//   TESOREL_PG            a PostgreSQL server (host=... port=... user=... dbname=postgres) for the
//                         PostgreSQL run; without it only SQLite runs.
#include "app/usessao.h"
#include "bench/livro.h"
#include "common/relogio.h"
#include "data/udm.h"
#include "data/udmr.h"
#include "expenses/udespesas.h"
#include "expenses/ugravadesp.h"
#include "platform/store/consulta.h"
#include "platform/store/database.h"
#include "platform/store/tabela.h"
#include "platform/ui/campo.h"
#include "platform/ui/grade.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <benchmark/benchmark.h>

using namespace tesorel::store;
using bench::ms;
using bench::servidorPg;

namespace {

constexpr int despesas = 500000;
constexpr int caixas = 2000000;
const QDate hojeBench(2024, 6, 15); // inside the two years of expenses

QString pastaBase()
{
    const QString p = qEnvironmentVariable("TESOREL_BENCH_PASTA");
    return p.isEmpty() ? QStringLiteral("/tmp/tesorel-bench-despesas") : p;
}

// The rows, written by the database: expense i on day i*730/N from 2023-01-01, its cash row with
// the same numbers, then point-of-sale rows up to the total.
QStringList comandos(Engine motor)
{
    const QString n = QString::number(despesas), m = QString::number(caixas - despesas);
    const bool pg = motor == Engine::PostgreSQL;
    // "insert ... select ... from x" over the numbers 1 to `ate` as x.i.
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
    const QString insertCaixa =
        QStringLiteral("INSERT INTO caixa (nro,data,hora,descricao,entrada,saida,forma,status,"
                       "origem,movimento,movimentocaixa,id,caixa,cc,operador)");
    return {
        QStringLiteral("DELETE FROM cc"),
        sobre(QStringLiteral("20"),
              QStringLiteral("INSERT INTO cc (codigo,descricao,entrada,saida,custo)"),
              QStringLiteral("i,'CENTRO '||i%1,0,0,(i%2=0)").arg(texto)),
        sobre(n,
              QStringLiteral("INSERT INTO despesas (nro,data,descricao,documento,valor,forma,"
                             "classe,movimento,movimentocaixa,conta,cc,filial)"),
              QStringLiteral("i,%1,'DESPESA '||(i%997)%2,'NF'||i%2,1+(i%5000)/10.0,'DINHEIRO',"
                             "CASE i%10 WHEN 0 THEN 1 WHEN 1 THEN 0 ELSE 2 END,2*i-1,2*i,1+i%3,"
                             "1+i%20,1")
                  .arg(dia(QStringLiteral("i*730/") + n), texto)),
        sobre(n, insertCaixa,
              QStringLiteral("i,%1,'10:00:00','DESPESA '||(i%997)%2,0,1+(i%5000)/10.0,"
                             "'DINHEIRO','INCLUSÃO','DESPESAS',2*i-1,2*i,10,1+i%3,1+i%20,1")
                  .arg(dia(QStringLiteral("i*730/") + n), texto)),
        sobre(m, insertCaixa,
              QStringLiteral("%1+i,%2,'11:00:00','VENDA',5+i%300,0,'DINHEIRO','INCLUSÃO','PDV',0,"
                             "0,60,1,1,1")
                  .arg(n, dia(QStringLiteral("i*730/") + m))),
        // The counter past every number written, cash rows of the point of sale included.
        QStringLiteral("UPDATE sistema SET movimento=%1").arg(2 * caixas),
    };
}

// The workspace of one engine, made on the first run.
QString prepara(Engine motor)
{
    const bool pg = motor == Engine::PostgreSQL;
    return bench::preparalivro(
        motor, pastaBase() + (pg ? QStringLiteral("/pg") : QStringLiteral("/sqlite")),
        QStringLiteral("bench_despesas"), comandos);
}

void despesasGrandes(benchmark::State &state, Engine motor)
{
    if (motor == Engine::PostgreSQL && servidorPg().host.isEmpty()) {
        state.SkipWithError("no PostgreSQL server (TESOREL_PG)");
        return;
    }
    const QString pasta = prepara(motor);
    QDir::setCurrent(pasta);
    fixarelogio(QDateTime(hojeBench, QTime(10, 0)));
    sessao().quem = 1;
    double abre = 0, total = 0, leitura = 0, diario = 0, cc = 0, grava = 0, altera = 0, apaga = 0;
    qint64 chaves = 0, linhas = 0;
    for (auto _ : state) {
        Tdm dm(pasta);
        Tdmr dmr;
        if (!dm.erroabertura().isEmpty()) {
            state.SkipWithError(qPrintable(dm.erroabertura()));
            return;
        }
        QElapsedTimer t;
        t.start();
        Tfrmdespesas f;
        f.resize(1100, 680);
        f.show();
        QCoreApplication::processEvents();
        f.lista->grade->viewport()->repaint();
        abre = ms(t);
        Tabela *d = dm.tbldespesas;
        chaves = d->leituras().chaves;
        linhas = d->leituras().linhas;

        // The total as every action recomputes it.
        t.restart();
        const double soma = d->sum(QStringLiteral("valor"));
        total = ms(t);
        benchmark::DoNotOptimize(soma);

        // A year's listing filter, its first screen again (the user widens the period).
        t.restart();
        f.edtdti->setText(QStringLiteral("01/01/2024"));
        f.edtdtf->setText(QStringLiteral("31/12/2024"));
        f.btaplicaClick();
        f.lista->grade->viewport()->repaint();
        leitura = ms(t);

        const QString ano = f.condicao();
        t.restart();
        dm.qrresumodesp->setSql(sqlresumodiario(ano));
        dm.qrresumodesp->open();
        diario = ms(t);

        t.restart();
        acumulaccdespesas(ano);
        const Ttotaiscc tc = totaiscc();
        cc = ms(t);
        benchmark::DoNotOptimize(tc);

        Tdespesa nova;
        nova.data = hojeBench;
        nova.descricao = QStringLiteral("BENCH");
        nova.valor = 10;
        nova.forma = QStringLiteral("DINHEIRO");
        nova.conta = 1;
        nova.cc = 1;
        t.restart();
        gravadespesa(nova, true);
        grava = ms(t);
        nova.valor = 20;
        t.restart();
        gravadespesa(nova, false);
        altera = ms(t);
        t.restart();
        apagadespesa(nova.nro, nova.movimentocaixa);
        apaga = ms(t);
        f.close();
    }
    state.counters["despesas"] = despesas;
    state.counters["caixa"] = caixas;
    state.counters["abre_ms"] = abre;
    state.counters["chaves_lidas"] = double(chaves);
    state.counters["linhas_lidas"] = double(linhas);
    state.counters["total_ms"] = total;
    state.counters["ano_ms"] = leitura;
    state.counters["diario_ano_ms"] = diario;
    state.counters["cc_ano_ms"] = cc;
    state.counters["grava_ms"] = grava;
    state.counters["altera_ms"] = altera;
    state.counters["apaga_ms"] = apaga;
    soltarelogio();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("despesas/sqlite", despesasGrandes, Engine::SQLite)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("despesas/postgresql", despesasGrandes, Engine::PostgreSQL)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
