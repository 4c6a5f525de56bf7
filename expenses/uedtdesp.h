#pragma once

#include "data/uoperacao.h"

#include "app/uformulario.h"

class QComboBox;
class QPushButton;
namespace tesorel::ui {
class Memo;
}

// "Edição de Despesas": a new expense, or the current row of "despesas" altered, written with its
// cash row.
class Tfrmedtdesp : public Tformulario {
    Q_OBJECT
public:
    explicit Tfrmedtdesp(QWidget *parent = nullptr);

    bool novo = true;
    qint64 nrosalvo = 0; // the expense the last save wrote; 0 while none

    Campo *edtdata, *edtdescricao, *edtdoc, *edtcc, *edtdesccc, *edtforma;
    Tcampovalor *edtvalor;
    QPushButton *btbuscacc, *btsalvar, *btvolta;
    tesorel::ui::Memo *edtobs;
    QComboBox *cbtipo;

    void btsalvarClick();
    void btbuscaccClick();

protected:
    void abre() override;
    bool teclafuncao(int key, Qt::KeyboardModifiers mods) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void edtccEnter();
    void buscaforma();
    void abreconta();
    Tregracodigo regracc();

    qint64 m_nro = 0;
    qint64 m_movimento = 0;
    qint64 m_movimentocaixa = 0;
    Tlida m_lido; // an altered expense as it was read
};
