#pragma once

#include "app/ubusca.h"

class QLabel;

// "Pesquisa de produtos": picks a product of "produtos"; the choice is the table's current row
// when the window closes, and no product is current when it was left with Esc.
class Tfrmbuscaprod : public Tjanelabusca {
    Q_OBJECT
public:
    explicit Tfrmbuscaprod(QWidget *parent = nullptr);

    tesorel::ui::Grade *dbgridprod;    // the products
    tesorel::ui::Grade *dbgridsimilar; // those of the current product's group
    QLabel *lbsimilares;
    QPushButton *btfiltrar;

    // The search text changed: empty shows every product; else the first product whose ordering
    // column begins with it becomes current, or the products with its words in their memo show.
    void procura(const QString &texto);

protected:
    void abre() override;
    void cancela() override;
    bool teclaDaBusca(QKeyEvent *event) override;

private:
    void btfiltrarClick();
    void escolhesimilar();
};
