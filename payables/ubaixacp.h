#pragma once

#include "app/uformulario.h"
#include "payables/uquitacaocp.h"

class QComboBox;
class QPushButton;
namespace tesorel::ui {
class Memo;
}

// "Quitação de títulos a pagar": pays the title that is the current row of "cp", in full, from
// one account.
class Tfrmbaixacp : public Tformulario {
    Q_OBJECT
public:
    explicit Tfrmbaixacp(QWidget *parent = nullptr);

    Campo *edtdata, *edtcodigo, *edtnome, *edtdocumento, *edtdescricao, *edtvalor, *edtvencimento,
        *edtvljuros, *edtvlmulta, *edtvlcorrigido, *edtdtpgto, *edtforma, *edtsaldo;
    Tcampovalor *edtpgto;
    QComboBox *cbtipocp, *cbtipo, *cbcc;
    tesorel::ui::Memo *edtobs;
    QPushButton *btok, *btvolta;

    int registro = 0; // the browser's row when the window opened
    Tpago pago;       // what the payment wrote (its numbers 0 while none)

    void btokClick(); // "&Quitar"

protected:
    void abre() override;
    bool teclafuncao(int key, Qt::KeyboardModifiers mods) override;
    void esc() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int r) override;

private:
    void saida(); // the rules of leaving the payment's boxes
    void escolheforma();
    QDate datapagamento();

    Tpagamentocp m_titulo;
};
