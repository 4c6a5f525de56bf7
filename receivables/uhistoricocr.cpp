/*
 * A small dialog for typing one free line into the history of a receivable title. The constructor
 * builds the description field and two buttons. btsalvarClick refuses a blank line and writes the
 * text through gravahistoricocr for the title number given at construction. It closes the dialog
 * as accepted only when that write did not throw.
 */
#include "receivables/uhistoricocr.h"

#include "app/ujanela.h"
#include "data/udm.h"
#include "platform/core/terro.h"
#include "platform/ui/formulario.h"
#include "receivables/uqrinstrumentos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using tesorel::ui::CadeiaFoco;

Tfrmhistoricocr::Tfrmhistoricocr(qint64 nro, QWidget *parent)
    : Tformulario(parent)
    , m_nro(nro)
{
    setObjectName(QStringLiteral("frmhistoricocr"));
    setWindowTitle(QStringLiteral("Utilitários de Contas a Receber"));
    edtdescricao = campotexto("edtdescricao", dm().tblcr1->definition(), "descricao");
    btsalvar = new QPushButton(QStringLiteral("&Salvar"), this);
    btsalvar->setObjectName(QStringLiteral("btsalvar"));
    btcancela = new QPushButton(QStringLiteral("ESC - Cancelar"), this);
    btcancela->setObjectName(QStringLiteral("btcancela"));
    for (QPushButton *b : {btsalvar, btcancela}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(150, 32);
    }

    auto *titulo = cabecalho(this, QStringLiteral("Digitação de histórico"));
    auto *moldura = new QVBoxLayout(this);
    moldura->addWidget(titulo);
    moldura->addWidget(new QLabel(QStringLiteral("Descrição "), this));
    moldura->addWidget(edtdescricao);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btsalvar);
    botoes->addWidget(btcancela);
    moldura->addStretch();
    moldura->addLayout(botoes);
    resize(620, 170);

    cadeia->adiciona(edtdescricao);
    // Enter in the field saves just as the button does. Both buttons take no focus, so the field
    // keeps it.
    cadeia->aoEnter(edtdescricao, [this] { btsalvarClick(); });
    connect(btsalvar, &QPushButton::clicked, this, &Tfrmhistoricocr::btsalvarClick);
    connect(btcancela, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmhistoricocr::btsalvarClick()
{
    // Text made only of blanks counts as empty. The text written below is the untrimmed one, so
    // leading and trailing blanks are kept.
    if (edtdescricao->text().trimmed().isEmpty()) {
        recusa(QStringLiteral("Falta digitar o histórico !!"));
        CadeiaFoco::vai(edtdescricao);
        return;
    }
    try {
        gravahistoricocr(m_nro, edtdescricao->text());
    } catch (const Terro &e) {
        recusa(e.mensagem());
        CadeiaFoco::vai(edtdescricao);
        return;
    }
    accept();
}
