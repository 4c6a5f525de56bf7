#pragma once

#include "app/ujanela.h"
#include "app/unavegador.h"
#include "payables/ulistacp.h"

class QButtonGroup;
class QComboBox;
namespace tesorel::ui {
class CadeiaFoco;
}

// "Controle de Contas a Pagar": the open payable titles the filter selects, their totals, and the
// way to enter, alter, pay, delete and list them, to the settled titles and to the summaries.
class Tfrmcp : public Tnavegador {
    Q_OBJECT
public:
    explicit Tfrmcp(QWidget *parent = nullptr);

    Tlista *lista;
    tesorel::ui::Campo *edtdti, *edtdtf, *edtfornecedor, *edtnomefornecedor, *edtdoc, *edtdescricao,
        *edtnumero, *edtfilial, *edtcc, *edtdesccc;
    QComboBox *cbtipo;
    QButtonGroup *ordenacao; // F7 due date, F8 document, F9 date, N number
    QPushButton *btaplica;
    QPushButton *btnovo, *btaltera, *btapaga, *btlistagem, *btbaixa, *btbaixados, *btresumocc,
        *btresumocp, *btvolta, *btmigraobs, *btvermovimento, *btaging;
    QLineEdit *edtnominal, *edtjuros, *edttotal;
    tesorel::ui::CadeiaFoco *filtro;

    Tfiltrocp filtrocp() const;
    // The condition applied last: the list's filter, and that of the totals and summaries.
    const QString &condicao() const { return m_condicao; }
    const Tsomascp &somas() const { return m_somas; }
    QDate inicio() const;
    QDate fim() const;

    void btaplicaClick();
    void novo();
    void altera();
    void apaga();
    void baixa();
    void listagem();
    void baixados();
    void vermovimento(); // the DANFE of the title's purchase
    void resumocc();
    void resumocp();
    void aging(); // A: the aging of open payables
    void migranotas();
    void ordenapor(int ordem);

    void totaliza() override;

protected:
    void abre() override;
    bool tecla(Tlista *l, QKeyEvent *event) override;

private:
    void edtfornecedorEnter();
    void edtccEnter();
    bool fornecedorresolvido();

    QString m_condicao;
    Tsomascp m_somas;
    QString m_fornecedor; // the supplier box's text when it was last resolved
    Tperiodo m_periodo; // the filter's period
};

// A supplier box of a filter, with the box of the name beside it: "0" opens the search of
// suppliers, an empty box stands for any supplier, any other text is looked up (a code, a card, a
// CPF/CNPJ, a state registration, a phone). `resolvido` keeps the text last resolved. True when the
// box holds a supplier (or nothing); false when it was refused or the search left.
bool resolvefornecedor(QWidget *pai, tesorel::ui::Campo *codigo, tesorel::ui::Campo *nome,
                       QString &resolvido);
// The search of suppliers; true when one was chosen (and the boxes filled).
bool buscafornecedor(QWidget *pai, tesorel::ui::Campo *codigo, tesorel::ui::Campo *nome,
                     QString &resolvido);

// The open ranks of the order list and their indexes of "cp".
QString indicecp(int ordem, bool baixados);
