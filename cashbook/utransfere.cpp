/*
 * A dialog that records a transfer of an amount from one cash account and operator to another,
 * then prints a receipt. The constructor builds the boxes, the focus chain that Enter walks, and
 * the lookups for the form of payment and the two operators. abre, on each opening, refills both
 * account lists with the system's cash account and resets date, time, form and value.
 * btsalvarClick checks the value and both operator codes and asks for confirmation. It then hands
 * a Ttransferencia to gravatransferencia, and prints and closes only when that succeeds. Function
 * keys F2 to F9 move focus, open the form lookup or pick the print mode.
 */
#include "cashbook/utransfere.h"

#include "app/ucodigos.h"
#include "app/ujanela.h"
#include "app/ualerta.h"
#include "app/ubuscas.h"
#include "app/uimpressao.h"
#include "cashbook/uedtcaixa.h"
#include "cashbook/ujanelascaixa.h"
#include "cashbook/ulancamento.h"
#include "cashbook/uqrrecibo.h"
#include "cashbook/urecibos.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "data/uescpos.h"
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using tesorel::ui::CadeiaFoco;
using tesorel::ui::Caixa;
using tesorel::ui::rotulado;

namespace {


} // namespace

Tfrmtransferencia::Tfrmtransferencia(QWidget *parent)
    : Tformulario(parent)
{
    setObjectName(QStringLiteral("frmtransferencia"));
    setWindowTitle(QStringLiteral("Transferência de valores"));
    const tesorel::store::TableDef &cx = dm().tblcaixa->definition();
    auto *cabecalho = new QLabel(QStringLiteral("Transferência de valor em caixa"), this);
    cabecalho->setStyleSheet(QStringLiteral(
        "background: #1f4f8a; color: white; font-weight: bold; font-size: 13pt; padding: 5px;"));
    cabecalho->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // Both double and single quotes are refused by the description and document boxes.
    const QString aspas = QStringLiteral("\"'");
    edtdata = campodata("edtdata");
    // The time box is made like the date box and given a time mask. Its text is checked by
    // textoparahora when focus leaves it.
    edthora = campodata("edthora");
    edthora->setInputMask(QStringLiteral("99:99:99"));
    edtdescricao = campotexto("edtdescricao", cx, "descricao", Caixa::Maiusculas, 60);
    edtdoc = campotexto("edtdoc", cx, "documento", Caixa::Maiusculas, 20);
    for (Campo *c : {edtdescricao, edtdoc})
        c->setRecusados(aspas);
    // Nothing to move is let go without a word, as it always was.
    edtvalor = campovalor("edtvalor", Tsinal::naonegativo);
    // Filled only by the lookup: any key typed in it opens it.
    edtforma = campotexto("edtforma", cx, "forma", Caixa::Livre, 20);
    edtforma->setReadOnly(true);
    cbtiposaida = new QComboBox(this);
    cbtiposaida->setObjectName(QStringLiteral("cbtiposaida"));
    cbtipoentrada = new QComboBox(this);
    cbtipoentrada->setObjectName(QStringLiteral("cbtipoentrada"));
    for (QComboBox *c : {cbtiposaida, cbtipoentrada})
        abreaoentrar(c);
    edtfuncsaida = campocodigo("edtfuncsaida", 9);
    edtnomefuncsaida = campoleitura("edtnomefuncsaida");
    // The name boxes are disabled. They are filled by the operator lookups through
    // regrafuncionario, and their text goes onto the receipt.
    edtnomefuncsaida->setEnabled(false);
    edtfuncentrada = campocodigo("edtfuncentrada", 9);
    edtnomefuncentrada = campoleitura("edtnomefuncentrada");
    edtnomefuncentrada->setEnabled(false);
    btbuscasaida = botao(this, QStringLiteral("..."), "btbuscasaida");
    btbuscaentrada = botao(this, QStringLiteral("..."), "btbuscaentrada");
    for (QPushButton *b : {btbuscasaida, btbuscaentrada})
        b->setFixedWidth(36);
    for (Campo *c : {edtfuncsaida, edtfuncentrada})
        c->setMaximumWidth(90);

    rgtipo = new QGroupBox(QStringLiteral("Forma de impressão"), this);
    rgtipo->setObjectName(QStringLiteral("rgtipo"));
    rbwindows = new QRadioButton(QStringLiteral("F6 - Windows"), rgtipo);
    rb40 = new QRadioButton(QStringLiteral("F7 - 40 colunas"), rgtipo);
    rb80 = new QRadioButton(QStringLiteral("F8 - 80 colunas"), rgtipo);
    rbnenhum = new QRadioButton(QStringLiteral("F9 - Nenhum"), rgtipo);
    auto *hr = new QHBoxLayout(rgtipo);
    for (QRadioButton *r : {rbwindows, rb40, rb80, rbnenhum}) {
        // The radio buttons take no focus, so they stay out of keyboard navigation and are chosen
        // with F6 to F9 or the mouse.
        r->setFocusPolicy(Qt::NoFocus);
        hr->addWidget(r);
    }
    rbwindows->setChecked(true);

    btsalvar = botao(this, QStringLiteral("&Salvar"), "btsalvar");
    // Salvar accepts keyboard focus because it is the last stop of the focus chain and the target
    // of the incoming operator's Enter.
    btsalvar->setFocusPolicy(Qt::StrongFocus);
    btvolta = botao(this, QStringLiteral("ESC - Voltar"), "btvolta");
    connect(btsalvar, &QPushButton::clicked, this, &Tfrmtransferencia::btsalvarClick);
    connect(btvolta, &QPushButton::clicked, this, &Tfrmtransferencia::reject);

    // Builds a margin-free row of the given widgets. The one equal to the list's last element gets
    // stretch 1, so only it widens.
    auto lado = [this](std::initializer_list<QWidget *> ws) {
        auto *c = new QWidget(this);
        auto *h = new QHBoxLayout(c);
        h->setContentsMargins(0, 0, 0, 0);
        for (QWidget *w : ws)
            h->addWidget(w, w == *(ws.end() - 1) ? 1 : 0); // the name takes the room
        return c;
    };
    auto *gsaida = new QGroupBox(QStringLiteral("Saida de valor"), this);
    auto *vs = new QVBoxLayout(gsaida);
    vs->addWidget(rotulado(gsaida, QStringLiteral("F2 - Caixa conta "), cbtiposaida));
    vs->addWidget(rotulado(gsaida, QStringLiteral("Operador / Usuário"),
                           lado({edtfuncsaida, btbuscasaida, edtnomefuncsaida})));
    auto *gentrada = new QGroupBox(QStringLiteral("Entrada do valor"), this);
    auto *ve = new QVBoxLayout(gentrada);
    ve->addWidget(rotulado(gentrada, QStringLiteral("F3 - Caixa conta "), cbtipoentrada));
    ve->addWidget(rotulado(gentrada, QStringLiteral("Operador / Usuário"),
                           lado({edtfuncentrada, btbuscaentrada, edtnomefuncentrada})));

    // Four columns: date and time on top, the description across all four, the document over two
    // with value and form beside it, the two operator groups side by side, then the print choice.
    auto *g = new QGridLayout;
    g->addWidget(rotulado(this, QStringLiteral("Data"), edtdata), 0, 0);
    g->addWidget(rotulado(this, QStringLiteral("Hora"), edthora), 0, 1);
    g->addWidget(rotulado(this, QStringLiteral("Descrição "), edtdescricao), 1, 0, 1, 4);
    g->addWidget(rotulado(this, QStringLiteral("Documento"), edtdoc), 2, 0, 1, 2);
    g->addWidget(rotulado(this, QStringLiteral("Valor R$"), edtvalor), 2, 2);
    g->addWidget(rotulado(this, QStringLiteral("F5 - Forma de pagamento"), edtforma), 2, 3);
    g->addWidget(gsaida, 3, 0, 1, 2);
    g->addWidget(gentrada, 3, 2, 1, 2);
    g->addWidget(rgtipo, 4, 0, 1, 4);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btsalvar);
    botoes->addWidget(btvolta);
    auto *v = new QVBoxLayout(this);
    v->addWidget(cabecalho);
    v->addLayout(g);
    v->addLayout(botoes);
    resize(680, 460);

    // Enter moves through these in order. The handlers below replace Enter where the next stop
    // depends on what a box holds.
    cadeia->adiciona({edtdata, edthora, edtdescricao, edtdoc, edtvalor, edtforma, cbtiposaida,
                      edtfuncsaida, cbtipoentrada, edtfuncentrada, btsalvar});
    // From either account list, Enter goes straight to the operator code of the same side.
    cadeia->aoEnter(cbtiposaida, [this] { CadeiaFoco::vai(edtfuncsaida); });
    cadeia->aoEnter(cbtipoentrada, [this] { CadeiaFoco::vai(edtfuncentrada); });
    // Enter in an empty form box opens the lookup, and buscaforma puts focus back on the box. Once
    // the box is filled, Enter moves on to the outgoing account.
    cadeia->aoEnter(edtforma, [this] {
        if (edtforma->text().isEmpty())
            buscaforma();
        else
            cadeia->avanca(edtforma);
    });
    // The outgoing operator leads on to the incoming account, and the incoming operator leads to
    // Salvar.
    cadeia->aoEnter(edtfuncsaida,
                    [this] { enterfuncionario(edtfuncsaida, edtnomefuncsaida, cbtipoentrada); });
    cadeia->aoEnter(edtfuncentrada,
                    [this] { enterfuncionario(edtfuncentrada, edtnomefuncentrada, btsalvar); });
    // A printable key in the form box opens the lookup (see eventFilter).
    edtforma->installEventFilter(this);
    // The "..." buttons run the same lookup and move focus only when it answers true.
    connect(btbuscasaida, &QPushButton::clicked, this, [this] {
        if (buscacodigo(regrafuncionario(this, edtfuncsaida, edtnomefuncsaida)))
            CadeiaFoco::vai(cbtipoentrada);
    });
    connect(btbuscaentrada, &QPushButton::clicked, this, [this] {
        if (buscacodigo(regrafuncionario(this, edtfuncentrada, edtnomefuncentrada)))
            CadeiaFoco::vai(btsalvar);
    });

    // A date text that textoparadata cannot read is replaced by the clock's today when the box is
    // left.
    connect(edtdata, &Campo::saida, this, [this] {
        if (!textoparadata(edtdata->text()))
            edtdata->setText(datatexto(hoje()));
    });
    // A time text that textoparahora cannot read is replaced by the clock's current time when the
    // box is left.
    connect(edthora, &Campo::saida, this, [this] {
        if (!textoparahora(edthora->text()))
            edthora->setText(agora().time().toString(QStringLiteral("hh:mm:ss")));
    });
}

