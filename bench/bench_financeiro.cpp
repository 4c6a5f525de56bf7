// The receivables list and the money operations on a book of a million titles, each figure beside
// the raw engine's time for the same SQL (a connection of its own, no dataset in between). The
// book is made once by the setup tool and kept for later runs:
//   TESOREL_BENCH_PASTA    where the workspaces live (default /tmp/tesorel-bench)
//   TESOREL_BENCH_TITULOS  receivable titles (default 1000000); parties are a fifth of them
//   TESOREL_PG             a PostgreSQL server (host=... port=... user=... dbname=postgres) for the
//                          PostgreSQL run, in the database bench_financeiro; without it only
//                          SQLite runs.
// The program also runs as one of the workstations of the counters' run (--sorteia) and as the
// process whose memory is read with the list open (--memoria).
#include "app/usessao.h"
#include "bench/livro.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/schema/esquema.h"
#include "data/udm.h"
#include "platform/store/condition.h"
#include "platform/store/database.h"
#include "platform/store/modelo_grade.h"
#include "platform/ui/grade.h"
#include "receivables/ucr.h"
#include "receivables/ufiltrocr.h"
#include "receivables/uoperacoescr.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

using namespace tesorel::store;
using bench::servidorPg;

namespace {

// Wraps a Latin-1 C string as a QString. It is used for the grid's column names and for the
// engine's false literal.
QString L(const char *t)
{
    return QString::fromLatin1(t);
}

// qEnvironmentVariableIntValue yields 0 when TESOREL_BENCH_TITULOS is unset or not a number, so
// anything not above zero falls back to 1,000,000 titles.
int titulos()
{
    const int n = qEnvironmentVariableIntValue("TESOREL_BENCH_TITULOS");
    return n > 0 ? n : 1000000;
}

QString pastaBase()
{
    const QString p = qEnvironmentVariable("TESOREL_BENCH_PASTA");
    return p.isEmpty() ? QStringLiteral("/tmp/tesorel-bench") : p;
}

QString sufixo()
{
    // Gives the default size no suffix and any other size its own, so books of different sizes
    // never share a workspace or database. For example, 50000 titles gives "_50000", hence the
    // folder financeiro-sqlite_50000 and the database bench_financeiro_50000.
    return titulos() == 1000000 ? QString() : QStringLiteral("_%1").arg(titulos());
}

// Whether the workspace holds a finished book of the size asked for.
bool livroPronto(const QString &pasta)
{
    // Without the station file there is no workspace, and the data module is not even constructed.
    if (!QFile::exists(pasta + QStringLiteral("/estacao.sqlite")))
        return false;
    Tdm dm(pasta);
    // A book counts as ready only when it opens without error and its sequential receivables
    // counter equals the number of titles asked for. Any other count makes prepara rebuild it.
    return dm.erroabertura().isEmpty() &&
           dm.dbdados.scalar(QStringLiteral("SELECT CR_Numero_sequencial FROM sistema"))
                   .toLongLong() == titulos();
}

// The workspace of one engine, made by the setup tool when it is missing or unfinished.
QString prepara(Engine motor)
{
    const bool sqlite = motor == Engine::SQLite;
    const QString pasta = pastaBase() + QStringLiteral("/financeiro-") +
                          (sqlite ? QStringLiteral("sqlite") : QStringLiteral("pg")) + sufixo();
    if (livroPronto(pasta))
        return pasta;
    QDir().mkpath(pasta);
    // --recria makes the setup tool build the workspace anew over whatever is in the folder.
    QStringList args{QStringLiteral("--workdir"), pasta, QStringLiteral("--recria")};
    if (sqlite) {
        // On SQLite the data lives in a "dados" folder inside the workspace itself.
        args << QStringLiteral("--dados") << pasta + QStringLiteral("/dados");
    } else {
        // The admin connection goes to the server named by TESOREL_PG. The book's database is
        // created only when pg_database does not list it yet.
        const ConnectionSettings s = servidorPg();
        const QString banco = QStringLiteral("bench_financeiro") + sufixo();
        Database admin;
        admin.open(s);
        if (!admin.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname=?"), {banco})
                 .isValid())
            admin.exec(
                QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C' "
                               "TEMPLATE template0")
                    .arg(banco));
        // The setup tool gets the same server with the book's database in place of the admin one.
        args << QStringLiteral("--pg")
             << QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                    .arg(s.host)
                    .arg(s.port)
                    .arg(s.user, banco);
    }
    // Parties are a fifth of the titles but never fewer than 10. For example, 1,000,000 titles
    // gives 200,000 parties, and 30 titles gives 6, raised to 10.
    args << QStringLiteral("--demo") << QString::number(qMax(10, titulos() / 5))
         << QStringLiteral("--titulos") << QString::number(titulos());
    QElapsedTimer t;
    t.start();
    // The setup tool's path comes from the TESOREL_SETUP build macro. Its output is forwarded to
    // this process's channels, and the wait has no timeout because a million-title book can take
    // long.
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral(TESOREL_SETUP), args);
    p.waitForFinished(-1);
    // No benchmark can run without the book, so a crash or a nonzero exit ends the whole program.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("setup failed");
    std::fprintf(stderr, "livro de %d títulos gerado em %.0f s\n", titulos(),
                 double(t.elapsed()) / 1000.0);
    return pasta;
}

