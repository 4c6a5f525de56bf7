#pragma once

#include "app/uformulario.h"

class QPushButton;

// "Digitação de histórico": a free line added to a title's history.
class Tfrmhistoricocr : public Tformulario {
    Q_OBJECT
public:
    explicit Tfrmhistoricocr(qint64 nro, QWidget *parent = nullptr);

    Campo *edtdescricao;
    QPushButton *btsalvar, *btcancela;

    void btsalvarClick();

private:
    qint64 m_nro;
};
