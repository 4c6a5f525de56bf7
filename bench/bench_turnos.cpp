// The shift closing on a book of 100,000 shifts with two million movements and two million sales:
// the list as the window opens it (all the shifts, then one terminal's month), and the summary of
// a shift of 5,000 movements with its printout, each beside the raw engine's time for the same
// SQL. The book is made once and kept for later runs:
//   TESOREL_BENCH_PASTA  where the workspaces live (default /tmp/tesorel-bench): turnos-sqlite/,
//                        turnos-pg/
//   TESOREL_PG           a PostgreSQL server (host=... port=... user=... dbname=postgres) for the
//                        PostgreSQL run, in the database bench_turnos; without it only SQLite runs.
#include "bench/livro.h"
#include "common/relogio.h"
#include "data/udm.h"
#include "data/udmr.h"
#include "platform/store/database.h"
#include "platform/store/modelo_grade.h"
#include "shifts/uresumoturno.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace tesorel::store;
using bench::servidorPg;

namespace {

// Shift numbers are base+i. i=1..100000 gives 1000001..1100000.
constexpr qint64 base = 1000000;        // the book's shifts are numbered after this
constexpr int turnos = 100000;          // shifts
constexpr int porTurno = 20;            // movements and sales of an ordinary shift
// grande is 1050000, which is also the ordinary shift i=50000. It therefore holds its 20 ordinary
// movements plus 5000 more, 5020 in all.
constexpr qint64 grande = base + 50000; // a shift of 5,000 movements more
constexpr int movimentosGrande = 5000;
// One screen of rows, read by the list benchmarks and used as the LIMIT of the raw list.
constexpr int tela = 30;

QString pastaBase()
{
    const QString p = qEnvironmentVariable("TESOREL_BENCH_PASTA");
    return p.isEmpty() ? QStringLiteral("/tmp/tesorel-bench") : p;
}

// A workspace counts as built only when estacao.sqlite exists, Tdm opens without error and the
// large shift has exactly 20 + 5000 = 5020 movements in pdv1. Any other count makes prepara
// rebuild it.
bool pronto(const QString &pasta)
{
    if (!QFile::exists(pasta + QStringLiteral("/estacao.sqlite")))
        return false;
    Tdm dm(pasta);
    return dm.erroabertura().isEmpty() &&
           dm.dbdados.scalar(QStringLiteral("SELECT count(*) FROM pdv1 WHERE numero=?"), {grande})
                   .toInt() == porTurno + movimentosGrande;
}

// The shifts, movements and sales, made by the engine itself.
QStringList linhasDoLivro(Engine motor)
{
    const bool lite = motor == Engine::SQLite;
    // i from 1 to n, and the text helpers of each engine.
    auto serie = [lite](qint64 n) {
        return lite ? QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM s "
                                     "WHERE i<%1) SELECT %2 FROM s")
                          .arg(n)
                    : QStringLiteral("SELECT %2 FROM generate_series(1,%1) AS s(i)").arg(n);
    };
    // Zero-pads to two digits. For example i%10+1 = 7 gives '07', hence serie 'EP07' and terminal
    // 'CAIXA07'.
    auto dois = [lite](const QString &e) -> QString {
        if (lite)
            return QStringLiteral("printf('%02d', ") + e + u')';
        return QStringLiteral("lpad((") + e + QStringLiteral(")::text, 2, '0')");
    };
    // The value is a day offset from 2015-01-01. For shifts it is i/10 with integer division, so
    // ten consecutive shifts share a day. For example i=50000 falls 5000 days in.
    auto dia = [lite](const QString &e) -> QString {
        if (lite)
            return QStringLiteral("date('2015-01-01', '+' || (") + e +
                   QStringLiteral(") || ' days')");
        return QStringLiteral("date '2015-01-01' + (") + e + QStringLiteral(")::int");
    };
    // SQLite takes the time as a plain text literal and PostgreSQL as a typed time literal.
    auto hora = [lite](const char *h) -> QString {
        return (lite ? QStringLiteral("'") : QStringLiteral("time '")) + QLatin1String(h) + u'\'';
    };
    // SQLite gets 1 or 0 from a CASE, and PostgreSQL gets the boolean expression itself.
    auto verdade = [lite](const QString &c) -> QString {
        if (lite)
            return QStringLiteral("(CASE WHEN ") + c + QStringLiteral(" THEN 1 ELSE 0 END)");
        return QStringLiteral("(") + c + u')';
    };
    // Marks the last ten shifts, i > 99990, as open. They get NULL dtf and hf and fechou false.
    const QString aberto = QStringLiteral("i > %1").arg(turnos - 10);
    const QString b = QString::number(base);
    // Statements are collected in order: shifts, ordinary movements, the large shift's movements,
    // ordinary sales and the large shift's sales. The shift row takes numero base+i, codigo 1+i%3,
    // terminal CAIXA(i%10+1) and fixed entrada 1000, saida 800 and saldo 200.
    QStringList r;
    // Ten terminals, a shift each a day, the last ten still open.
    r << QStringLiteral("INSERT INTO pdv (numero,codigo,serie,terminal,loja,caixa,dti,hi,dtf,hf,"
                        "entrada,saida,saldo,abriu,fechou,aprovado) ") +
             serie(turnos).arg(
                 b + QStringLiteral("+i, 1+(i%3), 'EP'||") + dois(QStringLiteral("i%10+1")) +
                 QStringLiteral(", 'CAIXA'||") + dois(QStringLiteral("i%10+1")) +
                 QStringLiteral(", 1, i%10+1, ") +
                 dia(QStringLiteral("i") + QStringLiteral("/10")) + QStringLiteral(", ") +
                 hora("08:00:00") + QStringLiteral(", CASE WHEN ") + aberto +
                 QStringLiteral(" THEN NULL ELSE ") +
                 dia(QStringLiteral("i") + QStringLiteral("/10")) +
                 QStringLiteral(" END, CASE WHEN ") + aberto + QStringLiteral(" THEN NULL ELSE ") +
                 hora("19:00:00") + QStringLiteral(" END, 1000, 800, 200, ") +
                 verdade(QStringLiteral("1=1")) + u',' +
                 verdade(QStringLiteral("NOT (") + aberto + u')') + u',' +
                 verdade(QStringLiteral("1=1")));
    // Movements: sales paid at once and on credit, the change, a withdrawal at the close.
    const QString movimento =
        QStringLiteral("%1, 'EP01', 'CAIXA01', NULL, %2, %3, "
                       "CASE WHEN i%20=0 OR i%7=0 THEN 0 ELSE 10+i%90 END, "
                       "CASE WHEN i%20=0 THEN 500 WHEN i%7=0 THEN 2 ELSE 0 END, "
                       "CASE WHEN i%20=0 THEN 21 WHEN i%7=0 THEN 20 WHEN i%5=0 THEN 30 ELSE 1 END, "
                       "CASE i%4 WHEN 0 THEN 'DINHEIRO' WHEN 1 THEN 'CARTAO DEBITO' WHEN 2 THEN "
                       "'CARTAO CREDITO' ELSE 'PIX' END, i, 0, i, 'VENDA'");
    // Movement rows are built as follows. When i%20=0 the row is a withdrawal, status 21 with
    // saida 500. Otherwise, when i%7=0, it is change, status 20 with saida 2. Other rows are sales
    // with entrada 10+i%90, status 30 when i%5=0 and 1 otherwise. Because the withdrawal test
    // comes first, i=140 is a withdrawal. The three-string arg replaces only %1 to %3 in one pass,
    // so text such as i%20 or i%90 stays as written.
    const QString colunas = QStringLiteral(
        "INSERT INTO pdv1 (numero,serie,terminal,coo,data,hora,entrada,saida,status,forma,cupom,"
        "evento,movimento,descricao) ");
    // This writes 2,000,000 movements, twenty per shift. Row i goes to shift base+1+(i-1)/20, so
    // rows 1..20 belong to 1000001 and rows 21..40 to 1000002. Each row is dated (i-1)/200 days
    // in.
    r << colunas + serie(qint64(turnos) * porTurno)
                       .arg(movimento.arg(b + QStringLiteral("+1+(i-1)") + QStringLiteral("/20"),
                                          dia(QStringLiteral("(i-1)") + QStringLiteral("/200")),
                                          hora("10:00:00")));
    // All 5000 rows go to grande on day 5000. Together with the twenty ordinary rows
    // 999981..1000000 they give the 5020 that pronto checks for.
    r << colunas + serie(movimentosGrande)
                       .arg(movimento.arg(QString::number(grande), dia(QStringLiteral("5000")),
                                          hora("10:00:00")));
    // Sales: twenty a shift, one in fifty cancelled; the large shift's 2,500 more.
    const QString venda = QStringLiteral("%1+i, %2, 10+i%90, %3, %4");
    // Sales use cupom numero base+i and total 10+i%90. Every fiftieth sale is cancelled, and each
    // sale links to its shift with the same mapping as the movements.
    const QString vendas =
        QStringLiteral("INSERT INTO cupom (numero,data,total,estornado,Turno_Numero) ");
    r << vendas + serie(qint64(turnos) * porTurno)
                      .arg(venda.arg(b, dia(QStringLiteral("(i-1)") + QStringLiteral("/200")),
                                     verdade(QStringLiteral("i%50=0")),
                                     b + QStringLiteral("+1+(i-1)") + QStringLiteral("/20")));
    // The large shift's 2500 extra sales are numbered from base+2,000,000+1, after the ordinary
    // sales, so no cupom number repeats.
    r << vendas + serie(movimentosGrande / 2)
                      .arg(venda.arg(QString::number(base + qint64(turnos) * porTurno),
                                     dia(QStringLiteral("5000")), verdade(QStringLiteral("i%50=0")),
                                     QString::number(grande)));
    return r;
}

