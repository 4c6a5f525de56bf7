#pragma once

#include "app/unavegador.h"

namespace tesorel::ui {
class Campo;
}

// "Programação de promoções": the promotions the point of sale applies, their entry, the removal
// of the expired ones, the list and the A4 price poster.
class Tfrmpromocao : public Tnavegador {
    Q_OBJECT
public:
    explicit Tfrmpromocao(QWidget *parent = nullptr);

    Tlista *lista;
    // The current promotion: reference, description, unit, brand, normal price, promotional
    // price, cost, start date and time, end date and time.
    tesorel::ui::Campo *edtref, *edtdescricao, *edtun, *edtmarca, *edtpreco, *edtvenda, *edtcusto,
        *edtdti, *edthi, *edtdtf, *edthf;
    QPushButton *btnovo, *btaltera, *btapaga, *btlimpavencidas, *btlimpatudo, *btlistagem,
        *btcartaz, *btvolta;

    void done(int resultado) override;

protected:
    void abre() override;

private:
    void mostradetalhes();
    void abreedicao(bool altera);
    void btapagaClick();
    void btlimpavencidasClick();
    void btlimpatudoClick();
    void btcartazClick();
    // Runs an action on the list; what the database refuses is said and nothing changes.
    void protege(const std::function<void()> &acao, bool mantemposicao = true);
};
