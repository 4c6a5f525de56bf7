/*
 * Shows the daily expense summary as a modal dialog. The constructor points the shared query
 * dm().qrresumodesp at sqlresumodiario of the browser's condition, opens it into a grid and shows
 * the total it was given. Printing hands that same query to Tqrresumodesp, so the report shows the
 * rows the grid shows; F5 and Esc on the grid do what the print and back buttons do.
 */
#include "expenses/uresumodesp.h"

#include "app/ujanela.h"
#include "app/uexportacsv.h"
#include "app/uformulario.h"
#include "app/uimpressao.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "expenses/ugravadesp.h"
#include "expenses/uqrdespesas.h"
#include "platform/store/consulta.h"
#include "platform/ui/grade.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmresumodesp::Tfrmresumodesp(QWidget *parent, const QString &condicao, const QDate &inicio,
                               const QDate &fim, double total)
    : QDialog(parent)
    , m_inicio(inicio)
    , m_fim(fim)
    , m_total(total)
{
    setObjectName(QStringLiteral("frmresumodesp"));
    setWindowTitle(QStringLiteral("Resumo diário de Despesas"));
    setModal(true);
    resize(620, 560);

    auto *cabecalho = ::cabecalho(this, QStringLiteral("Relatório resumo diário de despesas"));

    Consulta *q = dm().qrresumodesp;
    q->setSql(sqlresumodiario(condicao));
    dbgrid = new tesorel::ui::Grade(this);
    dbgrid->setObjectName(QStringLiteral("dbgrid"));
    try {
        // A refusal from the database is shown with recusa and the dialog is still built, with the
        // grid on the query as it stands.
        q->open();
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
    dbgrid->setDataset(q, {{QStringLiteral("data"), QStringLiteral("Data"), 100},
                           {QStringLiteral("descricao"), QStringLiteral("Dia da semana"), 200},
                           {QStringLiteral("total"), QStringLiteral("Total R$"), 130}});

    // The caller's figure, not a sum of the rows shown.
    edttotal = new QLineEdit(formatavalor(total), this);
    edttotal->setObjectName(QStringLiteral("edttotal"));
    edttotal->setReadOnly(true);
    edttotal->setFocusPolicy(Qt::NoFocus);
    edttotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edttotal->setMaximumWidth(180);

    auto botao = [this](const QString &texto, const char *nome) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        // No auto-default and no focus, so Enter and the keys stay with the grid, which routes F5
        // and Esc below.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    btimprime = botao(QStringLiteral("F5 - Listagem"), "btimprime");
    btexporta = botao(QStringLiteral("Exportar CSV (Excel )"), "btexportar");
    btvolta = botao(QStringLiteral("ESC - Voltar"), "btvolta");
    connect(btimprime, &QPushButton::clicked, this, [this] { imprime(); });
    connect(btexporta, &QPushButton::clicked, this, [this] { exportacsv(dbgrid); });
    connect(btvolta, &QPushButton::clicked, this, [this] { reject(); });
    // Setting *tratada marks the key as used; any other key is left to the grid.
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
    auto *total_ = new QHBoxLayout;
    total_->addStretch(1);
    total_->addWidget(new QLabel(QStringLiteral("Valor total R$"), this));
    total_->addWidget(edttotal);
    l->addLayout(total_);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btimprime);
    botoes->addWidget(btexporta);
    botoes->addStretch(1);
    botoes->addWidget(btvolta);
    l->addLayout(botoes);
    // Focus starts on the grid so its keys work at once.
    dbgrid->setFocus();
}

void Tfrmresumodesp::imprime()
{
    // Reads dm().qrresumodesp, so it prints what the grid shows now.
    imprimerelatorio(Tqrresumodesp(dm().qrresumodesp, m_inicio, m_fim, m_total));
}
