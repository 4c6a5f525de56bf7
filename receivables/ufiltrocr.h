#pragma once

// The receivables list: the condition the browser's filter page and current page describe, the
// searches typed over it, and its totals.
#include <QDate>
#include <QString>

// What the filter page holds, and which page shows the list.
struct Tfiltrocr {
    QDate inicio, fim;
    int datade = 0;      // the dates are of: 0 the due date, 1 the issue, 2 the payment
    qint64 codigo = 0;   // the customer; 0 any
    QString documento{}; // the documents that begin with it
    QString forma{};     // the forms of origin that begin with it
    int tipo = 3;        // 0 "Título / Duplicata", 1 "Cheque", 2 "Informal", 3 "Tudo"
    QString filial{};    // digits; empty any
    qint64 representante = 0;
    int marcacao = 0; // 0 every title, 1 the marked ones, 2 the unmarked ones
    int situacao = 0; // on the titles page: 0 open, 1 settled, 2 voided, 3 every one
    int pagina = 1; // 0 the filter page and 1 the titles page (by `situacao`), 2 settled, 3 voided
};

// The list's condition: valid as a table filter and, unchanged, after "where"; "and" may follow
// it. Open titles are "baixado=false and anulado=false" and the period a range, so that one index
// serves the list in due-date order on a book of any size. Typed texts are searched as themselves.
QString filtrocr(const Tfiltrocr &f);

// The name search of the title pages: "JOAO SILVA" -> "JOAO* SILVA*" (words that begin so, in any
// order); empty when nothing is typed.
QString padraonomecr(const QString &texto);
// The list's condition with the name search, when there is one.
QString condicaocomnome(const QString &condicao, const QString &texto);

// The debtors' search: "JOAO SILVA" -> "JOAO%SILVA%", the condition "nome like '%JOAO%SILVA%'".
QString padraodevedor(const QString &texto);
QString condicaodevedor(const QString &texto);

// The list's figures, summed and counted by the database under the condition: nominal value, the
// stored charges (interest and fine) and the marked titles.
struct Ttotaiscr {
    double nominal = 0;
    double encargos = 0;
    qint64 marcados = 0;
    double total() const { return nominal + encargos; }
};
Ttotaiscr totaiscr(const QString &condicao);

// The index that orders the list: by "Ordenação" (0 due date, 1 payment, 2 issue, 3 name, 4 value).
QString indicecr(int ordem);
