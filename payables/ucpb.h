#pragma once

#include "app/ujanela.h"
#include "app/unavegador.h"
#include "payables/ulistacp.h"

class QButtonGroup;
class QComboBox;
namespace tesorel::ui {
class CadeiaFoco;
}

// "Contas a Pagar Baixadas": the titles paid in a period, their totals, their list, and the
// reversal of a payment.
class Tfrmcpb : public Tnavegador {
    Q_OBJECT
public:
    explicit Tfrmcpb(QWidget *parent = nullptr);

    Tlista *lista;
    tesorel::ui::Campo *edtdti, *edtdtf, *edtfornecedor, *edtnomefornecedor, *edtdoc, *edtdescricao;
    QComboBox *cbtipo;
    QButtonGroup *ordenacao; // F7 due date, F8 document, F9 payment date, N number
    QPushButton *btaplica, *btlimpa, *btlistagem, *btestorna, *btvolta;
    QLineEdit *edtnominal, *edtjuros, *edttotal;
    tesorel::ui::CadeiaFoco *filtro;

    Tfiltrocpb filtrocpb() const;
    const QString &condicao() const { return m_condicao; }
    const Tsomascpb &somas() const { return m_somas; }
    QDate inicio() const;
    QDate fim() const;

    void btaplicaClick();
    void btlimpaClick();
    void estorna();
    void listagem();
    void ordenapor(int ordem);

    void totaliza() override;

protected:
    void abre() override;
    bool tecla(Tlista *l, QKeyEvent *event) override;

private:
    QString m_condicao;
    Tsomascpb m_somas;
    QString m_fornecedor;
    Tperiodo m_periodo; // the filter's period
};
