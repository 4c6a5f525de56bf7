#pragma once

// The cash book's figures, all summed by the database: the browser's totals panel, the daily
// summary, the summaries by form of payment and kind of entry (per terminal), by account and by
// cost centre, and the move of old notes into notes files.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// "where" and the condition, or nothing for none.
QString ondecaixa(const QString &condicao);

struct Ttotaiscaixa {
    double anterior = 0; // everything dated before the period, whatever the other fields say
    double entrada = 0;  // under the condition
    double saida = 0;
    double saldo = 0;    // entrada - saida
    double atual = 0;    // anterior + saldo
    double receber = 0;  // open receivables
    double pagar = 0;    // open payables
    double previsao = 0; // receber - pagar + atual
};

// Throws Terro when `inicio` is not a date (nor are the daily summary's dates).
Ttotaiscaixa calculatotais(const QString &condicao, const QDate &inicio);

// One day of the daily summary.
struct Tdiacaixa {
    QDate data;
    double entrada = 0;
    double saida = 0;
    double saldo = 0;
    double acumulado = 0; // the balances from the first day on
};

// The days of the period that have rows, in order, written into the workstation's "resumod"
// (emptied first).
QList<Tdiacaixa> resumodiario(const QDate &inicio, const QDate &fim);

// The workstations found in the rows of the condition (the summary's terminal list).
QStringList terminaiscaixa(const QString &condicao);

// The sums by form and by kind of the condition, restricted to one workstation when `terminal`
// is not empty, into the data module's queries qrresumocaixa (forma) and qrsomaidcaixa (id).
// Answers the entries and exits of the rows by form.
struct Tmovimento {
    double entrada = 0;
    double saida = 0;
};
Tmovimento resumoformas(const QString &condicao, const QString &terminal);

// The text block of the printed summary: heading, rule, one line per form of the query.
QStringList textoformas();

// The accounts' (and the cost centres') entrada and saida become the sums of the rows of the
// condition, in one transaction; every other account (centre) gets 0.
void resumocontas(const QString &condicao);
void resumocentros(const QString &condicao);

// Moves the notes kept in the rows of the condition into notes files (movenotasantigas); a row
// whose note could not be written keeps it and is named in avisos. Answers how many were moved.
int migranotas(const QString &condicao, QStringList *avisos = nullptr);
