#pragma once

// Reconciling a bank account's statement with the cash book: the statement's lines imported once
// each (by the bank's transaction id), each line beside the cash rows of the account that may be
// it (the same amount, a date a few days apart, the same document first), confirmed matches kept
// in a table of this program's own, and a line with no row made into a manual cash entry.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

struct Timportacao {
    int lidas = 0;     // lines of the file (a repeated id once)
    int novas = 0;     // imported now
    int repetidas = 0; // already imported, by an earlier file or this one
};

// Reads the OFX or CSV statement and keeps its new lines for the account. Throws Terro with the
// reason when the file is no statement (nothing is written).
Timportacao importaextrato(qint64 conta, const QString &arquivo);

struct Tlinhaextrato {
    qint64 rid = 0;
    QDate data;
    double valor = 0; // in positive, out negative
    QString descricao, documento;
    std::optional<qint64> caixa; // the cash row it was reconciled with
};

struct Tregistrocaixa {
    qint64 nro = 0;
    QDate data;
    double valor = 0; // entrada - saida
    QString descricao, documento;
    bool conciliado = false;
};

struct Tpar {
    qint64 extrato = 0, caixa = 0;
    int dias = 0;
    bool documento = false; // the documents agree
};

struct Tdiaconciliacao {
    QDate data;
    double extrato = 0, caixa = 0;
    double diferenca() const { return extrato - caixa; }
};

struct Tconciliacao {
    QList<Tlinhaextrato> extrato; // the statement's lines of the period, by date
    QList<Tregistrocaixa> caixa;  // the account's cash rows of the period, by date
    QList<Tpar> sugestoes;        // each line and row in one pair at most, the likeliest first
    QList<qint64> extratosobra;   // lines neither reconciled nor suggested
    QList<qint64> caixasobra;     // rows likewise
    QList<Tdiaconciliacao> dias;  // each day's sums and their difference
    double totalextrato = 0, totalcaixa = 0;
};

// The reconciliation of the account between the dates; rows up to `folga` days outside the
// period are candidates for the lines near its ends.
Tconciliacao conciliacao(qint64 conta, const QDate &inicio, const QDate &fim, int folga = 3);

// Confirms that the line is that cash row. Throws Tconflito when another workstation reconciled
// either meanwhile, Terro when the row is not of the line's account.
void concilia(qint64 extrato, qint64 caixa);
// Undoes a confirmed match.
void desconcilia(qint64 extrato);
// A manual cash entry made of the line (its date, text, document and amount, on its account and
// the cost centre given), reconciled with it in the same operation. Answers the row's number.
qint64 lancaextrato(qint64 extrato, qint64 cc, const QString &forma);
