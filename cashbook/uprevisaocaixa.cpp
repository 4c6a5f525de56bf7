/*
 * Shows the cash-flow forecast in a dialog. On first show and on each F5, it asks previsaocaixa
 * for the horizon in the spin box and redraws the chart: one line per account, a thicker total
 * line, and a red mark on the lowest total. The value axis is then rescaled around all balances.
 * Each day sits at its noon on the time axis, so a click on any line or on the mark converts back
 * to a day offset, and mostradia lists that day's titles from titulosdodia. m_previsao is the
 * shared state both read, so the grid always reflects the last successful calcula.
 */
#include "cashbook/uprevisaocaixa.h"

#include "app/uformulario.h"
#include "common/ufuncoes.h"
#include "platform/core/terro.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

namespace {

// The chart's x of a day: its noon, so a click anywhere in the day rounds back to it.
qreal xdodia(const QDate &dia)
{
    // Noon rather than midnight means a click read back through llround and date() lands in the
    // same day whether it falls a little before or after the point: anywhere from about 00:00 to
    // 23:59 around the 10/03 12:00 point still yields 10/03.
    return qreal(dia.startOfDay().addSecs(12 * 3600).toMSecsSinceEpoch());
}

} // namespace

Tfrmprevisao::Tfrmprevisao(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmprevisao"));
    setWindowTitle(QStringLiteral("Previsão de caixa"));
    auto *v = new QVBoxLayout(this);

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Horizonte (dias)"), this));
    edtdias = new QSpinBox(this);
    edtdias->setObjectName(QStringLiteral("edtdias"));
    // Keeps the horizon between 1 and 730 days, so previsaocaixa never receives less than the 1
    // day it requires.
    edtdias->setRange(1, 730);
    edtdias->setValue(30);
    topo->addWidget(edtdias);
    btcalcula = new QPushButton(QStringLiteral("F5 - Calcular"), this);
    btcalcula->setObjectName(QStringLiteral("btcalcula"));
    btcalcula->setShortcut(Qt::Key_F5);
    // Without auto-default, Enter in the spin box does not press this button just because it has
    // focus; F5 is the way to recompute.
    btcalcula->setAutoDefault(false);
    topo->addWidget(btcalcula);
    lblmenor = new QLabel(this);
    lblmenor->setObjectName(QStringLiteral("lblmenor"));
    // The stretch factor lets this label take the spare width, which pushes Voltar to the right
    // edge.
    topo->addWidget(lblmenor, 1);
    btvolta = new QPushButton(QStringLiteral("ESC - Voltar"), this);
    btvolta->setObjectName(QStringLiteral("btvolta"));
    btvolta->setAutoDefault(false);
    topo->addWidget(btvolta);
    v->addLayout(topo);

    grafico = new QChartView(new QChart, this);
    grafico->setObjectName(QStringLiteral("grafico"));
    grafico->setRenderHint(QPainter::Antialiasing);
    grafico->setMinimumHeight(320);
    // Balances read as money here ("17.288,99"), whatever the machine's locale.
    grafico->chart()->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    grafico->chart()->setLocalizeNumbers(true);
    v->addWidget(grafico, 3);

    lbldia = new QLabel(QStringLiteral("Clique em um dia do gráfico para ver os títulos"), this);
    lbldia->setObjectName(QStringLiteral("lbldia"));
    v->addWidget(lbldia);
    // The seven columns must match the order of the cells built in mostradia; only column 3 (Nome)
    // stretches.
    grdtitulos = new QTableWidget(0, 7, this);
    grdtitulos->setObjectName(QStringLiteral("grdtitulos"));
    grdtitulos->setHorizontalHeaderLabels({QStringLiteral("Tipo"), QStringLiteral("Nro"),
                                           QStringLiteral("Vencimento"), QStringLiteral("Nome"),
                                           QStringLiteral("Documento"), QStringLiteral("Valor"),
                                           QStringLiteral("Conta")});
    grdtitulos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdtitulos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdtitulos->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    grdtitulos->verticalHeader()->hide();
    v->addWidget(grdtitulos, 1);

    connect(btcalcula, &QPushButton::clicked, this, &Tfrmprevisao::calcula);
    connect(btvolta, &QPushButton::clicked, this, &QDialog::reject);
    resize(1100, 700);
}

void Tfrmprevisao::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show computes; showing the dialog again keeps the last result instead of
    // querying once more.
    if (m_aberto)
        return;
    m_aberto = true;
    calcula();
}

QLineSeries *Tfrmprevisao::serie(qint64 conta) const
{
    // Linear search in insertion order, returning the first match or null. The total is found with
    // -1 because calcula registers it under that code.
    for (const auto &[codigo, s] : m_series)
        if (codigo == conta)
            return s;
    return nullptr;
}

