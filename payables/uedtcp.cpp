/*
 * Edits one payable title in a dialog. abre fills the boxes with defaults: today's dates, zero
 * amounts and the cash cost centre from the system table. When novo is false, abre instead fills
 * them from the current row of dm().tblcp. btsalvarClick checks the boxes, builds a Ttitulocp
 * through titulo() and hands it to gravacp. The supplier and cost-centre lookups record the text
 * they confirmed in m_fornecedor and m_ccconfirmado, so saving can tell a confirmed code from a
 * search still to be made. For an edit, abre must have read the row first, since titulo() copies
 * the number, movements and read state it loaded.
 */
#include "payables/uedtcp.h"

#include "app/ujanela.h"
#include "app/ualerta.h"
#include "app/ubuscas.h"
#include "app/usenha.h"
#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "parties/ubuscacli.h"
#include "payables/utitulocp.h"
#include "platform/store/tabela.h"
#include "platform/ui/formulario.h"
#include "receivables/unotacr.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

using tesorel::ui::CadeiaFoco;
using tesorel::ui::Caixa;
using tesorel::ui::Campo;
using tesorel::ui::rotulado;

namespace {



// A box whose valor() holds nothing counts as 0, so a blank amount is treated as nothing owed by
// titulo() and by the save's zero-value check.
double valorde(const Tcampovalor *c)
{
    return c->valor().value_or(0);
}

} // namespace

