#pragma once

#include "app/uformulario.h"

class QLabel;
class QPushButton;

// "Programação de promoções": a promotion of one product, new or the current one of "ofertas".
class Tfrmedtpromocao : public Tformulario {
    Q_OBJECT
public:
    explicit Tfrmedtpromocao(QWidget *parent = nullptr);

    bool altera = false; // the current promotion of "ofertas" is altered; set before showing

    QLabel *lbcabecalho;
    Campo *edtcodigo, *edtref, *edtdescricao, *edtmarca, *edtun, *edtcusto, *edtpreco, *edtdti,
        *edthi, *edtdtf, *edthf;
    Tcampovalor *edtvenda;
    QPushButton *btbusca, *btsalvar, *btvolta;

protected:
    void abre() override;

private:
    void edtrefEnter();
    void btbuscaClick();
    void btsalvarClick();
    // The product search; true when a product was chosen (the current row of "produtos").
    bool buscaproduto();
    // The boxes from the current product, or emptied.
    void preenche();
    void limpaproduto();
    // The leaving rules: what is no date or time becomes its default, the price is shown as money.
    void normaliza();
};
