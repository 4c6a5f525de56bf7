/*
 * Lays out the shifts window on two pages: a filtered list of tblpdv and the summary of the
 * selected shift. Applying the filter builds condicaoturnos from the boxes and reopens the list on
 * its last shift. Opening the summary page, by Enter or by its tab, runs calcula, which calls
 * calculaturno to fill the second data module's tables that the summary grids show and keeps the
 * figures in m_resumo. Printing and closing both act on m_resumo and do nothing without it.
 * registro holds the key of the last summarised shift so the list can return to it, and done
 * closes both tables.
 */
#include "shifts/uturnos.h"

#include "app/ujanela.h"
#include "app/ubuscas.h"
#include "app/uimpressao.h"
#include "app/usenha.h"
#include "app/usessao.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "data/udmr.h"
#include "platform/store/tabela.h"
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grade.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using tesorel::store::ColunaGrade;
using tesorel::store::Linha;
using tesorel::store::Tabela;
using tesorel::ui::CadeiaFoco;
using tesorel::ui::Campo;
using tesorel::ui::campo;
using tesorel::ui::Grade;
using tesorel::ui::rotulado;

namespace {

// The access code asked for before a closing; the module registers the window under the same code.
constexpr int acessoTurnos = 224;
// Page indexes, in the order adicionapagina creates the pages.
constexpr int paginaLista = 0;
constexpr int paginaResumo = 1;

// A figure of the summary: read only, right-aligned.
Campo *figura(QWidget *pai, const char *nome)
{
    // Read only, right-aligned and at most 150 wide, for the figures calcula fills in.
    Campo *c = campo(pai, nome);
    tesorel::ui::comoleitura(c);
    c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c->setMaximumWidth(150);
    return c;
}

QPushButton *botaosimples(QWidget *pai, const QString &texto, const char *nome)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // Neither a default button nor focusable, so Enter in a box never presses it and Tab skips it;
    // the summary's buttons get their focus back further down.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

Grade *grade(QWidget *pai, const char *nome, Tabela *t, QList<ColunaGrade> colunas)
{
    auto *g = new Grade(pai);
    g->setObjectName(QLatin1String(nome));
    // The grid shows the table's rows through the given columns.
    g->setDataset(t, std::move(colunas));
    return g;
}

QWidget *titulada(QWidget *pai, const QString &titulo, Grade *g)
{
    auto *caixa = new QGroupBox(titulo, pai);
    auto *l = new QVBoxLayout(caixa);
    l->setContentsMargins(4, 4, 4, 4);
    // The grid is moved into the box so that the box's layout holds it.
    g->setParent(caixa);
    l->addWidget(g);
    return caixa;
}

} // namespace

