#pragma once

// Paying a payable title, and taking a payment back. A payment is always total: the money leaves
// an account (a cash row), the nominal value becomes a payment expense, what was paid above it a
// charges expense, and the title is closed; all in one operation.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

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
};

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
// rows and of the title. Throws Terro or ErroBanco when the database refuses any of it: nothing
// written, no note.
Tpago quitacp(const Tpagamentocp &p);

// The rows a payment of the title wrote: its cash row and its one or two expenses, told from the
// rows of other bills that share the title's "movimentocaixa" (instalments of one purchase) by
// their origin, document, date and amounts. 0 where none is found.
struct Tlinhasdopagamento {
    qint64 caixa = 0;
    qint64 despesa = 0;
    qint64 encargos = 0;
};
Tlinhasdopagamento linhasdopagamento(qint64 nro);

// Takes the title's payment back in one operation: the rows of that payment go, and the title is
// open again without payment date or amount. Throws Terro or ErroBanco: nothing changed.
Tlinhasdopagamento estornacp(qint64 nro);
