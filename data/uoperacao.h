#pragma once

#include "data/udm.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// Another workstation changed what the operation relied on since it was read: nothing was
// written; the window reloads what it shows and says so.
class Tconflito : public Terro {
public:
    using Terro::Terro;
};

// What the user reads when a title, a bill or a party changed under an operation.
QString conflitotitulo();
QString conflitoconta();
QString conflitomarcados();
QString conflitocadastro();
QString conflitolancamento();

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
    // A statement that must change exactly `linhas` rows: a compare-and-set ("... where nro=5 and
    // baixado<>true"). Any other count means another workstation got there first: nothing is
    // written and Tconflito(mensagem) is thrown.
    Toperacao &confere(const QString &comando, qint64 linhas, const QString &mensagem);
    // A count ("select count(*) ...") read at this point of the transaction that must be
    // `esperado`; else, as above.
    Toperacao &conta(const QString &selecao, qint64 esperado, const QString &mensagem);
    // Several statements, each on its own line of the log, appended at once (a bulk operation of
    // thousands of statements would otherwise open the log for each).
    Toperacao &operator<<(const QStringList &comandos);
    void adiciona(const QString &comando) { *this << comando; }
    int quantos() const { return m_quantos; }
    const QString &arquivo() const { return m_arquivo; }

    void depois(std::function<void()> acao);

    // The rows of money this operation writes, in "tesorel_operacoes" beside them and in the same
    // transaction: its reversal deletes exactly those, and after a lost connection the operation
    // is known to be written or not. `tipo` names the kind of operation ("baixa_cr"), `titulo`
    // the title or bill it acts on (0: none), `tabela` and `linha` the row written.
    void registra(const QString &tipo, qint64 titulo, const QString &tabela, qint64 linha);
    // This operation's own identifier in that table.
    const QString &identificador() const { return m_id; }

    // For the tests of a connection lost while the commit is on its way: called with the
    // operation just before its commit.
    static void aoConfirmar(std::function<void(Toperacao &)> gancho);

    // Runs the statements in one transaction of its own (never inside another: what follows the
    // commit must follow the real one), then what follows. Throws Terro or ErroBanco when the
    // statements fail: nothing is written, the datasets of the tables it touched are told, and
    // nothing that follows runs. Runs once.
    void executa();

    // What went wrong after the commit (a note file that could not be written): the rows are
    // written all the same; the window shows these.
    const QStringList &avisos() const { return m_avisos; }

private:
    struct Comando {
        QString sql;
        enum Tipo { simples, confere, conta } tipo = simples;
        qint64 esperado = 0;
        QString mensagem;
    };
    Toperacao &acrescenta(Comando c);
    void grava();

    Tdm &m_dm;
    QString m_arquivo;
    bool m_apagaLog;
    QString m_id;
    QList<Comando> m_comandos;
    QStringList m_vinculos; // value lists of "tesorel_operacoes"
    QString m_momento;      // their common tail: when, where, who
    int m_quantos = 0;
    bool m_executada = false;
    QList<std::function<void()>> m_depois;
    QStringList m_avisos;
};

// Columns of a row as a window read (and showed) them, for the compare-and-set of what it writes.
using Tlida = QList<QPair<QString, QVariant>>;
// Those columns of the current row of the dataset.
Tlida lida(const tesorel::store::Tabela *t, const QStringList &colunas);
// " and coluna=valor ..." for each column as it was read (is null for an empty one; a number within
// a millionth, so that a double read back and written as text still compares equal): appended to
// the condition of an update, the row is only found when nobody changed it since.
QString comoforamlidos(const Tlida &l);

// The log file's name: the prefix, the moment in the operation's format, the suffix, ".txt".
QString nomelog(const QString &prefixo,
                const QString &formato = QStringLiteral("yyyy-MM-dd-hh-mm-ss"),
                const QString &sufixo = {});
