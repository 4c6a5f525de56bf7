#pragma once

// What the receivables browser does to titles, each in one operation of its own: voiding,
// reactivating, reversing a settlement, deleting, the charges of a whole list, and the move of old
// notes into note files. Each throws Terro or ErroBanco when the database refuses it: nothing
// written.
#include <QString>
#include <QStringList>
#include <QVariant>

#include "data/uoperacao.h"

namespace tesorel::store {
class Tabela;
}

// The current title of a list as the browser's rules read it. There is no title when the list is
// empty or the row has no customer code.
struct Tatualcr {
    bool existe = false;
    qint64 nro = 0;
    qint64 codigo = 0;
    bool baixado = false;
    bool anulado = false;
    QString documento;
    QVariant movimentocaixa;
    QVariant cupom;
    Tlida lido; // its state as read: an action on it is refused when it changed since
};
Tatualcr tituloatual(const tesorel::store::Tabela *cr);

// Each refuses with Tconflito, writing nothing, when the title is no longer in the state the action
// needs (another workstation settled, voided, reversed or deleted it).

// Voids an open title, with its history row "ANULAÇÃO DO TÍTULO".
void anulacr(qint64 nro);
// Reopens a voided title; with the history row "REATIVAÇÃO DE TÍTULO ANULADO" when asked.
void reativacr(qint64 nro, bool historico);

// The cash rows a title's settlement wrote: those this program recorded beside its settlement;
// for a title settled before that record or by another program, the one cash row of its cash
// movement number, origin "CR" and its document (none for a title without a movement number).
// Throws Terro, naming them, when several rows match and none can be told to be its own.
struct Tlinhasdaquitacao {
    bool registrado = true;   // recorded by this program
    qint64 vinculos = 0;      // rows of the record
    QList<qint64> caixa;      // the cash rows
};
Tlinhasdaquitacao linhasdaquitacaocr(qint64 nro, const QVariant &movimentocaixa,
                                     const QString &documento);
// Reopens a settled title ("ESTORNO DO TÍTULO") and deletes exactly the cash rows of its
// settlement (above); other titles that share its movement number keep theirs, and a balance title
// the settlement made stays. The payment fields stay as they were.
void estornacr(const Tatualcr &titulo);
// Deletes an open title; its history rows and note file stay.
void apagacr(qint64 nro);

// "F11 - Atualizar encargos": every title under the condition gets the customer's name when it has
// none, and, when its due date has passed, its interest and fine computed to today (no grace days,
// unrounded; the date of the last computation stays) with the history row "ATUALIZAÇÃO DE
// ENCARGOS". All in one operation. Returns how many titles had their charges computed.
int atualizaencargoscr(const QString &condicao);

// Moves the notes kept in the "obs" column of the titles under the condition into note files: a
// note of fewer than 3 characters is dropped; a longer one becomes "obscr_<nro>.txt" (or
// "obscr_<nro>(2).txt" when that file is there) and leaves the column. A note whose file could not
// be written stays in the column, and its file goes to `avisos`. Returns how many moved.
int migranotascr(const QString &condicao, QStringList *avisos = nullptr);
