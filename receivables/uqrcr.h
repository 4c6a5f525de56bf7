#pragma once

// The receivables browser's lists: the titles of the list as it stands (its condition and order),
// and the debtors' summary.
#include "app/urelatorio.h"

namespace tesorel::store {
class Dataset;
class Tabela;
} // namespace tesorel::store

// "Contas a receber" (and the voided titles' list under its own title): code, debtor, dates,
// document, the amounts and the date of the last computation; the totals as the browser shows
// them.
class Tqrcr : public Trelatorio {
public:
    Tqrcr(tesorel::store::Tabela *cr, const QString &titulo, const QString &periodo, double nominal,
          double encargos, double corrigido);
};

// "Títulos recebidos": the same with what was received and when.
class Tqrcrb : public Trelatorio {
public:
    Tqrcrb(tesorel::store::Tabela *cr, const QString &periodo, double nominal, double encargos,
           double recebido);
};

// "Resumo de Clientes Devedores": code, debtor, phones, value, and the total of the page.
class Tqrresumocr : public Trelatorio {
public:
    Tqrresumocr(tesorel::store::Dataset *devedores, double total);
};
