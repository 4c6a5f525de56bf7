/*
 * Lists the cost centres with their entries, outflows and balances, and totals the balances in two
 * groups; the dates are used only for the print. abre reopens the centre table with no filter,
 * adds each row's entrada minus saida to the operational or the expense total, and shows both
 * totals and their sum. The F5 button prints the list with those totals and the dates, and another
 * button exports the list as CSV.
 */
#include "cashbook/uresumocaixacc.h"

#include "app/ujanela.h"
#include "cashbook/uqrcaixa.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/store/tabela.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {


} // namespace

Tfrmresumocaixacc::Tfrmresumocaixacc(const QString &inicio, const QString &fim, QWidget *parent)
    : Tnavegador(QStringLiteral("Resumo de caixa por centro de custo"),
                 QStringLiteral("Resumo de caixa p/ Centro de Custo"), parent)
    , m_inicio(inicio)
    , m_fim(fim)
{
    setObjectName(QStringLiteral("frmresumocaixacc"));
    QWidget *p = adicionapagina(QStringLiteral("Centros de custo"));
    lista = crialista(
        p, dm().tblcc,
        {{QStringLiteral("codigo"), QStringLiteral("Código"), 70},
         {QStringLiteral("descricao"), QStringLiteral("Descrição do Centro de Custo"), 260},
         {QStringLiteral("entrada"), QStringLiteral("Entrada R$"), 120},
         {QStringLiteral("saida"), QStringLiteral("Valor R$"), 120},
         {QStringLiteral("saldo"), QStringLiteral("Saldo R$"), 120}},
        QString());
    edtoperacionais = caixatotal(p, "edtoperacionais");
    edtdespesas = caixatotal(p, "edtdespesas");
    edttotal = caixatotal(p, "edttotal");
    auto *figuras = new QFormLayout;
    figuras->addRow(QStringLiteral("Custos operacionais"), edtoperacionais);
    figuras->addRow(QStringLiteral("Despesas R$"), edtdespesas);
    figuras->addRow(QStringLiteral("Total R$"), edttotal);
    // The print takes its totals from the last abre, kept in m_operacionais and m_despesas.
    btimprime = botao(lista, QStringLiteral("F5 - Imprimir"), "btimprime", Qt::Key_F5, [this] {
        imprimelista(
            Tqrresumocaixacc(lista->tabela(), m_inicio, m_fim, m_operacionais, m_despesas));
    });
    btcsv = botao(lista, QStringLiteral("Exportar CSV (Excel)"), "btexportar", 0,
                  [this] { exportacsv(lista); });
    auto *volta = botao(lista, QStringLiteral("ESC - Voltar"), "btvolta", 0, [this] { reject(); });
    auto *h = new QHBoxLayout;
    h->addWidget(btimprime);
    h->addWidget(btcsv);
    h->addStretch();
    h->addLayout(figuras);
    h->addWidget(volta);
    static_cast<QBoxLayout *>(p->layout())->addLayout(h);
    resize(820, 520);
}

void Tfrmresumocaixacc::abre()
{
    Tabela *t = dm().tblcc;
    // Closing first lets the filter and the index be cleared before opening, so every centre is
    // read, with no index set.
    t->close();
    t->setFilter(QString());
    t->setFiltered(false);
    t->setIndexName(QString());
    t->open();
    // Centres not marked as costs count as operational costs; those marked, as expenses.
    m_operacionais = 0;
    m_despesas = 0;
    for (t->first(); !t->eof(); t->next()) {
        // A row with 500 in and 200 out adds 300 to its group; a row with more out than in lowers
        // its group's total.
        const double s = t->value(QStringLiteral("entrada")).toDouble() -
                         t->value(QStringLiteral("saida")).toDouble();
        (t->value(QStringLiteral("custo")).toBool() ? m_despesas : m_operacionais) += s;
    }
    // The loop leaves the table past its last row, so it is moved back to the first row for the
    // list.
    t->first();
    edtoperacionais->setText(formatavalor(m_operacionais));
    edtdespesas->setText(formatavalor(m_despesas));
    edttotal->setText(formatavalor(m_operacionais + m_despesas));
    lista->grade->setFocus();
}
