#pragma once

#include "app/unavegador.h"

// "Balanço financeiro": the balances computed so far, one per day; a new one is today's.
class Tfrmbalanco : public Tnavegador {
    Q_OBJECT
public:
    explicit Tfrmbalanco(QWidget *parent = nullptr);

    Tlista *lista;
    QPushButton *btnovo, *btabre, *btapaga, *btlista, *btimprime, *btvolta;

    void btnovoClick();
    void btabreClick();
    void btapagaClick();

protected:
    void abre() override;
    bool tecla(Tlista *lista, QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void reabre();
};