void Tfrmtransferencia::abre()
{
    Tdm &d = dm();
    // Closed and reopened so that contacaixa is read afresh from the system row.
    d.tblsistema->close();
    d.tblsistema->open();
    const qint64 conta = d.tblsistema->value(QStringLiteral("contacaixa")).toLongLong();
    // Both lists are filled from the same accounts table and given the same contacaixa code.
    listacodigos(cbtiposaida, dm().tblcontas, conta);
    listacodigos(cbtipoentrada, dm().tblcontas, conta);
    edtforma->clear();
    edtdata->setText(datatexto(hoje()));
    edthora->setText(agora().time().toString(QStringLiteral("hh:mm:ss")));
    edtvalor->setText(formatavalor(0));
    CadeiaFoco::vai(edtdata);
}

bool Tfrmtransferencia::eventFilter(QObject *objeto, QEvent *evento)
{
    // Only key presses on the form box are intercepted; every other event goes to the base filter.
    if (objeto == edtforma && evento->type() == QEvent::KeyPress) {
        const auto *e = static_cast<QKeyEvent *>(evento);
        const QString t = e->text();
        // A single character from 32 (space) to 122 ('z') without Ctrl or Alt opens the lookup and
        // is swallowed, so it never reaches the box. Enter (13), Tab (9) and keys with no text,
        // such as arrows and function keys, pass on.
        if (t.size() == 1 && t.at(0).unicode() >= 32 && t.at(0).unicode() <= 122 &&
            !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            buscaforma();
            return true;
        }
    }
    return Tformulario::eventFilter(objeto, evento);
}

