/*
 * Shows the picture of the current "cliente2" row and lets its description be edited. abre fills
 * the description and loads the picture from a temporary copy that it deletes once read. Enter in
 * the description or the save button stores it through gravadescricaofoto; Esc or cancel rejects.
 */
#include "parties/uedtfoto.h"

#include "data/udm.h"
#include "parties/ufigura.h"
#include "parties/ufotos.h"
#include "platform/ui/campo.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using tesorel::ui::CadeiaFoco;

Tfrmedtfoto::Tfrmedtfoto(QWidget *parent)
    : Tformulario(parent)
{
    setObjectName(QStringLiteral("frmedtfoto"));
    setWindowTitle(QStringLiteral("Visualização e edição de foto"));
    resize(640, 560);

    imagem = new Tfigura(this);
    imagem->setObjectName(QStringLiteral("imagem"));
    edtdescricao = campotexto("edtdescricao", dm().tblcliente2->definition(), "descricao");
    btsalvar = new QPushButton(QStringLiteral("ENTER - Salvar"), this);
    btsalvar->setObjectName(QStringLiteral("btsalvar"));
    btcancelar = new QPushButton(QStringLiteral("ESC - Cancelar"), this);
    btcancelar->setObjectName(QStringLiteral("btcancelar"));
    // The buttons take no focus and are not auto-default, so Enter stays with the focus chain of
    // the description.
    for (QPushButton *b : {btsalvar, btcancelar}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(150, 32);
    }

    auto *l = new QVBoxLayout(this);
    l->addWidget(imagem, 1);
    l->addWidget(new QLabel(QStringLiteral("Descrição"), this));
    l->addWidget(edtdescricao);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btsalvar);
    botoes->addWidget(btcancelar);
    l->addLayout(botoes);

    cadeia->adiciona(edtdescricao);
    cadeia->aoEnter(edtdescricao, [this] { btsalvarClick(); });
    connect(btsalvar, &QPushButton::clicked, this, &Tfrmedtfoto::btsalvarClick);
    connect(btcancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmedtfoto::showEvent(QShowEvent *event)
{
    // Centred only on the first show; later shows keep wherever the user moved the window.
    if (!m_centrada) {
        m_centrada = true;
        centraliza(this);
    }
    Tformulario::showEvent(event);
}

void Tfrmedtfoto::abre()
{
    // Any other kind loads nothing and only moves focus to the description.
    if (imagem_tipo == 0) {
        Tabela *t = dm().tblcliente2;
        // A row is read only when the table is open and positioned on a record.
        if (t->isActive() && t->recNo() > 0) {
            edtdescricao->setText(t->text(QStringLiteral("descricao")));
            const QString arquivo = t->value(QStringLiteral("arquivo")).toString();
            try {
                // No file name means no download; a picture that cannot be read as JPEG shows as
                // empty.
                const QString copia = arquivo.isEmpty() ? QString() : baixafoto(arquivo);
                if (!copia.isEmpty()) {
                    imagem->setImagem(leimagemarquivo(copia, "jpeg"));
                    QFile::remove(copia);
                }
            } catch (const Terro &) {
                // a picture the data folder does not give is simply not shown
            }
        }
    }
    CadeiaFoco::vai(edtdescricao);
}

void Tfrmedtfoto::btsalvarClick()
{
    try {
        gravadescricaofoto(edtdescricao->text());
    } catch (const Terro &e) {
        // A refused save keeps the dialog open with the typed description.
        recusa(e.mensagem());
        return;
    }
    accept();
}