// Only builds, lays out and wires the widgets; no data is read until abre.
Tfrmedtcp::Tfrmedtcp(QWidget *parent)
    : Tformulario(parent)
{
    setObjectName(QStringLiteral("frmedtcp"));
    setWindowTitle(QStringLiteral("Edição de Contas a pagar"));
    // The cp table's definition is handed to the document and description boxes below, tying them
    // to those columns.
    const tesorel::store::TableDef &cp = dm().tblcp->definition();

    edtdata = campodata("edtdata");
    edtcodigo = campotexto("edtcodigo", 20);
    btbuscaforn = botao(this, QStringLiteral("..."), "btbuscaforn");
    // As long as the title's columns hold: a longer text would be cut without a word.
    edtdoc = campotexto("edtdoc", cp, "documento", Caixa::Maiusculas, 20);
    edtdescricao = campotexto("edtdescricao", cp, "descricao", Caixa::Maiusculas, 60);
    cbtipo = new QComboBox(this);
    cbtipo->setObjectName(QStringLiteral("cbtipo"));
    // The selected index is what is saved as the title's tipo (0 to 3) and what the list filter
    // matches, so the order of these four entries matters.
    cbtipo->addItems({QStringLiteral("Título / Duplicata"), QStringLiteral("Cheque"),
                      QStringLiteral("Informal"), QStringLiteral("Vale / Contravale")});
    edtcc = campocodigo("edtcc", 9);
    btbuscacc = botao(this, QStringLiteral("..."), "btbuscacc");
    // A zero bill has the window's own message.
    edtvalor = campovalor("edtvalor", Tsinal::naonegativo);
    edtvenc = campodata("edtvenc");
    edtjuro = campovalor("edtjuro", Tsinal::naonegativo);
    edtmulta = campovalor("edtmulta", Tsinal::naonegativo);
    edtnome = campoleitura("edtnome");
    edtdesccc = campoleitura("edtdesccc");
    edtobs = new tesorel::ui::Memo(this);
    edtobs->setObjectName(QStringLiteral("edtobs"));
    // This form's eventFilter watches the note, running saida when it loses focus and handling its
    // Esc, F3 and edge arrows.
    edtobs->installEventFilter(this);
    btsalvar = botao(this, QStringLiteral("&Salvar"), "btsalvar");
    btvolta = botao(this, QStringLiteral("ESC - Voltar"), "btvolta");
    for (QPushButton *b : {btbuscaforn, btbuscacc})
        b->setFixedWidth(36);
    edtcodigo->setMaximumWidth(170);
    edtcc->setMaximumWidth(90);

    auto *titulo = cabecalho(this, QStringLiteral("Edição de Título a Pagar"));

    auto *grade = new QGridLayout;
    grade->setHorizontalSpacing(10);
    grade->setVerticalSpacing(4);
    for (int c = 0; c < 4; ++c)
        grade->setColumnStretch(c, 1);
    poe(grade, this, QStringLiteral("Data"), edtdata, 0, 0);
    poe(grade, this, QStringLiteral("Fornecedor (F3 - Consulta)"),
        lado(this, {{edtcodigo, 0}, {btbuscaforn, 0}, {edtnome, 1}}), 0, 1, 3);
    poe(grade, this, QStringLiteral("Documento"), edtdoc, 1, 0);
    poe(grade, this, QStringLiteral("Descrição "), edtdescricao, 1, 1, 2);
    poe(grade, this, QStringLiteral("Tipo de registro"), cbtipo, 1, 3);
    poe(grade, this, QStringLiteral("Centro de custo"), lado(this, {{edtcc, 0}, {btbuscacc, 0}, {edtdesccc, 1}}),
        2, 0, 4);
    poe(grade, this, QStringLiteral("Vlr nominal R$"), edtvalor, 3, 0);
    poe(grade, this, QStringLiteral("Vencimento"), edtvenc, 3, 1);
    poe(grade, this, QStringLiteral("Juros R$"), edtjuro, 3, 2);
    poe(grade, this, QStringLiteral("Multa R$"), edtmulta, 3, 3);
    edtobs->setMinimumHeight(80);
    // The note spans all four columns in row 4, the only stretched row, so it takes any extra
    // height.
    grade->addWidget(rotulado(this, QStringLiteral("F2 - Informações complementares"), edtobs), 4,
                     0, 1, 4);
    grade->setRowStretch(4, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton *b : {btsalvar, btvolta}) {
        b->setMinimumSize(150, 32);
        botoes->addWidget(b);
    }
    auto *moldura = new QVBoxLayout(this);
    moldura->addWidget(titulo);
    moldura->addLayout(grade, 1);
    moldura->addLayout(botoes);
    resize(860, 440);

    // Enter goes forward, except in the supplier and the cost centre (looked up) and in the fine
    // (which saves); Down always goes forward.
    cadeia->adiciona({edtdata, edtcodigo, edtdoc, edtdescricao, cbtipo, edtcc, edtvalor, edtvenc,
                      edtjuro, edtmulta});
    cadeia->aoEnter(edtcodigo, [this] { edtcodigoEnter(); });
    cadeia->aoEnter(edtcc, [this] { edtccEnter(); });
    cadeia->aoEnter(edtmulta, [this] { btsalvarClick(); });
    // The note is outside the Enter chain: Tab from the fine reaches it, and F2 jumps to it.
    setTabOrder(edtmulta, edtobs);
    // Leaving any of these boxes reruns the whole normalisation in saida, not just for that box;
    // cbtipo is not a Campo and is not connected.
    for (Campo *c : std::initializer_list<Campo *>{edtdata, edtcodigo, edtdoc, edtdescricao, edtcc,
                                                   edtvalor, edtvenc, edtjuro, edtmulta})
        connect(c, &Campo::saida, this, &Tfrmedtcp::saida);

    connect(btbuscaforn, &QPushButton::clicked, this, &Tfrmedtcp::btbuscafornClick);
    connect(btbuscacc, &QPushButton::clicked, this, &Tfrmedtcp::btbuscaccClick);
    connect(btsalvar, &QPushButton::clicked, this, &Tfrmedtcp::btsalvarClick);
    // Voltar rejects without saving and leaves nrosalvo untouched.
    connect(btvolta, &QPushButton::clicked, this, &QDialog::reject);
}

// --- Opening ------------------------------------------------------------------------------------

