#pragma once

// "Conciliação bancária": a bank account's statement beside the cash book. The statement's lines
// with the row each is reconciled with or likely to be; the account's rows no line has; each day's
// sums and difference. Lines are confirmed one by one (Enter), all suggested at once (F3), by hand
// with the row chosen (F4), or made into entries (F6).
#include "app/uformulario.h"
#include "app/ujanela.h"
#include "cashbook/uconciliacao.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class Tfrmconciliacao : public Tformulario {
    Q_OBJECT
public:
    explicit Tfrmconciliacao(QWidget *parent = nullptr);

    QComboBox *cbconta, *cbcc;
    Tperiodo periodo;
    QTableWidget *gridextrato, *gridcaixa, *griddias;
    QLabel *lbtotais;
    QPushButton *btimporta, *btatualiza, *btconfirma, *bttodas, *btconcilia, *btlanca, *btdesfaz,
        *btvolta;

    void importa();        // F2
    void atualiza();       // F5
    void confirma();       // Enter: the current line's suggestion
    void todas();          // F3
    void conciliamanual(); // F4: the current line and the row chosen beside it
    void lanca();          // F6
    void desfaz();         // F7

    const Tconciliacao &dados() const { return m_dados; }

protected:
    void abre() override;
    bool teclafuncao(int key, Qt::KeyboardModifiers mods) override;

private:
    qint64 conta() const;
    qint64 linhaatual() const; // the statement line under the cursor; 0 when none
    const Tpar *sugestao(qint64 linha) const;

    Tconciliacao m_dados;
};
