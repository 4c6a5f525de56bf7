#pragma once

#include "app/uformulario.h"

class QPushButton;
namespace tesorel::ui {
class Memo;
}

// "Observações - Título a receber": the title's note file, shown and saved again.
class Tfrmobsprod : public Tformulario {
    Q_OBJECT
public:
    explicit Tfrmobsprod(qint64 nro, QWidget *parent = nullptr);

    tesorel::ui::Memo *edtobs;
    QPushButton *btsalvar, *btvolta;

    void btsalvarClick();

protected:
    void abre() override;

private:
    qint64 m_nro;
};
