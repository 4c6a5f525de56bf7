/*
 * A dialog that pays the payable title that is tblcp's current row. abre copies that row into
 * read-only boxes, fills the account and cost-centre lists and sets default payment values. saida
 * re-derives the date and the charges whenever a payment box is left. btokClick checks, asks, then
 * hands a Tpagamentocp to quitacp and keeps its result in pago. done puts tblcp back on the row it
 * had at opening unless the payment was accepted.
 */
#include "payables/ubaixacp.h"

#include "app/ujanela.h"
#include "app/ualerta.h"
#include "app/ubuscas.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "payables/utitulocp.h"
#include "platform/store/tabela.h"
#include "platform/ui/formulario.h"
#include "app/ucodigos.h"
#include "receivables/unotacr.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using tesorel::ui::CadeiaFoco;
using tesorel::ui::Campo;
using tesorel::ui::rotulado;

namespace {

// Reopened with no filter and no index, so the lists are filled from every row whatever another
// window left on the table.
void abretabela(Tabela *t)
{
    t->close();
    t->setFilter(QString());
    t->setFiltered(false);
    t->setIndexName(QString());
    t->open();
}

} // namespace

Tfrmbaixacp::Tfrmbaixacp(QWidget *parent)
    : Tformulario(parent)
{
    setObjectName(QStringLiteral("frmbaixacp"));
    setWindowTitle(QStringLiteral("Quitação de títulos a pagar"));

    // Read-only boxes; amounts are aligned right.
    auto leitura = [this](const char *nome, bool direita = false) {
        Campo *c = campoleitura(nome);
        if (direita)
            c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return c;
    };
    edtdata = leitura("edtdata");
    edtcodigo = leitura("edtcodigo");
    edtnome = leitura("edtnome");
    edtdocumento = leitura("edtdocumento");
    edtdescricao = leitura("edtdescricao");
    edtvalor = leitura("edtvalor", true);
    edtvencimento = leitura("edtvencimento");
    edtvljuros = leitura("edtvljuros", true);
    edtvlmulta = leitura("edtvlmulta", true);
    edtvlcorrigido = leitura("edtvlcorrigido", true);
    cbtipocp = new QComboBox(this);
    cbtipocp->setObjectName(QStringLiteral("cbtipocp"));
    // All four kinds, so that a voucher shows as one.
    cbtipocp->addItems({QStringLiteral("Título / Duplicata"), QStringLiteral("Cheque"),
                        QStringLiteral("Informal"), QStringLiteral("Vale / Contravale")});
    // The title's kind is only shown, never chosen here.
    cbtipocp->setEnabled(false);
    edtdtpgto = campodata("edtdtpgto");
    // Zero has the window's own message.
    edtpgto = campovalor("edtpgto", Tsinal::naonegativo);
    edtforma = campotexto("edtforma", dm().tblcaixa->definition(), "forma");
    edtsaldo = leitura("edtsaldo", true);
    cbtipo = new QComboBox(this);
    cbtipo->setObjectName(QStringLiteral("cbtipo"));
    cbcc = new QComboBox(this);
    cbcc->setObjectName(QStringLiteral("cbcc"));
    edtobs = new tesorel::ui::Memo(this);
    edtobs->setObjectName(QStringLiteral("edtobs"));
    edtobs->setMinimumHeight(70);
    // The filter catches the note's focus loss and its Esc; see eventFilter.
    edtobs->installEventFilter(this);
    btok = botao(this, QStringLiteral("&Quitar"), "btok");
    btvolta = botao(this, QStringLiteral("ESC - Voltar"), "btvolta");
    for (QPushButton *b : {btok, btvolta})
        b->setMinimumSize(150, 32);

    auto *titulo = cabecalho(this, QStringLiteral("Quitação de Título a Pagar"));

    auto *grade = new QGridLayout;
    grade->setHorizontalSpacing(10);
    grade->setVerticalSpacing(4);
    // Four columns of equal share, which the spans of poe below rely on.
    for (int c = 0; c < 4; ++c)
        grade->setColumnStretch(c, 1);
    auto *fornecedor = new QWidget(this);
    auto *hf = new QHBoxLayout(fornecedor);
    hf->setContentsMargins(0, 0, 0, 0);
    edtcodigo->setMaximumWidth(90);
    hf->addWidget(edtcodigo);
    hf->addWidget(edtnome, 1);
    poe(grade, this, QStringLiteral("Data"), edtdata, 0, 0);
    poe(grade, this, QStringLiteral("Fornecedor"), fornecedor, 0, 1, 3);
    poe(grade, this, QStringLiteral("Documento"), edtdocumento, 1, 0);
    poe(grade, this, QStringLiteral("Descrição do título"), edtdescricao, 1, 1, 2);
    poe(grade, this, QStringLiteral("Tipo de título"), cbtipocp, 1, 3);
    poe(grade, this, QStringLiteral("Valor nominal R$"), edtvalor, 2, 0);
    poe(grade, this, QStringLiteral("Vencimento"), edtvencimento, 2, 1);
    poe(grade, this, QStringLiteral("Valor dos juros R$"), edtvljuros, 2, 2);
    poe(grade, this, QStringLiteral("Valor da multa R$"), edtvlmulta, 2, 3);
    poe(grade, this, QStringLiteral("Valor corrigido R$"), edtvlcorrigido, 3, 0);
    auto *linha = new QFrame(this);
    linha->setFrameShape(QFrame::HLine);
    grade->addWidget(linha, 4, 0, 1, 4);
    poe(grade, this, QStringLiteral("Data do pagamento"), edtdtpgto, 5, 0);
    poe(grade, this, QStringLiteral("Valor do pagamento R$"), edtpgto, 5, 1);
    poe(grade, this, QStringLiteral("F5 - Forma de pagamento"), edtforma, 5, 2);
    poe(grade, this, QStringLiteral("Multas e encargos"), edtsaldo, 5, 3);
    poe(grade, this, QStringLiteral("F3 - Caixa conta "), cbtipo, 6, 0, 2);
    poe(grade, this, QStringLiteral("F6 - Centro de Custo"), cbcc, 6, 2, 2);
    grade->addWidget(rotulado(this, QStringLiteral("F2 - Informações complementares"), edtobs), 7,
                     0, 1, 4);
    grade->setRowStretch(7, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btok);
    botoes->addWidget(btvolta);
    auto *moldura = new QVBoxLayout(this);
    moldura->addWidget(titulo);
    moldura->addLayout(grade, 1);
    moldura->addLayout(botoes);
    resize(900, 520);

    // Enter goes forward from the date, the amount and the account; it pays from the form of
    // payment and the cost centre.
    cadeia->adiciona({edtdtpgto, edtpgto, edtforma, cbtipo, cbcc});
    // Enter on the form of payment or the cost centre pays at once instead of moving on.
    cadeia->aoEnter(edtforma, [this] { btokClick(); });
    cadeia->aoEnter(cbcc, [this] { btokClick(); });
    // Leaving the date, the amount or the form reruns saida, so the charges box follows what was
    // typed.
    for (Campo *c : std::initializer_list<Campo *>{edtdtpgto, edtpgto, edtforma})
        connect(c, &Campo::saida, this, &Tfrmbaixacp::saida);
    abreaoentrar(cbtipo);
    abreaoentrar(cbcc);

    connect(btok, &QPushButton::clicked, this, &Tfrmbaixacp::btokClick);
    connect(btvolta, &QPushButton::clicked, this, &QDialog::reject);
}