void Tfrmedtcp::abre()
{
    Tdm &d = dm();
    Tabela *s = d.tblsistema;
    // Closing and reopening rereads the system table, so the default cost centre is the stored one
    // at the moment of opening.
    s->close();
    s->open();
    edtdata->setText(datatexto(hoje()));
    edtvenc->setText(datatexto(hoje()));
    for (Campo *c : {edtvalor, edtjuro, edtmulta})
        c->setText(formatavalor(0));
    // A missing or non-positive cccaixa leaves the cost centre empty, though desccccaixa is still
    // shown as its description.
    const qint64 cc = s->value(QStringLiteral("cccaixa")).toLongLong();
    edtcc->setText(cc > 0 ? QString::number(cc) : QString());
    edtdesccc->setText(s->text(QStringLiteral("desccccaixa")).trimmed());
    cbtipo->setCurrentIndex(0);
    edtobs->clear();

    // For an edit, the boxes overwrite the defaults set above, and the hidden number, movements
    // and read state are kept to travel unchanged into titulo().
    if (!novo) {
        Tabela *t = d.tblcp;
        auto texto = [t](const char *campo) { return t->text(QString::fromLatin1(campo)); };
        m_nro = t->value(QStringLiteral("nro")).toLongLong();
        m_movimento = t->value(QStringLiteral("movimento"));
        m_movimentocaixa = t->value(QStringLiteral("movimentocaixa"));
        m_lido = lida(t, colunasdaedicaocp());
        edtdata->setText(texto("data"));
        edtcodigo->setText(texto("codigo"));
        edtnome->setText(texto("nome"));
        edtdoc->setText(texto("documento"));
        edtdescricao->setText(texto("descricao"));
        edtvalor->setText(texto("valor"));
        edtvenc->setText(texto("vencimento"));
        edtjuro->setText(texto("juro"));
        edtmulta->setText(texto("multa"));
        edtcc->setText(texto("cc"));
        edtdesccc->setText(texto("desccc"));
        // "0" + the text: an empty kind is the first.
        const int tipo = QString(QLatin1Char('0') + texto("tipo").trimmed()).toInt();
        // An index outside the four items falls back to the first: a stored "7" becomes "07", then
        // 7, which is out of range, so the first item is shown.
        cbtipo->setCurrentIndex(tipo >= 0 && tipo < cbtipo->count() ? tipo : 0);
        edtobs->setPlainText(lenotacp(m_nro));
        // Reformats the loaded dates and amounts and turns an invalid stored date into today.
        saida();
    }
    // Whatever the two lookup boxes hold now counts as confirmed: empty for a new title, the
    // stored codes for an edit. Saving looks them up again only if they are changed.
    m_fornecedor = edtcodigo->text();
    m_ccconfirmado = edtcc->text().trimmed();
    CadeiaFoco::vai(edtdata);
}

// --- Leaving the boxes --------------------------------------------------------------------------

void Tfrmedtcp::saida()
{
    // An invalid issue or due date is replaced by today's.
    for (Campo *c : {edtdata, edtvenc})
        if (!datavalida(c->text()))
            c->setText(datatexto(hoje()));
    // A readable amount is written back through setValor so the box shows it in the field's
    // format; an unreadable one is left as typed.
    for (Tcampovalor *c : {edtvalor, edtjuro, edtmulta})
        if (const auto v = c->valor())
            c->setValor(*v);
}

// --- Keys ---------------------------------------------------------------------------------------

bool Tfrmedtcp::teclafuncao(int key, Qt::KeyboardModifiers)
{
    // F2 and F3 work from any box; any other key is reported as not handled.
    switch (key) {
    case Qt::Key_F2:
        edtobs->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_F3:
        btbuscafornClick();
        return true;
    default:
        return false;
    }
}

bool Tfrmedtcp::eventFilter(QObject *watched, QEvent *event)
{
    // The event is not consumed here, so it still reaches the base filter below.
    if (watched == edtobs && event->type() == QEvent::FocusOut)
        saida();
    if (watched == edtobs && event->type() == QEvent::KeyPress) {
        auto *e = static_cast<QKeyEvent *>(event);
        const bool ctrl = e->modifiers() & Qt::ControlModifier;
        // Consuming Esc keeps it from reaching the dialog, so Esc in the note returns to the fine
        // instead of closing.
        if (e->key() == Qt::Key_Escape || (ctrl && e->key() == Qt::Key_W)) {
            CadeiaFoco::vai(edtmulta);
            return true;
        }
        if (e->key() == Qt::Key_F3) {
            btbuscafornClick();
            return true;
        }
        // Up on the first line and Down on the last leave the note, as in the boxes; elsewhere
        // they move through the text.
        const QTextCursor cursor = edtobs->textCursor();
        if (e->key() == Qt::Key_Up && !ctrl && cursor.block() == edtobs->document()->firstBlock()) {
            CadeiaFoco::vai(edtmulta);
            return true;
        }
        if (e->key() == Qt::Key_Down && !ctrl &&
            cursor.block() == edtobs->document()->lastBlock()) {
            // Down on the last line wraps to the first box, closing the cycle.
            CadeiaFoco::vai(edtdata);
            return true;
        }
    }
    return Tformulario::eventFilter(watched, event);
}

// --- The supplier -------------------------------------------------------------------------------

