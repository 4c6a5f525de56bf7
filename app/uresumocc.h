#pragma once

#include "app/unavegador.h"

#include <QDate>

// The summary of a browser's rows by cost centre: every cost centre with what those rows put in its
// accumulator, the sums of the operational costs and of the expenses, a listing and CSV. A module
// gives its captions, its value column, how it sums and how it prints.
class Tfrmresumocc : public Tnavegador {
    Q_OBJECT
public:
    Tlista *lista;
    tesorel::ui::Campo *edtdti, *edtdtf;
    QLineEdit *edtcusto, *edtdespesas, *edttotal;
    QPushButton *btimprime, *btvolta;

    virtual void imprime() = 0;

protected:
    Tfrmresumocc(const QString &caption, const QString &heading, const char *nome, QWidget *parent,
                 const QDate &inicio, const QDate &fim, QList<tesorel::store::ColunaGrade> colunas,
                 const QString &rotulocsv);
    void abre() override;
    // Fills the accumulators of "cc" and keeps the module's sums (the table is open).
    virtual void calcula() = 0;
    virtual double custos() const = 0;
    virtual double despesas() const = 0;

    QDate m_inicio, m_fim;
};