// The receivables list as the browser opens it: every due date, by due date; its condition made
// by the browser's own rule, with the open titles, or every title ("Todos").
Tfiltrocr listaDoNavegador(int situacao)
{
    // The date range spans every due date the books hold, so only situacao decides which titles
    // the condition keeps.
    Tfiltrocr f;
    f.inicio = QDate(1800, 1, 1);
    f.fim = QDate(2099, 12, 31);
    f.situacao = situacao;
    return f;
}
// Both conditions are built once, at static initialisation, by filtrocr: periodo with situacao 3
// (every title), abertos with situacao 0 (the open ones). tela is the rows of one screen.
const QString periodo = filtrocr(listaDoNavegador(3));
const QString abertos = filtrocr(listaDoNavegador(0));
constexpr int tela = 30;

// The titles grid's columns.
QList<ColunaGrade> colunasCr()
{
    // Each column uses the same name for its field and its heading.
    QList<ColunaGrade> r;
    for (const char *c : {"forma_pgto",      "data",       "documento",
                          "vencimento",      "valor",      "nome",
                          "codigo",          "atraso",     "juro",
                          "multa",           "corrigido",  "descricao",
                          "dtatualizacao",   "jurop",      "multap",
                          "cupom",           "descstatus", "email_financeiro",
                          "telefone",        "filial",     "codigo_func_responsavel",
                          "nome_responsavel"})
        r << ColunaGrade{L(c), L(c), 0};
    return r;
}

void abreLista(Tdm &dm, const QString &condicao)
{
    Tabela *t = dm.tblcr;
    // The table is closed first so that the index and the filter set next take effect on the
    // reopen; the "vencimento" index gives the order by due date.
    t->close();
    t->setIndexName(QStringLiteral("vencimento"));
    t->setFilter(condicao);
    t->setFiltered(true);
    t->open();
}