bool Tfrmtransferencia::teclafuncao(int key, Qt::KeyboardModifiers)
{
    // Answers true for the keys handled here and false for any other.
    switch (key) {
    case Qt::Key_F2:
        CadeiaFoco::vai(cbtiposaida);
        return true;
    case Qt::Key_F3:
        CadeiaFoco::vai(cbtipoentrada);
        return true;
    case Qt::Key_F5:
        buscaforma();
        return true;
    case Qt::Key_F6:
        rbwindows->setChecked(true);
        return true;
    case Qt::Key_F7:
        rb40->setChecked(true);
        return true;
    case Qt::Key_F8:
        rb80->setChecked(true);
        return true;
    case Qt::Key_F9:
        rbnenhum->setChecked(true);
        return true;
    default:
        return false;
    }
}

void Tfrmtransferencia::buscaforma()
{
    // A modal lookup. Its choice is read afterwards from the formas table's current record, not
    // from the dialog.
    Tfrmbuscaforma busca(this);
    busca.exec();
    Tabela *f = dm().tblformas;
    // The box changes only when the table is open, positioned and holds a description. The text is
    // cut to 20 characters, the length given to the box.
    if (f->isActive() && f->recNo() > 0) {
        const QString forma = f->text(QStringLiteral("descricao"));
        if (!forma.isEmpty())
            edtforma->setText(forma.left(20));
    }
    // Focus returns to the form box whether or not a form was taken.
    CadeiaFoco::vai(edtforma);
}

