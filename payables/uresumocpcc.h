#pragma once

#include "app/uresumocc.h"
#include "payables/ulistacp.h"

// "Resumo de contas a pagar por centro de custo": the browser's titles summed by cost centre.
class Tfrmresumocpcc : public Tfrmresumocc {
    Q_OBJECT
public:
    Tfrmresumocpcc(QWidget *parent, const QDate &inicio, const QDate &fim);

    const Ttotaiscccp &totais() const { return m_totais; }
    void imprime() override;

protected:
    void calcula() override { m_totais = totaiscccp(); }
    double custos() const override { return m_totais.custos; }
    double despesas() const override { return m_totais.despesas; }

private:
    Ttotaiscccp m_totais;
};