// Reads what a grid shows of a screen of rows from `de`.
void leTela(const ModeloGrade &m, int de)
{
    // The start is clamped at 0 and the end at the row count. For example, de = -25 with 100 rows
    // reads rows 0 to 4, and de = 90 reads rows 90 to 99.
    const int ate = std::min(m.rowCount(), de + tela);
    for (int r = std::max(0, de); r < ate; ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            benchmark::DoNotOptimize(m.data(m.index(r, c), Qt::DisplayRole));
}

// The same rows in plain SQL: the stored columns the grid shows and the looked-up ones it needs,
// in the order the store lists them on both engines (empty values first).
QString falso(Engine motor)
{
    // SQLite is compared with 0 for a false flag, PostgreSQL with the boolean literal.
    return motor == Engine::SQLite ? L("0") : L("false");
}

// `desde`: the lower bound of the due dates (a keyset read starts from the title's own).
QString selectTela(Engine motor, const QString &desde = QStringLiteral("'1800-01-01'"))
{
    // %1 is the engine's false literal and %2 the lower bound of the due dates. localizaBruto
    // passes "?" so the bound is bound per call. The joins fetch the party's e-mail and phone and
    // the responsible employee's name.
    return QStringLiteral(
               "SELECT cr.nro, cr.forma_pgto, cr.data, cr.documento, cr.vencimento, cr.valor, "
               "cr.nome, cr.codigo, cr.juro, cr.multa, cr.descricao, cr.dtatualizacao, cr.jurop, "
               "cr.multap, cr.cupom, cr.baixado, cr.anulado, cr.filial, "
               "cr.codigo_func_responsavel, c.email_financeiro, c.fone, f.nome FROM cr "
               "LEFT JOIN cliente c ON c.codigo = cr.codigo "
               "LEFT JOIN funcion f ON f.codigo = cr.codigo_func_responsavel "
               "WHERE cr.vencimento >= %2 AND cr.vencimento <= '2099-12-31' "
               "AND cr.baixado = %1 AND cr.anulado = %1")
        .arg(falso(motor), desde);
}

// Runs a select on the raw connection and reads every value of every row; the rows read.
int leBruto(Database &db, const QString &sql, const QVariantList &binds = {})
{
    // The binds go in the order of the placeholders in the SQL.
    QSqlQuery q = db.exec(sql, binds);
    int n = 0;
    while (q.next()) {
        // Every column of every row is read, so the figure includes converting each value, as a
        // grid would.
        for (int c = 0; c < q.record().count(); ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++n;
    }
    return n;
}

// What each benchmark works on: the data module of the engine's book, and a raw connection.
struct Livro {
    // pasta is the engine's workspace, dm the program's data module over it, and bruto a second
    // connection with the same settings, used for the raw timings and for setup and undo work.
    QString pasta;
    std::unique_ptr<Tdm> dm;
    Database bruto;
};

// Closed before the application object goes (their connections need it).
std::unique_ptr<Livro> g_livros[2];

Livro *livro(Engine motor)
{
    // Slot 0 holds SQLite and slot 1 PostgreSQL. Each book is built and opened on first use only,
    // then shared by every benchmark of that engine in the run.
    auto &l = g_livros[motor == Engine::SQLite ? 0 : 1];
    if (!l) {
        l = std::make_unique<Livro>();
        l->pasta = prepara(motor);
        l->dm = std::make_unique<Tdm>(l->pasta);
        if (!l->dm->erroabertura().isEmpty())
            qFatal("%s", qPrintable(l->dm->erroabertura()));
        // Opening with the data module's own settings makes the raw connection reach exactly the
        // same database.
        l->bruto.open(l->dm->dbdados.settings());
    }
    return l.get();
}

bool semServidor(benchmark::State &state, Engine motor)
{
    // PostgreSQL benchmarks are skipped, not failed, when TESOREL_PG names no host.
    if (motor == Engine::PostgreSQL && servidorPg().host.isEmpty()) {
        state.SkipWithError("no PostgreSQL server (TESOREL_PG)");
        return true;
    }
    return false;
}

// --- (a) the first screen ---------------------------------------------------------------------

void primeiraTela(benchmark::State &state, Engine motor)
{
    if (semServidor(state, motor))
        return;
    Livro *l = livro(motor);
    Tdm &dm = *l->dm;
    // Each call reopens the list with the open titles' condition and reads its first screen. The
    // call before the loop warms caches, so only later calls are timed.
    const auto abre = [&] {
        abreLista(dm, abertos);
        ModeloGrade m(dm.tblcr, colunasCr());
        leTela(m, 0);
    };
    abre(); // warm
    for (auto _ : state)
        abre();
    state.counters["linhas"] = dm.tblcr->recordCount();
}

void primeiraTelaBruta(benchmark::State &state, Engine motor)
{
    if (semServidor(state, motor))
        return;
    Livro *l = livro(motor);
    // Same order as the store's list: by due date then number, empty values first, and only one
    // screen's rows.
    const QString sql =
        selectTela(motor) +
        QStringLiteral(" ORDER BY cr.vencimento NULLS FIRST, cr.nro NULLS FIRST LIMIT %1")
            .arg(tela);
    leBruto(l->bruto, sql);
    for (auto _ : state)
        leBruto(l->bruto, sql);
}

// --- (b) the last screen ----------------------------------------------------------------------

void ultimaTela(benchmark::State &state, Engine motor)
{
    if (semServidor(state, motor))
        return;
    Livro *l = livro(motor);
    Tdm &dm = *l->dm;
    // Reopening and reading the first screen is paused, so the time covers only jumping to the
    // last row and reading the screen that ends there.
    for (auto _ : state) {
        state.PauseTiming();
        abreLista(dm, abertos);
        ModeloGrade m(dm.tblcr, colunasCr());
        leTela(m, 0);
        state.ResumeTiming();
        dm.tblcr->last();
        leTela(m, dm.tblcr->recNo() - tela);
    }
}

void ultimaTelaBruta(benchmark::State &state, Engine motor)
{
    if (semServidor(state, motor))
        return;
    Livro *l = livro(motor);
    // The reverse order with nulls last returns the same last rows as the list, from the end
    // backwards.
    const QString sql =
        selectTela(motor) +
        QStringLiteral(" ORDER BY cr.vencimento DESC NULLS LAST, cr.nro DESC NULLS LAST LIMIT %1")
            .arg(tela);
    leBruto(l->bruto, sql);
    for (auto _ : state)
        leBruto(l->bruto, sql);
}

// --- (c) a title found by its number ----------------------------------------------------------

// An open title halfway down the list.
qint64 tituloDoMeio(Livro *l, Engine motor)
{
    // Cached per engine; 0 means not looked up yet. Example: with 600,001 open titles the offset
    // is 300,000, the middle row in the list's own order.
    static qint64 nros[2] = {0, 0};
    qint64 &n = nros[motor == Engine::SQLite ? 0 : 1];
    if (n == 0) {
        const QString onde = QStringLiteral(" FROM cr WHERE vencimento >= '1800-01-01' AND "
                                            "vencimento <= '2099-12-31' AND baixado = %1 AND "
                                            "anulado = %1")
                                 .arg(falso(motor));
        const qint64 total = l->bruto.scalar(QStringLiteral("SELECT count(*)") + onde).toLongLong();
        n = l->bruto
                .scalar(QStringLiteral("SELECT nro") + onde +
                        QStringLiteral(
                            " ORDER BY vencimento NULLS FIRST, nro NULLS FIRST LIMIT 1 OFFSET %1")
                            .arg(total / 2))
                .toLongLong();
    }
    return n;
}

void localiza(benchmark::State &state, Engine motor)
{
    if (semServidor(state, motor))
        return;
    Livro *l = livro(motor);
    Tdm &dm = *l->dm;
    const qint64 nro = tituloDoMeio(l, motor);
    for (auto _ : state) {
        state.PauseTiming();
        abreLista(dm, abertos);
        ModeloGrade m(dm.tblcr, colunasCr());
        leTela(m, 0);
        state.ResumeTiming();
        // Only the locate and the screen read from the found row are timed. A missing title marks
        // the benchmark as skipped.
        if (!dm.tblcr->locate(QStringLiteral("nro"), nro))
            state.SkipWithError("title not found");
        leTela(m, dm.tblcr->recNo() - 1);
    }
    state.counters["posicao"] = dm.tblcr->recNo();
}

void localizaBruto(benchmark::State &state, Engine motor)
{
    if (semServidor(state, motor))
        return;
    Livro *l = livro(motor);
    const qint64 nro = tituloDoMeio(l, motor);
    // A keyset read. The first "?" is the due-date bound in selectTela, then the (due date,
    // number) pair makes the 30 rows start exactly at the title. Hence the binds are the due date
    // twice and the number last.
    const QString tela30 =
        selectTela(motor, QStringLiteral("?")) +
        QStringLiteral(" AND (cr.vencimento, cr.nro) >= (?, ?) ORDER BY cr.vencimento NULLS "
                       "FIRST, cr.nro NULLS FIRST LIMIT %1")
            .arg(tela);
    const auto busca = [&] {
        // The title's due date is looked up inside the timed part, as a search by number has to.
        const QVariant v =
            l->bruto.scalar(QStringLiteral("SELECT vencimento FROM cr WHERE nro = ?"), {nro});
        leBruto(l->bruto, tela30, {v, v, nro});
    };
    busca();
    for (auto _ : state)
        busca();
}

// --- (d) the list's totals --------------------------------------------------------------------

QStringList comandosTotais()
{
    // The two statements as the browser's totals would send them: the open titles' nominal,
    // interest and fine sums, and the count of marked open titles. Each ends with ";", which
    // totaisBrutos strips.
    return {
        QStringLiteral("select sum(valor) valor,sum(juro) juro,sum(multa) multa from cr where ") +
            abertos + QStringLiteral(";"),
        QStringLiteral("select marca,count(marca) qtde from cr where marca=true and ") + abertos +
            QStringLiteral(" group by marca;")};
}

void totais(benchmark::State &state, Engine motor)
{
    if (semServidor(state, motor))
        return;
    Livro *l = livro(motor);
    Consulta *q = l->dm->qru;
    double nominal = 0;
    // The first query gives the three sums; the second replaces it on the same Consulta and gives
    // the count, and the query is closed last.
    const auto soma = [&] {
        const QStringList c = comandosTotais();
        q->setSql(c.at(0));
        q->open();
        nominal = q->value(QStringLiteral("valor")).toDouble();
        benchmark::DoNotOptimize(q->value(QStringLiteral("juro")));
        benchmark::DoNotOptimize(q->value(QStringLiteral("multa")));
        q->setSql(c.at(1));
        q->open();
        benchmark::DoNotOptimize(q->value(QStringLiteral("qtde")));
        q->close();
    };
    soma();
    for (auto _ : state)
        soma();
    // The nominal sum is reported in millions.
    state.counters["nominal_mi"] = nominal / 1e6;
}

void totaisBrutos(benchmark::State &state, Engine motor)
{
    if (semServidor(state, motor))
        return;
    Livro *l = livro(motor);
    QStringList sql;
    // With the trailing ";" removed, each statement goes through the same translation the store
    // applies for the engine, with the schema's table lookup. Only execution is left in the timed
    // part.
    for (QString c : comandosTotais()) {
        c.chop(1);
        sql << translateStatement(c, motor, [](QStringView n) { return esquema::tabela(n); });
    }
    const auto soma = [&] {
        for (const QString &s : sql)
            leBruto(l->bruto, s);
    };
    soma();
    for (auto _ : state)
        soma();
}

// --- (e) an operation of 10,000 statements ----------------------------------------------------

// A bulk settlement of 2,500 open titles as the program writes it: per title its history row, its
// cash row, the settlement and the mark cleared. Undone after each run, outside the time.
struct Operacao {
    // comandos holds the statements in order. arquivo is the log's bare name. primeiroCaixa and
    // ultimoHistorico mark where the run's cash and history rows begin, for undo. titulos records
    // each title's prior values.
    QStringList comandos;
    QString arquivo; // in the workstation's "temp"
    qint64 primeiroCaixa = 0;
    qint64 ultimoHistorico = 0;
    struct Titulo {
        qint64 nro;
        QVariantList antes; // baixado, dtbaixa, vlpgto, movimentocaixa, marca
    };
    QList<Titulo> titulos;
};

Operacao preparaOperacao(Livro *l, Engine motor)
{
    Operacao op;
    Database &db = l->bruto;
    // The first cash number the run uses is one past the current maximum; undo deletes from there
    // up. The history maximum is taken before the run, so undo deletes every rid above it. An
    // empty table gives NULL, read as 0.
    op.primeiroCaixa = db.scalar(QStringLiteral("SELECT max(nro) FROM caixa")).toLongLong() + 1;
    op.ultimoHistorico = db.scalar(QStringLiteral("SELECT max(rid) FROM cr1")).toLongLong();
    // The first 2,500 open titles by number. Four statements each make 10,000 when that many
    // exist; fewer titles give fewer statements.
    QSqlQuery q = db.exec(QStringLiteral("SELECT nro, valor, baixado, dtbaixa, vlpgto, "
                                         "movimentocaixa, marca FROM cr WHERE baixado = %1 AND "
                                         "anulado = %1 ORDER BY nro LIMIT 2500")
                              .arg(falso(motor)));
    const QString dia = hoje().toString(Qt::ISODate);
    qint64 caixa = op.primeiroCaixa;
    while (q.next()) {
        const qint64 nro = q.value(0).toLongLong();
        // The amount goes into the SQL as text with five decimals.
        const QString valor = QString::number(q.value(1).toDouble(), 'f', 5);
        // The prior values are kept in the order desfazOperacao binds them, before the title's
        // number.
        op.titulos << Operacao::Titulo{
            nro, {q.value(2), q.value(3), q.value(4), q.value(5), q.value(6)}};
        // Each title's cash row uses its own new number for nro, movimento and movimentocaixa, and
        // the settlement points at it; the counter then moves on by one.
        op.comandos
            << QStringLiteral("insert into cr1 (numero,data,hora,descricao,funcion) values(%1,'%2',"
                              "'10:30:00','QUITAÇÃO DO TÍTULO - R$ %3',1);")
                   .arg(nro)
                   .arg(dia, valor)
            << QStringLiteral(
                   "insert into caixa (nro,data,hora,descricao,documento,entrada,saida,forma,"
                   "status,origem,movimento,movimentocaixa,id,terminal,caixa,serial,operador,cc) "
                   "values (%1,'%2','10:30:00','RECTO TITULO %3','%3',%4,0.00000,'DINHEIRO',"
                   "'INCLUSÃO','CR',%1,%1,30,'RETAGUARDA',1,'192.168.0.10',1,2);")
                   .arg(caixa)
                   .arg(dia)
                   .arg(nro)
                   .arg(valor)
            << QStringLiteral("update cr set baixado=true,dtbaixa='%1',vlpgto=%2,movimentocaixa=%3 "
                              "where nro=%4;")
                   .arg(dia, valor)
                   .arg(caixa)
                   .arg(nro)
            << QStringLiteral("update cr set marca=false where nro=%1;").arg(nro);
        ++caixa;
    }
    // In "temp" of the working folder, where the program writes and reads its statement logs.
    QDir::setCurrent(l->pasta);
    // The path is relative to the workspace just made current; the data module is given only the
    // file name.
    QDir().mkpath(QStringLiteral("temp"));
    op.arquivo = QStringLiteral("bench_operacao.txt");
    QFile f(QStringLiteral("temp/") + op.arquivo);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write the statement log");
    // One statement per line.
    f.write(op.comandos.join(QLatin1Char('\n')).toUtf8());
    return op;
}

void desfazOperacao(Livro *l, const Operacao &op)
{
    Database &db = l->bruto;
    Transacao t(db);
    // Deleting the run's cash and history rows by the bounds taken in preparaOperacao removes
    // exactly what the run added.
    db.exec(QStringLiteral("DELETE FROM caixa WHERE nro >= ?"), {op.primeiroCaixa});
    db.exec(QStringLiteral("DELETE FROM cr1 WHERE rid > ?"), {op.ultimoHistorico});
    // One prepared statement is reused for every title, bound in column order with the number
    // last.
    QSqlQuery q(db.sql());
    q.prepare(QStringLiteral("UPDATE cr SET baixado = ?, dtbaixa = ?, vlpgto = ?, "
                             "movimentocaixa = ?, marca = ? WHERE nro = ?"));
    for (const Operacao::Titulo &ti : op.titulos) {
        for (const QVariant &v : ti.antes)
            q.addBindValue(v);
        q.addBindValue(ti.nro);
        if (!q.exec())
            qFatal("undo failed");
    }
    t.confirma();
    // The undo went through the raw connection, so the data module's database is told that cr
    // changed.
    l->dm->dbdados.notifyChanged(QStringLiteral("cr"));
}

void operacao(benchmark::State &state, Engine motor)
{
    if (semServidor(state, motor))
        return;
    Livro *l = livro(motor);
    // Prepared once: each iteration replays the same statements, and the undo restores the state
    // they expect.
    const Operacao op = preparaOperacao(l, motor);
    for (auto _ : state) {
        // Only the program's own replay of the statement log is timed.
        l->dm->executalog(op.arquivo);
        state.PauseTiming();
        desfazOperacao(l, op);
        state.ResumeTiming();
    }
    state.counters["comandos"] = double(op.comandos.size());
}

void operacaoBruta(benchmark::State &state, Engine motor)
{
    if (semServidor(state, motor))
        return;
    Livro *l = livro(motor);
    const Operacao op = preparaOperacao(l, motor);
    QStringList sql;
    for (QString c : op.comandos) {
        c.chop(1);
        sql << translateStatement(c, motor, [](QStringView n) { return esquema::tabela(n); });
    }
    for (auto _ : state) {
        // On SQLite, BEGIN IMMEDIATE takes the write lock at the start of the transaction.
        l->bruto.exec(motor == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                              : QStringLiteral("BEGIN"));
        for (const QString &s : sql)
            l->bruto.exec(s);
        l->bruto.exec(QStringLiteral("COMMIT"));
        state.PauseTiming();
        desfazOperacao(l, op);
        state.ResumeTiming();
    }
}

// --- (f) counters drawn by four workstations at once ------------------------------------------

constexpr int estacoes = 4;
constexpr int sorteiosPorEstacao = 1000;

// One workstation: opens its data module (or, raw, a plain connection), says "pronto", waits for
// the word to start, then prints each number it draws.
int sorteia(const QString &pasta, int quantos, bool bruto)
{
    // A workstation process. An open failure exits with code 2 and the message on stderr, which
    // contadores reports.
    Tdm dm(pasta);
    if (!dm.erroabertura().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.erroabertura()));
        return 2;
    }
    // Flushing makes "pronto" reach the parent at once. The process then blocks on stdin until the
    // parent releases every workstation together.
    std::printf("pronto\n");
    std::fflush(stdout);
    std::string linha;
    std::getline(std::cin, linha);
    Database &db = dm.dbdados;
    // In raw mode each number is its own transaction: increment, read back, commit.
    const QString inicio =
        db.engine() == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
    for (int i = 0; i < quantos; ++i) {
        double n;
        if (bruto) {
            db.exec(inicio);
            db.exec(QStringLiteral("update sistema set movimento=movimento+1"));
            n = db.scalar(QStringLiteral("select movimento from sistema")).toDouble();
            db.exec(QStringLiteral("COMMIT"));
        } else {
            n = dm.proximomovimento();
        }
        // One number per line, which the parent reads and counts.
        std::printf("%.0f\n", n);
    }
    return 0;
}

