/*
 * Edits one cash-book entry, either new or the current cash row, and saves it through
 * gravalancamento. The constructor builds the boxes and a focus chain, with the tab order in the
 * same sequence and Enter on the account list saving; leaving the date or time box replaces an
 * invalid value. abre rereads the system defaults and fills the lists and boxes; for an alteration
 * it also copies the current cash row and keeps its number and read values. btsalvarClick checks
 * the boxes, builds a Tlancamento and writes it; on success it moves the cash table to the saved
 * row and closes accepted.
 */
#include "cashbook/uedtcaixa.h"

#include "app/ucodigos.h"

#include "app/ualerta.h"
#include "app/ubuscas.h"
#include "app/usenha.h"
#include "app/usessao.h"
#include "cashbook/ulancamento.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"
#include "suite/uservidorarquivos.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using tesorel::ui::CadeiaFoco;
using tesorel::ui::Caixa;
using tesorel::ui::rotulado;


Tfrmedtcaixa::Tfrmedtcaixa(QWidget *parent)
    : Tformulario(parent)
{
    setObjectName(QStringLiteral("frmedtcaixa"));
    setWindowTitle(QStringLiteral("Edição de lançamento em caixa"));
    const tesorel::store::TableDef &cx = dm().tblcaixa->definition();

    auto *cabecalho = new QLabel(QStringLiteral("Edição de Lançamento de Caixa"), this);
    cabecalho->setStyleSheet(QStringLiteral(
        "background: #1f4f8a; color: white; font-weight: bold; font-size: 13pt; padding: 5px;"));
    cabecalho->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // Texts that go into statements refuse both quotes, as the shop's statements always have.
    const QString aspas = QStringLiteral("\"'");
    edtdata = campodata("edtdata");
    edthora = campodata("edthora");
    // The mask admits only digits in the hh:mm:ss shape; the leave handler below still replaces a
    // time that does not parse.
    edthora->setInputMask(QStringLiteral("99:99:99"));
    edtdescricao = campotexto("edtdescricao", cx, "descricao", Caixa::Maiusculas, 60);
    edtdoc = campotexto("edtdoc", cx, "documento", Caixa::Maiusculas, 20);
    // One of the two is 0; an entry of nothing has the window's own message.
    edtentrada = campovalor("edtentrada", Tsinal::naonegativo);
    edtsaida = campovalor("edtsaida", Tsinal::naonegativo);
    edtforma = campotexto("edtforma", cx, "forma", Caixa::Livre, 20);
    for (Campo *c : {edtdescricao, edtdoc, edtforma})
        c->setRecusados(aspas);
    cbtipo = new QComboBox(this);
    cbtipo->setObjectName(QStringLiteral("cbtipo"));
    abreaoentrar(cbtipo);
    cbcc = new QComboBox(this);
    cbcc->setObjectName(QStringLiteral("cbcc"));
    edtobs = new tesorel::ui::Memo(this);
    edtobs->setObjectName(QStringLiteral("edtobs"));
    btsalvar = new QPushButton(QStringLiteral("&Salvar"), this);
    btsalvar->setObjectName(QStringLiteral("btsalvar"));
    btvolta = new QPushButton(QStringLiteral("ESC - Voltar"), this);
    btvolta->setObjectName(QStringLiteral("btvolta"));
    for (QPushButton *b : {btsalvar, btvolta}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(btsalvar, &QPushButton::clicked, this, &Tfrmedtcaixa::btsalvarClick);
    connect(btvolta, &QPushButton::clicked, this, &Tfrmedtcaixa::reject);

    auto *g = new QGridLayout;
    g->addWidget(rotulado(this, QStringLiteral("Data"), edtdata), 0, 0);
    g->addWidget(rotulado(this, QStringLiteral("Hora"), edthora), 0, 1);
    g->addWidget(rotulado(this, QStringLiteral("Descrição "), edtdescricao), 1, 0, 1, 4);
    g->addWidget(rotulado(this, QStringLiteral("Documento"), edtdoc), 2, 0, 1, 2);
    g->addWidget(rotulado(this, QStringLiteral("Entrada R$"), edtentrada), 3, 0);
    g->addWidget(rotulado(this, QStringLiteral("Saída R$"), edtsaida), 3, 1);
    g->addWidget(rotulado(this, QStringLiteral("F5 - Forma de pagamento"), edtforma), 3, 2, 1, 2);
    g->addWidget(rotulado(this, QStringLiteral("F2 - Caixa conta "), cbtipo), 4, 0, 1, 2);
    g->addWidget(rotulado(this, QStringLiteral("F6 - Centro de Custo"), cbcc), 4, 2, 1, 2);
    g->addWidget(rotulado(this, QStringLiteral("F2 - Informações complementares"), edtobs), 5, 0, 1,
                 4);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btsalvar);
    botoes->addWidget(btvolta);
    auto *v = new QVBoxLayout(this);
    v->addWidget(cabecalho);
    v->addLayout(g);
    v->addLayout(botoes);
    resize(640, 440);

    // The focus chain follows screen order; Enter on the account list saves instead of moving on.
    cadeia->adiciona({edtdata, edthora, edtdescricao, edtdoc, edtentrada, edtsaida, edtforma,
                      cbtipo, cbcc, edtobs});
    cadeia->aoEnter(cbtipo, [this] { btsalvarClick(); });
    // Tab walks the same order as the focus chain, so Tab and Enter move alike.
    setTabOrder(edtdata, edthora);
    setTabOrder(edthora, edtdescricao);
    setTabOrder(edtdescricao, edtdoc);
    setTabOrder(edtdoc, edtentrada);
    setTabOrder(edtentrada, edtsaida);
    setTabOrder(edtsaida, edtforma);
    setTabOrder(edtforma, cbtipo);
    setTabOrder(cbtipo, cbcc);
    setTabOrder(cbcc, edtobs);

    // Leaving a box: a date or time that is no date or time becomes today's or the current one.
    connect(edtdata, &Campo::saida, this, [this] {
        if (!textoparadata(edtdata->text()))
            edtdata->setText(datatexto(hoje()));
    });
    connect(edthora, &Campo::saida, this, [this] {
        if (!textoparahora(edthora->text()))
            edthora->setText(agora().time().toString(QStringLiteral("hh:mm:ss")));
    });
}

