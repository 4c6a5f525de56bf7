#pragma once

// The cash book's printed lists and summaries.
#include "app/urelatorio.h"
#include "cashbook/uresumos.h"

namespace tesorel::store {
class Consulta;
class Tabela;
} // namespace tesorel::store

// The browser's rows with the totals panel under them.
class Tqrcaixa : public Trelatorio {
public:
    Tqrcaixa(tesorel::store::Tabela *caixa, const QString &inicio, const QString &fim,
             const Ttotaiscaixa &t);
};

// The daily summary ("resumod") with the browser's figures.
class Tqrresumod : public Trelatorio {
public:
    Tqrresumod(tesorel::store::Tabela *resumod, const QString &inicio, const QString &fim,
               const Ttotaiscaixa &t);
};

// The closing summary: the sums by kind, then the text block of the sums by form.
class Tqrresumo : public Trelatorio {
public:
    struct Totais {
        double anterior = 0;
        double entrada = 0;
        double saida = 0;
    };
    Tqrresumo(const QString &inicio, const QString &fim, tesorel::store::Consulta *porid,
              const QStringList &formas, const Totais &t);
};

// The accounts' sums of the period.
class Tqrresumogeral : public Trelatorio {
public:
    Tqrresumogeral(tesorel::store::Tabela *contas, const QString &inicio, const QString &fim,
                   double entrada, double saida);
};

// The cost centres' sums of the period.
class Tqrresumocaixacc : public Trelatorio {
public:
    Tqrresumocaixacc(tesorel::store::Tabela *cc, const QString &inicio, const QString &fim,
                     double operacionais, double despesas);
};