void contadores(benchmark::State &state, Engine motor, bool bruto)
{
    if (semServidor(state, motor))
        return;
    Livro *l = livro(motor);
    int repetidos = 0;
    for (auto _ : state) {
        // Each workstation is this same executable started with --sorteia, the workspace, the
        // count and the mode.
        std::vector<std::unique_ptr<QProcess>> ps;
        for (int e = 0; e < estacoes; ++e) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::SeparateChannels);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--sorteia"), l->pasta, QString::number(sorteiosPorEstacao),
                      bruto ? QStringLiteral("bruto") : QStringLiteral("tdm")});
            ps.push_back(std::move(p));
        }
        // Each workstation gets up to 60 s to print "pronto"; all must be ready before any is
        // released.
        for (auto &p : ps)
            if (!p->waitForReadyRead(60000) || p->readLine().trimmed() != "pronto")
                qFatal("a workstation did not start: %s", p->readAllStandardError().constData());
        QElapsedTimer t;
        t.start();
        // The clock starts just before the release. Writing a line and closing stdin lets each
        // workstation's getline return.
        for (auto &p : ps) {
            p->write("\n");
            p->closeWriteChannel();
        }
        // Duplicates are the lines read minus the distinct numbers. For example, 4,000 lines with
        // 3,998 distinct values gives 2.
        QSet<qint64> vistos;
        int lidos = 0;
        for (auto &p : ps) {
            p->waitForFinished(-1);
            if (p->exitCode() != 0)
                qFatal("a workstation failed: %s", p->readAllStandardError().constData());
            for (const QByteArray &n : p->readAllStandardOutput().split('\n'))
                if (!n.trimmed().isEmpty()) {
                    vistos.insert(n.trimmed().toLongLong());
                    ++lidos;
                }
        }
        // Manual time covers the release through every workstation's exit and output read.
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        repetidos += lidos - int(vistos.size());
        if (lidos != estacoes * sorteiosPorEstacao)
            state.SkipWithError("numbers missing");
    }
    state.counters["repetidos"] = repetidos;
    state.counters["sorteios"] = estacoes * sorteiosPorEstacao;
    if (repetidos > 0)
        state.SkipWithError("a movement number was drawn twice");
}

