#pragma once

// The statements that write the rows every money movement shares: a cash row (a settlement, a
// payment, an expense, a transfer, a manual entry) and an expense row (an expense, the payment of a
// payable and its charges). One builder for every module that writes them.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

// An expense row of "despesas" as it is written.
struct Tlinhadespesa {
    qint64 nro = 0;
    QDate data;
    QString descricao;
    QString documento;
    double valor = 0;
    QString forma;
    qint64 movimento = 0;
    qint64 movimentocaixa = 0;
    int classe = 2; // 0 charges of a payment, 1 payment of a payable, 2 entered by hand
    qint64 conta = 0;
    qint64 cc = 0;
};

// A cash row of "caixa" as it is written.
struct Tlinhacaixa {
    qint64 nro = 0;
    QDate data;
    QTime hora;
    QString descricao;
    QString documento;
    double entrada = 0;
    double saida = 0;
    QString forma;
    qint64 movimento = 0;
    qint64 movimentocaixa = 0;
    int id = 0;
    QString terminal;
    QString status = QStringLiteral("INCLUSÃO");
    QString origem;
    std::optional<qint64> caixa = 0; // the account; none leaves the column empty
    QString serial;
    qint64 operador = 0;
    std::optional<qint64> cc = 0;  // none: written null (a transfer has no cost centre)
    QString obs;                   // the note in one line; empty leaves the column empty
    std::optional<bool> exportado; // its column is written only when set
};

// "insert into despesas (nro,data,descricao,documento,valor,forma,movimento,movimentocaixa,classe,
// conta,cc) values(...);"
QString insertdespesa(const Tlinhadespesa &d);
// The same fields but `nro`, for the row whose `nro` is d.nro.
QString updatedespesa(const Tlinhadespesa &d);
// "insert into caixa (nro,data,hora,descricao,documento,entrada,saida,forma,movimento,
// movimentocaixa,id,terminal,status,origem,caixa,serial,operador,cc,obs[,exportado]) values(...);"
QString insertcaixa(const Tlinhacaixa &c);
// The same rows, up to `porcomando` in each statement (a run of rows with the same columns), in
// their order: thousands of rows are not thousands of round trips.
QStringList insertcaixa(const QList<Tlinhacaixa> &linhas, qsizetype porcomando);

// The cash row of an expense entered by hand: the same number, date, texts, movement numbers,
// account and cost centre; the amount going out; kind 10, origin "DESPESAS".
Tlinhacaixa caixadadespesa(const Tlinhadespesa &d, const QTime &hora, const QString &terminal,
                           const QString &serial, qint64 operador);

// "delete from caixa where <coluna>=<numero>;" — the cash rows of one operation, by "movimento" or
// "movimentocaixa". Empty for a number that is not there (0): rows written without one by other
// programs share that 0, and none of them is the operation's.
QString deletecaixa(const char *coluna, qint64 numero);
// The same, narrowed to the rows of one origin and document: the cash rows of one title's own
// settlements among those of every title that shares its movement number. Empty for 0.
QString deletecaixa(const char *coluna, qint64 numero, const QString &origem,
                    const QString &documento);