bool Tfrmedtcp::buscafornecedor()
{
    // A choice counts only if the dialog was accepted and tblcliente is left on a real row that
    // has a code.
    Tfrmbuscacli f(this);
    f.filtro = QStringLiteral("fornecedor=true");
    f.exec();
    Tabela *t = dm().tblcliente;
    const bool escolheu = f.result() == QDialog::Accepted && t->isActive() && t->recNo() > 0 &&
                          !t->text(QStringLiteral("codigo")).isEmpty();
    if (escolheu) {
        edtcodigo->setText(t->text(QStringLiteral("codigo")));
        edtnome->setText(t->text(QStringLiteral("nome")));
        m_fornecedor = edtcodigo->text();
    }
    // The filter left on tblcliente is lifted whether or not a supplier was chosen.
    t->setFiltered(false);
    return escolheu;
}

// On a miss, the box, the name and m_fornecedor are all cleared, so a later save stops at the
// missing-data check.
bool Tfrmedtcp::localizafornecedor(const QString &texto)
{
    Tabela *t = dm().tblcliente;
    const bool achou = localizacliente(texto);
    if (achou) {
        edtcodigo->setText(t->text(QStringLiteral("codigo")));
        edtnome->setText(t->text(QStringLiteral("nome")));
        m_fornecedor = edtcodigo->text();
    } else {
        recusa(QStringLiteral("O cadastro solicitado não foi encontrado !"));
        edtcodigo->clear();
        edtnome->clear();
        m_fornecedor.clear();
    }
    t->setFiltered(false);
    return achou;
}

void Tfrmedtcp::btbuscafornClick()
{
    buscafornecedor();
}

// An empty box opens the search and a typed one is looked up. In both cases focus moves on to the
// document only on success and otherwise stays in the supplier box.
void Tfrmedtcp::edtcodigoEnter()
{
    const QString texto = edtcodigo->text().trimmed();
    if (texto.isEmpty()) {
        // A search left with Esc changes nothing and says nothing.
        CadeiaFoco::vai(buscafornecedor() ? edtdoc : edtcodigo);
        return;
    }
    CadeiaFoco::vai(localizafornecedor(texto) ? edtdoc : edtcodigo);
}

// --- The cost centre ----------------------------------------------------------------------------

Tregracodigo Tfrmedtcp::regracc()
{
    // Packs the cost-centre lookup for buscacodigo and resolvecodigo. busca runs the search
    // dialog, localiza finds a typed code, preenche copies the found row into the boxes and marks
    // it confirmed, and limpa empties them.
    Tregracodigo r;
    r.busca = [this] {
        Tfrmbuscacc busca(this);
        busca.exec();
        Tabela *t = dm().tblcc;
        return t->isActive() && t->recNo() > 0 && !t->text(QStringLiteral("codigo")).isEmpty();
    };
    r.localiza = [](const QString &codigo) {
        Tabela *t = dm().tblcc;
        // The table is reopened with no filter, no index and filtering off, so locate searches
        // every cost centre whatever an earlier search left.
        t->close();
        t->setFilter(QString());
        t->setFiltered(false);
        t->setIndexName(QString());
        t->open();
        // The leading "0" makes "12" read as 012, that is 12, while an empty or non-numeric text
        // converts to 0.
        return t->locate(QStringLiteral("codigo"), QString(QLatin1Char('0') + codigo).toLongLong());
    };
    r.preenche = [this] {
        Tabela *t = dm().tblcc;
        edtcc->setText(t->text(QStringLiteral("codigo")).trimmed());
        edtdesccc->setText(t->text(QStringLiteral("descricao")).trimmed());
        // The code is confirmed only here, so m_ccconfirmado always holds a code that was actually
        // found.
        m_ccconfirmado = edtcc->text().trimmed();
        t->setFiltered(false);
    };
    r.limpa = [this] {
        edtcc->clear();
        edtdesccc->clear();
    };
    return r;
}

void Tfrmedtcp::edtccEnter()
{
    if (edtcc->text().trimmed().isEmpty()) {
        CadeiaFoco::vai(buscacodigo(regracc()) ? edtvalor : edtcc);
        return;
    }
    // The result picks the focus: found moves on to the value, not found stays in the box, and any
    // other outcome leaves focus where it is.
    switch (resolvecodigo(edtcc, regracc())) {
    case Tcodigo::achou:
        CadeiaFoco::vai(edtvalor);
        break;
    case Tcodigo::naoachou:
        CadeiaFoco::vai(edtcc);
        break;
    default:
        break;
    }
}

