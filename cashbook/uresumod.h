#pragma once

#include "app/unavegador.h"
#include "cashbook/uresumos.h"

// "Resumo diário de solvência": the workstation's daily summary ("resumod") as the cash book last
// made it.
class Tfrmresumod : public Tnavegador {
    Q_OBJECT
public:
    Tfrmresumod(const QString &inicio, const QString &fim, const Ttotaiscaixa &totais,
                QWidget *parent = nullptr);

    Tlista *lista;
    QPushButton *btimprime, *btcsv;

protected:
    void abre() override;

private:
    QString m_inicio, m_fim;
    Ttotaiscaixa m_totais;
};
