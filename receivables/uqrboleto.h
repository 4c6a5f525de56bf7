#pragma once

// The collection slip on A4, one page a title: the payer's receipt on top, the Pix QR code of the
// amount when the shop has a Pix key, and the "ficha de compensação" with the typed line and the
// Interleaved 2 of 5 bar code at the foot, where the bank's readers look for it.
#include "app/urelatorio.h"
#include "receivables/ucobranca.h"

#include <QList>

class Tqrboleto : public Trelatorio {
public:
    explicit Tqrboleto(const QList<Tboleto> &boletos);
};

// The instructions the slip prints from the title's fine and interest.
QString instrucoesdoboleto(const Tboleto &b);
