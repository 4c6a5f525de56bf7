#pragma once

#include "data/uoperacao.h"

// The rules of the expense book that need no screen: writing and deleting an expense with its cash
// row, its note files, the browser's condition, and the figures of the daily and cost-centre
// summaries.
#include <QDate>
#include <QString>
#include <QStringList>

// An expense as the entry window holds it, its texts already read into values.
struct Tdespesa {
    qint64 nro = 0;            // the row altered; set to the new number when a new one is written
    qint64 movimento = 0;      // the altered row's movement numbers (0: it has none)
    qint64 movimentocaixa = 0; //
    QDate data;
    QString descricao;
    QString documento;
    double valor = 0;
    QString forma;
    qint64 conta = 0;
    qint64 cc = 0;
    QString obs; // the note
    Tlida lido;  // an altered expense as the window read it (colunasdadespesa)
};

// The columns of an expense the entry window reads: an alteration is written only over the row as
// it read them.
const QStringList &colunasdadespesa();

// A date more than 30 days before or after today needs access code 1010.
bool dataforadoprazo(const QDate &data, const QDate &hoje);

// Writes the expense ("classe" 2) and its cash row in one operation of their own, whose statements
// go to "edicao_desp_<moment>.txt" in "temp": a new one takes two movement numbers, the first being
// its number; an altered one keeps its numbers (a number it lacks is drawn, so that its cash row
// can be told from every other), loses its cash row and gets a fresh one. Then the note goes to
// both note files. Returns the expense's number. Throws Terro (nothing written) when the database
// refuses the statements; what failed after the commit (a note file) goes to `avisos`.
qint64 gravadespesa(Tdespesa &d, bool novo, QStringList *avisos = nullptr);

// Deletes the expense and the cash rows of its "movimentocaixa" in one operation. Throws Terro.
void apagadespesa(qint64 nro, qint64 movimentocaixa);

// "obsdesp_" + the number + ".txt", in the data folder's "documentos".
QString arquivonotadesp(qint64 nro);
// The expense's note as a memo shows it (empty when there is none).
QString notadesp(qint64 nro);

// Moves the notes kept in the "obs" column of the expenses under the condition to note files: a
// note of fewer than 3 characters is dropped; a longer one becomes "obsdesp_<nro>.txt" (or
// "obsdesp_<nro>(2).txt" when that file is already there) and leaves the column. A note whose file
// could not be written stays in the column, and its file goes to `avisos`. Returns how many moved.
int migranotasdesp(const QString &condicao, QStringList *avisos = nullptr);

// The browser's filter boxes.
struct Tfiltrodesp {
    QDate inicio{}, fim{};
    QString documento{}; // the documents that begin with it
    QString descricao{}; // the descriptions that contain it
    int tipo = -1;       // the kind list's item: 0 payments, 1 charges, 2 entered by hand; -1 any
    qint64 cc = 0;       // 0: every cost centre
    QString filial{};    // digits; empty: every branch
};
// The condition of the listed expenses, which the total and the summaries use as well: the period
// on "data" (the index's range), then what the other boxes hold. Typed texts are searched as
// themselves, quotes, "%" and "_" included.
QString condicaodespesas(const Tfiltrodesp &f);

// The same condition for a list in number order: bounded below by the first number it selects (or,
// when it selects none, by the next number to come), so that a list of a recent period does not
// walk the numbers of every older expense to find its first rows. Rows written later still come
// in: their numbers are higher.
// Its total comes with it, summed in the same reading.
struct Tlistada {
    QString condicao;
    double total = 0;
};
Tlistada condicaolistada(const QString &condicao);

// The daily summary: date and total of each day of the expenses under the condition, in date order.
QString sqlresumodiario(const QString &condicao);

// Fills the cost centres' accumulators ("cc".entrada and "cc".saida, shared with the cash book's
// summary) with the expenses under the condition: every centre to 0, then each centre's sum, summed
// by the database, into its "saida"; in one transaction.
void acumulaccdespesas(const QString &condicao);

// What the accumulators hold: centres not marked "custo" make the operational costs, those marked
// the expenses.
struct Ttotaiscc {
    double custos = 0;
    double despesas = 0;
    double total() const { return custos + despesas; }
};
Ttotaiscc totaiscc();
