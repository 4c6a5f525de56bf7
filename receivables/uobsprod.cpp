/*
 * A dialog that shows and saves the note file of one receivable title. abre loads the file for the
 * title number given at construction into the memo. btsalvarClick converts the memo's newlines to
 * CR LF, writes the same file, and closes as accepted only when the write succeeds.
 */
#include "receivables/uobsprod.h"

#include "app/ujanela.h"
#include "platform/core/terro.h"
#include "platform/ui/formulario.h"
#include "receivables/unotacr.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmobsprod::Tfrmobsprod(qint64 nro, QWidget *parent)
    : Tformulario(parent)
    , m_nro(nro)
{
    setObjectName(QStringLiteral("frmobsprod"));
    setWindowTitle(QStringLiteral("Edição de informações"));
    edtobs = new tesorel::ui::Memo(this);
    edtobs->setObjectName(QStringLiteral("edtobs"));
    btsalvar = new QPushButton(QStringLiteral("&Salvar"), this);
    btsalvar->setObjectName(QStringLiteral("btsalvar"));
    btvolta = new QPushButton(QStringLiteral("ESC - Voltar"), this);
    btvolta->setObjectName(QStringLiteral("btvolta"));
    // The buttons take no focus and are not auto-default, so Enter typed in the memo never presses
    // Salvar.
    for (QPushButton *b : {btsalvar, btvolta}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(150, 32);
    }
    auto *titulo = cabecalho(this, QStringLiteral("Observações - Título a receber"));
    auto *moldura = new QVBoxLayout(this);
    moldura->addWidget(titulo);
    moldura->addWidget(edtobs, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btsalvar);
    botoes->addWidget(btvolta);
    moldura->addLayout(botoes);
    resize(700, 420);

    connect(btsalvar, &QPushButton::clicked, this, &Tfrmobsprod::btsalvarClick);
    connect(btvolta, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmobsprod::abre()
{
    // The file is read each time the window opens, so the memo shows the file as it is at that
    // moment.
    edtobs->setPlainText(lenotacr(m_nro));
    edtobs->setFocus(Qt::OtherFocusReason);
}

void Tfrmobsprod::btsalvarClick()
{
    // Into the file this window shows, so that the next opening shows what was typed.
    try {
        gravanota(textodanota(edtobs->toPlainText()), arquivonotacr(m_nro));
    } catch (const Terro &e) {
        // A failed write keeps the window open with the typed text, so nothing is lost.
        recusa(e.mensagem());
        return;
    }
    accept();
}
