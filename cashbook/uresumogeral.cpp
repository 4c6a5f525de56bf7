/*
 * Shows every account with its entries, exits and balance summed over the cash-book rows of the
 * given condition, with grand totals beside the buttons. The constructor builds the grid over the
 * data module's accounts table and the print, CSV and back buttons. abre first has resumocontas
 * write fresh sums into each account's entrada and saida columns. It then reopens the table
 * unfiltered, so the grid and the three total boxes read those values. Printing passes the totals
 * stored by the last abre, not a new sum of the grid.
 */
#include "cashbook/uresumogeral.h"

#include "app/ujanela.h"
#include "app/uformulario.h"
#include "cashbook/uqrcaixa.h"
#include "cashbook/uresumos.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/store/tabela.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {


} // namespace

Tfrmresumogeral::Tfrmresumogeral(const QString &condicao, const QString &inicio, const QString &fim,
                                 QWidget *parent)
    : Tnavegador(QStringLiteral("Resumo de saldos dos caixas"),
                 QStringLiteral("Resumo de saldo por conta"), parent)
    , m_condicao(condicao)
    , m_inicio(inicio)
    , m_fim(fim)
{
    setObjectName(QStringLiteral("frmresumogeral"));
    QWidget *p = adicionapagina(QStringLiteral("Resumo por conta"));
    // The grid shows the accounts table itself, so its entrada, saida and saldo columns hold
    // whatever resumocontas last wrote there.
    lista = crialista(p, dm().tblcontas,
                      {{QStringLiteral("codigo"), QStringLiteral("Código"), 70},
                       {QStringLiteral("descricao"), QStringLiteral("Descrição da Conta"), 260},
                       {QStringLiteral("entrada"), QStringLiteral("Entradas"), 120},
                       {QStringLiteral("saida"), QStringLiteral("Saídas"), 120},
                       {QStringLiteral("saldo"), QStringLiteral("Saldo R$"), 120}},
                      QString());
    edtentradas = caixatotal(p, "edtentradas");
    edtsaidas = caixatotal(p, "edtsaidas");
    edtsaldo = caixatotal(p, "edtsaldo");
    auto *figuras = new QFormLayout;
    figuras->addRow(QStringLiteral("Entradas R$"), edtentradas);
    figuras->addRow(QStringLiteral("Saidas R$"), edtsaidas);
    figuras->addRow(QStringLiteral("Saldo Geral R$"), edtsaldo);
    btimprime = botao(lista, QStringLiteral("F5 - Imprimir"), "btimprime", Qt::Key_F5, [this] {
        // The report gets m_entradas and m_saidas as abre left them; both start at 0 until abre
        // has run.
        imprimelista(Tqrresumogeral(lista->tabela(), m_inicio, m_fim, m_entradas, m_saidas));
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

void Tfrmresumogeral::abre()
{
    try {
        // A Terro from the sums is shown through recusa, and the lines below still run on the
        // table as it then is.
        resumocontas(m_condicao);
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
    Tabela *t = dm().tblcontas;
    // Closing and reopening with filter and index cleared makes the table list every account and
    // reread the values the update just wrote.
    t->close();
    t->setFilter(QString());
    t->setFiltered(false);
    t->setIndexName(QString());
    t->open();
    // The table sums its columns over all accounts. For example, 1500 in and 400 out show a
    // general balance of 1.100,00.
    m_entradas = t->sum(QStringLiteral("entrada"));
    m_saidas = t->sum(QStringLiteral("saida"));
    edtentradas->setText(formatavalor(m_entradas));
    edtsaidas->setText(formatavalor(m_saidas));
    edtsaldo->setText(formatavalor(m_entradas - m_saidas));
    lista->grade->setFocus();
}