Tfrmturnos::Tfrmturnos(QWidget *parent)
    : Tnavegador(QStringLiteral("Turnos fechados"), QStringLiteral("Turnos de caixa"), parent)
{
    setObjectName(QStringLiteral("frmturnos"));

    // --- The list -------------------------------------------------------------------------------
    QWidget *p = adicionapagina(QStringLiteral("&1 - Turnos"));
    // The page's layout is used as a vertical box.
    auto *corpo = static_cast<QVBoxLayout *>(p->layout());

    auto *caixafiltro = new QGroupBox(QStringLiteral("F10 - Filtragem"), p);
    // m_periodo builds the two date boxes; the window keeps its own pointers to them for focus and
    // for the defaults abre writes.
    m_periodo.cria(caixafiltro);
    edtdti = m_periodo.edtdti;
    edtdtf = m_periodo.edtdtf;
    edtatendente = campo(caixafiltro, "edtatendente");
    tesorel::ui::comocodigo(edtatendente, 9);
    edtnomeatendente = campo(caixafiltro, "edtnomeatendente");
    tesorel::ui::comoleitura(edtnomeatendente);
    btbuscafunc = botaosimples(caixafiltro, QStringLiteral("..."), "btbuscafunc");
    btbuscafunc->setMaximumWidth(30);
    edtterminal = campo(caixafiltro, "edtterminal");
    // The terminal box takes its size from the terminal field of tblpdv.
    tesorel::ui::comotexto(edtterminal, dm().tblpdv->definition(), QStringLiteral("terminal"),
                           tesorel::ui::Caixa::Livre);
    btaplica = new QPushButton(QStringLiteral("&Aplicar"), caixafiltro);
    btaplica->setObjectName(QStringLiteral("btaplica"));
    btaplica->setAutoDefault(false);
    edtatendente->setMaximumWidth(90);
    auto *gf = new QGridLayout(caixafiltro);
    gf->setHorizontalSpacing(8);
    gf->setVerticalSpacing(2);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Dt.Inícial"), edtdti), 0, 0);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Dt.Final"), edtdtf), 0, 1);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Operador"), edtatendente), 0, 2);
    auto *nome = new QHBoxLayout;
    nome->setSpacing(2);
    nome->addWidget(edtnomeatendente, 1);
    nome->addWidget(btbuscafunc);
    auto *caixanome = new QWidget(caixafiltro);
    caixanome->setLayout(nome);
    nome->setContentsMargins(0, 0, 0, 0);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Nome do operador"), caixanome), 0, 3);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Terminal"), edtterminal), 0, 4);
    gf->addWidget(btaplica, 0, 5, Qt::AlignBottom);
    gf->setColumnStretch(3, 2);
    gf->setColumnStretch(4, 1);
    corpo->addWidget(caixafiltro);

    // Enter and Tab go through the filter boxes in this order; Esc returns to the list, and Enter
    // on the operator resolves the code.
    filtro = new CadeiaFoco(this);
    filtro->adiciona({edtdti, edtdtf, edtatendente, edtterminal, btaplica});
    filtro->aoEsc([this] { lista->grade->setFocus(); });
    filtro->aoEnter(edtatendente, [this] { edtatendenteEnter(); });
    // Leaving a date box mends what is no date.
    connect(btaplica, &QPushButton::clicked, this, [this] { btaplicaClick(); });

    Tabela *f = dm().tblfuncion;
    // Search dialog: a pick counts only when tblfuncion ends on a row with a code, which preenche
    // then copies into the boxes.
    m_regrafunc.busca = [this, f] {
        Tfrmbuscafunc busca(this);
        busca.exec();
        return f->isActive() && f->recNo() > 0 && !f->text(u"codigo").isEmpty();
    };
    m_regrafunc.localiza = [](const QString &texto) { return localizafuncionario(texto); };
    m_regrafunc.preenche = [this, f] {
        edtatendente->setText(f->text(u"codigo"));
        edtnomeatendente->setText(f->text(u"nome"));
    };
    m_regrafunc.limpa = [this] {
        edtatendente->clear();
        edtnomeatendente->clear();
    };
    m_regrafunc.mensagem = QStringLiteral("O atendente solicitado não foi encontrado !");
    // After a pick from the search, focus moves on to the terminal.
    connect(btbuscafunc, &QPushButton::clicked, this, [this] {
        if (buscacodigo(m_regrafunc))
            CadeiaFoco::vai(edtterminal);
    });

    lista = crialista(p, dm().tblpdv,
                      {{QStringLiteral("numero"), QStringLiteral("Nro."), 60},
                       {QStringLiteral("dti"), QStringLiteral("Dt. Abertura"), 85},
                       {QStringLiteral("hi"), QStringLiteral("Hora Abertura"), 90},
                       {QStringLiteral("dtf"), QStringLiteral("Dt Fechamento"), 100},
                       {QStringLiteral("hf"), QStringLiteral("Hora Fechamento"), 115},
                       {QStringLiteral("saldo"), QStringLiteral("Saldo R$"), 90},
                       {QStringLiteral("codigo"), QStringLiteral("Operador"), 65},
                       {QStringLiteral("nome"), QStringLiteral("Nome do Operador"), 200},
                       {QStringLiteral("loja"), QStringLiteral("Loja"), 45},
                       {QStringLiteral("caixa"), QStringLiteral("Caixa"), 45},
                       {QStringLiteral("serie"), QStringLiteral("Série"), 150},
                       {QStringLiteral("terminal"), QStringLiteral("Terminal"), 120},
                       {QStringLiteral("entrada"), QStringLiteral("Entrada R$"), 90},
                       {QStringLiteral("saida"), QStringLiteral("Saida R$"), 90},
                       {QStringLiteral("cooi"), QStringLiteral("COO Inicial"), 80},
                       {QStringLiteral("coof"), QStringLiteral("COO Final"), 80}},
                      QStringLiteral("gridturnoscad"));
    // Closed shifts show in green.
    lista->grade->setCores([](const Linha &l) {
        tesorel::ui::CorLinha c;
        if (l.booleano(u"fechou"))
            c.texto = QColor(0, 128, 0);
        return c;
    });
    corpo->setStretchFactor(lista, 1);

    // Enter on the list opens the summary; Esc closes the window.
    btresumo = botao(lista, QStringLiteral("ENTER - Resumo do turno"), "btresumo", Qt::Key_Return,
                     [this] { mostraresumo(); });
    btsair = botao(lista, QStringLiteral("ESC - Voltar"), "btsair", 0, [this] { reject(); });
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btresumo);
    botoes->addStretch(1);
    botoes->addWidget(btsair);
    corpo->addLayout(botoes);

    // --- The summary ----------------------------------------------------------------------------
    QWidget *r = adicionapagina(QStringLiteral("&2 - Resumo do Turno"));
    auto *corpor = static_cast<QVBoxLayout *>(r->layout());
    // The summary grids show the second data module's tables, which calculaturno fills.
    Tdmr &m = dmr();

    // Filled from the shift copy each time calcula runs.
    edtdataabertura = figura(r, "edtdataabertura");
    edthoraabertura = figura(r, "edthoraabertura");
    auto *abertura = new QHBoxLayout;
    abertura->addWidget(rotulado(r, QStringLiteral("Data da abertura"), edtdataabertura));
    abertura->addWidget(rotulado(r, QStringLiteral("Hora da abertura"), edthoraabertura));
    abertura->addStretch(1);
    corpor->addLayout(abertura);

    dbgridformas = grade(r, "dbgridformas", m.cdsformas,
                         {{QStringLiteral("forma"), QStringLiteral("Forma"), 160},
                          {QStringLiteral("valor"), QStringLiteral("Valor R$"), 100}});
    dbgridoperacoes = grade(r, "dbgridoperacoes", m.cdsoperacoes,
                            {{QStringLiteral("descricao"), QStringLiteral("Descrição"), 160},
                             {QStringLiteral("valor"), QStringLiteral("Valor R$"), 100}});
    dbgridmovimentos =
        grade(r, "dbgridmovimentos", m.cdsmovimentos,
              {{QStringLiteral("data"), QStringLiteral("Data"), 80},
               {QStringLiteral("hora"), QStringLiteral("Hora"), 65},
               {QStringLiteral("forma"), QStringLiteral("Forma"), 120},
               {QStringLiteral("entrada"), QStringLiteral("Entrada R$"), 95},
               {QStringLiteral("saida"), QStringLiteral("Saida R$"), 95},
               {QStringLiteral("descricao_operacao"), QStringLiteral("Operação"), 140},
               {QStringLiteral("descricao"), QStringLiteral("Descrição"), 180},
               {QStringLiteral("coo"), QStringLiteral("COO"), 60},
               {QStringLiteral("cupom"), QStringLiteral("Venda Nr."), 70}});
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(titulada(r, QStringLiteral("Resumo dos valores em caixa"), dbgridformas));
    esquerda->addWidget(titulada(r, QStringLiteral("Resumo dos lançamentos"), dbgridoperacoes));
    auto *grades = new QHBoxLayout;
    grades->addLayout(esquerda, 3);
    grades->addWidget(titulada(r, QStringLiteral("Detalhamento do movimento"), dbgridmovimentos),
                      5);
    corpor->addLayout(grades, 1);
    // Esc in any summary grid goes back to the list instead of closing the window.
    for (Grade *g : {dbgridformas, dbgridoperacoes, dbgridmovimentos})
        connect(g, &Grade::tecla, this, [this](QKeyEvent *e, bool *tratada) {
            if (e->key() == Qt::Key_Escape) {
                *tratada = true;
                mostralista();
            }
        });

    edtentradas = figura(r, "edtentradas");
    edtsaidas = figura(r, "edtsaidas");
    edtsaldo = figura(r, "edtsaldo");
    edtvendas = figura(r, "edtvendas");
    edtoutras = figura(r, "edtoutras");
    edtqtdecancelamentos = figura(r, "edtqtdecancelamentos");
    edtcancelamentos = figura(r, "edtcancelamentos");
    auto *figuras = new QHBoxLayout;
    figuras->addWidget(rotulado(r, QStringLiteral("Entradas R$"), edtentradas));
    figuras->addWidget(rotulado(r, QStringLiteral("Saídas R$"), edtsaidas));
    figuras->addWidget(rotulado(r, QStringLiteral("Saldo R$"), edtsaldo));
    figuras->addWidget(rotulado(r, QStringLiteral("Vendas R$"), edtvendas));
    figuras->addWidget(rotulado(r, QStringLiteral("Outras operações R$"), edtoutras));
    figuras->addWidget(rotulado(r, QStringLiteral("Cancelamentos Qtd."), edtqtdecancelamentos));
    figuras->addWidget(rotulado(r, QStringLiteral("Cancelamentos R$"), edtcancelamentos));
    figuras->addStretch(1);
    corpor->addLayout(figuras);

    // Operations print by default; movement lines print only when asked for.
    cbimprimeoperacoes = new QCheckBox(QStringLiteral("Imprimir operações"), r);
    cbimprimeoperacoes->setObjectName(QStringLiteral("cbimprimeoperacoes"));
    cbimprimeoperacoes->setChecked(true);
    cbimprimelancamentos = new QCheckBox(QStringLiteral("Imprimir lançamentos"), r);
    cbimprimelancamentos->setObjectName(QStringLiteral("cbimprimelancamentos"));
    cbimprimelancamentos->setChecked(false);
    btimprimir = botaosimples(r, QStringLiteral("&Imprimir resumo 80mm"), "btimprimir");
    btfechar = botaosimples(r, QStringLiteral("Fechar turno"), "btfechar");
    btvolta = botaosimples(r, QStringLiteral("ESC - Voltar"), "btvolta");
    // "Fechar turno" has no key of its own: Tab reaches the options and buttons, Enter presses.
    for (QPushButton *b : {btimprimir, btfechar, btvolta})
        b->setFocusPolicy(Qt::StrongFocus);
    // Tab runs through the options and the buttons; Esc on any of them returns to the list.
    auto *opcoes = new CadeiaFoco(this);
    opcoes->adiciona({cbimprimeoperacoes, cbimprimelancamentos, btimprimir, btfechar, btvolta});
    opcoes->aoEsc([this] { mostralista(); });
    connect(btimprimir, &QPushButton::clicked, this, [this] { btimprimirClick(); });
    connect(btfechar, &QPushButton::clicked, this, [this] { btfecharClick(); });
    connect(btvolta, &QPushButton::clicked, this, [this] { mostralista(); });
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(cbimprimeoperacoes);
    rodape->addWidget(cbimprimelancamentos);
    rodape->addStretch(1);
    rodape->addWidget(btimprimir);
    rodape->addWidget(btfechar);
    rodape->addWidget(btvolta);
    corpor->addLayout(rodape);

    // Every change of page runs paginaTrocada, which either summarises or reselects.
    connect(paginas, &QTabWidget::currentChanged, this, [this](int i) { paginaTrocada(i); });
}

