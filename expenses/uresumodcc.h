#pragma once

#include "app/uresumocc.h"
#include "expenses/ugravadesp.h"

// "Resumo de despesas por centro de custo": the browser's expenses summed by cost centre.
class Tfrmresumodcc : public Tfrmresumocc {
    Q_OBJECT
public:
    Tfrmresumodcc(QWidget *parent, const QDate &inicio, const QDate &fim);

    const Ttotaiscc &totais() const { return m_totais; }
    void imprime() override;

protected:
    void calcula() override { m_totais = totaiscc(); }
    double custos() const override { return m_totais.custos; }
    double despesas() const override { return m_totais.despesas; }

private:
    Ttotaiscc m_totais;
};
