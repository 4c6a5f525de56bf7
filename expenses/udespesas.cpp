/*
 * The expense browser. A filter box builds a condition through condicaodespesas and
 * condicaolistada, and that condition becomes the filter of dm().tbldespesas, which the grid lists
 * with its total and the note of the current row. Aplicar, Enter on the kind box and F11 all end
 * in btaplicaClick. It reopens the table and keeps the total that comes with the condition in
 * m_total. Actions that change rows reset that total, so total() sums the table instead. The
 * shared flag dm().mostra_obs_desp decides whether the note follows the current row; it is off
 * while child windows run and turned back on after them and on window activation.
 */
#include "expenses/udespesas.h"

#include "app/ucodigos.h"
#include "app/ujanela.h"
#include "app/ualerta.h"
#include "app/uformulario.h"
#include "app/usenha.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "expenses/uedtdesp.h"
#include "expenses/uqrdespesas.h"
#include "expenses/uresumodcc.h"
#include "expenses/uresumodesp.h"
#include "platform/store/tabela.h"
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using tesorel::store::Linha;
using tesorel::store::Tabela;
using tesorel::ui::CadeiaFoco;
using tesorel::ui::Campo;
using tesorel::ui::campo;
using tesorel::ui::rotulado;

namespace {

// The current expense, as the alteration and deletion rules read it.
struct Tatual {
    bool existe = false;
    qint64 nro = 0;
    double valor = 0;
    qint64 classe = 0; // an empty kind reads as 0
    qint64 movimentocaixa = 0;
};

// Reads the current row of dm().tbldespesas. A closed table or a recNo of 0 or below gives the
// defaults with existe false, so callers test existe before reading anything else.
Tatual atual()
{
    Tabela *t = dm().tbldespesas;
    Tatual a;
    if (!t->isActive() || t->recNo() <= 0)
        return a;
    a.existe = true;
    a.nro = t->value(QStringLiteral("nro")).toLongLong();
    a.valor = t->value(QStringLiteral("valor")).toDouble();
    a.classe = t->value(QStringLiteral("classe")).toLongLong();
    // movimentocaixa comes back as a double and is rounded, so 41.9999 reads as 42.
    a.movimentocaixa = qRound64(t->value(QStringLiteral("movimentocaixa")).toDouble());
    return a;
}

} // namespace