void Tfrmedtcaixa::abre()
{
    Tdm &d = dm();
    // Closed and reopened so the default account and cost centre are read as stored now, not as
    // when the table was first opened.
    d.tblsistema->close();
    d.tblsistema->open();
    listacodigos(cbcc, dm().tblcc,
                 d.tblsistema->value(QStringLiteral("cccaixa")).toLongLong());
    // Each opening resets the boxes to a new entry's defaults (today, now, zero amounts, DINHEIRO,
    // the system's cash account); an alteration then overwrites them below.
    edtdata->setText(datatexto(hoje()));
    edthora->setText(agora().time().toString(QStringLiteral("hh:mm:ss")));
    edtentrada->setText(formatavalor(0));
    edtsaida->setText(formatavalor(0));
    edtforma->setText(QStringLiteral("DINHEIRO"));
    listacodigos(cbtipo, dm().tblcontas,
                 d.tblsistema->value(QStringLiteral("contacaixa")).toLongLong());
    if (!novo) {
        Tabela *c = d.tblcaixa;
        // The row's key and its read columns are kept so the save writes over this row only while
        // it still holds those values.
        m_nro = c->currentKey();
        m_lido = lida(c, colunasdolancamento());
        edtdata->setText(datatexto(c->value(QStringLiteral("data")).toDate()));
        edtdescricao->setText(c->text(QStringLiteral("descricao")));
        edthora->setText(
            c->value(QStringLiteral("hora")).toTime().toString(QStringLiteral("hh:mm:ss")));
        edtdoc->setText(c->text(QStringLiteral("documento")));
        edtentrada->setText(formatavalor(c->value(QStringLiteral("entrada")).toDouble()));
        edtsaida->setText(formatavalor(c->value(QStringLiteral("saida")).toDouble()));
        edtforma->setText(c->text(QStringLiteral("forma")));
        // The notes live in one file per row in the documents folder, not in the table.
        edtobs->setPlainText(recebetexto(pastadocumentos(), arquivonotacaixa(m_nro)));
        selecionacodigo(cbtipo, c->value(QStringLiteral("caixa")).toLongLong());
        // When the row's cost centre is not in the list, the first entry is selected so the box is
        // not left without a choice.
        if (!selecionacodigo(cbcc, c->value(QStringLiteral("cc")).toLongLong()) &&
            cbcc->count() > 0)
            cbcc->setCurrentIndex(0);
    }
    CadeiaFoco::vai(edtdata);
}

