#pragma once

// A receivable title as the entry window writes it: its 13-digit document, the dates that need an
// authorisation, and the statements that insert or update it with its history row, run as one
// operation whose note follows the commit.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "data/uoperacao.h"

// "51", the branch in 2 digits, the number in 8 digits (each keeping its rightmost digits when
// longer) and the EAN-13 check digit of those twelve.
QString documentocr(qint64 nro, qint64 filial);

// An issue date more than 30 days back or later than today, or a due date more than 360 days ahead
// or more than 30 days back, needs someone's authorisation (access code 153).
bool datasforadoprazo(const QDate &data, const QDate &vencimento, const QDate &hoje);

// The whole number a code box holds; an empty box is 0. Throws Terro for anything else.
qint64 inteirodotexto(const QString &texto);

// The title as the window holds it.
struct Ttitulocr {
    qint64 nro = 0; // an edited title's number; set by gravacr for a new one
    qint64 codigo = 0;
    QString nome;
    QDate data;
    QString descricao;
    QString documento; // an edited title's, as typed; set by gravacr for a new one
    QDate vencimento;
    double valor = 0;
    double juro = 0;  // the amounts shown
    double multa = 0; //
    double jurop = 0;
    double multap = 0;
    int tolerancia = 0;
    int tipo = 0;
    std::optional<int> cc;
    QString forma_pgto;
    std::optional<qint64> representante;
    // An edited title keeps its own (null when it has none); a new one gets one movement number.
    QVariant movimento;
    QVariant movimentocaixa;
    QString obs; // the note, lines ended by CR LF
    Tlida lido;  // an edited title as the window read it (colunasdaedicaocr)
};

// The columns of a title the entry window reads: an edit is written only over the title as it
// read them, still open.
const QStringList &colunasdaedicaocr();

// What a title may not hold, whoever writes it: dates that are no dates, amounts that are no
// money or below 0. Throws Terro with the message.
void conferetitulocr(const Ttitulocr &t);

// The title's statement: an insert of a new title or an update of an edited one, its charges
// computed to `hoje`.
QString comandotitulocr(const Ttitulocr &t, bool novo, const QDate &hoje);
// A history row of the title: today, now, the text and who did it.
QString comandohistoricocr(qint64 nro, const QString &descricao, const QDate &hoje,
                           const QTime &agora, int funcion);
// The same row for each of the titles, in one statement.
QString comandohistoricocr(const QList<qint64> &nros, const QString &descricao, const QDate &hoje,
                           const QTime &agora, int funcion);

// Writes the title and its history row in one transaction (a new title draws its movement number,
// then its number, and gets its document); then its note, then makes it the current row of "cr".
// An edited title is written only when it is still open and as the window read it (else
// Tconflito); its customer, representative and cost centre must be registered. Throws Terro or
// ErroBanco when the database refuses it: nothing written, no note. Returns what failed after
// the commit (the note), for the window to show.
QStringList gravacr(Ttitulocr &t, bool novo);
