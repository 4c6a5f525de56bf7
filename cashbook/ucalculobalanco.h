#pragma once

// The shop's financial position on a day: stock at cost and at sale price, receivables,
// payables, cash and customer agreements, kept as one row of "balanco" per day.
#include <QDate>

struct Tbalanco {
    double estoquecusto = 0;
    double estoquevenda = 0;
    double cr = 0;
    double cp = 0;
    double caixa = 0;
    double convenio = 0;
    double qtde_itens = 0;    // products registered
    double qtde_produtos = 0; // their positive quantities
};

// The figures as of now. Each product's quantity, cost and price count as shown (two decimals)
// before they are multiplied; products with no positive quantity add nothing.
Tbalanco calculabalanco();

// One transaction: the last balance is overwritten when it is of that day, otherwise a new row is
// added. Answers the row's number; "balanco" stands on it.
qint64 gravabalanco(const Tbalanco &b, const QDate &dia);
