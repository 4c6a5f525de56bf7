#pragma once

#include "app/uformulario.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// "Transferência de valores": an amount moves from one account and operator to another, written as
// two rows of the cash book, with its receipt.
class Tfrmtransferencia : public Tformulario {
    Q_OBJECT
public:
    explicit Tfrmtransferencia(QWidget *parent = nullptr);

    Campo *edtdata, *edthora, *edtdescricao, *edtdoc, *edtforma;
    Tcampovalor *edtvalor;
    QComboBox *cbtiposaida, *cbtipoentrada;
    Campo *edtfuncsaida, *edtnomefuncsaida, *edtfuncentrada, *edtnomefuncentrada;
    QPushButton *btbuscasaida, *btbuscaentrada, *btsalvar, *btvolta;
    QGroupBox *rgtipo;
    QRadioButton *rbwindows, *rb40, *rb80, *rbnenhum;

    void btsalvarClick();

protected:
    void abre() override;
    bool teclafuncao(int key, Qt::KeyboardModifiers mods) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void buscaforma();
    void enterfuncionario(Campo *codigo, Campo *nome, QWidget *depois);
    // Prints the receipt in the chosen form; the text forms again while the user asks for another.
    void imprimerecibo(const QString &saida, const QString &entrada);
};
