#pragma once

#include "app/uformulario.h"

class QPushButton;
class Tfigura;

// "Visualização e edição de foto": the current picture of a party and its description.
class Tfrmedtfoto : public Tformulario {
    Q_OBJECT
public:
    explicit Tfrmedtfoto(QWidget *parent = nullptr);

    // What is edited: 0, the current "cliente2" row (a party's picture).
    int imagem_tipo = 0;

    Tfigura *imagem;
    Campo *edtdescricao;
    QPushButton *btsalvar, *btcancelar;

    void btsalvarClick();

protected:
    void abre() override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_centrada = false;
};
