#pragma once

#include "app/unavegador.h"

// "Resumo de caixa por centro de custo": every cost centre with the sums the cash book just put in
// it, and the centres' balances split by kind.
class Tfrmresumocaixacc : public Tnavegador {
    Q_OBJECT
public:
    Tfrmresumocaixacc(const QString &inicio, const QString &fim, QWidget *parent = nullptr);

    Tlista *lista;
    QLineEdit *edtoperacionais, *edtdespesas, *edttotal;
    QPushButton *btimprime, *btcsv;

protected:
    void abre() override;

private:
    QString m_inicio, m_fim;
    double m_operacionais = 0, m_despesas = 0;
};
