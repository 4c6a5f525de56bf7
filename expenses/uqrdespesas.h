#pragma once

// The expense book's printed reports: the list of the browser, the daily summary and the summary by
// cost centre.
#include "app/urelatorio.h"
#include "expenses/ugravadesp.h"

#include <QDate>

namespace tesorel::store {
class Dataset;
class Tabela;
} // namespace tesorel::store

// "Relação de despesas": the listed expenses, with the browser's total.
class Tqrdespesas : public Trelatorio {
public:
    Tqrdespesas(tesorel::store::Tabela *despesas, const QDate &inicio, const QDate &fim,
                double total);
};

// "Resumo diário de despesas": one line a day (the daily summary's query), with its total.
class Tqrresumodesp : public Trelatorio {
public:
    Tqrresumodesp(tesorel::store::Dataset *resumo, const QDate &inicio, const QDate &fim,
                  double total);
};

// "Resumo das despesas": every cost centre with what its accumulator holds, and the two sums.
class Tqrcc : public Trelatorio {
public:
    Tqrcc(tesorel::store::Tabela *cc, const QDate &inicio, const QDate &fim,
          const Ttotaiscc &totais);
};