void Tfrmtransferencia::enterfuncionario(Campo *codigo, Campo *nome, QWidget *depois)
{
    // An empty box opens the lookup at once; a code is looked up.
    if (codigo->text().trimmed().isEmpty()) {
        // Focus moves on only when the lookup answers true; otherwise it stays where it was.
        if (buscacodigo(regrafuncionario(this, codigo, nome)))
            CadeiaFoco::vai(depois);
        return;
    }
    // A code found as achou moves on. Any other result puts focus back on the code box so it can
    // be corrected.
    if (resolvecodigo(codigo, regrafuncionario(this, codigo, nome)) == Tcodigo::achou)
        CadeiaFoco::vai(depois);
    else
        CadeiaFoco::vai(codigo);
}

void Tfrmtransferencia::btsalvarClick()
{
    // confere gives no value when the box text cannot be read, and then the click does nothing
    // more.
    const auto lido = edtvalor->confere();
    if (!lido)
        return;
    const double valor = *lido;
    edtvalor->setValor(valor);
    // Missing operator codes also end the click here, with no message.
    if (valor <= 0 || edtfuncsaida->text().trimmed().isEmpty() ||
        edtfuncentrada->text().trimmed().isEmpty())
        return;
    if (!confirma(QStringLiteral("Será realizada uma transferência de valor de R$ ") +
                  formatavalor(valor).trimmed() + QStringLiteral(" !")))
        return;
    Ttransferencia t;
    // An unreadable date or time falls back to the clock's today or now. For example, "31/02" is
    // no date and becomes today.
    t.data = textoparadata(edtdata->text()).value_or(hoje());
    t.hora = textoparahora(edthora->text()).value_or(agora().time());
    t.descricao = edtdescricao->text();
    t.documento = edtdoc->text();
    t.forma = edtforma->text();
    t.valor = valor;
    // codigodalista takes the first three characters of each list item, or -1 when they are no
    // number.
    t.contasaida = codigodalista(cbtiposaida->currentText());
    t.contaentrada = codigodalista(cbtipoentrada->currentText());
    // toInt turns a code that is no number into 0.
    t.operadorsaida = edtfuncsaida->text().toInt();
    t.operadorentrada = edtfuncentrada->text().toInt();
    try {
        gravatransferencia(t);
    } catch (const Terro &e) {
        // Nothing was written: no receipt, the window stays as it was.
        recusa(e.mensagem());
        return;
    }
    // Each side of the receipt is the operator's code, a space, then the name shown in its box.
    imprimerecibo(edtfuncsaida->text() + QLatin1Char(' ') + edtnomefuncsaida->text(),
                  edtfuncentrada->text() + QLatin1Char(' ') + edtnomefuncentrada->text());
    accept();
}

void Tfrmtransferencia::imprimerecibo(const QString &saida, const QString &entrada)
{
    // The receipt takes the boxes' texts as shown, with quantia as the box's value or 0.
    Trecibotransf r;
    r.descricao = edtdescricao->text();
    r.data = edtdata->text();
    r.documento = edtdoc->text();
    r.valor = edtvalor->text();
    r.quantia = edtvalor->valor().value_or(0);
    r.saida = saida;
    r.entrada = entrada;
    if (rbnenhum->isChecked())
        return;
    // The report form prints once and returns before the loop. Only the 40- and 80-column text
    // forms reach the question to print another.
    if (rbwindows->isChecked()) {
        imprimerelatorio(Tqrrecibotransf(empresarelatorio(), r.data, textorecibotransf(r)));
        return;
    }
    do {
        if (rbwindows->isChecked()) {
            imprimerelatorio(Tqrrecibotransf(empresarelatorio(), r.data, textorecibotransf(r)));
        } else if (rb40->isChecked()) {
            // The 40-column text gets the compressed-mode on and off sequences from
            // ativacomprimido and desativacomprimido, each called with an empty argument.
            imprimetexto(recibotransf40(empresadocaixa(), r, ativacomprimido(QString()),
                                        desativacomprimido(QString())));
        } else if (rb80->isChecked()) {
            imprimetexto(recibotransf80(empresadocaixa(), r));
        }
    } while (exibealerta(QStringLiteral("Imprimir outro comprovante ?!"), 1));
}
