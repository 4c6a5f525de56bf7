#pragma once

// Paying a payable title, and taking a payment back. A payment is always total: the money leaves
// an account (a cash row), the nominal value becomes a payment expense, what was paid above it a
// charges expense, and the title is closed; all in one operation.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "data/uoperacao.h"

namespace tesorel::store {
class Tabela;
}

struct Tpagamentocp {
    // The title.
    qint64 nro = 0;
    QString nome;
    QString descricao;
    QString documento;
    double valor = 0;
    QVariant movimento;      // empty (or 0) ones get a new movement number
    QVariant movimentocaixa; //
    // What the user gives.
    QDate pagamento;
    double pago = 0;
    QString forma;
    qint64 conta = 0;
    qint64 cc = 0;
    QString obs; // the note, lines ended by CR LF
    Tlida lido;  // the bill as the window read it: the payment is refused if it changed
};

// What the payments' operations call themselves in "tesorel_operacoes".
inline QString tipoquitacaocp()
{
    return QStringLiteral("quitacao_cp");
}

// What a payment refuses, whoever asks: a payment date that is no date, an amount that is no
// money or not above 0. Throws Terro with the message the window shows.
void conferepagamento(const Tpagamentocp &p);

// The title fields of the current row of the table.
Tpagamentocp titulodopagamento(const tesorel::store::Tabela *cp);

// What the payment cost above the nominal value, to the centavo ("Multas e encargos"); negative
// for a discount.
double encargosdopagamento(double valor, double pago);

// "PGTO " and the title's description, or the supplier's name when it has none.
QString descricaodopagamento(const QString &descricao, const QString &nome);
// "DESPESAS PGTO " and the supplier's name, or the title's description when there is no name.
QString descricaodosencargos(const QString &nome, const QString &descricao);

struct Tpago {
    qint64 caixa = 0;    // the cash row's number
    qint64 despesa = 0;  // the payment expense's
    qint64 encargos = 0; // the charges expense's; 0 when none
    QString log;         // the statement log's name in "temp"
    QStringList avisos;  // what failed after the commit (notes)
};

// Pays the title: the cash row (kind 20, origin "CP"), the expense of the nominal value (class 1),
// the expense of the charges when more than the nominal value is paid (class 0, in the financial
// cost centre of "sistema"), and the title closed, in one transaction; then the notes of the
// rows and of the title. Throws Tconflito when the bill is no longer open or changed since it was
// read, Terro or ErroBanco when the database refuses any of it: nothing written, no note.
Tpago quitacp(const Tpagamentocp &p);

// The rows a payment of the title wrote: its cash row and its one or two expenses, as this
// program recorded them beside the payment; for a bill paid before that record or by another
// program, the rows that share its "movimentocaixa", document and payment date and hold its
// amounts, when each is one (several that cannot be told apart: Terro naming them). 0 where none.
struct Tlinhasdopagamento {
    bool registrado = true;
    qint64 vinculos = 0;
    qint64 caixa = 0;
    qint64 despesa = 0;
    qint64 encargos = 0;
};
Tlinhasdopagamento linhasdopagamento(qint64 nro);

// The paid bill's fields a reversal relies on, as the list shows them.
Tlida lidodoestorno(const tesorel::store::Tabela *cp);

// Takes the title's payment back in one operation: exactly the rows of that payment go, and the
// title is open again without payment date or amount. Throws Tconflito when the bill is no longer
// paid as `lido` says (another workstation reversed it), Terro or ErroBanco: nothing changed.
Tlinhasdopagamento estornacp(qint64 nro, const Tlida &lido);
