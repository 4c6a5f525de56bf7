/*
 * Builds and runs the window that prints a receipt for money the shop paid out. abre pre-fills
 * date, document, amount and description from the cash book's current row when it is an outflow.
 * The code box finds a client through regracliente's callbacks, which are passed to buscacodigo or
 * resolvecodigo. btsalvarClick runs from the button or from Enter in the description: it checks
 * the amount, writes the normalised date and amount back into their boxes and fills a
 * Trecibolivre. It then prints it as a page report or as raw lines for a 40- or 80-column printer,
 * as chosen by the radio group or by F2, F3 and F5.
 */
#include "cashbook/urecibo.h"

#include "app/ujanela.h"
#include "app/ualerta.h"
#include "app/uimpressao.h"
#include "cashbook/ujanelascaixa.h"
#include "cashbook/uqrrecibo.h"
#include "cashbook/urecibos.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "parties/ubuscacli.h"
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using tesorel::ui::CadeiaFoco;
using tesorel::ui::Caixa;
using tesorel::ui::rotulado;

namespace {


} // namespace

Tfrmrecibo::Tfrmrecibo(QWidget *parent)
    : Tformulario(parent)
{
    setObjectName(QStringLiteral("frmrecibo"));
    setWindowTitle(QStringLiteral("Recibo"));
    auto *cabecalho = new QLabel(QStringLiteral("Emissão de Recibo"), this);
    cabecalho->setStyleSheet(QStringLiteral(
        "background: #1f4f8a; color: white; font-weight: bold; font-size: 13pt; padding: 5px;"));
    cabecalho->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The document and description boxes take their limits from the documento and descricao
    // columns of the cash table's own definition.
    const tesorel::store::TableDef &cx = dm().tblcaixa->definition();
    const QString aspas = QStringLiteral("\"'");
    edtdata = campodata("edtdata");
    edtcodigo = campotexto("edtcodigo", 20, Caixa::Maiusculas);
    // Quote characters are refused in the code box, and below also in the document and description
    // boxes.
    edtcodigo->setRecusados(aspas);
    btbuscaforn = botao(this, QStringLiteral("..."), "btbuscaforn");
    btbuscaforn->setFixedWidth(36);
    edtnome = campoleitura("edtnome");
    edtdoc = campotexto("edtdoc", cx, "documento", Caixa::Maiusculas);
    edtvalor = campovalor("edtvalor");
    edtdescricao = campotexto("edtdescricao", cx, "descricao", Caixa::Maiusculas);
    for (Campo *c : {edtdoc, edtdescricao})
        c->setRecusados(aspas);
    rgtipo = new QGroupBox(QStringLiteral("Forma de impressão"), this);
    rbwindows = new QRadioButton(QStringLiteral("F2 - Windows"), rgtipo);
    rb40 = new QRadioButton(QStringLiteral("F3 - Mini impressora 40 colunas"), rgtipo);
    rb80 = new QRadioButton(QStringLiteral("F5 - Matricial 80 colunas"), rgtipo);
    auto *hr = new QHBoxLayout(rgtipo);
    // The radio buttons take no focus, so the focus chain runs only through the boxes; the printer
    // is picked with F2, F3 or F5 in teclafuncao.
    for (QRadioButton *r : {rbwindows, rb40, rb80}) {
        r->setFocusPolicy(Qt::NoFocus);
        hr->addWidget(r);
    }
    rbwindows->setChecked(true);
    btsalvar = botao(this, QStringLiteral("ENTER - Imprimir"), "btsalvar");
    btvolta = botao(this, QStringLiteral("ESC - Voltar"), "btvolta");
    connect(btsalvar, &QPushButton::clicked, this, &Tfrmrecibo::btsalvarClick);
    connect(btvolta, &QPushButton::clicked, this, &Tfrmrecibo::reject);
    // The search button opens the client search, and focus moves on to the document only when the
    // search ends with a client chosen.
    connect(btbuscaforn, &QPushButton::clicked, this, [this] {
        if (buscacodigo(regracliente()))
            CadeiaFoco::vai(edtdoc);
    });

    auto *codigo = new QWidget(this);
    auto *hc = new QHBoxLayout(codigo);
    hc->setContentsMargins(0, 0, 0, 0);
    hc->addWidget(edtcodigo, 1);
    hc->addWidget(btbuscaforn);
    auto *g = new QGridLayout;
    g->addWidget(rotulado(this, QStringLiteral("Data"), edtdata), 0, 0);
    g->addWidget(rotulado(this, QStringLiteral("Código / CNPJ"), codigo), 1, 0);
    g->addWidget(rotulado(this, QStringLiteral("Nome / Razão social"), edtnome), 1, 1, 1, 2);
    g->addWidget(rotulado(this, QStringLiteral("Documento"), edtdoc), 2, 0);
    g->addWidget(rotulado(this, QStringLiteral("Valor R$"), edtvalor), 2, 1);
    g->addWidget(rotulado(this, QStringLiteral("Descrição"), edtdescricao), 3, 0, 1, 3);
    g->addWidget(rgtipo, 4, 0, 1, 3);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btsalvar);
    botoes->addWidget(btvolta);
    auto *v = new QVBoxLayout(this);
    v->addWidget(cabecalho);
    v->addLayout(g);
    v->addLayout(botoes);
    resize(620, 340);

    // Enter moves along date, code, document, amount and description. Enter in the code box
    // resolves the code instead, and Enter in the description prints.
    cadeia->adiciona({edtdata, edtcodigo, edtdoc, edtvalor, edtdescricao});
    cadeia->aoEnter(edtcodigo, [this] { enterCodigo(); });
    cadeia->aoEnter(edtdescricao, [this] { btsalvarClick(); });
    // Up in the code box goes forward, as it always has.
    connect(edtcodigo, &Campo::acima, this, [this] { CadeiaFoco::vai(edtdoc); });

    // Leaving a box: the value as money (the box's own rule), a wrong date today's.
    for (Campo *c : {edtdata, edtcodigo, edtdoc, edtdescricao})
        connect(c, &Campo::saida, this, [this] {
            // Passing a valid amount back through setValor reformats what was typed as money; an
            // amount that does not parse is left as typed.
            if (const auto v = edtvalor->valor())
                edtvalor->setValor(*v);
            // A date that does not parse is replaced by today's, so leaving any of these boxes
            // leaves a date in the date box.
            if (!textoparadata(edtdata->text()))
                edtdata->setText(datatexto(hoje()));
        });
    connect(edtvalor, &Campo::saida, this, [this] {
        if (!textoparadata(edtdata->text()))
            edtdata->setText(datatexto(hoje()));
    });
}

