#pragma once

// The balance: one balance on a page, and the list of every balance.
#include "app/urelatorio.h"

namespace tesorel::store {
class Tabela;
}

// The current row of "balanco".
class Tqrbalanco : public Trelatorio {
public:
    explicit Tqrbalanco(tesorel::store::Tabela *balanco);
};

class Tqrbalancos : public Trelatorio {
public:
    explicit Tqrbalancos(tesorel::store::Tabela *balanco);
};