// Readiness is judged by pronto's data check rather than a marker file, and --recria is always
// passed. Both output channels of the setup tool are shown. A crash counts as failure as well as a
// nonzero exit code. The printed time covers setup and the row writing.
QString prepara(Engine motor)
{
    const bool lite = motor == Engine::SQLite;
    const QString pasta =
        pastaBase() + (lite ? QStringLiteral("/turnos-sqlite") : QStringLiteral("/turnos-pg"));
    if (pronto(pasta))
        return pasta;
    QDir().mkpath(pasta);
    QStringList args{QStringLiteral("--workdir"), pasta, QStringLiteral("--recria")};
    if (lite) {
        args << QStringLiteral("--dados") << pasta + QStringLiteral("/dados");
    } else {
        const ConnectionSettings s = servidorPg();
        Database admin;
        admin.open(s);
        if (!admin.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname='bench_turnos'"))
                 .isValid())
            admin.exec(QStringLiteral("CREATE DATABASE bench_turnos ENCODING 'UTF8' LC_COLLATE 'C' "
                                      "LC_CTYPE 'C' TEMPLATE template0"));
        args << QStringLiteral("--pg")
             << QStringLiteral("host=%1 port=%2 user=%3 dbname=bench_turnos")
                    .arg(s.host)
                    .arg(s.port)
                    .arg(s.user);
    }
    args << QStringLiteral("--demo") << QStringLiteral("200");
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral(TESOREL_SETUP), args);
    p.waitForFinished(-1);
    // A crashed process can still report exit code 0, so the exit status is checked too.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("setup failed");
    {
        // The rows are written in one transaction through Tdm's own data connection. The braces
        // close the transaction and Tdm before the time is printed.
        Tdm dm(pasta);
        Database &db = dm.dbdados;
        Transacao tr(db);
        for (const QString &sql : linhasDoLivro(motor))
            db.exec(sql);
        tr.confirma();
        if (!lite)
            db.exec(QStringLiteral("ANALYZE"));
    }
    std::fprintf(stderr, "livro de turnos gerado em %.0f s\n", double(t.elapsed()) / 1000.0);
    return pasta;
}