// Pre-fills only when the cash table is open, is on a record, and that row's "saida" is above
// zero; for an entry row or no row the boxes keep what they held. Code and name are never
// pre-filled, and focus always starts at the date.
void Tfrmrecibo::abre()
{
    Tabela *c = dm().tblcaixa;
    if (c->isActive() && c->recNo() > 0 && c->value(QStringLiteral("saida")).toDouble() > 0) {
        edtdata->setText(datatexto(c->value(QStringLiteral("data")).toDate()));
        edtdescricao->setText(c->text(QStringLiteral("descricao")));
        edtdoc->setText(c->text(QStringLiteral("documento")));
        edtvalor->setText(formatavalor(c->value(QStringLiteral("saida")).toDouble()));
    }
    CadeiaFoco::vai(edtdata);
}

// Bundles four callbacks for the shared code lookup. busca runs the client search modally and
// reports whether the client table ends on a record; localiza looks up the typed text; preenche
// copies that record's code and name into the boxes; limpa empties both. A new set is built on
// each call.
Tregracodigo Tfrmrecibo::regracliente()
{
    Tabela *cli = dm().tblcliente;
    Tregracodigo r;
    r.busca = [this, cli] {
        Tfrmbuscacli busca(this);
        busca.exec();
        return cli->isActive() && cli->recNo() > 0;
    };
    r.localiza = [](const QString &texto) { return localizacliente(texto); };
    r.preenche = [this, cli] {
        edtcodigo->setText(cli->text(QStringLiteral("codigo")));
        edtnome->setText(cli->text(QStringLiteral("nome")));
    };
    r.limpa = [this] {
        edtcodigo->clear();
        edtnome->clear();
    };
    return r;
}

void Tfrmrecibo::enterCodigo()
{
    // An empty box opens the search; a text is looked up in the register.
    if (edtcodigo->text().trimmed().isEmpty()) {
        if (buscacodigo(regracliente()))
            CadeiaFoco::vai(edtdoc);
        return;
    }
    // A code that is found moves focus on to the document; any other result keeps focus in the
    // code box for another try.
    if (resolvecodigo(edtcodigo, regracliente()) == Tcodigo::achou)
        CadeiaFoco::vai(edtdoc);
    else
        CadeiaFoco::vai(edtcodigo);
}

// In the code box, F3 opens the client search. That test comes before the switch, so F3 there does
// not select the 40-column printer. Each handled key returns true; any other key returns false.
bool Tfrmrecibo::teclafuncao(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_F3 && edtcodigo->hasFocus()) {
        if (buscacodigo(regracliente()))
            CadeiaFoco::vai(edtdoc);
        return true;
    }
    switch (key) {
    case Qt::Key_F2:
        rbwindows->setChecked(true);
        return true;
    case Qt::Key_F3:
        rb40->setChecked(true);
        return true;
    case Qt::Key_F5:
        rb80->setChecked(true);
        return true;
    default:
        return false;
    }
}

void Tfrmrecibo::btsalvarClick()
{
    // confere gives no value for an amount it rejects, and then nothing is printed.
    const auto quantia = edtvalor->confere();
    if (!quantia)
        return;
    Trecibolivre r;
    // A date that does not parse becomes today's. The box is rewritten so that the window and the
    // receipt show the same text, and the amount box likewise gets the formatted amount.
    const QDate data = textoparadata(edtdata->text()).value_or(hoje());
    edtdata->setText(datatexto(data));
    r.data = edtdata->text();
    r.documento = edtdoc->text();
    r.quantia = *quantia;
    r.valor = formatavalor(r.quantia);
    edtvalor->setText(r.valor);
    r.descricao = edtdescricao->text();
    r.nome = edtnome->text();
    // The company data is read again from "sistema" for every print.
    const Tempresarecibo e = empresadocaixa();
    // The page receipt is printed once and the method returns; only the text receipts go through
    // the loop below.
    if (rbwindows->isChecked()) {
        imprimerelatorio(Tqrrecibocaixa(empresarelatorio(), QStringLiteral("RECIBO"), r.data,
                                        textorecibolivre(e, r)));
        return;
    }
    // The text receipt uses the 80-column layout unless 40 columns is checked. It is sent again
    // for as long as exibealerta returns true to the reprint question.
    do {
        imprimetexto(rb40->isChecked() ? recibolivre40(e, r) : recibolivre80(e, r));
    } while (exibealerta(QStringLiteral("Imprimir novamente ?!"), 1));
}
