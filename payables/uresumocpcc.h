#pragma once

#include "app/unavegador.h"
#include "payables/ulistacp.h"

#include <QDate>

// "Resumo de contas a pagar por centro de custo": every cost centre with what the browser's titles
// put in its accumulator, and the sums of the operational costs and of the expenses.
class Tfrmresumocpcc : public Tnavegador {
    Q_OBJECT
public:
    Tfrmresumocpcc(QWidget *parent, const QDate &inicio, const QDate &fim);

    Tlista *lista;
    tesorel::ui::Campo *edtdti, *edtdtf;
    QLineEdit *edtcusto, *edtdespesas, *edttotal;
    QPushButton *btimprime, *btvolta;

    const Ttotaiscccp &totais() const { return m_totais; }
    void imprime();

protected:
    void abre() override;

private:
    QDate m_inicio, m_fim;
    Ttotaiscccp m_totais;
};
