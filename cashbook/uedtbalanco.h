/*
 * Declares the read-only balance window, with its figure boxes and buttons as public members; they
 * are filled on opening and printed with F5 through both the function-key hook and the window's
 * own key handler.
 */
#pragma once

#include "app/uformulario.h"

class QPushButton;

// "Balanço Financeiro": the current balance, its figures and what they give.
class Tfrmedtbalanco : public Tformulario {
    Q_OBJECT
public:
    explicit Tfrmedtbalanco(QWidget *parent = nullptr);

    Campo *edtvenda, *edtcusto, *edtcaixa, *edtcr, *edtcp, *edtconvenio, *edttotalvenda,
        *edttotalcusto, *edtdata, *edtitens, *edtqtde, *edtlucro, *edtmargemlucro, *edtmargemcusto;
    QPushButton *btimprime, *btvolta;

protected:
    void abre() override;
    bool teclafuncao(int key, Qt::KeyboardModifiers mods) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void imprime();
};
