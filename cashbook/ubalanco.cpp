/*
 * Shows the balances stored in dm().tblbalanco and offers buttons to compute a new one, open,
 * delete, list and print them. A new balance comes from calculabalanco and is written by
 * gravabalanco for today's date. The cursor then moves to the last row and the edit view opens on
 * it. Whenever the window becomes active again, the list is reopened at the same key, so changes
 * made in the view or in a report show up. Deletion runs in a transaction on the table's own
 * database.
 */
#include "cashbook/ubalanco.h"

#include "app/ualerta.h"
#include "app/uformulario.h"
#include "cashbook/ucalculobalanco.h"
#include "cashbook/uedtbalanco.h"
#include "cashbook/uqrbalanco.h"
#include "common/relogio.h"
#include "data/udm.h"
#include "platform/store/tabela.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

Tfrmbalanco::Tfrmbalanco(QWidget *parent)
    : Tnavegador(QStringLiteral("Balanço financeiro"), QStringLiteral("Balanço Financeiro"), parent)
{
    setObjectName(QStringLiteral("frmbalanco"));
    QWidget *p = adicionapagina(QStringLiteral("Balanços"));
    // Each column is given as field name, caption and width.
    lista = crialista(p, dm().tblbalanco,
                      {{QStringLiteral("numero"), QStringLiteral("Número"), 70},
                       {QStringLiteral("data"), QStringLiteral("Data"), 85},
                       {QStringLiteral("estoquecusto"), QStringLiteral("Est. Custo R$"), 110},
                       {QStringLiteral("estoquevenda"), QStringLiteral("Est. Venda R$"), 110},
                       {QStringLiteral("cr"), QStringLiteral("Ct.Receber R$"), 110},
                       {QStringLiteral("convenio"), QStringLiteral("Convênio R$"), 100},
                       {QStringLiteral("cp"), QStringLiteral("Ct.Pagar R$"), 110},
                       {QStringLiteral("caixa"), QStringLiteral("Caixa R$"), 110},
                       {QStringLiteral("totalcusto"), QStringLiteral("Tot. Custo R$"), 110},
                       {QStringLiteral("totalvenda"), QStringLiteral("Tot. Venda R$"), 110},
                       {QStringLiteral("qtde_itens"), QStringLiteral("Ítens"), 80},
                       {QStringLiteral("qtde_produtos"), QStringLiteral("Qtde total"), 90},
                       {QStringLiteral("lucro"), QStringLiteral("Lucro bruto R$"), 110},
                       {QStringLiteral("margem_custo"), QStringLiteral("Margem custo R$"), 100},
                       {QStringLiteral("margem_lucro"), QStringLiteral("Margem Lucro %"), 100}},
                      QString());
    btnovo = botao(lista, QStringLiteral("INS - Novo"), "btnovo", Qt::Key_Insert,
                   [this] { btnovoClick(); });
    btabre = botao(lista, QStringLiteral("ENTER - Abrir"), "btabre", Qt::Key_Return,
                   [this] { btabreClick(); });
    btapaga = botao(lista, QStringLiteral("DEL - Apagar"), "btapaga", Qt::Key_Delete,
                    [this] { btapagaClick(); });
    btlista = botao(lista, QStringLiteral("F5 - Listagem"), "btlista", Qt::Key_F5,
                    [this] { imprimelista(Tqrbalancos(lista->tabela())); });
    // No key is bound here; tecla sends Ctrl+P to this button.
    btimprime = botao(lista, QStringLiteral("CTRL+P - Imprimir"), "btimprime", 0, [this] {
        // recNo() of zero or less means no row is selected, so there is no balance to print.
        if (lista->tabela()->recNo() > 0)
            imprimelista(Tqrbalanco(lista->tabela()));
    });
    btvolta = botao(lista, QStringLiteral("ESC - Voltar"), "btvolta", 0, [this] { reject(); });
    auto *h = new QHBoxLayout;
    for (QPushButton *b : {btnovo, btabre, btapaga, btlista, btimprime})
        h->addWidget(b);
    h->addStretch();
    h->addWidget(btvolta);
    static_cast<QBoxLayout *>(p->layout())->addLayout(h);
    resize(1150, 560);
}

void Tfrmbalanco::reabre()
{
    Tabela *t = dm().tblbalanco;
    // -1 marks that there is no position to return to, since an inactive table has no current key.
    const qint64 atual = t->isActive() ? t->currentKey() : -1;
    t->reabretoda();
    // After the full reopen the cursor returns to the same balance rather than to the first row.
    if (atual >= 0)
        t->gotoKey(atual);
    lista->grade->setFocus();
}

void Tfrmbalanco::abre()
{
    reabre();
}

void Tfrmbalanco::changeEvent(QEvent *event)
{
    // The base handling runs first. The isActive check keeps reabre from running before the table
    // has been opened.
    Tnavegador::changeEvent(event);
    // Back from the view or a report: the list as the database holds it now.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() &&
        lista->tabela()->isActive())
        reabre();
}

bool Tfrmbalanco::tecla(Tlista *, QKeyEvent *e)
{
    // Only Ctrl alone matches, so Ctrl+Shift+P is left to the default handling.
    if (e->key() == Qt::Key_P && e->modifiers() == Qt::ControlModifier) {
        btimprime->click();
        return true;
    }
    return false;
}

void Tfrmbalanco::btnovoClick()
{
    // The header is saved so it can be restored once the computation ends, whether or not it
    // succeeded.
    const QString cabecalho = lbcabecalho->text();
    lbcabecalho->setText(QStringLiteral("Processando dados..."));
    lbcabecalho->setStyleSheet(QStringLiteral("color: red;"));
    // Lets the red "Processando" text paint while leaving out key and mouse input during the
    // computation.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    bool gravou = false;
    executa(
        lista,
        [&] {
            try {
                gravabalanco(calculabalanco(), hoje());
                gravou = true;
            } catch (const Terro &e) {
                // gravou stays false, so after a refusal no view opens on a row that was never
                // written.
                recusa(e.mensagem());
            }
        },
        false);
    lbcabecalho->setText(cabecalho);
    lbcabecalho->setStyleSheet(QString());
    if (!gravou)
        return;
    // The row just written: today's, the last one.
    lista->tabela()->last();
    Tfrmedtbalanco f(this);
    f.exec();
}

void Tfrmbalanco::btabreClick()
{
    if (lista->tabela()->recNo() <= 0)
        return;
    Tfrmedtbalanco f(this);
    f.exec();
}

void Tfrmbalanco::btapagaClick()
{
    Tabela *t = lista->tabela();
    // Without a selected row there is nothing to delete.
    if (t->recNo() <= 0)
        return;
    if (!confirma(QStringLiteral("O balanço selecionado será excluído !")))
        return;
    executa(lista, [&] {
        try {
            tesorel::store::Transacao tr(t->database());
            t->remove();
            // confirma is reached only when remove did not throw.
            tr.confirma();
        } catch (const Terro &e) {
            recusa(e.mensagem());
        }
    });
}
