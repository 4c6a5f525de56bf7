#pragma once

// A payable title as the entry window writes it: the dates that need an authorisation, the one
// statement that inserts or updates it, and its note, written once the title is in the database.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "data/uoperacao.h"

// An issue date more than 30 days before or after today needs someone's authorisation.
bool emissaoforadoprazo(const QDate &data, const QDate &hoje);
// So does a due date more than 30 days back or more than 360 days ahead.
bool vencimentoforadoprazo(const QDate &vencimento, const QDate &hoje);

struct Ttitulocp {
    qint64 nro = 0; // an edited title's number; set by gravacp for a new one
    qint64 codigo = 0;
    QString nome;
    QDate data;
    QString descricao;
    QString documento;
    QDate vencimento;
    double valor = 0;
    double juro = 0; // amounts, as typed
    double multa = 0;
    int tipo = 0;
    qint64 cc = 0;
    // An edited title keeps its own (null when it has none); a new one gets its number.
    QVariant movimento;
    QVariant movimentocaixa;
    QString obs; // the note, lines ended by CR LF
    Tlida lido;  // an edited bill as the window read it (colunasdaedicaocp)
};

// The columns of a bill the entry window reads: an edit is written only over the bill as it read
// them, still open.
const QStringList &colunasdaedicaocp();
// What a bill may not hold, whoever writes it: dates that are no dates, amounts that are no money
// or below 0. Throws Terro with the message.
void conferetitulocp(const Ttitulocp &t);

// The title's statement: an insert of a new title, or the update of an edited one (which is
// always written open).
QString comandotitulocp(const Ttitulocp &t, bool novo);

// Writes the title in an operation of its own (a new one first draws a movement number: its
// number, "movimento" and "movimentocaixa" alike), then its note, then makes it the current row
// of "cp". Throws Terro or ErroBanco when the database refuses it: nothing written, no note.
// Returns what failed after the commit (the note), for the window to show.
QStringList gravacp(Ttitulocp &t, bool novo);

// "obscp_" + number + ".txt" in the data folder's "documentos".
QString arquivonotacp(qint64 nro);
QString lenotacp(qint64 nro);

// Deletes the title row alone, in an operation of its own: the cash and expense rows of a payment
// stay (the cash book keeps what left the account). Throws Tconflito when it is gone already,
// Terro or ErroBanco.
void apagacp(qint64 nro);

// Whether the title is settled as the database holds it now (another workstation may have paid it
// since the list was read).
bool cpbaixado(qint64 nro);
