// The workstation drill: several workstations, each a process of its own, settle, pay, reverse,
// edit and transfer on one book at once, through the logic the windows call; at the end the
// book is checked for what must never happen (a title settled twice, money left behind by a
// reversal, an edit lost without a refusal…). Run on demand, never in CI.
//
//   simulado exercicio --pasta DIR [--pg CONEXAO] [--estacoes 4] [--segundos 120] [--mata]
//   simulado estacao PASTA_DE_TRABALHO        (commands on its input, for the tests)
//   simulado aleatorio PASTA_DE_TRABALHO ...  (one workstation of the drill)
#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/store/consulta.h"
#include "tools/simulado/acoes.h"
#include "tools/simulado/verificacao.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>

using tesorel::store::Consulta;

namespace {

// One stream on standard output, created on first use; callers flush after each line so a process
// reading the pipe sees every line as soon as it is written.
QTextStream &saida()
{
    static QTextStream s(stdout);
    return s;
}

// Writes the message to standard error and returns 2, which callers return as the process's exit
// status.
int falha(const QString &m)
{
    std::fprintf(stderr, "%s\n", qPrintable(m));
    return 2;
}

// The data module of the working folder, signed in as the drill's operator. A workstation works
// in its working folder, as the program does (its statement logs go to "temp" there).
std::unique_ptr<Tdm> abre(const QString &pasta)
{
    // The folder becomes the current directory before the data module opens, so relative paths
    // resolve inside this workstation's folder; a folder that does not exist throws Terro, which
    // main turns into exit code 2.
    if (!QDir::setCurrent(pasta))
        throw Terro(QStringLiteral("Pasta de trabalho inexistente: ") + pasta);
    auto d = std::make_unique<Tdm>(pasta);
    // An opening failure is read from erroabertura and rethrown, so no half-opened module is
    // returned.
    if (!d->erroabertura().isEmpty())
        throw Terro(d->erroabertura());
    // All three session identities are set to 1, so the rows of every workstation are attributed
    // to the same operator.
    sessao().quem = sessao().quemfez = sessao().quementrou = 1;
    return d;
}

// --- estacao: the commands of a script, for the tests ----------------------------------------

int estacao(const QString &pasta)
{
    // d is never read here; it only keeps the data module open while the commands run.
    const auto d = abre(pasta);
    // "pronto" tells the driving test that the module is open and the script can be written.
    saida() << "pronto\n";
    saida().flush();
    // The whole script first: every workstation of a test starts at the same moment.
    QStringList linhas;
    std::string l;
    // Reads until the input closes and drops blank lines; "quitacr 5 total 0", an empty line and
    // "estornacr 5 0" give two commands. Nothing runs before the input is closed.
    while (std::getline(std::cin, l))
        if (!QString::fromStdString(l).trimmed().isEmpty())
            linhas << QString::fromStdString(l).trimmed();
    for (const QString &c : std::as_const(linhas)) {
        // One answer line per command, in the commands' order, so the n-th line answers the n-th
        // command.
        saida() << simulado::texto(simulado::comando(c)) << '\n';
        saida().flush();
    }
    return 0;
}

// --- aleatorio: one workstation of the drill -------------------------------------------------

QList<qint64> numeros(const QString &sql)
{
    // Runs the query and collects the first column of each row as an integer, whatever the column
    // is called; no rows give an empty list.
    QList<qint64> r;
    Consulta q(dm().dbdados, dm().catalogo());
    q.setSql(sql);
    q.open();
    for (q.first(); !q.eof(); q.next())
        r << q.value(q.fieldNames().value(0)).toLongLong();
    return r;
}

int aleatorio(const QString &pasta, quint32 semente, int segundos, const QString &diario,
              int indice, int quentes)
{
    // The returned module is held only so the actions below find the book open.
    const auto d = abre(pasta);
    QFile f(diario);
    // Append, so a workstation restarted after a kill continues the journal it began.
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return falha(QStringLiteral("não foi possível abrir ") + diario);
    QTextStream j(&f);
    // The same seed gives the same sequence of draws, though what each draw hits depends on the
    // live book.
    QRandomGenerator g(semente);
    // Half of the workstations aim at the same few titles and bills; the others at any.
    const bool quente = indice % 2 == 0;
    static const QStringList campos = {QStringLiteral("descricao"), QStringLiteral("tolerancia"),
                                       QStringLiteral("jurop"), QStringLiteral("multap")};
    // Each workstation edits one field chosen by its index: with four fields, indices 0 and 4 edit
    // "descricao" and index 1 edits "tolerancia".
    const QString campo = campos.at(indice % campos.size());
    // Returns 0 for an empty list, which every caller checks. A hot workstation draws only among
    // the first `quentes` entries. With 400 open titles and quentes 20, it draws an index from 0
    // to 19, while a cold one draws from all 400. The lists are ordered, so hot workstations share
    // the same titles.
    auto escolhe = [&](const QList<qint64> &l) -> qint64 {
        if (l.isEmpty())
            return 0;
        const qsizetype n = quente ? qMin<qsizetype>(l.size(), quentes) : l.size();
        return l.at(qsizetype(g.bounded(quint32(n))));
    };
    // Each line is "ms action target result", flushed at once so the lines already written survive
    // a kill.
    auto registra = [&](const QString &acao, const QString &alvo, const Tresultado &r) {
        j << QDateTime::currentMSecsSinceEpoch() << ' ' << acao << ' ' << alvo << ' '
          << simulado::texto(r) << '\n';
        j.flush();
    };
    // Each list holds at most 400 numbers; settled ones come most recent first, so hot
    // workstations reverse what was just settled.
    const QString abertos = QStringLiteral("select nro from cr where baixado<>true and "
                                           "anulado<>true order by nro limit 400");
    const QString quitados = QStringLiteral("select nro from cr where baixado=true order by "
                                            "dtbaixa desc, nro limit 400");
    const QString cpabertos =
        QStringLiteral("select nro from cp where baixado<>true order by nro limit 400");
    const QString cpquitados =
        QStringLiteral("select nro from cp where baixado=true order by dtbaixa desc, nro limit 400");
    QElapsedTimer relogio;
    relogio.start();
    int sequencia = 0;
    // The loop runs on wall time and queries the book afresh each turn, so a title another
    // workstation settled leaves the next draw. It can still be settled between the read and the
    // confirm.
    while (relogio.elapsed() < qint64(segundos) * 1000) {
        // Draws 0–29 settle a receivable (30%), 30–37 settle marked ones (8%), and 38–49 reverse
        // (12%). Draws 50–64 edit (15%), 65–79 pay (15%), 80–89 reverse a payment (10%) and the
        // rest transfer (10%).
        const int sorteio = int(g.bounded(100u));
        const int ms = int(g.bounded(400u)); // a user reading before confirming
        if (sorteio < 30) {
            const qint64 nro = escolhe(numeros(abertos));
            if (nro == 0)
                continue;
            // 0–5 settle in full (60%), 6–7 in part with balance (20%), 8–9 in part without (20%).
            const int p = int(g.bounded(10u));
            const auto parte = p < 6   ? simulado::Tparte::total
                               : p < 8 ? simulado::Tparte::parcialcomsaldo
                                       : simulado::Tparte::parcialsemsaldo;
            registra(QStringLiteral("quitacr"), QString::number(nro),
                     simulado::quitacr(nro, parte, ms));
        } else if (sorteio < 38) {
            const QList<qint64> l = numeros(abertos);
            QList<qint64> nros;
            // Two to nine draws; zeros and repeats are skipped, so the list may be shorter, as
            // when a hot workstation draws nine times among twenty.
            const int quantos = 2 + int(g.bounded(8u));
            for (int i = 0; i < quantos; ++i)
                if (const qint64 n = escolhe(l); n > 0 && !nros.contains(n))
                    nros << n;
            // Nothing is journaled when no title was drawn.
            if (nros.isEmpty())
                continue;
            QStringList t;
            for (qint64 n : nros)
                t << QString::number(n);
            registra(QStringLiteral("quitamarcados"), t.join(QLatin1Char(',')),
                     simulado::quitamarcados(nros, ms));
        } else if (sorteio < 50) {
            const qint64 nro = escolhe(numeros(quitados));
            if (nro == 0)
                continue;
            registra(QStringLiteral("estornacr"), QString::number(nro),
                     simulado::estornacr(nro, ms));
        } else if (sorteio < 65) {
            const qint64 nro = escolhe(numeros(abertos));
            if (nro == 0)
                continue;
            // The counter makes each edit write a new value. descricao gets "E<indice>-<n>",
            // tolerancia gets n%90+1 in 1..90, and the others get a comma decimal; n 123 gives
            // "6,23".
            ++sequencia;
            const QString valor =
                campo == QLatin1String("descricao")
                    ? QStringLiteral("E%1-%2").arg(indice).arg(sequencia)
                : campo == QLatin1String("tolerancia")
                    ? QString::number(sequencia % 90 + 1)
                    : QStringLiteral("%1,%2").arg(sequencia % 9).arg(sequencia % 100, 2, 10,
                                                                      QLatin1Char('0'));
            // The target is three words that the verifier splits on spaces, so no value may
            // contain a space.
            const QString alvo = QString::number(nro) + QLatin1Char(' ') + campo +
                                 QLatin1Char(' ') + valor;
            // Said before it is tried: a workstation killed during the save may or may not
            // have written it.
            j << QDateTime::currentMSecsSinceEpoch() << " tenta editacr " << alvo << '\n';
            j.flush();
            registra(QStringLiteral("editacr"), alvo, simulado::editacr(nro, campo, valor, ms));
        } else if (sorteio < 80) {
            const qint64 nro = escolhe(numeros(cpabertos));
            if (nro == 0)
                continue;
            registra(QStringLiteral("quitacp"), QString::number(nro), simulado::quitacp(nro, ms));
        } else if (sorteio < 90) {
            const qint64 nro = escolhe(numeros(cpquitados));
            if (nro == 0)
                continue;
            registra(QStringLiteral("estornacp"), QString::number(nro),
                     simulado::estornacp(nro, ms));
        } else {
            // From 1 to 50000 cents, so 0.01 to 500.00, always from account 1 to account 2.
            const double valor = double(1 + g.bounded(50000u)) / 100.0;
            registra(QStringLiteral("transfere"), numerosql(valor),
                     simulado::transfere(valor, 1, 2));
        }
    }
    return 0;
}

// --- exercicio: the drill itself -------------------------------------------------------------

struct Tprocesso {
    // Keeps each process with its index, so a killed workstation restarts on the same folder,
    // journal and field.
    std::unique_ptr<QProcess> p;
    int indice = 0;
};

int exercicio(const QCommandLineParser &o)
{
    // At least two workstations and five seconds, whatever the options say.
    const QString raiz = QDir(o.value(QStringLiteral("pasta"))).absolutePath();
    const QString pg = o.value(QStringLiteral("pg"));
    const int estacoes = qMax(2, o.value(QStringLiteral("estacoes")).toInt());
    const int segundos = qMax(5, o.value(QStringLiteral("segundos")).toInt());
    const bool mata = o.isSet(QStringLiteral("mata"));
    const QString titulos = o.value(QStringLiteral("titulos"));
    QDir().mkpath(raiz);
    const QString base = raiz + QStringLiteral("/base");
    const QString dados = raiz + QStringLiteral("/dados");
    const QString programa = QCoreApplication::applicationFilePath();

    // A fresh book from the setup tool.
    {
        // The setup tool recreates the book in the base folder; with --pg the data go to that
        // PostgreSQL connection.
        QStringList args{QStringLiteral("--workdir"), base, QStringLiteral("--demo"),
                         QStringLiteral("100"), QStringLiteral("--titulos"), titulos,
                         QStringLiteral("--recria")};
        if (pg.isEmpty())
            args << QStringLiteral("--dados") << dados;
        else
            args << QStringLiteral("--pg") << pg << QStringLiteral("--dados") << dados;
        QProcess setup;
        setup.setProcessChannelMode(QProcess::MergedChannels);
        setup.start(QFileInfo(programa).absolutePath() + QStringLiteral("/tesorel-setup"), args);
        // A setup that takes more than ten minutes or exits nonzero ends the drill with its merged
        // output.
        if (!setup.waitForFinished(600000) || setup.exitCode() != 0)
            return falha(QStringLiteral("tesorel-setup falhou: ") +
                         QString::fromLocal8Bit(setup.readAll()));
    }
    // The verifier opens the book and stores the counter before any workstation writes.
    Tverificacao verificacao(base);
    verificacao.marcainicio();

    // Each workstation its own working folder, on the same data.
    QStringList pastas;
    for (int i = 0; i < estacoes; ++i) {
        const QString p = raiz + QStringLiteral("/estacao%1").arg(i + 1);
        // Each folder is recreated with a copy of the base's estacao.sqlite, and its journal is
        // removed so this run's appends start empty.
        QDir(p).removeRecursively();
        QDir().mkpath(p);
        QFile::copy(base + QStringLiteral("/estacao.sqlite"), p + QStringLiteral("/estacao.sqlite"));
        QFile::remove(p + QStringLiteral("/diario.txt"));
        pastas << p;
    }
    // Seeded from the clock, so runs differ; each started workstation gets its own seed drawn from
    // g.
    QRandomGenerator g(quint32(QDateTime::currentMSecsSinceEpoch()));
    QElapsedTimer relogio;
    relogio.start();
    // restam is the child's duration in seconds, at least 1. Child errors pass through to this
    // console, and the call waits up to 30 seconds for the start.
    auto inicia = [&](int i, qint64 restam) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(programa, {QStringLiteral("aleatorio"), pastas.at(i),
                            QStringLiteral("--semente"), QString::number(g.generate()),
                            QStringLiteral("--segundos"), QString::number(qMax<qint64>(1, restam)),
                            QStringLiteral("--diario"), pastas.at(i) + QStringLiteral("/diario.txt"),
                            QStringLiteral("--indice"), QString::number(i)});
        p->waitForStarted(30000);
        return p;
    };
    std::vector<Tprocesso> processos;
    for (int i = 0; i < estacoes; ++i)
        processos.push_back({inicia(i, segundos), i});
    int mortos = 0;
    while (relogio.elapsed() < qint64(segundos) * 1000) {
        // With --mata, a kill comes every one to four seconds; without it, the loop only waits for
        // the time to run out.
        QThread::msleep(mata ? 1000 + g.bounded(3000u) : 500);
        if (!mata)
            continue;
        // The victim is drawn uniformly; one whose time already ran out is left alone for that
        // round.
        Tprocesso &vitima = processos.at(g.bounded(quint32(processos.size())));
        if (vitima.p->state() != QProcess::Running)
            continue;
        ::kill(pid_t(vitima.p->processId()), SIGKILL);
        vitima.p->waitForFinished(10000);
        ++mortos;
        // Whole seconds left; a victim is restarted only with more than a second to go, keeping
        // its index and getting a new seed.
        const qint64 restam = qint64(segundos) - relogio.elapsed() / 1000;
        if (restam > 1)
            vitima.p = inicia(vitima.indice, restam);
    }
    for (Tprocesso &p : processos)
        p.p->waitForFinished(120000);

