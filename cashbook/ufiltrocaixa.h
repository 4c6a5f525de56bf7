#pragma once

// The cash browser's condition, from its filter fields: one text that is both the filter of the
// listed rows and what the totals and summaries put after "where".
#include <QDate>
#include <QString>

struct Tfiltrocaixa {
    QDate inicio; // invalid: no bound
    QDate fim;
    QString documento; // rows whose document begins so
    QString origem;    // rows of that origin
    QString descricao; // rows whose description holds the text anywhere
    int conta = 0;     // 0: every account
    QString operador;  // an employee's code; empty: every one
    QString terminal;  // rows of that workstation
    QString filial;    // a branch number; empty: every one

    // Empty when no field says anything: every row.
    QString condicao() const;
};

// The text as a LIKE pattern matches it: "%", "_" and "\" stand for themselves (escape "\").
QString escapalike(const QString &texto);
