#pragma once

#include "app/uformulario.h"
#include "parties/uclientes.h"

class QPushButton;
class QRadioButton;
class QLineEdit;

// "Filtragem de Cadastros": builds the filter of "cliente" from what is typed in its boxes.
class Tfrmfiltro : public Tformulario {
    Q_OBJECT
public:
    explicit Tfrmfiltro(QWidget *parent = nullptr);

    Campo *edtnome, *edtfantasia, *edtbairro, *edtcidade, *edtuf, *edtemail, *edtfone,
        *edtprofissao, *edtcontato, *edtobs, *edtbusca, *edtcod_representante,
        *edtnome_representante;
    QRadioButton *rgcli[3];
    QRadioButton *rgforn[3];
    QPushButton *btaplicar, *btlimpar, *btvolta, *btrepresentante;

    Tfiltrocli valores() const;

protected:
    bool teclafuncao(int key, Qt::KeyboardModifiers mods) override;

private:
    void representante();
    void btaplicarClick();
    void btlimparClick();
};

// The representative's code box of the party windows: "0" or "..." opens the employee lookup, a
// code is looked up in "funcion"; code and name come from the employee found.
Tregracodigo regrarepresentante(QWidget *janela, QLineEdit *codigo, QLineEdit *nome);
