#pragma once

// Aging of what is open on a date: each customer's (or supplier's) titles spread over bands of days
// late, summed by the database. Receivables and payables share it; the bands are the user's.
#include "app/urelatorio.h"

#include <QDate>
#include <QList>
#include <QString>

// Days late from `de` to `ate`, both included; `ate` < 0: no end (the last band).
struct Tfaixa {
    int de = 1;
    int ate = -1;
    bool aberta() const { return ate < 0; }
    QString rotulo() const; // "1 a 30 dias", "Acima de 90 dias"
    QString texto() const;  // as typed: "1-30", "91+"
    bool operator==(const Tfaixa &) const = default;
};

// 1-30, 31-60, 61-90, 91+ (what falls due on the date or later is "A vencer", always first).
QList<Tfaixa> faixaspadrao();
QString textofaixas(const QList<Tfaixa> &faixas); // "1-30; 31-60; 61-90; 91+"

// Why the bands cannot be used (empty when they can): they must start at 1 day, follow one another
// in order without overlap or gap, and end open, so that every open title lands in one of them.
QString validafaixas(const QList<Tfaixa> &faixas);

// The bands typed as "1-30; 31-60; 91+" (";", "," or new lines between them); `erro` says why
// they were refused.
struct Tleiturafaixas {
    QList<Tfaixa> faixas;
    QString erro;
};
Tleiturafaixas lefaixas(const QString &texto);

enum class Tcarteira { receber, pagar };

struct Tlinhaaging {
    qint64 codigo = 0;
    QString nome;
    QList<double> valores; // "A vencer", then each band
    double total = 0;
};

struct Taging {
    Tcarteira carteira = Tcarteira::receber;
    QDate data;
    QList<Tfaixa> faixas;
    QList<Tlinhaaging> linhas; // by name, then code
    QList<double> totais;      // per column, over every party
    double total = 0;
    QStringList colunas() const; // "A vencer" and the bands' labels
};

// The select behind calculaaging: one row per party (codigo, nome, f0 … fn), one sum per column
// (null where no title falls in it), the name of the party's latest title counted. Titles open on
// the date: issued by then, not settled by then (settled later counts as open), receivables not
// voided.
QString sqlaging(Tcarteira carteira, const QDate &data, const QList<Tfaixa> &faixas);

// Throws Terro when the bands are refused (validafaixas) or the database fails.
Taging calculaaging(Tcarteira carteira, const QDate &data, const QList<Tfaixa> &faixas);

// "Aging de contas a receber" / "a pagar" on the date: a row per party and the totals.
class Tqraging : public Trelatorio {
public:
    explicit Tqraging(const Taging &aging);
};
