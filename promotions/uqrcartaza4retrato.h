#pragma once

#include "app/urelatorio.h"

#include <QImage>
#include <QString>

namespace tesorel::store {
class Tabela;
}

// What the price poster shows of a promotion.
struct Tcartaz {
    QString descricao;
    QString marca;
    double venda = 0; // the promotional price
    QString barra;
    QString ref;
};

// The current promotion of `ofertas`, with its product's description, brand and bar code.
Tcartaz cartazdaoferta(const tesorel::store::Tabela *ofertas);

// The poster's background: "promocao1.bmp" of the folder when it can be read, else our own.
QImage fundocartaz(const QString &pasta);
QImage fundocartazpadrao();

// The A4 price poster, one portrait page over the background: the description and the brand, "R$"
// and the price in a frame, the bar code and the reference. A bar code that is no valid EAN-13 is
// printed as its digits, so that the poster still prints.
class Tqrcartaz_a4_retrato : public Trelatorio {
public:
    Tqrcartaz_a4_retrato(const Tcartaz &cartaz, const QImage &fundo);
};
