#pragma once

#include "data/udm.h"

#include <QString>
#include <QStringList>
#include <functional>

// One money operation, written wholly or not at all: the numbers it needs, drawn before anything
// is written; its statements, each appended at once to the operation's log file in "temp" and run
// from that file in one transaction; and what must follow the commit (note files, receipts, the
// suite's services), run only once the rows are in the database.
//
//     Toperacao op(dm(), nomelog(QStringLiteral("baixa_cr_ind_")));
//     const double mov = op.movimento();
//     op << QStringLiteral("insert into cr1 (...) values (...);") << ...;
//     op.depois([&] { gravatexto(...); });
//     op.executa(); // throws when the database refuses it: nothing written, nothing after
class Toperacao {
public:
    // arquivo: the log file's name in "temp"; when a file of that name exists (two operations in
    // one second) a number is added, so that no operation runs another's statements. apagaLog:
    // the file goes once the statements have run (the trace is kept otherwise).
    Toperacao(Tdm &dm, const QString &arquivo, bool apagaLog = false);
    Toperacao(const Toperacao &) = delete;
    Toperacao &operator=(const Toperacao &) = delete;

    // Counters of "sistema", each drawn in a transaction of its own. A number drawn by an
    // operation that then fails is not handed out again (a gap, never a repeat).
    double movimento();
    qint64 numerocr();
    qint64 numerocli();

    Toperacao &operator<<(const QString &comando);
    // Several statements, each on its own line of the log, appended at once (a bulk operation of
    // thousands of statements would otherwise open the log for each).
    Toperacao &operator<<(const QStringList &comandos);
    void adiciona(const QString &comando) { *this << comando; }
    int quantos() const { return m_quantos; }
    const QString &arquivo() const { return m_arquivo; }

    void depois(std::function<void()> acao);

    // Runs the statements in one transaction of its own (never inside another: what follows the
    // commit must follow the real one), then what follows. Throws Terro or ErroBanco when the
    // statements fail: nothing is written, the datasets of the tables it touched are told, and
    // nothing that follows runs. Runs once.
    void executa();

    // What went wrong after the commit (a note file that could not be written): the rows are
    // written all the same; the window shows these.
    const QStringList &avisos() const { return m_avisos; }

private:
    Tdm &m_dm;
    QString m_arquivo;
    bool m_apagaLog;
    int m_quantos = 0;
    bool m_executada = false;
    QList<std::function<void()>> m_depois;
    QStringList m_avisos;
};

// The log file's name: the prefix, the moment in the operation's format, the suffix, ".txt".
QString nomelog(const QString &prefixo,
                const QString &formato = QStringLiteral("yyyy-MM-dd-hh-mm-ss"),
                const QString &sufixo = {});