// --- Opening ------------------------------------------------------------------------------------

void Tfrmbaixacp::abre()
{
    Tdm &d = dm();
    Tabela *cp = d.tblcp;
    // Kept for done, which returns the browser to this row when the window closes without paying.
    registro = cp->recNo();
    // The base of the payment built in btokClick. Its valor feeds the charges in saida and its nro
    // the note.
    m_titulo = titulodopagamento(cp);

    const struct {
        Campo *caixa;
        const char *campo;
    } caixas[] = {{edtdata, "data"},
                  {edtcodigo, "codigo"},
                  {edtnome, "nome"},
                  {edtdocumento, "documento"},
                  {edtdescricao, "descricao"},
                  {edtvalor, "valor"},
                  {edtvencimento, "vencimento"},
                  {edtvljuros, "juro"},
                  {edtvlmulta, "multa"},
                  {edtvlcorrigido, "corrigido"}};
    // Each box gets the field's display text, not its raw value.
    for (const auto &c : caixas)
        c.caixa->setText(cp->text(QString::fromLatin1(c.campo)));
    const int tipo = int(cp->value(QStringLiteral("tipo")).toLongLong());
    // A kind outside 0..3 shows as the first item; tipo 7 shows "Título / Duplicata".
    cbtipocp->setCurrentIndex(tipo >= 0 && tipo < cbtipocp->count() ? tipo : 0);
    // The title's cost centre is read here, before the lists are filled.
    const QVariant cc = cp->value(QStringLiteral("cc"));

    abretabela(d.tblcontas);
    preenchecodigos(cbtipo, d.tblcontas);
    // Reopened to read the current default cash account. When itemdocodigo gives a negative index
    // because the code is not in the list, the first account is taken.
    d.tblsistema->close();
    d.tblsistema->open();
    cbtipo->setCurrentIndex(qMax(
        0, itemdocodigo(cbtipo, d.tblsistema->value(QStringLiteral("contacaixa")).toLongLong())));
    abretabela(d.tblcc);
    preenchecodigos(cbcc, d.tblcc);
    // A title with no cost centre, or one missing from the list, shows the first item.
    cbcc->setCurrentIndex(cc.isNull() ? 0 : qMax(0, itemdocodigo(cbcc, cc.toLongLong())));

    edtdtpgto->setText(datatexto(hoje()));
    // The payment starts at the corrected value shown above it.
    edtpgto->setText(edtvlcorrigido->text().trimmed());
    edtforma->setText(QStringLiteral("DINHEIRO"));
    // The note already kept for this title's nro is loaded for editing.
    edtobs->setPlainText(lenotacp(m_titulo.nro));
    // Runs once so the charges box is filled before anything is typed.
    saida();
    CadeiaFoco::vai(edtdtpgto);
}

