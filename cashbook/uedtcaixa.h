#pragma once

#include "data/uoperacao.h"

#include "app/uformulario.h"

class QComboBox;
class QPushButton;
namespace tesorel::ui {
class Memo;
}

// "Edição de lançamento em caixa": a new manual entry of the cash book, or the alteration of the
// current row of "caixa".
class Tfrmedtcaixa : public Tformulario {
    Q_OBJECT
public:
    explicit Tfrmedtcaixa(QWidget *parent = nullptr);

    bool novo = true;
    // The number of the row written; 0 while nothing was saved.
    qint64 nrosalvo = 0;

    Campo *edtdata, *edthora, *edtdescricao, *edtdoc, *edtforma;
    Tcampovalor *edtentrada, *edtsaida;
    QComboBox *cbtipo, *cbcc;
    tesorel::ui::Memo *edtobs;
    QPushButton *btsalvar, *btvolta;

    void btsalvarClick();

protected:
    void abre() override;
    bool teclafuncao(int key, Qt::KeyboardModifiers mods) override;

private:
    void buscaforma();

    qint64 m_nro = 0; // the row altered
    Tlida m_lido;     // and as it was read
};

