#pragma once

#include "app/urelatorio.h"

namespace tesorel::store {
class Tabela;
}

// "Relação de Promoçoes": one line per promotion of the table as it stands, with its product, its
// prices and the moments it starts and ends.
class Tqrofertas : public Trelatorio {
public:
    explicit Tqrofertas(tesorel::store::Tabela *ofertas);
};