Tfrmdespesas::Tfrmdespesas(QWidget *parent)
    : Tnavegador(QStringLiteral("Controle de Despesas"), QStringLiteral("Controle de Despesas"),
                 parent)
{
    setObjectName(QStringLiteral("frmdespesas"));
    QWidget *p = adicionapagina(QStringLiteral("Despesas"));
    // The cast is unchecked: the page from adicionapagina must carry a QVBoxLayout.
    auto *corpo = static_cast<QVBoxLayout *>(p->layout());

    // --- The filter -----------------------------------------------------------------------------
    auto *caixafiltro = new QGroupBox(QStringLiteral("F10 - Filtragem"), p);
    m_periodo.cria(caixafiltro);
    // Aliases of the period's own fields, so F10 can jump to the start date.
    edtdti = m_periodo.edtdti;
    edtdtf = m_periodo.edtdtf;
    edtdoc = campo(caixafiltro, "edtdoc");
    tesorel::ui::comotexto(edtdoc, 20);
    edtdescricao = campo(caixafiltro, "edtdescricao");
    tesorel::ui::comotexto(edtdescricao, 20);
    cbtipo = new QComboBox(caixafiltro);
    cbtipo->setObjectName(QStringLiteral("cbtipo"));
    cbtipo->addItems({QStringLiteral("Pagamentos"), QStringLiteral("Despesas Financeiras"),
                      QStringLiteral("Lançamentos Manuais")});
    // No kind is selected at first, so filtrodesp reports tipo -1 until one is picked;
    // btlimpaClick restores this.
    cbtipo->setCurrentIndex(-1);
    // Lets eventFilter open the kind list when the box takes keyboard focus.
    cbtipo->installEventFilter(this);
    cbcc = new QComboBox(caixafiltro);
    cbcc->setObjectName(QStringLiteral("cbcc"));
    edtfilial = campo(caixafiltro, "edtfilial");
    tesorel::ui::comocodigo(edtfilial, 4);
    btaplica = new QPushButton(QStringLiteral("Aplicar"), caixafiltro);
    btaplica->setObjectName(QStringLiteral("btaplica"));
    btaplica->setAutoDefault(false);
    btlimpa = new QPushButton(QStringLiteral("F11 - Limpar"), caixafiltro);
    btlimpa->setObjectName(QStringLiteral("btlimpa"));
    btlimpa->setAutoDefault(false);
    // Outside the focus chain: reached by F11 or the mouse only.
    btlimpa->setFocusPolicy(Qt::NoFocus);
    edtfilial->setMaximumWidth(70);
    auto *gf = new QGridLayout(caixafiltro);
    gf->setHorizontalSpacing(8);
    gf->setVerticalSpacing(2);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Data início"), edtdti), 0, 0);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Data final"), edtdtf), 0, 1);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Documento"), edtdoc), 0, 2);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Descrição "), edtdescricao), 0, 3);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Tipo de Lançamento"), cbtipo), 0, 4);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("F6 - Centro de Custo"), cbcc), 0, 5);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Filial"), edtfilial), 0, 6);
    auto *bf = new QVBoxLayout;
    bf->addWidget(btaplica);
    bf->addWidget(btlimpa);
    gf->addLayout(bf, 0, 7);
    // Description and cost centre take the spare width of the filter row.
    gf->setColumnStretch(3, 1);
    gf->setColumnStretch(5, 1);
    corpo->addWidget(caixafiltro);

    filtro = new CadeiaFoco(this);
    // Enter moves through these in this order and ends on Aplicar.
    filtro->adiciona({edtdti, edtdtf, edtdoc, edtdescricao, cbtipo, cbcc, edtfilial, btaplica});
    // Esc leaves the filter for the grid.
    filtro->aoEsc([this] { lista->grade->setFocus(); });
    // Enter on the kind box skips the cost centre and branch and goes straight to Aplicar.
    filtro->aoEnter(cbtipo, [this] { btaplica->setFocus(Qt::OtherFocusReason); });
    // Keys handled here return true; any other returns false and keeps its usual handling.
    filtro->aoTeclar([this](int k, Qt::KeyboardModifiers) {
        switch (k) {
        case Qt::Key_F6:
            cbcc->setFocus(Qt::OtherFocusReason);
            return true;
        case Qt::Key_F10:
            CadeiaFoco::vai(edtdti);
            return true;
        case Qt::Key_F11:
            btlimpaClick();
            return true;
        default:
            return false;
        }
    });
    connect(btaplica, &QPushButton::clicked, this, [this] { btaplicaClick(); });
    connect(btlimpa, &QPushButton::clicked, this, [this] { btlimpaClick(); });

    // --- The list -------------------------------------------------------------------------------
    lista = crialista(p, dm().tbldespesas,
                      {{QStringLiteral("data"), QStringLiteral("Data"), 85},
                       {QStringLiteral("descricao"), QStringLiteral("Descrição"), 260},
                       {QStringLiteral("documento"), QStringLiteral("Documento"), 110},
                       {QStringLiteral("valor"), QStringLiteral("Valor"), 100},
                       {QStringLiteral("cc"), QStringLiteral("C.C."), 45},
                       {QStringLiteral("desccc"), QStringLiteral("Centro de Custo"), 200},
                       {QStringLiteral("forma"), QStringLiteral("Forma"), 110},
                       {QStringLiteral("filial"), QStringLiteral("Filial"), 50}},
                      QStringLiteral("griddesp.cnf"));
    // The payments and charges of payables are theirs: they show apart from what is entered here.
    lista->grade->setCores([](const Linha &l) {
        tesorel::ui::CorLinha c;
        // The null test comes first, so a row with no classe keeps the default colour even though
        // an empty value might read as 0.
        if (!l.nulo(u"classe") && (l.inteiro(u"classe") == 0 || l.inteiro(u"classe") == 1))
            c.texto = QColor(0x1f, 0x4f, 0x8a);
        return c;
    });
    corpo->setStretchFactor(lista, 1);

    // --- Total and note -------------------------------------------------------------------------
    edttotal = new QLineEdit(p);
    edttotal->setObjectName(QStringLiteral("edttotal"));
    edttotal->setReadOnly(true);
    edttotal->setFocusPolicy(Qt::NoFocus);
    edttotal->setMaximumWidth(180);
    edt_obs = new QPlainTextEdit(p);
    edt_obs->setObjectName(QStringLiteral("edt_obs"));
    edt_obs->setReadOnly(true);
    edt_obs->setFocusPolicy(Qt::NoFocus);
    edt_obs->setMaximumHeight(70);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(rotulado(p, QStringLiteral("Informações Complementares"), edt_obs), 1);
    auto *tot = new QVBoxLayout;
    tot->addWidget(rotulado(p, QStringLiteral("Valor total R$"), edttotal));
    tot->addStretch(1);
    rodape->addLayout(tot);
    corpo->addLayout(rodape);
    // The footer asks total() each time, so it shows the cached total or the table's sum,
    // whichever applies.
    adicionatotal(edttotal, [this] { return total(); });

    // --- Buttons --------------------------------------------------------------------------------
    btnovo =
        botao(lista, QStringLiteral("INS - Novo"), "btnovo", Qt::Key_Insert, [this] { novo(); });
    btaltera = botao(lista, QStringLiteral("ENTER - Alterar"), "btaltera", Qt::Key_Return,
                     [this] { altera(); });
    btapaga = botao(lista, QStringLiteral("DEL - Apagar"), "btapaga", Qt::Key_Delete,
                    [this] { apaga(); });
    btresumo = botao(lista, QStringLiteral("F2 - Resumo diário"), "btresumo", Qt::Key_F2,
                     [this] { resumodiario(); });
    btlistagem = botao(lista, QStringLiteral("F5 - Listagem"), "btlistagem", Qt::Key_F5,
                       [this] { listagem(); });
    btresumocc = botao(lista, QStringLiteral("F6 - Resumo CC"), "btresumocc", Qt::Key_F6,
                       [this] { resumocc(); });
    btvolta = botao(lista, QStringLiteral("ESC - Voltar"), "btvolta", 0, [this] { reject(); });
    // Unlabelled, as it always was: a one-time move of old notes, not a daily task.
    btmigraobs = botao(lista, QString(), "btmigraobs", 0, [this] { migranotas(); });
    // With no label, the tooltip is the button's only text.
    btmigraobs->setFixedSize(18, 18);
    btmigraobs->setToolTip(QStringLiteral("Observações para arquivos"));
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btnovo, btaltera, btapaga, btresumo, btlistagem, btresumocc})
        botoes->addWidget(b);
    botoes->addWidget(botaocsv(lista));
    botoes->addStretch(1);
    botoes->addWidget(btvolta);
    botoes->addWidget(btmigraobs);
    corpo->addLayout(botoes);

    // Every move of the current row asks for the note; mostranota returns at once while the flag
    // is off.
    connect(dm().tbldespesas, &tesorel::store::Dataset::currentChanged, this,
            [this] { mostranota(); });
}