// --- Memory with the whole book's list open ---------------------------------------------------

qint64 rssKb()
{
    // Reads the resident set in kB from Linux's /proc/self/status. A line "VmRSS:    123456 kB"
    // yields 123456; a file that cannot be read or has no such line yields -1.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// In a process of its own, so that what earlier benchmarks left in the heap does not count.
int mede(const QString &pasta)
{
    // Taken before the data module opens, so the difference shows what the list adds.
    const qint64 base = rssKb();
    Tdm dm(pasta);
    if (!dm.erroabertura().isEmpty())
        return 2;
    QElapsedTimer t;
    t.start();
    abreLista(dm, periodo); // every title: "Todos" in the browser
    ModeloGrade m(dm.tblcr, colunasCr());
    leTela(m, 0);
    const qint64 ms = t.elapsed();
    // Four numbers in a fixed order: starting RSS, RSS with the list open, milliseconds, rows.
    // memoria expects exactly four.
    std::printf("%lld %lld %lld %d\n", static_cast<long long>(base),
                static_cast<long long>(rssKb()), static_cast<long long>(ms),
                dm.tblcr->recordCount());
    return 0;
}

void memoria(benchmark::State &state, Engine motor)
{
    if (semServidor(state, motor))
        return;
    Livro *l = livro(motor);
    QList<QByteArray> r;
    for (auto _ : state) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memoria"), l->pasta});
        p.waitForFinished(-1);
        r = p.readAllStandardOutput().trimmed().split(' ');
        // The child must exit with 0 and print exactly the four fields.
        if (p.exitCode() != 0 || r.size() != 4) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        // The iteration's time is the child's own measured time, without process start-up.
        state.SetIterationTime(r.at(2).toDouble() / 1000.0);
    }
    // The counters come from the last iteration's output, converted from kB to MB.
    state.counters["rss_mb"] = r.at(1).toDouble() / 1024.0;
    state.counters["rss_inicial_mb"] = r.at(0).toDouble() / 1024.0;
    state.counters["linhas"] = r.at(3).toDouble();
}

