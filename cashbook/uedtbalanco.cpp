/*
 * Shows the stored financial balance in read-only boxes and prints it. The constructor lays out
 * fourteen right-aligned read-only boxes in a form under a title bar, with a print button and a
 * back button. abre copies each box's column from the current row of the balance table. F5,
 * through teclafuncao or the window's own key handler, or the print button sends that row to the
 * balance report.
 */
#include "cashbook/uedtbalanco.h"

#include "app/uimpressao.h"
#include "cashbook/uqrbalanco.h"
#include "data/udm.h"
#include "platform/store/tabela.h"
#include "platform/ui/campo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmedtbalanco::Tfrmedtbalanco(QWidget *parent)
    : Tformulario(parent)
{
    setObjectName(QStringLiteral("frmedtbalanco"));
    setWindowTitle(QStringLiteral("Balanço Financeiro"));
    auto *cabecalho = new QLabel(QStringLiteral("BALANÇO FINANCEIRO"), this);
    cabecalho->setStyleSheet(QStringLiteral(
        "background: #1f4f8a; color: white; font-weight: bold; font-size: 13pt; padding: 5px;"));
    cabecalho->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *f = new QFormLayout;
    // Makes one read-only box named nome, right-aligned as figures read, adds it to the form with
    // its label and hands it back, so each member is set in one line.
    auto caixa = [&](const char *nome, const QString &rotulo) {
        Campo *c = campoleitura(nome);
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        f->addRow(rotulo, c);
        return c;
    };
    edtvenda = caixa("edtvenda", QStringLiteral("Valor de venda do estoque R$"));
    edtcusto = caixa("edtcusto", QStringLiteral("Valor de custo do estoque R$"));
    edtcaixa = caixa("edtcaixa", QStringLiteral("Valor em caixa R$"));
    edtcr = caixa("edtcr", QStringLiteral("Valor a receber R$"));
    edtcp = caixa("edtcp", QStringLiteral("Valor a pagar R$"));
    edtconvenio = caixa("edtconvenio", QStringLiteral("Convênio R$"));
    edttotalvenda =
        caixa("edttotalvenda", QStringLiteral("Total com valor de venda do estoque R$"));
    edttotalcusto =
        caixa("edttotalcusto", QStringLiteral("Total com valor de custo do estoque R$"));
    edtdata = caixa("edtdata", QStringLiteral("Data em que o balanço foi calculado"));
    edtitens = caixa("edtitens", QStringLiteral("Quantidade de ítens cadastrados"));
    edtqtde = caixa("edtqtde", QStringLiteral("Quantidade total geral de estoque"));
    edtlucro = caixa("edtlucro", QStringLiteral("Lucro bruto do estoque R$"));
    edtmargemlucro = caixa("edtmargemlucro", QStringLiteral("Margem lucro do estoque%"));
    edtmargemcusto = caixa("edtmargemcusto", QStringLiteral("Margem custo do estoque%"));
    btimprime = new QPushButton(QStringLiteral("F5 - Imprimir"), this);
    btimprime->setObjectName(QStringLiteral("btimprime"));
    btvolta = new QPushButton(QStringLiteral("ESC - Voltar"), this);
    btvolta->setObjectName(QStringLiteral("btvolta"));
    // The buttons neither take the focus nor act as default, so Enter and the function keys reach
    // the window instead of pressing a button.
    for (QPushButton *b : {btimprime, btvolta}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(btimprime, &QPushButton::clicked, this, &Tfrmedtbalanco::imprime);
    // Back closes the dialog as rejected; this window never writes anything.
    connect(btvolta, &QPushButton::clicked, this, &Tfrmedtbalanco::reject);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btimprime);
    botoes->addStretch();
    botoes->addWidget(btvolta);
    auto *v = new QVBoxLayout(this);
    v->addWidget(cabecalho);
    v->addLayout(f);
    v->addLayout(botoes);
    resize(520, 520);
}

void Tfrmedtbalanco::abre()
{
    Tabela *b = dm().tblbalanco;
    // Pairs each box with its balance column so one loop fills them all; a new figure needs its
    // box here and in the constructor.
    const struct {
        Campo *caixa;
        const char *campo;
    } campos[] = {{edtvenda, "estoquevenda"},
                  {edtcusto, "estoquecusto"},
                  {edtcaixa, "caixa"},
                  {edtcr, "cr"},
                  {edtcp, "cp"},
                  {edtconvenio, "convenio"},
                  {edttotalvenda, "totalvenda"},
                  {edttotalcusto, "totalcusto"},
                  {edtdata, "data"},
                  {edtitens, "qtde_itens"},
                  {edtqtde, "qtde_produtos"},
                  {edtlucro, "lucro"},
                  {edtmargemlucro, "margem_lucro"},
                  {edtmargemcusto, "margem_custo"}};
    // With no current row (recNo 0 or less) every box is cleared rather than keeping an earlier
    // balance; values are the table's text, trimmed.
    for (const auto &c : campos)
        c.caixa->setText(b->recNo() > 0 ? b->text(QString::fromLatin1(c.campo)).trimmed()
                                        : QString());
    setFocus();
}

// F5 prints; answering false leaves every other key to the base form.
bool Tfrmedtbalanco::teclafuncao(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_F5) {
        imprime();
        return true;
    }
    return false;
}

void Tfrmedtbalanco::keyPressEvent(QKeyEvent *event)
{
    // No box takes the focus here: the window's own keys.
    if (event->key() == Qt::Key_F5) {
        imprime();
        return;
    }
    Tformulario::keyPressEvent(event);
}

void Tfrmedtbalanco::imprime()
{
    // Prints only when the balance table has a current row, so F5 on an empty table does nothing.
    if (dm().tblbalanco->recNo() > 0)
        imprimerelatorio(Tqrbalanco(dm().tblbalanco));
}
