#pragma once

// The cash-flow forecast: from today's cash balance of each account, the open receivables added
// and the open payables taken away on their due dates, day by day over a horizon. Every figure is
// summed by the database, grouped by day and account, so the book's size does not matter.
#include <QDate>
#include <QList>
#include <QString>

// One account's line; `saldos[i]` is its balance at the end of day `inicio + i`.
struct Tcontaprevista {
    qint64 codigo = 0; // 0: rows and titles with no account at all
    QString descricao;
    QList<double> saldos;
};

struct Tprevisao {
    QDate inicio; // today
    QList<Tcontaprevista> contas;
    QList<double> total;
    int diamenor = 0; // the first day of the lowest total
    double menor = 0;
    QDate data(int dia) const { return inicio.addDays(dia); }
};

// Today and the next `dias` days (at least 1). A title already overdue still counts, on today.
// A title without an account (every payable, a receivable with none) counts in the shop's
// default cash account; with none set, or an account that does not exist, in "SEM CONTA".
Tprevisao previsaocaixa(int dias);

// The open titles behind one day of the forecast (for today, the overdue ones too), receivables
// first, each by due date and number.
struct Ttituloprevisto {
    bool receber = true;
    qint64 nro = 0;
    QDate vencimento;
    QString nome, documento, descricao;
    double valor = 0; // as entered: the forecast counts amounts, not interest or fines
    qint64 conta = 0; // where the forecast counts it
};
QList<Ttituloprevisto> titulosdodia(const QDate &dia);