Tfrmdespesas::~Tfrmdespesas()
{
    // Tested through instancia() rather than dm(), and skipped when it returns null, so the flag
    // is cleared only while the data module still exists.
    if (Tdm *d = Tdm::instancia())
        d->mostra_obs_desp = false;
}

// --- Filter -------------------------------------------------------------------------------------

QDate Tfrmdespesas::inicio() const
{
    return m_periodo.inicio();
}

QDate Tfrmdespesas::fim() const
{
    return m_periodo.fim();
}

Tfiltrodesp Tfrmdespesas::filtrodesp() const
{
    Tfiltrodesp f;
    f.inicio = inicio();
    f.fim = fim();
    f.documento = edtdoc->text();
    f.descricao = edtdescricao->text();
    f.tipo = cbtipo->currentIndex();
    // Item 0 ("000 - Tudo") or no selection gives cc 0; otherwise the code is parsed from the item
    // text, so an item for code 5 gives 5.
    f.cc = cbcc->currentIndex() > 0 ? codigodalista(cbcc->currentText()) : 0;
    f.filial = edtfilial->text();
    return f;
}

double Tfrmdespesas::total() const
{
    // The total that came with the last applied condition, until an action resets it; after that,
    // the sum of valor over the open table, or 0 when it is closed.
    if (m_total)
        return *m_total;
    Tabela *t = dm().tbldespesas;
    return t->isActive() ? t->sum(QStringLiteral("valor")) : 0;
}