// F2 jumps to the account list and F5 opens the payment-form lookup; other keys go back to the
// base form.
bool Tfrmedtcaixa::teclafuncao(int key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_F2:
        CadeiaFoco::vai(cbtipo);
        return true;
    case Qt::Key_F5:
        buscaforma();
        return true;
    default:
        return false;
    }
}

// Takes whatever row the lookup leaves current in the forms table, cut to the box's 20 characters;
// an empty description leaves the box unchanged. Focus returns to the form box either way.
void Tfrmedtcaixa::buscaforma()
{
    Tfrmbuscaforma busca(this);
    busca.exec();
    Tabela *f = dm().tblformas;
    if (f->isActive() && f->recNo() > 0) {
        const QString forma = f->text(QStringLiteral("descricao"));
        if (!forma.isEmpty())
            edtforma->setText(forma.left(20));
    }
    CadeiaFoco::vai(edtforma);
}

void Tfrmedtcaixa::btsalvarClick()
{
    // Each amount box checks its own text; an empty result means it refused it, and the save stops
    // before anything else is checked.
    const auto lidaentrada = edtentrada->confere();
    if (!lidaentrada)
        return;
    const auto lidasaida = edtsaida->confere();
    if (!lidasaida)
        return;
    // An unreadable date becomes today, and the box is rewritten with the date actually saved.
    const QDate data = textoparadata(edtdata->text()).value_or(hoje());
    edtdata->setText(datatexto(data));
    // A date more than 30 days from today needs access code 1110, asked as the session's setting
    // says; without it the save stops.
    if (foradoperiodo(data) && !pedesenha(1110, sessao().pedirsenha)) {
        recusa(QStringLiteral("A data do lançamento está fora do período !"));
        return;
    }
    // Example: entry 0,00 and exit 0,00 sum to 0 and are refused below, as are an empty payment
    // form and a list with no code chosen.
    const double entrada = *lidaentrada;
    const double saida = *lidasaida;
    // With no account or no cost centre registered there is no code to write either.
    if (edtforma->text().trimmed().isEmpty() || entrada + saida <= 0 ||
        codigodalista(cbtipo->currentText()) <= 0 || codigodalista(cbcc->currentText()) <= 0) {
        recusa(QStringLiteral("Falta dados para salvar o lançamento !"));
        CadeiaFoco::vai(edtdata);
        return;
    }
    // The session's operator is recorded, and an alteration carries the values read on opening for
    // the conflict check.
    Tlancamento l;
    l.novo = novo;
    l.nro = m_nro;
    l.data = data;
    l.hora = textoparahora(edthora->text()).value_or(agora().time());
    l.descricao = edtdescricao->text();
    l.documento = edtdoc->text();
    l.entrada = entrada;
    l.saida = saida;
    l.forma = edtforma->text();
    l.conta = codigodalista(cbtipo->currentText());
    l.cc = codigodalista(cbcc->currentText());
    l.operador = sessao().quem;
    l.obs = edtobs->toPlainText();
    l.lido = m_lido;
    QStringList avisos;
    try {
        // Answers the row's number; warnings from the operation, such as a notes file not written,
        // come back in avisos.
        nrosalvo = gravalancamento(l, &avisos);
    } catch (const Tconflito &e) {
        // Changed or deleted at another workstation: the list shows it as it is now.
        recusa(e.mensagem());
        reject();
        return;
    } catch (const Terro &e) {
        // Nothing was written: the window stays with what was typed.
        recusa(e.mensagem());
        return;
    }
    // The cash table, when open, is refreshed and moved to the saved row so the list shows it
    // selected.
    Tabela *c = dm().tblcaixa;
    if (c->isActive()) {
        c->refresh();
        c->gotoKey(nrosalvo);
    }
    // Warnings are shown after the row is written and do not undo it.
    for (const QString &a : std::as_const(avisos))
        recusa(a);
    accept();
}