    QStringList diarios;
    for (const QString &p : std::as_const(pastas))
        diarios << p + QStringLiteral("/diario.txt");
    const Trelatorio r = verificacao.confere(diarios);
    QTextStream &s = saida();
    s << "Motor: " << (pg.isEmpty() ? "SQLite" : "PostgreSQL") << "; estações: " << estacoes
      << "; segundos: " << segundos << "; processos mortos (kill -9): " << mortos << '\n';
    s << r.texto();
    s.flush();
    // Exit code 1 on any violation, 0 otherwise; errors and refusals alone do not fail the drill.
    return r.violacoes.isEmpty() ? 0 : 1;
}

} // namespace

// estacao and aleatorio need exactly one folder, and exercicio needs --pasta. Any Terro becomes
// exit code 2, and any other command line shows the help and exits with 2.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser o;
    o.addPositionalArgument(QStringLiteral("modo"), QStringLiteral("exercicio, estacao ou aleatorio"));
    o.addOptions({{QStringLiteral("pasta"), QStringLiteral("Pasta do exercício."),
                   QStringLiteral("PASTA")},
                  {QStringLiteral("pg"), QStringLiteral("Banco PostgreSQL (sem ela, SQLite)."),
                   QStringLiteral("CONEXAO")},
                  {QStringLiteral("estacoes"), QStringLiteral("Estações (4)."),
                   QStringLiteral("N"), QStringLiteral("4")},
                  {QStringLiteral("segundos"), QStringLiteral("Duração (120)."),
                   QStringLiteral("N"), QStringLiteral("120")},
                  {QStringLiteral("titulos"), QStringLiteral("Títulos a receber do livro (2000)."),
                   QStringLiteral("N"), QStringLiteral("2000")},
                  {QStringLiteral("mata"),
                   QStringLiteral("Mata (kill -9) estações a intervalos e as reinicia.")},
                  {QStringLiteral("semente"), QStringLiteral("Semente."), QStringLiteral("N")},
                  {QStringLiteral("diario"), QStringLiteral("Diário da estação."),
                   QStringLiteral("ARQ")},
                  {QStringLiteral("indice"), QStringLiteral("Índice da estação."),
                   QStringLiteral("N"), QStringLiteral("0")},
                  {QStringLiteral("quentes"), QStringLiteral("Títulos disputados (20)."),
                   QStringLiteral("N"), QStringLiteral("20")}});
    o.addHelpOption();
    o.process(app);
    const QStringList pos = o.positionalArguments();
    try {
        const QString modo = pos.value(0);
        if (modo == QLatin1String("estacao") && pos.size() == 2)
            return estacao(pos.at(1));
        if (modo == QLatin1String("aleatorio") && pos.size() == 2)
            return aleatorio(pos.at(1), o.value(QStringLiteral("semente")).toUInt(),
                             o.value(QStringLiteral("segundos")).toInt(),
                             o.value(QStringLiteral("diario")),
                             o.value(QStringLiteral("indice")).toInt(),
                             o.value(QStringLiteral("quentes")).toInt());
        if (modo == QLatin1String("exercicio") && o.isSet(QStringLiteral("pasta")))
            return exercicio(o);
    } catch (const Terro &e) {
        return falha(e.mensagem());
    }
    o.showHelp(2);
}