bool Tfrmprevisao::calcula()
{
    try {
        // When the query throws, the previous forecast, chart and grid are left untouched and the
        // user is told why.
        m_previsao = previsaocaixa(edtdias->value());
    } catch (const Terro &e) {
        recusa(e.mensagem());
        return false;
    }
    QChart *c = grafico->chart();
    c->removeAllSeries();
    // A removed axis is no longer the chart's to delete.
    for (QAbstractAxis *a : c->axes()) {
        c->removeAxis(a);
        delete a;
    }
    // The list held pointers to the series just removed, so it is emptied before anything can look
    // them up.
    m_series.clear();
    grdtitulos->setRowCount(0);
    lbldia->setText(QStringLiteral("Clique em um dia do gráfico para ver os títulos"));

    auto *eixox = new QDateTimeAxis(c);
    eixox->setFormat(QStringLiteral("dd/MM"));
    // The axis runs from the first day's noon to the last day's. With a horizon of 30, total has
    // 31 entries (today plus 30), so the axis ends at data(30).
    eixox->setRange(QDateTime::fromMSecsSinceEpoch(qint64(xdodia(m_previsao.inicio))),
                    QDateTime::fromMSecsSinceEpoch(
                        qint64(xdodia(m_previsao.data(int(m_previsao.total.size()) - 1)))));
    // At most 11 ticks, fewer for short horizons: 2 days give 3 points and 3 ticks, while 30 days
    // give 11.
    eixox->setTickCount(qMin(int(m_previsao.total.size()), 11));
    auto *eixoy = new QValueAxis(c);
    eixoy->setLabelFormat(QStringLiteral("%.2f"));
    c->addAxis(eixox, Qt::AlignBottom);
    c->addAxis(eixoy, Qt::AlignLeft);

    // Both start at 0, so the value axis always includes zero even when every balance is positive.
    double minimo = 0, maximo = 0;
    // Builds one line per balance list indexed by day. It widens minimo/maximo with each value,
    // routes clicks to clicado, and records the line under its code so serie() can find it.
    auto adiciona = [&](qint64 codigo, const QString &nome, const QList<double> &saldos) {
        auto *s = new QLineSeries(c);
        s->setName(nome);
        for (int i = 0; i < saldos.size(); ++i) {
            s->append(xdodia(m_previsao.data(i)), saldos.at(i));
            minimo = qMin(minimo, saldos.at(i));
            maximo = qMax(maximo, saldos.at(i));
        }
        c->addSeries(s);
        s->attachAxis(eixox);
        s->attachAxis(eixoy);
        connect(s, &QLineSeries::clicked, this, &Tfrmprevisao::clicado);
        m_series.append({codigo, s});
        return s;
    };
    for (const Tcontaprevista &conta : std::as_const(m_previsao.contas))
        adiciona(conta.codigo, conta.descricao, conta.saldos);
    // Registered under -1, the key serie() uses for the total.
    QLineSeries *total = adiciona(-1, QStringLiteral("Total"), m_previsao.total);
    QPen caneta = total->pen();
    caneta.setWidth(3);
    total->setPen(caneta);
    total->setPointsVisible(true);

    // The lowest total gets its own one-point series so it can be drawn as a large red dot; its
    // clicks go to the same handler as the lines.
    m_menor = new QScatterSeries(c);
    m_menor->setName(QStringLiteral("Menor saldo"));
    m_menor->setColor(Qt::red);
    m_menor->setMarkerSize(14);
    m_menor->append(xdodia(m_previsao.data(m_previsao.diamenor)), m_previsao.menor);
    c->addSeries(m_menor);
    m_menor->attachAxis(eixox);
    m_menor->attachAxis(eixoy);
    connect(m_menor, &QScatterSeries::clicked, this, &Tfrmprevisao::clicado);

    // Adds a 5% margin each side, never less than 1. Balances from 0 to 10 000 give an axis from
    // -500 to 10 500; with everything at 0 it spans -1 to 1 instead of having zero height.
    const double folga = qMax(1.0, (maximo - minimo) * 0.05);
    eixoy->setRange(minimo - folga, maximo + folga);
    lblmenor->setText(QStringLiteral("Menor saldo: ") + formatavalor(m_previsao.menor).trimmed() +
                      QStringLiteral(" em ") + datatexto(m_previsao.data(m_previsao.diamenor)));
    return true;
}

void Tfrmprevisao::clicado(const QPointF &ponto)
{
    // Rounds the clicked x to whole milliseconds and takes its local date, then turns that into an
    // offset from the forecast's first day.
    const QDate dia = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(ponto.x()))).date();
    mostradia(int(m_previsao.inicio.daysTo(dia)));
}

void Tfrmprevisao::mostradia(int dia)
{
    // A negative offset or one past the last day does nothing, so out-of-range clicks are ignored.
    if (dia < 0 || dia >= m_previsao.total.size())
        return;
    QList<Ttituloprevisto> titulos;
    try {
        // On failure the grid keeps whatever titles it was already showing.
        titulos = titulosdodia(m_previsao.data(dia));
    } catch (const Terro &e) {
        recusa(e.mensagem());
        return;
    }
    // Looks up the account's description in the forecast; an account with no line there shows as
    // its bare number.
    auto nomeconta = [&](qint64 codigo) {
        for (const Tcontaprevista &c : std::as_const(m_previsao.contas))
            if (c.codigo == codigo)
                return c.descricao;
        return QString::number(codigo);
    };
    // Day 0 also lists overdue titles, so the caption says so. The balance shown is that day's
    // end-of-day total.
    lbldia->setText(QStringLiteral("Títulos de ") + datatexto(m_previsao.data(dia)) +
                    (dia == 0 ? QStringLiteral(" (e vencidos)") : QString()) +
                    QStringLiteral(" - saldo previsto R$ ") +
                    formatavalor(m_previsao.total.at(dia)).trimmed());
    grdtitulos->setRowCount(int(titulos.size()));
    for (int i = 0; i < titulos.size(); ++i) {
        const Ttituloprevisto &t = titulos.at(i);
        // Payables are shown negated, matching the way they lower the forecast.
        const QStringList celulas{t.receber ? QStringLiteral("Receber") : QStringLiteral("Pagar"),
                                  QString::number(t.nro),
                                  datatexto(t.vencimento),
                                  t.nome,
                                  t.documento,
                                  formatavalor(t.receber ? t.valor : -t.valor).trimmed(),
                                  nomeconta(t.conta)};
        for (int j = 0; j < celulas.size(); ++j) {
            auto *item = new QTableWidgetItem(celulas.at(j));
            // Nro and Valor are numeric, so they are right-aligned.
            if (j == 1 || j == 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdtitulos->setItem(i, j, item);
        }
    }
}
