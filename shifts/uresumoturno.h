#pragma once

// The closing of cash-register shifts, without a screen: the list's condition, the summary of a
// shift over the copies of the second data module, the administrative closing and the summary
// printed on the terminal printer.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the list of shifts asks for.
struct Tfiltroturnos {
    QDate inicio;
    QDate fim;
    qint64 operador = 0; // 0: every operator
    QString terminal;    // the first letters of the terminal's name; empty: every terminal
};

// The shifts opened on or after `inicio` that were closed on or before `fim` or are still open.
QString condicaoturnos(const Tfiltroturnos &f);

// The figures of a summary, beside the copies it leaves in the second data module.
struct Tresumoturno {
    qint64 numero = 0;
    double entradas = 0;
    double saidas = 0;
    double saldo = 0;
    double vendas = 0; // sales paid at once and on credit
    double outras = 0;
    qint64 cancelamentos = 0;
    double valorcancelado = 0;
};

// Empties the summary's tables, then copies the shift, its movements but the change given back,
// and their totals by form of payment and by kind of operation. Nothing when there is no such
// shift (the tables stay empty). Throws ErroBanco when the database fails.
std::optional<Tresumoturno> calculaturno(qint64 numero);

// Closes the shift by hand, in one transaction, in the name of the employee who authorised it.
// A closed shift is closed again. Throws Terro when the shift is not in the list any more or the
// database refuses it; nothing is written then.
void fechaturno(qint64 numero, const QString &autorizou);

// The summary's lines for the terminal printer (the shift copy and the totals of the last
// summary, the shift's movements read again, the change given back included).
QStringList linhasresumo(const Tresumoturno &r, bool operacoes, bool lancamentos);

// The lines framed as the terminal receipt, with the company heading and the workstation's
// printer model, but the street alone on the address line.
QList<QByteArray> cupomresumo(const QStringList &linhas);
