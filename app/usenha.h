#pragma once

#include <QDialog>

namespace tesorel::ui {
class Campo;
}
class QPushButton;

// "Segurança": the name and password of an employee who holds an access code. One attempt per
// prompt.
class Tfrmsenha : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmsenha(QWidget *parent = nullptr);

    int acesso = 0;
    bool autorizado = false;
    int quem = 0;
    QString nomequem;

    tesorel::ui::Campo *edtuser;
    tesorel::ui::Campo *edtsenha;
    QPushButton *btok;
    QPushButton *btcancela;

private:
    void btokClick();
    void edtuserEnter();
    // True when the user field holds a badge (found or not): it has been dealt with.
    bool verificacracha();
};

// Asks for the password of an employee holding the code (always, when `pedir`); when `pedir` is
// false, the answer is granted and employee 1, "AUTOMATICO", is recorded.
bool pedesenha(int codigo, bool pedir);

// Granted at once when the signed-in employee holds the code; otherwise someone who holds it must
// give a password (unless passwords are off). A grant makes `quem` the one records are attributed
// to.
bool temacesso(int codigo);
