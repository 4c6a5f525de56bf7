#pragma once

#include "app/unavegador.h"
#include "expenses/ugravadesp.h"

#include <QDate>

// "Resumo de despesas por centro de custo": every cost centre with what the browser's expenses put
// in its accumulator, and the sums of the operational costs and of the expenses.
class Tfrmresumodcc : public Tnavegador {
    Q_OBJECT
public:
    Tfrmresumodcc(QWidget *parent, const QDate &inicio, const QDate &fim);

    Tlista *lista;
    tesorel::ui::Campo *edtdti, *edtdtf;
    QLineEdit *edtcusto, *edtdespesas, *edttotal;
    QPushButton *btimprime, *btvolta;

    const Ttotaiscc &totais() const { return m_totais; }
    void imprime();

protected:
    void abre() override;

private:
    QDate m_inicio, m_fim;
    Ttotaiscc m_totais;
};