void Tfrmdespesas::datasvalidas()
{
    m_periodo.valida();
}

void Tfrmdespesas::listacc()
{
    // tblcc is reopened with no filter or index so every cost centre is listed; any filter another
    // window left on it is dropped.
    Tabela *cc = dm().tblcc;
    cc->close();
    cc->setFilter(QString());
    cc->setFiltered(false);
    cc->setIndexName(QString());
    cc->open();
    cbcc->clear();
    cbcc->addItem(QStringLiteral("000 - Tudo"));
    for (cc->first(); !cc->eof(); cc->next())
        cbcc->addItem(itemdecodigo(cc->value(QStringLiteral("codigo")).toLongLong(),
                                 cc->text(QStringLiteral("descricao")).trimmed()));
    // Index 0 is "Tudo", which filtrodesp reads as no cost centre.
    cbcc->setCurrentIndex(0);
}

void Tfrmdespesas::abre()
{
    m_periodo.mes();
    // Must come before btaplicaClick, since filtrodesp reads the cost centre box.
    listacc();
    Tabela *t = dm().tbldespesas;
    t->close();
    // Drops any index left on the shared table before the filter is applied.
    t->setIndexName(QString());
    btaplicaClick();
    mostranotas(true);
}

void Tfrmdespesas::btaplicaClick()
{
    // Dates are checked first, so the condition is built from a valid period.
    datasvalidas();
    Tabela *t = dm().tbldespesas;
    try {
        // When building the condition throws, m_condicao and m_total keep their previous values.
        const Tlistada l = condicaolistada(condicaodespesas(filtrodesp()));
        m_condicao = l.condicao;
        m_total = l.total;
        // Reopened rather than refreshed: the list starts at its first row, and a refresh would
        // first count where the old current row stands under the new condition.
        t->close();
        t->setFilter(m_condicao);
        t->setFiltered(true);
        t->open();
        t->first();
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
    // Runs on success and on refusal alike, so the footer always matches the table as it now
    // stands.
    totaliza();
    lista->grade->setFocus();
}

void Tfrmdespesas::btlimpaClick()
{
    // The cost centre and branch are not cleared: they keep their selection into the new apply.
    m_periodo.mes();
    edtdoc->clear();
    edtdescricao->clear();
    cbtipo->setCurrentIndex(-1);
    btaplicaClick();
}

// --- Keys ---------------------------------------------------------------------------------------

bool Tfrmdespesas::tecla(Tlista *, QKeyEvent *e)
{
    // The grid's F10 and F11 match the filter chain's.
    if (e->key() == Qt::Key_F10) {
        CadeiaFoco::vai(edtdti);
        return true;
    }
    if (e->key() == Qt::Key_F11) {
        btlimpaClick();
        return true;
    }
    return false;
}

bool Tfrmdespesas::event(QEvent *e)
{
    // mostranotas reloads only when the flag was off, so repeated activations do not reload the
    // note.
    if (e->type() == QEvent::WindowActivate)
        mostranotas(true);
    return Tnavegador::event(e);
}

bool Tfrmdespesas::eventFilter(QObject *watched, QEvent *e)
{
    // The kind list opens as it is entered from the keyboard.
    if (watched == cbtipo && e->type() == QEvent::FocusIn) {
        const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
        // Tab, backtab and programmatic focus (the F6 jump, Enter chains) open the list; focus
        // from the mouse is left out.
        if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::OtherFocusReason)
            cbtipo->showPopup();
    }
    return Tnavegador::eventFilter(watched, e);
}

void Tfrmdespesas::done(int r)
{
    // The note stops following rows before the window closes.
    mostranotas(false);
    Tnavegador::done(r);
}

// --- The note of the current expense -------------------------------------------------------------