void Tfrmedtcp::btbuscaccClick()
{
    if (buscacodigo(regracc()))
        CadeiaFoco::vai(edtvalor);
}

// --- Saving -------------------------------------------------------------------------------------

Ttitulocp Tfrmedtcp::titulo() const
{
    // Codes that are not numeric convert to 0, an unreadable date becomes today and a blank amount
    // becomes 0.
    Ttitulocp t;
    t.nro = m_nro;
    t.codigo = edtcodigo->text().trimmed().toLongLong();
    t.nome = edtnome->text();
    t.data = textoparadata(edtdata->text()).value_or(hoje());
    t.descricao = edtdescricao->text();
    t.documento = edtdoc->text();
    t.vencimento = textoparadata(edtvenc->text()).value_or(hoje());
    t.valor = valorde(edtvalor);
    t.juro = valorde(edtjuro);
    t.multa = valorde(edtmulta);
    // currentIndex is -1 when nothing is selected, and qMax maps that to the first kind.
    t.tipo = qMax(0, cbtipo->currentIndex());
    t.cc = edtcc->text().trimmed().toLongLong();
    t.movimento = m_movimento;
    t.movimentocaixa = m_movimentocaixa;
    t.lido = m_lido;
    t.obs = textodanota(edtobs->toPlainText());
    return t;
}

void Tfrmedtcp::btsalvarClick()
{
    // The first amount that fails confere stops the save before anything else is checked.
    for (Tcampovalor *c : {edtvalor, edtjuro, edtmulta})
        if (!c->confere())
            return;
    // Run first so that the dates read next are valid and the amounts formatted.
    saida();
    const QDate data = textoparadata(edtdata->text()).value_or(hoje());
    const QDate vencimento = textoparadata(edtvenc->text()).value_or(hoje());
    // The due date is looked at only once the issue date has passed.
    const bool pedir = sessao().pedirsenha;
    // Each out-of-range date calls pedesenha on its own, so a title with both dates out of range
    // may ask twice, and a refusal of either stops the save.
    if ((emissaoforadoprazo(data, hoje()) && !pedesenha(251, pedir)) ||
        (vencimentoforadoprazo(vencimento, hoje()) && !pedesenha(251, pedir))) {
        recusa(QStringLiteral("A data está fora do período normal !"));
        CadeiaFoco::vai(edtdata);
        return;
    }
    // A title needs at least a supplier and a positive nominal value, so a zero or blank value is
    // refused here.
    if (edtcodigo->text().trimmed().isEmpty() || valorde(edtvalor) <= 0) {
        recusa(QStringLiteral("Falta dados para salvar o registro !"));
        CadeiaFoco::vai(edtdata);
        return;
    }
    // A search text left in the supplier box is looked up first: a name or a phone number is
    // never written as a supplier's code.
    if (edtcodigo->text() != m_fornecedor && !localizafornecedor(edtcodigo->text().trimmed())) {
        CadeiaFoco::vai(edtcodigo);
        return;
    }
    // So is a cost centre typed and never confirmed.
    if (const QString cc = edtcc->text().trimmed(); !cc.isEmpty() && cc != m_ccconfirmado) {
        const Tregracodigo regra = regracc();
        // This is the same lookup Enter would do. A miss shows the rule's message, empties the
        // boxes and keeps focus there.
        if (!regra.localiza(cc)) {
            recusa(regra.mensagem);
            regra.limpa();
            CadeiaFoco::vai(edtcc);
            return;
        }
        regra.preenche();
    }

    // Built only after both lookups, so the record carries the confirmed supplier code and name
    // and the confirmed cost centre.
    Ttitulocp t = titulo();
    QStringList avisos;
    try {
        // The returned warnings do not stop the save; they are shown one by one after the title is
        // written.
        avisos = gravacp(t, novo);
    } catch (const Tconflito &e) {
        // Paid or changed at another workstation: the browser shows it as it is now.
        QApplication::beep();
        exibealerta2(QStringLiteral("O título não foi gravado !"), e.mensagem(), std::nullopt, 0);
        reject();
        return;
    } catch (const Terro &e) {
        // Nothing was written: the window stays as the user left it, to try again.
        QApplication::beep();
        exibealerta2(QStringLiteral("O título não foi gravado !"), e.mensagem(), std::nullopt, 0);
        return;
    }
    // nrosalvo takes t.nro as gravacp left it.
    nrosalvo = t.nro;
    for (const QString &a : std::as_const(avisos))
        recusa(a);
    accept();
}
