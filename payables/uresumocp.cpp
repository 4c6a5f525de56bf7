/*
 * Shows what is owed to each supplier, read from the shared qrresumocp query, with the total
 * computed once when the dialog is built. The grid, the total box and the buttons are stacked in
 * one vertical layout. F5 and Escape reach imprime and reject either through the buttons or
 * through keys caught from the grid. Printing reuses the same query and the stored total.
 */
#include "payables/uresumocp.h"

#include "app/ujanela.h"
#include "app/uexportacsv.h"
#include "app/uformulario.h"
#include "app/uimpressao.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "payables/ulistacp.h"
#include "payables/uqrcp.h"
#include "platform/store/consulta.h"
#include "platform/ui/grade.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmresumocp::Tfrmresumocp(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmresumocp"));
    setWindowTitle(QStringLiteral("Resumo de débitos por fornecedor"));
    setModal(true);
    resize(760, 560);

    auto *cabecalho = ::cabecalho(this, QStringLiteral("Resumo de débitos por fornecedor"));

    Consulta *q = dm().qrresumocp;
    dbgrid = new tesorel::ui::Grade(this);
    dbgrid->setObjectName(QStringLiteral("dbgrid"));
    // A query failure is shown through recusa; the grid is still bound below and the total stays
    // 0.
    try {
        q->close();
        q->open();
        m_total = totalresumocp(q);
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
    dbgrid->setDataset(q, {{QStringLiteral("codigo"), QStringLiteral("Código"), 70},
                           {QStringLiteral("nome"), QStringLiteral("Nome do Fornecedor"), 300},
                           {QStringLiteral("fone"), QStringLiteral("Telefone ( s )"), 160},
                           {QStringLiteral("total"), QStringLiteral("Valor R$"), 130}});

    // Shows m_total as computed at construction; nothing here refreshes it.
    edttotal = new QLineEdit(formatavalor(m_total), this);
    edttotal->setObjectName(QStringLiteral("edttotal"));
    edttotal->setReadOnly(true);
    edttotal->setFocusPolicy(Qt::NoFocus);
    edttotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edttotal->setMaximumWidth(180);

    auto botao = [this](const QString &texto, const char *nome) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        // Buttons never take focus, so keystrokes stay in the grid where the tecla handler sees
        // them.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    btimprime = botao(QStringLiteral("F5 - Listagem"), "btimprime");
    btexporta = botao(QStringLiteral("Exportar CSV (Excel)"), "btexportar");
    btvolta = botao(QStringLiteral("ESC - Voltar"), "btvolta");
    connect(btimprime, &QPushButton::clicked, this, [this] { imprime(); });
    connect(btexporta, &QPushButton::clicked, this, [this] { exportacsv(dbgrid); });
    connect(btvolta, &QPushButton::clicked, this, [this] { reject(); });
    // Setting *tratada marks F5 and Escape as consumed; every other key is left to the grid.
    connect(dbgrid, &tesorel::ui::Grade::tecla, this, [this](QKeyEvent *e, bool *tratada) {
        if (e->key() == Qt::Key_F5) {
            imprime();
            *tratada = true;
        } else if (e->key() == Qt::Key_Escape) {
            reject();
            *tratada = true;
        }
    });

    auto *l = new QVBoxLayout(this);
    l->addWidget(cabecalho);
    l->addWidget(dbgrid, 1);
    auto *linhatotal = new QHBoxLayout;
    linhatotal->addStretch(1);
    linhatotal->addWidget(new QLabel(QStringLiteral("Valor total a pagar R$"), this));
    linhatotal->addWidget(edttotal);
    l->addLayout(linhatotal);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btimprime);
    botoes->addWidget(btexporta);
    botoes->addStretch(1);
    botoes->addWidget(btvolta);
    l->addLayout(botoes);
    dbgrid->setFocus();
}

void Tfrmresumocp::imprime()
{
    // Prints from the query's current rows with the total stored at construction.
    imprimerelatorio(Tqrresumocp(dm().qrresumocp, m_total));
}
