/*
 * Builds and drives the window of paid payable titles: a filter of period, supplier, document,
 * description and title type, a group of four orders, a list over the table "cp", three totals,
 * and the listing and reversal buttons. Applying the filter resolves the supplier box when its
 * text changed, turns the filter into a condition, reopens the shared table with that condition
 * and the chosen index, then recomputes the totals from the same condition. The condition is kept
 * in m_condicao, so the totals follow the last applied filter, not the boxes' current text.
 * Opening the window and clearing the filter both reset the period to the month and apply again.
 */
#include "payables/ucpb.h"

#include "app/ujanela.h"
#include "app/uformulario.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "payables/ucp.h"
#include "payables/uqrcp.h"
#include "payables/uquitacaocp.h"
#include "platform/store/tabela.h"
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"
#include "app/ucodigos.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using tesorel::store::Linha;
using tesorel::store::Tabela;
using tesorel::ui::CadeiaFoco;
using tesorel::ui::Campo;
using tesorel::ui::campo;
using tesorel::ui::rotulado;

namespace {


} // namespace

Tfrmcpb::Tfrmcpb(QWidget *parent)
    : Tnavegador(QStringLiteral("Contas a Pagar Baixadas"),
                 QStringLiteral("Contas a Pagar Baixadas"), parent)
{
    setObjectName(QStringLiteral("frmcpb"));
    QWidget *p = adicionapagina(QStringLiteral("Baixadas"));
    auto *corpo = static_cast<QVBoxLayout *>(p->layout());
    const tesorel::store::TableDef &cp = dm().tblcp->definition();

    // --- The filter -----------------------------------------------------------------------------
    auto *caixafiltro = new QGroupBox(QStringLiteral("F10 - Filtragem"), p);
    // The period object creates the two date boxes and the form keeps only pointers to them, so
    // the month default and the validation stay inside Tperiodo.
    m_periodo.cria(caixafiltro);
    edtdti = m_periodo.edtdti;
    edtdtf = m_periodo.edtdtf;
    edtfornecedor = campo(caixafiltro, "edtfornecedor");
    tesorel::ui::comotexto(edtfornecedor, 20);
    edtnomefornecedor = campo(caixafiltro, "edtnomefornecedor");
    tesorel::ui::comoleitura(edtnomefornecedor);
    edtdoc = campo(caixafiltro, "edtdoc");
    tesorel::ui::comotexto(edtdoc, cp, QStringLiteral("documento"));
    edtdescricao = campo(caixafiltro, "edtdescricao");
    tesorel::ui::comotexto(edtdescricao, cp, QStringLiteral("descricao"));
    cbtipo = new QComboBox(caixafiltro);
    cbtipo->setObjectName(QStringLiteral("cbtipo"));
    cbtipo->addItems({QStringLiteral("Título / Duplicata"), QStringLiteral("Cheque"),
                      QStringLiteral("Informal"), QStringLiteral("Vale / Contravale")});
    // Index -1 shows no type selected; filtrocpb then passes -1 as the type, and btlimpaClick
    // restores this same state.
    cbtipo->setCurrentIndex(-1);
    btaplica = new QPushButton(QStringLiteral("Aplicar"), caixafiltro);
    btaplica->setObjectName(QStringLiteral("btaplica"));
    btaplica->setAutoDefault(false);
    btlimpa = new QPushButton(QStringLiteral("F11 - Limpar"), caixafiltro);
    btlimpa->setObjectName(QStringLiteral("btlimpa"));
    btlimpa->setAutoDefault(false);
    // Without focus the clear button is never reached by Tab or by the focus chain; F11 reaches it
    // through the key handlers instead.
    btlimpa->setFocusPolicy(Qt::NoFocus);
    edtfornecedor->setMaximumWidth(150);

    auto *gf = new QGridLayout(caixafiltro);
    gf->setHorizontalSpacing(8);
    gf->setVerticalSpacing(2);
    auto *forn = new QWidget(caixafiltro);
    auto *hf = new QHBoxLayout(forn);
    hf->setContentsMargins(0, 0, 0, 0);
    hf->addWidget(edtfornecedor);
    hf->addWidget(edtnomefornecedor, 1);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Data início"), edtdti), 0, 0);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Data final"), edtdtf), 0, 1);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Fornecedor (F3 - Consulta)"), forn), 0, 2,
                  1, 2);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Documento"), edtdoc), 1, 0, 1, 2);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Descrição "), edtdescricao), 1, 2);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Tipo de título"), cbtipo), 1, 3);
    auto *bf = new QVBoxLayout;
    bf->addWidget(btaplica);
    bf->addWidget(btlimpa);
    gf->addLayout(bf, 0, 4, 2, 1);
    gf->setColumnStretch(2, 1);

    auto *caixaordem = new QGroupBox(QStringLiteral("Ordenação"), p);
    ordenacao = new QButtonGroup(this);
    auto *lo = new QVBoxLayout(caixaordem);
    lo->setSpacing(0);
    int i = 0;
    for (const char *texto :
         {"F7 - Vencimento", "F8 - Documento", "F9 - Data baixa", "N - Número"}) {
        auto *r = new QRadioButton(QString::fromUtf8(texto), caixaordem);
        r->setFocusPolicy(Qt::NoFocus);
        // Ids 0 to 3 follow the texts' order and are the order numbers that tecla and indicecp
        // use: 0 due date, 1 document, 2 payment date, 3 number. Reordering the texts changes
        // which order each key picks.
        ordenacao->addButton(r, i++);
        lo->addWidget(r);
    }
    // Id 0 starts checked, so the first apply from abre sorts by due date.
    ordenacao->button(0)->setChecked(true);
    connect(ordenacao, &QButtonGroup::idClicked, this, &Tfrmcpb::ordenapor);
    auto *topo = new QHBoxLayout;
    topo->addWidget(caixafiltro, 1);
    topo->addWidget(caixaordem);
    corpo->addLayout(topo);

    filtro = new CadeiaFoco(this);
    // The chain's order is the order Enter walks through the filter; the apply button is its last
    // stop.
    filtro->adiciona({edtdti, edtdtf, edtfornecedor, edtdoc, edtdescricao, cbtipo, btaplica});
    filtro->aoEsc([this] { lista->grade->setFocus(); });
    // On success the focus moves on to the document box; on a refusal, or when the search is left,
    // it stays on the supplier box so a text that failed to resolve is not passed over.
    filtro->aoEnter(edtfornecedor, [this] {
        if (resolvefornecedor(this, edtfornecedor, edtnomefornecedor, m_fornecedor))
            CadeiaFoco::vai(edtdoc);
        else
            CadeiaFoco::vai(edtfornecedor);
    });
    filtro->aoEnter(cbtipo, [this] { btaplicaClick(); });
    // Returning true consumes the key; false lets the chain handle it as usual.
    filtro->aoTeclar([this](int k, Qt::KeyboardModifiers) {
        switch (k) {
        case Qt::Key_F3:
            if (buscafornecedor(this, edtfornecedor, edtnomefornecedor, m_fornecedor))
                CadeiaFoco::vai(edtdoc);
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
    abreaoentrar(cbtipo);
    connect(btaplica, &QPushButton::clicked, this, [this] { btaplicaClick(); });
    connect(btlimpa, &QPushButton::clicked, this, [this] { btlimpaClick(); });

    // --- The list -------------------------------------------------------------------------------
    lista =
        crialista(p, dm().tblcp,
                  {{QStringLiteral("data"), QStringLiteral("Data"), 85},
                   {QStringLiteral("documento"), QStringLiteral("Documento"), 110},
                   {QStringLiteral("vencimento"), QStringLiteral("Vencimento"), 85},
                   {QStringLiteral("valor"), QStringLiteral("Valor"), 100},
                   {QStringLiteral("dtbaixa"), QStringLiteral("Dt.Pgto."), 85},
                   {QStringLiteral("vlpgto"), QStringLiteral("Vl.Pago R$"), 100},
                   {QStringLiteral("despesas"), QStringLiteral("Despesas R$"), 100},
                   {QStringLiteral("descricao"), QStringLiteral("Descrição"), 220},
                   {QStringLiteral("codigo"), QStringLiteral("Código"), 60},
                   {QStringLiteral("nome"), QStringLiteral("Nome do Fornecedor"), 240},
                   {QStringLiteral("numero"), QStringLiteral("Número Bancário"), 160},
                   {QStringLiteral("cc"), QStringLiteral("CC"), 40},
                   {QStringLiteral("desccc"), QStringLiteral("Descrição do Centro de Custo"), 200},
                   {QStringLiteral("filial"), QStringLiteral("Filial"), 50}},
                  QStringLiteral("gridcpb.cnf"));
    // Stretch 1 gives the list the height left over by the filter, the totals and the buttons.
    corpo->setStretchFactor(lista, 1);

    // --- Totals ---------------------------------------------------------------------------------
    edtnominal = caixatotal(p, "edtnominal", 180);
    edtjuros = caixatotal(p, "edtjuros", 180);
    edttotal = caixatotal(p, "edttotal", 180);
    auto *totais = new QHBoxLayout;
    totais->addStretch(1);
    totais->addWidget(rotulado(p, QStringLiteral("Valor nominal a pagar R$"), edtnominal));
    totais->addWidget(rotulado(p, QStringLiteral("Valor dos encargos R$"), edtjuros));
    totais->addWidget(rotulado(p, QStringLiteral("Valor total pago R$"), edttotal));
    corpo->addLayout(totais);
    // Each lambda reads m_somas when called, so the boxes show whatever totaliza stored last,
    // including zeros after a failure.
    adicionatotal(edtnominal, [this] { return m_somas.valor; });
    adicionatotal(edtjuros, [this] { return m_somas.encargos(); });
    adicionatotal(edttotal, [this] { return m_somas.pago; });

    // --- Buttons --------------------------------------------------------------------------------
    btlistagem = botao(lista, QStringLiteral("F5 - Listagem"), "btlistagem", Qt::Key_F5,
                       [this] { listagem(); });
    btestorna = botao(lista, QStringLiteral("F6 - Estornar"), "btestorna", Qt::Key_F6,
                      [this] { estorna(); });
    btvolta = botao(lista, QStringLiteral("ESC - Voltar"), "btvolta", 0, [this] { reject(); });
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btlistagem);
    botoes->addWidget(btestorna);
    botoes->addStretch(1);
    botoes->addWidget(btvolta);
    corpo->addLayout(botoes);
}

QDate Tfrmcpb::inicio() const
{
    return m_periodo.inicio();
}

QDate Tfrmcpb::fim() const
{
    return m_periodo.fim();
}

Tfiltrocpb Tfrmcpb::filtrocpb() const
{
    Tfiltrocpb f;
    f.inicio = inicio();
    f.fim = fim();
    // Text that is empty or not a number converts to 0, so an empty supplier box gives code 0; "
    // 123 " trims to 123.
    f.codigo = edtfornecedor->text().trimmed().toLongLong();
    f.documento = edtdoc->text();
    f.descricao = edtdescricao->text();
    f.tipo = cbtipo->currentIndex();
    return f;
}

void Tfrmcpb::abre()
{
    m_periodo.mes();
    btaplicaClick();
}

void Tfrmcpb::btaplicaClick()
{
    m_periodo.valida();
    // The lookup runs only when the text differs from the last resolved one: after "12" was
    // resolved, applying again with "12" skips it. On a refusal the method returns before touching
    // the table, so the condition and the totals stay as they were.
    if (edtfornecedor->text() != m_fornecedor &&
        !resolvefornecedor(this, edtfornecedor, edtnomefornecedor, m_fornecedor)) {
        CadeiaFoco::vai(edtfornecedor);
        return;
    }
    Tabela *t = dm().tblcp;
    // The table is closed before its filter and index change and reopened after both; if any step
    // throws, the message is shown while m_condicao may already hold the new condition.
    try {
        m_condicao = condicaocpb(filtrocpb());
        t->close();
        t->setFilter(m_condicao);
        t->setFiltered(true);
        t->setIndexName(indicecp(ordenacao->checkedId(), true));
        t->open();
        t->first();
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
    // Totals are recomputed even after a failed reopen, always from m_condicao.
    totaliza();
    lista->grade->setFocus();
}

void Tfrmcpb::btlimpaClick()
{
    m_periodo.mes();
    edtfornecedor->clear();
    edtnomefornecedor->clear();
    // Clearing the resolved text too makes the empty box equal to it, so the apply below does not
    // resolve the supplier again.
    m_fornecedor.clear();
    edtdoc->clear();
    edtdescricao->clear();
    cbtipo->setCurrentIndex(-1);
    btaplicaClick();
}

void Tfrmcpb::totaliza()
{
    try {
        // On an error the sums are zeroed so the totals of an earlier filter are not left on
        // screen.
        m_somas = somascpb(m_condicao);
    } catch (const Terro &e) {
        m_somas = {};
        recusa(e.mensagem());
    }
    Tnavegador::totaliza();
}

bool Tfrmcpb::tecla(Tlista *, QKeyEvent *e)
{
    // Any modifier besides keypad or Shift lets the key pass to the list: Ctrl+F7 is not handled
    // here, Shift+N is.
    if (e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return false;
    switch (e->key()) {
    case Qt::Key_F7:
        ordenapor(0);
        return true;
    case Qt::Key_F8:
        ordenapor(1);
        return true;
    case Qt::Key_F9:
        ordenapor(2);
        return true;
    case Qt::Key_N:
        ordenapor(3);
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
}

void Tfrmcpb::ordenapor(int ordem)
{
    // Checking the radio keeps key and mouse choices in step; with the table closed only the check
    // changes, and the next apply reads it through checkedId.
    ordenacao->button(ordem)->setChecked(true);
    if (dm().tblcp->isActive())
        ordena(lista, indicecp(ordem, true));
}

void Tfrmcpb::estorna()
{
    Tabela *t = dm().tblcp;
    // A closed table or a record number of zero or less means no title is selected.
    if (!t->isActive() || t->recNo() <= 0) {
        recusa(QStringLiteral("Nãqo existe título para estornar !"));
        return;
    }
    // The number and the read data are taken before the confirmation dialog, so the reversal acts
    // on the title that was current when it was asked for.
    const qint64 nro = t->value(QStringLiteral("nro")).toLongLong();
    const Tlida lido = lidodoestorno(t);
    if (!confirma(QStringLiteral("O título selecionado será estornado !?")))
        return;
    // Errors of the reversal are shown inside the lambda and do not propagate out of executa.
    executa(lista, [&] {
        try {
            estornacp(nro, lido);
        } catch (const Terro &e) {
            recusa(e.mensagem());
        }
    });
}

void Tfrmcpb::listagem()
{
    // The report gets the table as last filtered and sorted, the dates now in the period boxes,
    // and the sums of the last totaliza.
    imprimelista(Tqrcpb(dm().tblcp, inicio(), fim(), m_somas));
}