// --- (g) the browser: F3 to its first screen, its totals after an action, F11 -----------------

// The window's own data module (the program's one), over the engine's book.
struct Estacao {
    // A data module of the window's own, apart from Livro's. The constructor makes the workspace
    // current and resets the session, with quemfez set to 1.
    explicit Estacao(Livro *l)
        : dm(l->pasta)
    {
        QDir::setCurrent(l->pasta);
        sessao() = Tsessao();
        sessao().quemfez = 1;
    }
    Tdm dm;
};

void f3(benchmark::State &state, Engine motor)
{
    if (semServidor(state, motor))
        return;
    Livro *l = livro(motor);
    Estacao e(l);
    int linhas = 0;
    const auto abre = [&] {
        // Building and showing the window is timed. Only close is paused, so the window's
        // destruction at the end of the lambda falls in timed time.
        Tfrmcr f;
        f.show(); // the first activation: the filter, the list and its totals
        const tesorel::store::ModeloGrade &m = *f.dbgridcr->grade->modelo();
        leTela(m, 0);
        linhas = m.rowCount();
        state.PauseTiming();
        f.close();
        state.ResumeTiming();
    };
    for (auto _ : state)
        abre();
    state.counters["linhas_lidas"] = linhas;
}

void totaisDoNavegador(benchmark::State &state, Engine motor)
{
    if (semServidor(state, motor))
        return;
    Livro *l = livro(motor);
    Estacao e(l);
    Ttotaiscr t;
    // totaiscr is called with the open titles' condition, as after an action in the browser.
    for (auto _ : state)
        t = totaiscr(abertos);
    state.counters["nominal_mi"] = t.nominal / 1e6;
}

