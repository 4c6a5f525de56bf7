#pragma once

#include "cashbook/uprevisao.h"

#include <QDialog>

class QChartView;
class QLabel;
class QLineSeries;
class QPushButton;
class QScatterSeries;
class QSpinBox;
class QTableWidget;

// "Previsão de caixa": the forecast drawn per account and in total, the lowest total marked, and
// the open titles behind the day the user clicks.
class Tfrmprevisao : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmprevisao(QWidget *parent = nullptr);

    QSpinBox *edtdias;
    QPushButton *btcalcula, *btvolta;
    QChartView *grafico;
    QLabel *lblmenor, *lbldia;
    QTableWidget *grdtitulos;

    const Tprevisao &previsao() const { return m_previsao; }
    // The line of an account (by code) or, for -1, of the total; the mark of the lowest point.
    QLineSeries *serie(qint64 conta) const;
    QScatterSeries *menor() const { return m_menor; }

    // Recomputes over the horizon in the box; false (and said) when the database refused.
    bool calcula();
    // Lists the titles behind one day of the forecast (0 = today).
    void mostradia(int dia);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void clicado(const QPointF &ponto);

    Tprevisao m_previsao;
    QList<std::pair<qint64, QLineSeries *>> m_series;
    QScatterSeries *m_menor = nullptr;
    bool m_aberto = false;
};