// Pairs the workspace folder with a separate connection opened with the same settings as Tdm's
// data connection. The raw benchmarks run their SQL on that connection.
struct Livro {
    QString pasta;
    Database bruto;
};
// One slot per engine, 0 for SQLite and 1 for PostgreSQL. A slot is filled on first use and shared
// by every benchmark, so each book is prepared once per process. main resets both before
// returning.
std::unique_ptr<Livro> g_livros[2];

// The temporary Tdm here serves only to read the connection settings for the raw connection.
Livro *livro(Engine motor)
{
    auto &l = g_livros[motor == Engine::SQLite ? 0 : 1];
    if (!l) {
        l = std::make_unique<Livro>();
        l->pasta = prepara(motor);
        Tdm dm(l->pasta);
        l->bruto.open(dm.dbdados.settings());
    }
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

// Reads every column of every row, so the raw time includes fetching values and not only running
// the query. Returns the number of rows read.
int leBruto(Database &db, const QString &sql)
{
    QSqlQuery q = db.exec(sql);
    const int colunas = q.record().count();
    int n = 0;
    while (q.next()) {
        for (int c = 0; c < colunas; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++n;
    }
    return n;
}

// These are the sixteen pdv columns shown in the grid, with nome from the employee join. The raw
// select reads the same columns plus fechou.
QList<ColunaGrade> colunasLista()
{
    QList<ColunaGrade> r;
    for (const char *c : {"numero", "dti", "hi", "dtf", "hf", "saldo", "codigo", "nome", "loja",
                          "caixa", "serie", "terminal", "entrada", "saida", "cooi", "coof"})
        r << ColunaGrade{QString::fromLatin1(c), QString::fromLatin1(c), 0};
    return r;
}

// The list as the window applies its filter: on the last shift, a screen read.
void abreLista(Tdm &dm, const Tfiltroturnos &f)
{
    Tabela *t = dm.tblpdv;
    t->close();
    t->setIndexName(QString());
    t->setFilter(condicaoturnos(f));
    t->setFiltered(true);
    t->open();
    dm.tblpdv1->open();
    t->last();
    ModeloGrade m(t, colunasLista());
    const int ate = m.rowCount();
    for (int r = std::max(0, t->recNo() - tela); r < ate; ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            benchmark::DoNotOptimize(m.data(m.index(r, c), Qt::DisplayRole));
}

// The wide date range with no terminal pairs with ondeTodos, and mesTerminal pairs with ondeMes.
// Each list benchmark has a raw counterpart over the same rows.
const Tfiltroturnos todos{QDate(1800, 1, 1), QDate(2099, 12, 31), 0, {}};
// One terminal's month, in the middle of the book.
const Tfiltroturnos mesTerminal{QDate(2028, 9, 1), QDate(2028, 9, 30), 0,
                                QStringLiteral("CAIXA07")};

// Selects newest first, limited to one screen, as the raw counterpart of abreLista's last-page
// read.
QString selectLista(const QString &onde)
{
    return QStringLiteral("SELECT p.numero, p.dti, p.hi, p.dtf, p.hf, p.saldo, p.codigo, f.nome, "
                          "p.loja, p.caixa, p.serie, p.terminal, p.entrada, p.saida, p.cooi, "
                          "p.coof, p.fechou FROM pdv p LEFT JOIN funcion f ON f.codigo=p.codigo "
                          "WHERE ") +
           onde + QStringLiteral(" ORDER BY p.numero DESC LIMIT %1").arg(tela);
}
// The IS NULL branch keeps the ten open shifts, whose dtf is NULL.
const QString ondeTodos =
    QStringLiteral("p.dti >= '1800-01-01' AND (p.dtf <= '2099-12-31' OR p.dtf IS NULL)");
// The LIKE prefix matches the terminal the same way whatever follows 'CAIXA07'.
const QString ondeMes = QStringLiteral("p.dti >= '2028-09-01' AND (p.dtf <= '2028-09-30' OR "
                                       "p.dtf IS NULL) AND p.terminal LIKE 'CAIXA07%'");

// Makes one untimed call before the loop, so the first timed iteration does not pay for the first
// open. lista_bruta does the same.
void lista(benchmark::State &state, Engine motor, const Tfiltroturnos *f)
{
    if (semServidor(state, motor))
        return;
    Livro *l = livro(motor);
    Tdm dm(l->pasta);
    abreLista(dm, *f);
    for (auto _ : state)
        abreLista(dm, *f);
}

void listaBruta(benchmark::State &state, Engine motor, const QString *onde)
{
    if (semServidor(state, motor))
        return;
    Livro *l = livro(motor);
    const QString sql = selectLista(*onde);
    leBruto(l->bruto, sql);
    for (auto _ : state)
        leBruto(l->bruto, sql);
}

// A missing large shift stops the run. Afterwards the counter reports the record count of dmr's
// cdsmovimentos after the last calculation.
void resumo(benchmark::State &state, Engine motor)
{
    if (semServidor(state, motor))
        return;
    Livro *l = livro(motor);
    Tdm dm(l->pasta);
    Tdmr dmr;
    std::optional<Tresumoturno> r = calculaturno(grande);
    if (!r)
        qFatal("no large shift");
    for (auto _ : state)
        benchmark::DoNotOptimize(r = calculaturno(grande));
    state.counters["movimentos"] = double(dmr.cdsmovimentos->recordCount());
}

// Runs the three raw reads the summary needs: the shift row with the operator's name, its
// movements in order, and the count and sum of its cancelled sales. The boolean literal is 1 on
// SQLite and true on PostgreSQL.
void resumoBruto(benchmark::State &state, Engine motor)
{
    if (semServidor(state, motor))
        return;
    Livro *l = livro(motor);
    const QString n = QString::number(grande);
    const QString verdade = motor == Engine::SQLite ? QStringLiteral("1") : QStringLiteral("true");
    auto le = [&] {
        leBruto(l->bruto, QStringLiteral("SELECT p.*, f.nome FROM pdv p LEFT JOIN funcion f ON "
                                         "f.codigo=p.codigo WHERE p.numero=") +
                              n);
        leBruto(l->bruto, QStringLiteral("SELECT numero, serie, coo, terminal, data, hora, "
                                         "entrada, saida, status, forma, descricao, cupom, "
                                         "evento, movimento FROM pdv1 WHERE numero=") +
                              n + QStringLiteral(" ORDER BY numero, rid"));
        leBruto(l->bruto, QStringLiteral("SELECT count(*), sum(total) FROM cupom WHERE "
                                         "turno_numero=") +
                              n + QStringLiteral(" AND estornado=") + verdade);
    };
    le();
    for (auto _ : state)
        le();
}

// The summary is computed once outside the loop, so only linhasresumo and cupomresumo are timed.
void impressao(benchmark::State &state, Engine motor)
{
    if (semServidor(state, motor))
        return;
    Livro *l = livro(motor);
    Tdm dm(l->pasta);
    Tdmr dmr;
    const std::optional<Tresumoturno> r = calculaturno(grande);
    if (!r)
        qFatal("no large shift");
    for (auto _ : state)
        benchmark::DoNotOptimize(cupomresumo(linhasresumo(*r, true, true)));
}

// How each engine answers the summary's queries: by the indexes named.
void mostraPlanos(Engine motor)
{
    Livro *l = livro(motor);
    const bool lite = motor == Engine::SQLite;
    const QString n = QString::number(grande);
    const QString explica =
        lite ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ");
    const QStringList consultas = {
        QStringLiteral("SELECT * FROM pdv1 WHERE numero=") + n +
            QStringLiteral(" ORDER BY numero, rid"),
        QStringLiteral("SELECT count(*), sum(total) FROM cupom WHERE turno_numero=") + n +
            QStringLiteral(" AND estornado=") +
            (lite ? QStringLiteral("1") : QStringLiteral("true")),
        selectLista(ondeTodos), selectLista(ondeMes)};
    for (const QString &sql : consultas) {
        std::fprintf(stderr, "%s\n", qPrintable(sql));
        QSqlQuery q = l->bruto.exec(explica + sql);
        while (q.next())
            std::fprintf(stderr, "    %s\n",
                         qPrintable(q.value(q.record().count() - 1).toString()));
    }
}

// Registers one benchmark per engine, named with a /sqlite or /postgresql suffix. The PostgreSQL
// one is registered even without a server and skips itself at run time through semServidor.
void registra(const char *nome, auto f, auto arg, int iteracoes)
{
    for (Engine m : {Engine::SQLite, Engine::PostgreSQL}) {
        const std::string n = std::string(nome) + (m == Engine::SQLite ? "/sqlite" : "/postgresql");
        benchmark::RegisterBenchmark(n.c_str(), f, m, arg)
            ->Iterations(iteracoes)
            ->Unit(benchmark::kMillisecond);
    }
}

// Overload for benchmarks that take no extra argument beyond the engine.
void registra(const char *nome, void (*f)(benchmark::State &, Engine), int iteracoes)
{
    for (Engine m : {Engine::SQLite, Engine::PostgreSQL}) {
        const std::string n = std::string(nome) + (m == Engine::SQLite ? "/sqlite" : "/postgresql");
        benchmark::RegisterBenchmark(n.c_str(), f, m)
            ->Iterations(iteracoes)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

// The fixed date and time passed to fixarelogio come before anything else. mostraPlanos calls
// livro, so the books are built here, before any benchmark is timed. PostgreSQL's only when
// TESOREL_PG names a host.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    fixarelogio(QDateTime(QDate(2042, 5, 20), QTime(19, 0)));
    for (Engine m : {Engine::SQLite, Engine::PostgreSQL})
        if (m == Engine::SQLite || !servidorPg().host.isEmpty())
            mostraPlanos(m);

    registra("turnos_lista", lista, &todos, 20);
    registra("turnos_lista_bruta", listaBruta, &ondeTodos, 50);
    registra("turnos_lista_terminal_mes", lista, &mesTerminal, 20);
    registra("turnos_lista_terminal_mes_bruta", listaBruta, &ondeMes, 50);
    registra("turnos_resumo_5000", resumo, 10);
    registra("turnos_resumo_5000_bruto", resumoBruto, 10);
    registra("turnos_impressao_5000", impressao, 10);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The cached books, and with them their raw connections, are released before main returns and
    // the QCoreApplication goes out of scope.
    for (auto &l : g_livros)
        l.reset();
    return 0;
}