// F11 over a list of 10,000 late open titles; their charges, names and history undone after each
// run, outside the time.
void f11(benchmark::State &state, Engine motor)
{
    if (semServidor(state, motor))
        return;
    Livro *l = livro(motor);
    Estacao e(l);
    Database &db = l->bruto;
    // The late titles are the open ones due before today, in SQL date form.
    const QString dia = datasql(hoje());
    const QString atrasados = QStringLiteral(" FROM cr WHERE baixado = %1 AND anulado = %1 AND "
                                             "vencimento >= '1800-01-01' AND vencimento < %2")
                                  .arg(falso(motor), dia);
    // The number of the 10,000th late title by number, so the condition's "nro<=" bound covers
    // 10,000 of them. With fewer late titles the scalar is empty and ate is 0.
    const qint64 ate = db.scalar(QStringLiteral("SELECT nro") + atrasados +
                                 QStringLiteral(" ORDER BY nro LIMIT 1 OFFSET 9999"))
                           .toLongLong();
    // The same condition in the program's own syntax, given to the F11 routine.
    const QString condicao = abertos + QStringLiteral(" and vencimento<") + dia +
                             QStringLiteral(" and nro<=") + QString::number(ate);
    // Interest, fine and name are saved for the titles the run can change; undo writes them back.
    struct Antes {
        qint64 nro;
        QVariant juro, multa, nome;
    };
    QList<Antes> antes;
    QSqlQuery q = db.exec(QStringLiteral("SELECT nro, juro, multa, nome") + atrasados +
                          QStringLiteral(" AND nro <= %1").arg(ate));
    while (q.next())
        antes.append({q.value(0).toLongLong(), q.value(1), q.value(2), q.value(3)});
    // History rows above this rid are the run's own, deleted on undo.
    const qint64 historico = db.scalar(QStringLiteral("SELECT max(rid) FROM cr1")).toLongLong();
    int atualizados = 0;
    for (auto _ : state) {
        // Only the update is timed; it returns how many titles it changed.
        atualizados = atualizaencargoscr(condicao);
        state.PauseTiming();
        Transacao t(db);
        db.exec(QStringLiteral("DELETE FROM cr1 WHERE rid > ?"), {historico});
        QSqlQuery u(db.sql());
        u.prepare(QStringLiteral("UPDATE cr SET juro = ?, multa = ?, nome = ? WHERE nro = ?"));
        for (const Antes &a : std::as_const(antes)) {
            u.addBindValue(a.juro);
            u.addBindValue(a.multa);
            u.addBindValue(a.nome);
            u.addBindValue(a.nro);
            if (!u.exec())
                qFatal("undo failed");
        }
        t.confirma();
        state.ResumeTiming();
    }
    state.counters["titulos"] = atualizados;
}

