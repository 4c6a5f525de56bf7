#pragma once

#include "parties/uclientes.h"

#include <QDialog>

class QPushButton;
class QRadioButton;
class QLineEdit;
namespace tesorel::ui {
class Campo;
}

// "Filtragem de Cadastros": builds the filter of "cliente" from what is typed in its boxes.
class Tfrmfiltro : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmfiltro(QWidget *parent = nullptr);

    tesorel::ui::Campo *edtnome, *edtfantasia, *edtbairro, *edtcidade, *edtuf, *edtemail, *edtfone,
        *edtprofissao, *edtcontato, *edtobs, *edtbusca, *edtcod_representante;
    QLineEdit *edtnome_representante;
    QRadioButton *rgcli[3];
    QRadioButton *rgforn[3];
    QPushButton *btaplicar, *btlimpar, *btvolta, *btrepresentante;

    Tfiltrocli valores() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void tecla(int key);
    void move(int passo);
    void representante();
    void btaplicarClick();
    void btlimparClick();

    QList<QWidget *> m_ordem;
};

// Resolves a representative's code typed in a box, as the party windows do: "0" opens the employee
// dialog, a code is looked up in "funcion", an empty box is accepted. Fills code and name; false
// (with "O cadastro solicitado não foi encontrado !") when the code matches no employee.
bool resolverepresentante(QWidget *janela, QLineEdit *codigo, QLineEdit *nome);
