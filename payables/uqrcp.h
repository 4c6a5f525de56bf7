#pragma once

// The payables' printed reports: the browser's list, the settled titles, the debts by supplier and
// the payables by cost centre.
#include "app/urelatorio.h"
#include "payables/ulistacp.h"

#include <QDate>

namespace tesorel::store {
class Dataset;
class Tabela;
} // namespace tesorel::store

// "Contas a Pagar": the listed titles, with the browser's three totals.
class Tqrcp : public Trelatorio {
public:
    Tqrcp(tesorel::store::Tabela *cp, const QDate &inicio, const QDate &fim, const Tsomascp &somas);
};

// "Contas a Pagar Baixadas": the settled titles listed, with the window's three totals.
class Tqrcpb : public Trelatorio {
public:
    Tqrcpb(tesorel::store::Tabela *cp, const QDate &inicio, const QDate &fim,
           const Tsomascpb &somas);
};

// "Resumo de Débitos por Fornecedor": each supplier's open total.
class Tqrresumocp : public Trelatorio {
public:
    Tqrresumocp(tesorel::store::Dataset *resumo, double total);
};

// The cost centres with what the listed titles put in their accumulators, and the two sums.
class Tqrresumocpcc : public Trelatorio {
public:
    Tqrresumocpcc(tesorel::store::Tabela *cc, const QDate &inicio, const QDate &fim,
                  const Ttotaiscccp &totais);
};