// Each benchmark is registered for both engines with "/sqlite" or "/postgresql" appended, a fixed
// iteration count and milliseconds as the unit.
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

int main(int argc, char **argv)
{
    // The browser's window is built as the program builds it, with no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The QApplication is made before the child modes too, since the data module's connections and
    // the windows need it.
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // A workstation for contadores: it draws its numbers and exits without registering any
    // benchmark.
    if (args.size() == 5 && args.at(1) == QLatin1String("--sorteia"))
        return sorteia(args.at(2), args.at(3).toInt(), args.at(4) == QLatin1String("bruto"));
    // The memory-measuring child started by memoria.
    if (args.size() == 3 && args.at(1) == QLatin1String("--memoria"))
        return mede(args.at(2));

    // Each figure, then the raw engine's time for the same SQL.
    registra("cr_primeira_tela", primeiraTela, 5);
    registra("cr_primeira_tela_bruta", primeiraTelaBruta, 50);
    registra("cr_ultima_tela", ultimaTela, 5);
    registra("cr_ultima_tela_bruta", ultimaTelaBruta, 50);
    registra("cr_localiza", localiza, 5);
    registra("cr_localiza_bruto", localizaBruto, 50);
    registra("cr_totais", totais, 10);
    registra("cr_totais_brutos", totaisBrutos, 10);
    registra("cr_f3_primeira_tela", f3, 5);
    registra("cr_totais_apos_acao", totaisDoNavegador, 10);
    registra("cr_f11_10000", f11, 2);
    registra("operacao_10000", operacao, 3);
    registra("operacao_10000_bruta", operacaoBruta, 3);
    // Counters run once per engine and mode, timed by hand from the release of the workstations.
    for (Engine m : {Engine::SQLite, Engine::PostgreSQL})
        for (bool bruto : {false, true}) {
            const std::string n = std::string("contadores_4x1000") + (bruto ? "_brutos" : "") +
                                  (m == Engine::SQLite ? "/sqlite" : "/postgresql");
            benchmark::RegisterBenchmark(n.c_str(), contadores, m, bruto)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    // Memory runs once per engine, with time taken from the child's own report.
    for (Engine m : {Engine::SQLite, Engine::PostgreSQL}) {
        const std::string n = std::string("memoria_lista_completa") +
                              (m == Engine::SQLite ? "/sqlite" : "/postgresql");
        benchmark::RegisterBenchmark(n.c_str(), memoria, m)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The books are closed while the application object still exists, before main returns and
    // destroys it.
    for (auto &l : g_livros)
        l.reset();
    return 0;
}
