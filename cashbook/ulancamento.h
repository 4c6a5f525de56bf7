#pragma once

// The cash book's own writes: a manual entry (new or altered), a transfer between accounts and
// operators, and the deletion of a row (both rows of a transfer). Each is one operation, written
// wholly or not at all; the window only reads its boxes and shows what comes back.

#include "expenses/ugravadesp.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include "data/uoperacao.h"

// A date more than 30 days before or after today asks for the period's access code.
bool foradoperiodo(const QDate &data);

// A manual entry as the entry window holds it.
struct Tlancamento {
    bool novo = true;
    qint64 nro = 0; // the row altered (novo false)
    QDate data;
    QTime hora;
    QString descricao;
    QString documento;
    double entrada = 0;
    double saida = 0;
    QString forma;
    int conta = 0;
    int cc = 0;
    int operador = 0;
    QString obs; // the notes file's text, written after the row
    Tlida lido;  // an altered row as the window read it (colunasdolancamento)
};

// The columns of a cash row the entry window reads: an alteration is written only over the row as
// it read them.
const QStringList &colunasdolancamento();

// Writes the entry ("edicao_caixa_" log): a new one takes two movement numbers, the first as its
// number; an altered one keeps its number and movement numbers. The notes file follows the commit;
// what failed there goes to `avisos` (the row is written all the same). Throws Tconflito when the
// altered row changed or went since it was read, Terro or ErroBanco when the row could not be
// written (an amount that is no money, a date that is no date). Answers the row's number.
qint64 gravalancamento(const Tlancamento &l, QStringList *avisos = nullptr);

// A transfer as the transfer window holds it.
struct Ttransferencia {
    QDate data;
    QTime hora;
    QString descricao;
    QString documento;
    QString forma;
    double valor = 0;
    int contasaida = 0;
    int operadorsaida = 0;
    int contaentrada = 0;
    int operadorentrada = 0;
};

// The two rows of kind 100 ("transf_caixa_" log): out of the source account under the first
// movement number, into the destination under the second, both sharing the first as their
// movement. Throws when nothing was written. Answers the two numbers.
std::pair<qint64, qint64> gravatransferencia(const Ttransferencia &t);

// Deletes a row of the cash book; a transfer's row takes the other row of its transfer with it
// (the rows of kind 100 sharing its movement number), and no row of another kind.
void apagalancamento(qint64 nro, const QVariant &id, const QVariant &movimento);

// The notes file of a cash row.
QString arquivonotacaixa(qint64 nro);
