#pragma once

// The charges of a late receivable title: how many days it is late, its interest and its fine.
// One rule, run in three places that differ only in the date they count to, in whether the grace
// days hold back the fine and in whether the amounts are kept to the centavo.
// The days late themselves are regras::diasdeatraso (data/uregras.h), which the lists show.
#include <QDate>
#include <QVariant>

struct Tencargos {
    int dias = 0;
    double juro = 0;
    double multa = 0;
};

// The rule itself. The amounts and rates count as the screen shows them (to the centavo): a rate
// of 2,567 % is 2,57 %. Interest: simple, a month is 30 days. The fine, once, when the title is
// late and, where grace days hold, at least that many days late (0 days never hold it back).
Tencargos calculaencargos(double valor, double jurop, double multap, int dias, int tolerancia,
                          bool comtolerancia);

// Where the rule runs:
//   entrada      the entry window: to today, grace days hold, amounts to the centavo as shown;
//   quitacao     the settlement window: to the payment date, no grace, amounts kept unrounded;
//   atualizacao  the browser's update of charges: to today, no grace, amounts kept unrounded.
enum class Tcalculo { entrada, quitacao, atualizacao };

// The charges of a title in that place, counted to `referencia` (today, or the payment date).
Tencargos encargos(Tcalculo onde, double valor, double jurop, double multap, int tolerancia,
                   const QDate &vencimento, const QDate &referencia);

// The date a title's charges count from: its due date; for the balance of a partial settlement
// (a title carrying an amount already paid), its issue date when later, the payment it came from,
// since what it holds already includes the charges up to then.
QDate iniciodosencargos(const QDate &vencimento, const QDate &emissao,
                        const QVariant &vl_abatimento);
