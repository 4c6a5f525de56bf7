#pragma once

#include "app/uformulario.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

// "Recibo": a receipt of a payment the shop made, for the payee to sign, from the cash book's
// current outflow. Nothing is written; the window stays open until Esc.
class Tfrmrecibo : public Tformulario {
    Q_OBJECT
public:
    explicit Tfrmrecibo(QWidget *parent = nullptr);

    Campo *edtdata, *edtcodigo, *edtnome, *edtdoc, *edtdescricao;
    Tcampovalor *edtvalor;
    QPushButton *btbuscaforn, *btsalvar, *btvolta;
    QGroupBox *rgtipo;
    QRadioButton *rbwindows, *rb40, *rb80;

    void btsalvarClick();

protected:
    void abre() override;
    bool teclafuncao(int key, Qt::KeyboardModifiers mods) override;

private:
    Tregracodigo regracliente();
    void enterCodigo();
};
