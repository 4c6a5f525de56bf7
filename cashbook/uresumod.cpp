/*
 * Lists the rows of dm().tblresumod, one per day, with entries, outflows, the day's balance and
 * the running total. F5 prints them together with the period's dates and the cash totals passed
 * in, and another button exports the list as CSV.
 */
#include "cashbook/uresumod.h"

#include "cashbook/uqrcaixa.h"
#include "data/udm.h"
#include "platform/store/tabela.h"

#include <QHBoxLayout>
#include <QPushButton>

// The dates and the totals are kept only for the print.
Tfrmresumod::Tfrmresumod(const QString &inicio, const QString &fim, const Ttotaiscaixa &totais,
                         QWidget *parent)
    : Tnavegador(QStringLiteral("Resumo diário de solvência"),
                 QStringLiteral("Controle de Caixa - Resumo diário"), parent)
    , m_inicio(inicio)
    , m_fim(fim)
    , m_totais(totais)
{
    setObjectName(QStringLiteral("frmresumod"));
    QWidget *p = adicionapagina(QStringLiteral("Resumo diário"));
    lista = crialista(p, dm().tblresumod,
                      {{QStringLiteral("data"), QStringLiteral("Data"), 90},
                       {QStringLiteral("dia"), QStringLiteral("Dia da Semana"), 150},
                       {QStringLiteral("entrada"), QStringLiteral("Entrada"), 120},
                       {QStringLiteral("saida"), QStringLiteral("Saída"), 120},
                       {QStringLiteral("saldo"), QStringLiteral("Saldo do dia"), 120},
                       {QStringLiteral("acumulado"), QStringLiteral("Vl. Acumulado"), 120}},
                      QString());
    btimprime = botao(lista, QStringLiteral("F5 - Imprimir"), "btimprime", Qt::Key_F5, [this] {
        imprimelista(Tqrresumod(lista->tabela(), m_inicio, m_fim, m_totais));
    });
    btcsv = botao(lista, QStringLiteral("Exportar CSV (Excel)"), "btexportar", 0,
                  [this] { exportacsv(lista); });
    auto *volta = botao(lista, QStringLiteral("ESC - Voltar"), "btvolta", 0, [this] { reject(); });
    auto *h = new QHBoxLayout;
    h->addWidget(btimprime);
    h->addWidget(btcsv);
    h->addStretch();
    h->addWidget(volta);
    static_cast<QBoxLayout *>(p->layout())->addLayout(h);
    resize(820, 560);
}

void Tfrmresumod::abre()
{
    Tabela *t = dm().tblresumod;
    // The table is reopened with no filter and ordered by its "data" index, so every row is listed
    // in that index's order.
    t->close();
    t->setFilter(QString());
    t->setFiltered(false);
    t->setIndexName(QStringLiteral("data"));
    t->open();
    lista->grade->setFocus();
}
