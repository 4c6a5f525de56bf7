#pragma once

#include "app/unavegador.h"

// "Resumo de saldos dos caixas": every account with the sums of the cash book's rows of the
// condition.
class Tfrmresumogeral : public Tnavegador {
    Q_OBJECT
public:
    Tfrmresumogeral(const QString &condicao, const QString &inicio, const QString &fim,
                    QWidget *parent = nullptr);

    Tlista *lista;
    QLineEdit *edtentradas, *edtsaidas, *edtsaldo;
    QPushButton *btimprime, *btcsv;

protected:
    void abre() override;

private:
    QString m_condicao, m_inicio, m_fim;
    double m_entradas = 0, m_saidas = 0;
};