// --- The list -----------------------------------------------------------------------------------

Tfiltroturnos Tfrmturnos::filtroturnos() const
{
    Tfiltroturnos f;
    f.inicio = m_periodo.inicio();
    f.fim = m_periodo.fim();
    // An operator box that is empty or holds no number gives 0, meaning every operator.
    f.operador = edtatendente->text().trimmed().toLongLong();
    // The terminal text is not trimmed.
    f.terminal = edtterminal->text();
    return f;
}

void Tfrmturnos::datasvalidas()
{
    // Mends the date boxes, so filtroturnos reads real dates.
    m_periodo.valida();
}

void Tfrmturnos::abre()
{
    // A range wide enough to list every shift when the window first opens.
    edtdti->setText(QStringLiteral("01/01/1800"));
    edtdtf->setText(QStringLiteral("31/12/2099"));
    Tabela *t = dm().tblpdv;
    // Closed and left without an index, so the filter reopens it in its default order.
    t->close();
    t->setIndexName(QString());
    btaplicaClick();
}

void Tfrmturnos::btaplicaClick()
{
    // Dates are mended before the condition is built.
    datasvalidas();
    Tdm &d = dm();
    try {
        // The table is filtered by the boxes and opened if needed; a Terro is shown and leaves the
        // list as it was.
        d.tblpdv->setFilter(condicaoturnos(filtroturnos()));
        d.tblpdv->setFiltered(true);
        if (!d.tblpdv->isActive())
            d.tblpdv->open();
        // tblpdv1 is opened with the list and closed with it in done.
        if (!d.tblpdv1->isActive())
            d.tblpdv1->open();
        // The cursor lands on the last shift in the list.
        d.tblpdv->last();
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
    // Focus goes back to the list, even after a refusal.
    lista->grade->setFocus();
}

void Tfrmturnos::edtatendenteEnter()
{
    // A found or empty code moves on to the terminal; a code not found keeps focus on the
    // operator; a cancelled search leaves focus where it is.
    switch (resolvecodigo(edtatendente, m_regrafunc)) {
    case Tcodigo::achou:
    case Tcodigo::vazio:
        CadeiaFoco::vai(edtterminal);
        break;
    case Tcodigo::naoachou:
        CadeiaFoco::vai(edtatendente);
        break;
    case Tcodigo::cancelou:
        break;
    }
}

bool Tfrmturnos::tecla(Tlista *, QKeyEvent *e)
{
    // F10 jumps to the first date box, as the filter box's title says, and the key is reported as
    // handled.
    if (e->key() == Qt::Key_F10) {
        CadeiaFoco::vai(edtdti);
        return true;
    }
    return false;
}

void Tfrmturnos::esc(Tlista *)
{
    // Esc closes the window only from the list page.
    if (paginas->currentIndex() == paginaResumo)
        mostralista();
    else
        reject();
}

void Tfrmturnos::done(int r)
{
    // Both tables that btaplicaClick opens are closed before the dialog ends.
    Tdm &d = dm();
    d.tblpdv1->close();
    d.tblpdv->close();
    Tnavegador::done(r);
}

// --- Pages --------------------------------------------------------------------------------------

void Tfrmturnos::mostralista()
{
    paginas->setCurrentIndex(paginaLista);
}

void Tfrmturnos::mostraresumo()
{
    // QTabWidget signals no change when the page is already current, so the summary is
    // recalculated here directly.
    if (paginas->currentIndex() == paginaResumo)
        calcula();
    else
        paginas->setCurrentIndex(paginaResumo);
}

void Tfrmturnos::paginaTrocada(int pagina)
{
    if (pagina == paginaResumo) {
        calcula();
        return;
    }
    // Back on the list: the shift of the last summary, wherever the list now has it.
    Tabela *t = dm().tblpdv;
    // Skipped when no summary has recorded a shift or the list is closed.
    if (registro >= 0 && t->isActive())
        t->gotoKey(registro);
    lista->grade->setFocus();
}

void Tfrmturnos::calcula()
{
    Tabela *t = dm().tblpdv;
    // A shift counts as selected only when the list is open and on a row.
    const bool selecionado = t->isActive() && t->recNo() > 0;
    if (selecionado)
        registro = t->currentKey();
    // What cannot be summarised is said over the list, not over the last summary's figures.
    try {
        // With nothing selected, nothing is calculated and the message below follows.
        m_resumo = selecionado ? calculaturno(registro) : std::nullopt;
    } catch (const Terro &e) {
        // A failure clears the summary, so printing and closing do nothing until another
        // calculation succeeds.
        m_resumo.reset();
        mostralista();
        recusa(e.mensagem());
        return;
    }
    // No selection, or a shift no longer in the database: back to the list with a message.
    if (!m_resumo) {
        mostralista();
        recusa(QStringLiteral("Não há fechamento para calcular !"));
        return;
    }
    Tabela *turno = dmr().cdsturno;
    // The opening date and hour come from the copy calculaturno has just written.
    edtdataabertura->setText(turno->text(u"dti"));
    edthoraabertura->setText(turno->text(u"hi"));
    edtentradas->setText(formatavalor(m_resumo->entradas));
    edtsaidas->setText(formatavalor(m_resumo->saidas));
    edtsaldo->setText(formatavalor(m_resumo->saldo));
    edtvendas->setText(formatavalor(m_resumo->vendas));
    edtoutras->setText(formatavalor(m_resumo->outras));
    edtqtdecancelamentos->setText(QString::number(m_resumo->cancelamentos));
    edtcancelamentos->setText(formatavalor(m_resumo->valorcancelado));
    // Focus starts on the forms grid.
    dbgridformas->setFocus();
}

// --- Actions ------------------------------------------------------------------------------------

void Tfrmturnos::btimprimirClick()
{
    // Without a summary there is nothing to print.
    if (!m_resumo)
        return;
    try {
        // The lines come from the copies of the last calculation and the two check boxes; they are
        // framed as a receipt and sent to the terminal printer with an empty name.
        imprimeterminal(cupomresumo(linhasresumo(*m_resumo, cbimprimeoperacoes->isChecked(),
                                                 cbimprimelancamentos->isChecked())),
                        QString());
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
}

void Tfrmturnos::btfecharClick()
{
    if (!m_resumo)
        return;
    // A closing asks for a password with access code 224; a refusal writes nothing.
    if (!pedesenha(acessoTurnos, true)) {
        recusa(QStringLiteral("Operador não autorizado a realizar a operação !"));
        return;
    }
    try {
        // The shift closed is the one summarised, and the session's nomequem is the name written
        // into the closing note.
        fechaturno(m_resumo->numero, sessao().nomequem);
    } catch (const Terro &e) {
        recusa(e.mensagem());
        return;
    }
    // After a closing the window returns to the list, where paginaTrocada reselects the shift,
    // which now shows in green.
    mostralista();
}