// --- Leaving the boxes --------------------------------------------------------------------------

QDate Tfrmbaixacp::datapagamento()
{
    // An invalid date is replaced by today in the box itself, so the user sees what will be used.
    if (!datavalida(edtdtpgto->text()))
        edtdtpgto->setText(datatexto(hoje()));
    return textoparadata(edtdtpgto->text()).value_or(hoje());
}

void Tfrmbaixacp::saida()
{
    datapagamento();
    // A text that is no amount stays as typed, for the box to refuse.
    const auto pgto = edtpgto->valor();
    if (!pgto)
        return;
    // The amount is written back in the box's own format.
    edtpgto->setValor(*pgto);
    // The charges derived from the title's value and the amount being paid.
    edtsaldo->setText(formatavalor(encargosdopagamento(m_titulo.valor, *pgto)));
}

// --- Keys ---------------------------------------------------------------------------------------

bool Tfrmbaixacp::teclafuncao(int key, Qt::KeyboardModifiers)
{
    QWidget *foco = focusWidget();
    switch (key) {
    case Qt::Key_F2:
        edtobs->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_F3:
        // Already on the account list, F3 is left unhandled here so the key reaches the list
        // itself.
        if (foco == cbtipo)
            return false;
        CadeiaFoco::vai(cbtipo);
        return true;
    case Qt::Key_F5:
        escolheforma();
        return true;
    case Qt::Key_F6:
        CadeiaFoco::vai(cbcc);
        return true;
    default:
        return false;
    }
}

void Tfrmbaixacp::esc()
{
    // Goes through done like any close, so the browser's row is restored.
    reject();
}

bool Tfrmbaixacp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtobs) {
        // Leaving the note reruns saida; the event still goes on to the base filter.
        if (event->type() == QEvent::FocusOut)
            saida();
        // Esc in the note goes back to the form of payment.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            CadeiaFoco::vai(edtforma);
            return true;
        }
    }
    return Tformulario::eventFilter(watched, event);
}

void Tfrmbaixacp::escolheforma()
{
    Tfrmbuscaforma f(this);
    f.exec();
    Tabela *t = dm().tblformas;
    // Takes the description of tblformas' current row after the search. When the table is closed,
    // has no row or the description is empty, the form already typed stays.
    if (t->isActive() && t->recNo() > 0 && !t->text(QStringLiteral("descricao")).isEmpty())
        edtforma->setText(t->text(QStringLiteral("descricao")));
}

// --- Paying -------------------------------------------------------------------------------------

void Tfrmbaixacp::btokClick()
{
    // A text that is no amount stops here, with the box's own refusal.
    const auto pgto = edtpgto->confere();
    if (!pgto)
        return;
    // Fixes the date and charges before they are read.
    saida();
    const double valorpago = *pgto;
    // The box accepts zero, so a zero payment is refused here, with a message of this window's
    // own.
    if (valorpago <= 0) {
        recusa(QStringLiteral("Não é possível quitar um título com valor zero !"));
        return;
    }
    if (!confirma(QStringLiteral("O título selecionado será quitado por R$ ") +
                  formatavalor(valorpago).trimmed() + QStringLiteral(" !?")))
        return;

    Tpagamentocp p = m_titulo;
    p.pagamento = datapagamento();
    p.pago = valorpago;
    p.forma = edtforma->text();
    // A list text with no code gives a negative value, which becomes 0.
    p.conta = qMax(0, codigodalista(cbtipo->currentText()));
    p.cc = qMax(0, codigodalista(cbcc->currentText()));
    p.obs = textodanota(edtobs->toPlainText());
    try {
        // On Terro the user hears a beep and sees the alert, and the window closes rejected, so
        // done restores the row.
        pago = quitacp(p);
    } catch (const Terro &e) {
        QApplication::beep();
        exibealerta2(QStringLiteral("Não foi possível baixar  título. Comunique o suporte técnico "
                                    "QEL relatando esta situação !"),
                     e.mensagem(), std::nullopt, 0);
        reject();
        return;
    }
    // Warnings from a payment that did go through are shown one by one before the window closes
    // accepted.
    for (const QString &a : std::as_const(pago.avisos))
        recusa(a);
    accept();
}

void Tfrmbaixacp::done(int r)
{
    // The browser's row as it was when the window opened (or the one that takes its place).
    Tabela *cp = dm().tblcp;
    // Only a window closed without paying moves tblcp back. An accepted one leaves the table where
    // quitacp left it, and registro 0 moves nothing.
    if (cp->isActive() && registro > 0 && r != QDialog::Accepted)
        cp->setRecNo(registro);
    Tformulario::done(r);
}
