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

// Fills a list with "001 DESCRIÇÃO" for every row of the table (accounts, cost centres), in code
// order, and selects the item of `codigo` (the first item when none has it).
void listacodigos(QComboBox *lista, const QString &tabela, qint64 codigo);
// Selects the item of that code; false, leaving the list as it was, when no item has it.
bool selecionacodigo(QComboBox *lista, qint64 codigo);
// The list shows its items when the keyboard brings the user into it.
void abrelistaaoentrar(QComboBox *lista);
