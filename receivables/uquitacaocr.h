#pragma once

// Settling receivable titles: one title with its cash row, an optional title for the balance and
// its history; or every marked open title of a list at its corrected value. Each settlement is
// one operation: all its rows, or none.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "data/uoperacao.h"

namespace tesorel::store {
class Tabela;
}

struct Tquitacao {
    // The title.
    qint64 nro = 0;
    qint64 codigo = 0;
    QString nome;
    QDate data;
    QString descricao;
    QString documento;
    QDate vencimento;
    double valor = 0;
    double jurop = 0;
    double multap = 0;
    int tolerancia = 0;
    QVariant movimento;      // empty ones get a new movement number
    QVariant movimentocaixa; //
    QVariant vl_abatimento;  // paid so far, when the title is itself a balance
    // What the user gives.
    QDate pagamento;
    double recebido = 0;
    QString forma;
    double saldo = 0;        // corrected value less the amount received, 0 when paid in full
    bool novotitulo = false; // a new title for the balance
    std::optional<int> cc;
    std::optional<int> conta;
    QString obs; // the note, lines ended by CR LF
    Tlida lido;  // the title as the window read it: the settlement is refused if it changed
};

// The columns of the title a settlement relies on.
const QStringList &colunasdaquitacao();
// The condition of a title still open, whatever another program left empty.
QString condicaoaberto();
// What the settlement's operations call themselves in "tesorel_operacoes".
inline QString tipoquitacaocr()
{
    return QStringLiteral("quitacao_cr");
}

// What a settlement refuses, whoever asks: a payment date that is no date, an amount that is no
// money or not above 0, a balance below 0. Throws Terro with the message the window shows.
void conferequitacao(const Tquitacao &q);

// Whether the title is still open and as the window read it (another workstation may have
// settled or changed it since): asked before a receipt is printed.
bool crainda(const Tquitacao &q);

// The title fields of the current row of the table.
Tquitacao titulodaquitacao(const tesorel::store::Tabela *cr);

// The balance of a payment: what is left of the corrected value; 0 when the payment reaches it
// (a payment above it leaves no balance, whatever was shown before).
double saldodaquitacao(double corrigido, double recebido);

// The balance title's description: the settled title's own when that title is itself a balance
// (it carries an amount already paid), else "PGTO PARCIAL - SALDO " and it.
QString descricaodosaldo(const QString &descricao, const QVariant &vl_abatimento);

struct Tquitado {
    qint64 caixa = 0;      // the cash row's number
    qint64 novotitulo = 0; // the balance title's number; 0 when none
    QString documento;     // its document
    QStringList avisos;    // what failed after the commit (notes)
};

// Settles the title: its history row, its cash row, the balance title (when asked and above 0)
// with its history row, and the title closed, in one transaction; then the notes. The balance
// title is issued on the payment date (its charges count from there) and keeps the due date.
// Throws Tconflito when the title is no longer open or changed since it was read, Terro or
// ErroBanco when the database refuses any of it: nothing written.
Tquitado quitacr(const Tquitacao &q);

// Stores the charges computed to `data` on the title, in a transaction of its own.
void gravaencargos(qint64 nro, double juro, double multa, const QDate &data);

// The charges of the title of the current row as the settlement computes them to the payment
// date (no grace, unrounded), and the payment it suggests: nominal + (interest + fine).
struct Tsugestao {
    int dias = 0;
    double juro = 0;
    double multa = 0;
    double pagamento = 0;
};
Tsugestao sugestaodequitacao(const Tquitacao &q, const QDate &pagamento);

// The corrected value as the lists show it (to the centavo): nominal + fine + interest.
double corrigidomostrado(double valor, double juro, double multa);

// The marked titles of the list (the table's filter as it stands): how many and the sum of their
// corrected values as shown.
struct Tmarcados {
    int quantos = 0;
    double total = 0;
    QHash<qint64, double> abertos; // the open ones and their corrected values
};
Tmarcados totalmarcados(const tesorel::store::Tabela *lista);

// Settles every marked title of the list that is neither settled nor voided, today, at its
// corrected value (its stored charges), in the form of payment given: for each, a cash row whose
// movement number is also its number, a history row and the title closed; all in one transaction.
// With `confirmados`, only the very titles and values the user confirmed: when another workstation
// settled, voided, changed or marked any since, Tconflito and nothing written. Inside the
// transaction each title must still be open and as read, or the same. The list comes back to its
// row. Returns how many were settled (0: nothing was written). Throws Terro or ErroBanco when the
// database refuses it: nothing written.
int quitamarcados(tesorel::store::Tabela *lista, const QString &forma,
                  const Tmarcados *confirmados = nullptr);

// One title of a settlement of many, as its cash row, history row and update write it.
struct Tquitacaolote {
    qint64 nro = 0;
    QString nome, descricao, documento, obs;
    double valor = 0;                // received, the cash row's and the title's
    std::optional<qint64> conta, cc; // the cash row's account and cost centre
    Tlida lido;                      // as read: the settlement is refused if it changed
    QDate pagamento;                 // the title's settlement date
    QDate datacaixa;                 // the cash row's date; the payment date when none
};

// The statements of settling those titles into the operation, as the bulk settlement writes them:
// for each, a cash row whose movement number is also its number (drawn here, together), the
// history row `historico` and the title closed, with a compare-and-set that makes the operation
// fail with Tconflito(conflito) when any of them is no longer open or as read. Nothing runs
// until the operation does.
void quitalote(Toperacao &op, QList<Tquitacaolote> titulos, const QString &forma,
               const QString &historico, const QString &conflito);
