#pragma once

#include "app/unavegador.h"

#include <QVariant>

class QPushButton;

// "Lançamentos  relacionados": the cash rows, expenses and receivable titles that share a title's
// movement numbers.
class Tfrmlancamentos : public Tnavegador {
    Q_OBJECT
public:
    Tfrmlancamentos(const QVariant &movimento, const QVariant &movimentocaixa,
                    QWidget *parent = nullptr);

    Tlista *dbgridcaixa, *dbgriddespesas, *dbgridcr;
    QPushButton *btvolta;

    // The lists' condition; empty when neither number is there.
    static QString condicao(const QVariant &movimento, const QVariant &movimentocaixa);

protected:
    void abre() override;
    void done(int r) override;

private:
    QVariant m_movimento, m_movimentocaixa;
};