void Tfrmdespesas::mostranotas(bool mostra)
{
    // Only a change from off to on reloads the note. For example, if the flag is false and mostra
    // is true, mostranota runs; if both are true, nothing happens. Turning it off leaves the text
    // on screen.
    const bool antes = dm().mostra_obs_desp;
    dm().mostra_obs_desp = mostra;
    if (mostra && !antes)
        mostranota();
}

void Tfrmdespesas::mostranota()
{
    if (!dm().mostra_obs_desp)
        return;
    // Cleared first, so with no current row the panel stays empty.
    edt_obs->clear();
    const Tatual a = atual();
    if (a.existe)
        edt_obs->setPlainText(notadesp(a.nro));
}

// --- Actions ------------------------------------------------------------------------------------

void Tfrmdespesas::edicao(bool novo)
{
    // The entry window may add or change rows, so the cached total is dropped and total() sums the
    // table.
    m_total.reset();
    // Off while the modal window runs, so row moves inside it do not reload the note. Turning it
    // back on afterwards reloads it for whichever row is current.
    mostranotas(false);
    // The entry window leaves the expense it saved current.
    executa(
        lista,
        [&] {
            Tfrmedtdesp f(this);
            // Set before exec, since the window's abre reads novo to decide whether to load the
            // current row.
            f.novo = novo;
            f.exec();
        },
        false);
    mostranotas(true);
}

void Tfrmdespesas::novo()
{
    edicao(true);
}

void Tfrmdespesas::altera()
{
    const Tatual a = atual();
    // A value of 0 counts as no entry.
    if (!a.existe || a.valor == 0) {
        recusa(QStringLiteral("Não existe lançamento para alterar !"));
        return;
    }
    // Only classe 2 is editable, so the blue rows (classe 0 or 1) and rows with an empty classe,
    // which read as 0, are refused.
    if (a.classe != 2) {
        recusa(QStringLiteral("Lançamento não pode ser alterado !"));
        return;
    }
    edicao(false);
}

void Tfrmdespesas::apaga()
{
    // The permission is checked before anything else, even whether there is a row to delete.
    if (!temacesso(1001)) {
        recusa(QStringLiteral("Não autorizado !! (1001)"));
        return;
    }
    const Tatual a = atual();
    if (!a.existe || a.valor == 0) {
        recusa(QStringLiteral("Não existe lançamento para excluir !"));
        return;
    }
    if (a.classe != 2) {
        recusa(QStringLiteral("Lançamento não pode ser excluído !"));
        return;
    }
    // The values in a were taken before the question, and deletion uses those, not a fresh read.
    if (!confirma(QStringLiteral("O lançamento selecionado será excluído ?!")))
        return;
    m_total.reset();
    executa(lista, [&] {
        try {
            // A Terro is reported inside executa; any other exception passes on.
            apagadespesa(a.nro, a.movimentocaixa);
        } catch (const Terro &e) {
            recusa(e.mensagem());
        }
    });
}

void Tfrmdespesas::resumodiario()
{
    mostranotas(false);
    {
        Tfrmresumodesp f(this, condicao(), inicio(), fim(), total());
        f.exec();
    }
    mostranotas(true);
}

void Tfrmdespesas::listagem()
{
    imprimelista(Tqrdespesas(dm().tbldespesas, inicio(), fim(), total()));
}

void Tfrmdespesas::resumocc()
{
    try {
        // The per-cost-centre figures are gathered under the applied condition first. If that
        // fails, the summary window does not open.
        acumulaccdespesas(condicao());
    } catch (const Terro &e) {
        recusa(e.mensagem());
        return;
    }
    Tfrmresumodcc f(this, inicio(), fim());
    f.exec();
}

void Tfrmdespesas::migranotas()
{
    m_total.reset();
    QStringList avisos;
    // Warnings are gathered inside executa and shown after it, one message each. A thrown Terro
    // becomes one more warning rather than ending the loop of messages.
    executa(lista, [&] {
        try {
            migranotasdesp(condicao(), &avisos);
        } catch (const Terro &e) {
            avisos << e.mensagem();
        }
    });
    for (const QString &a : std::as_const(avisos))
        recusa(a);
    // Reloads the note of the current row once the move is done.
    mostranota();
}
