#pragma once

// The payables lists: which titles the browser and the settled-titles window list, their totals,
// the summaries by supplier and by cost centre, and the move of old notes out of the table.
#include <QDate>
#include <QString>
#include <QStringList>

namespace tesorel::store {
class Dataset;
}

// The browser's filter boxes.
struct Tfiltrocp {
    QDate inicio{}, fim{}; // due dates; a range from 01/01/1800 to 31/12/2099 (or wider) is any
    qint64 codigo = 0;     // supplier; 0 any
    QString documento{};   // documents that begin with it
    QString descricao{};   // descriptions that begin with it
    int tipo = -1;         // the kind list's item (0 to 3); -1 any
    QString numero{};      // bank numbers that begin with it
    qint64 cc = 0;         // 0 any
    QString filial{};      // digits; empty any
};
// The open titles (not settled) the boxes select. Typed texts are searched as themselves, quotes,
// "%" and "_" included.
QString condicaocp(const Tfiltrocp &f);

// The settled-titles window's boxes.
struct Tfiltrocpb {
    QDate inicio{}, fim{}; // payment dates
    qint64 codigo = 0;
    QString documento{};
    QString descricao{};
    int tipo = -1;
};
// "baixado=true and dtbaixa>='<start>' and dtbaixa<='<end>'" and what the boxes add.
QString condicaocpb(const Tfiltrocpb &f);

// The browser's totals: "select sum(valor) total,sum(juro) juros,sum(multa) multa from cp where "
// and the condition (every title when there is none); empty sums are 0.
struct Tsomascp {
    double valor = 0;
    double juro = 0;
    double multa = 0;
    double encargos() const { return juro + multa; }
    double total() const { return valor + encargos(); }
};
Tsomascp somascp(const QString &condicao);

// The settled titles' totals: nominal value and amount paid.
struct Tsomascpb {
    double valor = 0;
    double pago = 0;
    double encargos() const { return pago - valor; }
};
Tsomascpb somascpb(const QString &condicao);

// The debts summary's total: the sum of each supplier's total as it shows.
double totalresumocp(tesorel::store::Dataset *resumo);

// Fills the cost centres' accumulators with the titles under the condition: every centre's
// "entrada" and "saida" to 0, then each centre's "entrada" to the sum of its titles' values; in one
// transaction. Titles of a centre that does not exist count nowhere.
void acumulacccp(const QString &condicao);

// What the accumulators hold: centres not marked "custo" make the operational costs, those
// marked the expenses.
struct Ttotaiscccp {
    double custos = 0;
    double despesas = 0;
    double total() const { return custos + despesas; }
};
Ttotaiscccp totaiscccp();

// Moves the notes kept in the "obs" column of the titles under the condition to note files: a
// note of fewer than 3 characters is dropped; a longer one becomes "obscp_<nro>.txt" (or
// "obscp_<nro>(2).txt" when that file is already there) and leaves the column. A note whose file
// could not be written stays, and its file goes to `avisos`. Returns how many moved.
int migranotascp(const QString &condicao, QStringList *avisos = nullptr);
