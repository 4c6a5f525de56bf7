#pragma once

#include "app/unavegador.h"

#include <QVariant>

class QPushButton;
namespace tesorel::ui {
class Campo;
}

// "Movimento financeiro e vendas": the sale that is the current row of "cupom", its items and its
// instalments, to be read.
class Tfrmreceita : public Tnavegador {
    Q_OBJECT
public:
    explicit Tfrmreceita(QWidget *parent = nullptr);

    tesorel::ui::Campo *edtnumero, *edtdata, *edthora, *edtcodigo, *edtnome, *edttotal,
        *edtvendedor, *edtnomevendedor, *edtterminal, *edtatendente, *edtnomeatendente;
    Tlista *dbgriditens, *dbgridfinanceiro;
    QPushButton *btvolta;

protected:
    void abre() override;
};

// "F3 - Abrir movimento" of a title: the sale it came from, found by number in "cupom" whatever
// filter it had, shown with its details, which close afterwards. A title of no sale is refused.
void abremovimento(QWidget *pai, const QVariant &cupom);
