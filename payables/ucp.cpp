/*
 * The payables browser: a filter box, a choice of order, and a list over tblcp with totals and
 * buttons to the other payables windows. btaplicaClick turns the boxes into a Tfiltrocp, gets a
 * condition from condicaocp and reopens tblcp with it and the chosen index. That condition, kept
 * in m_condicao, is reused by the totals, by the return from the settled window, by the
 * cost-centre summary and by the note migration. The supplier box keeps in m_fornecedor the last
 * text it resolved, so a supplier is looked up again only when that text changes. Actions that
 * change rows run inside executa on the list.
 */
#include "payables/ucp.h"

#include "data/uoperacao.h"

#include "app/ujanela.h"
#include "app/ualerta.h"
#include "app/ubuscas.h"
#include "app/udanfe.h"
#include "app/uformulario.h"
#include "app/usenha.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "parties/ubuscacli.h"
#include "payables/ubaixacp.h"
#include "payables/ucpb.h"
#include "payables/uedtcp.h"
#include "payables/uqrcp.h"
#include "payables/uresumocp.h"
#include "payables/uresumocpcc.h"
#include "payables/utitulocp.h"
#include "platform/store/tabela.h"
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"
#include "receivables/ujanelaaging.h"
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


// The widest period, set by abre so the first list shows every date.
const QDate primeiradata(1800, 1, 1);
const QDate ultimadata(2099, 12, 31);

// The current title, as the browser's rules read it.
struct Tatual {
    bool existe = false;
    qint64 nro = 0;
};

// With tblcp closed or no row current (recNo 0 or less), existe stays false and nro 0.
Tatual atual()
{
    Tabela *t = dm().tblcp;
    if (!t->isActive() || t->recNo() <= 0)
        return {};
    return {true, t->value(QStringLiteral("nro")).toLongLong()};
}

} // namespace

// ordem is the button id, 0..3. 0 and any other value fall to "vencimento". Order 2 uses the
// payment date for settled titles: indicecp(2, true) gives "dtbaixa", indicecp(2, false) gives
// "data".
QString indicecp(int ordem, bool baixados)
{
    switch (ordem) {
    case 1:
        return QStringLiteral("documento");
    case 2:
        return baixados ? QStringLiteral("dtbaixa") : QStringLiteral("data");
    case 3:
        return QStringLiteral("numero");
    default:
        return QStringLiteral("vencimento");
    }
}

// --- The supplier box of a filter ---------------------------------------------------------------

bool buscafornecedor(QWidget *pai, Campo *codigo, Campo *nome, QString &resolvido)
{
    Tfrmbuscacli f(pai);
    // The search shows suppliers only.
    f.filtro = QStringLiteral("fornecedor=true");
    f.exec();
    Tabela *t = dm().tblcliente;
    // A choice counts only when the search was accepted and left a row with a code current.
    const bool escolheu = f.result() == QDialog::Accepted && t->isActive() && t->recNo() > 0 &&
                          !t->text(QStringLiteral("codigo")).isEmpty();
    if (escolheu) {
        codigo->setText(t->text(QStringLiteral("codigo")));
        nome->setText(t->text(QStringLiteral("nome")));
        // resolvido takes the text exactly as written into the box, so fornecedorresolvido later
        // sees it unchanged.
        resolvido = codigo->text();
    }
    // The filter the search left on tblcliente is switched off whether or not a supplier was
    // chosen.
    t->setFiltered(false);
    return escolheu;
}

bool resolvefornecedor(QWidget *pai, Campo *codigo, Campo *nome, QString &resolvido)
{
    const QString texto = codigo->text().trimmed();
    // An empty box means no supplier filter: the name is cleared, and it counts as resolved.
    if (texto.isEmpty()) {
        nome->clear();
        resolvido = codigo->text();
        return true;
    }
    if (texto == QLatin1String("0")) {
        if (buscafornecedor(pai, codigo, nome, resolvido))
            return true;
        // A search left with Esc changes nothing.
        codigo->setText(codigo->textoAoEntrar());
        return false;
    }
    Tabela *t = dm().tblcliente;
    // A code found leaves that supplier's row current in tblcliente, and both boxes are read from
    // it.
    const bool achou = localizacliente(texto);
    if (achou) {
        codigo->setText(t->text(QStringLiteral("codigo")));
        nome->setText(t->text(QStringLiteral("nome")));
        resolvido = codigo->text();
    }
    t->setFiltered(false);
    // Both boxes and resolvido are emptied together, so a later apply takes the empty box as
    // resolved and filters by no supplier.
    if (!achou) {
        recusa(QStringLiteral("O cadastro solicitado não foi encontrado !"));
        codigo->clear();
        nome->clear();
        resolvido.clear();
    }
    return achou;
}

// --- The window ---------------------------------------------------------------------------------

Tfrmcp::Tfrmcp(QWidget *parent)
    : Tnavegador(QStringLiteral("Controle de Contas a Pagar"),
                 QStringLiteral("Controle de Contas a Pagar"), parent)
{
    setObjectName(QStringLiteral("frmcp"));
    QWidget *p = adicionapagina(QStringLiteral("Contas a pagar"));
    // The page adicionapagina gives is taken to have a vertical layout, and the sections below are
    // added to it in order.
    auto *corpo = static_cast<QVBoxLayout *>(p->layout());
    const tesorel::store::TableDef &cp = dm().tblcp->definition();

    // --- The filter -----------------------------------------------------------------------------
    auto *caixafiltro = new QGroupBox(QStringLiteral("F10 - Filtragem"), p);
    // The period boxes belong to m_periodo; edtdti and edtdtf only point at them.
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
    edtnumero = campo(caixafiltro, "edtnumero");
    tesorel::ui::comotexto(edtnumero, cp, QStringLiteral("numero"));
    edtfilial = campo(caixafiltro, "edtfilial");
    tesorel::ui::comocodigo(edtfilial, 4);
    cbtipo = new QComboBox(caixafiltro);
    cbtipo->setObjectName(QStringLiteral("cbtipo"));
    cbtipo->addItems({QStringLiteral("Título / Duplicata"), QStringLiteral("Cheque"),
                      QStringLiteral("Informal"), QStringLiteral("Vale / Contravale"),
                      QStringLiteral("Tudo")});
    edtcc = campo(caixafiltro, "edtcc");
    tesorel::ui::comocodigo(edtcc, 9);
    edtdesccc = campo(caixafiltro, "edtdesccc");
    tesorel::ui::comoleitura(edtdesccc);
    btaplica = new QPushButton(QStringLiteral("Aplicar"), caixafiltro);
    btaplica->setObjectName(QStringLiteral("btaplica"));
    // Not a default button, so Enter in the filter boxes does not click it; the focus chain
    // handles Enter.
    btaplica->setAutoDefault(false);
    edtfornecedor->setMaximumWidth(150);
    edtcc->setMaximumWidth(70);
    edtfilial->setMaximumWidth(70);

    auto *gf = new QGridLayout(caixafiltro);
    gf->setHorizontalSpacing(8);
    gf->setVerticalSpacing(2);
    // Pairs a code box at its own width with a name box that takes the rest of the line.
    auto lado = [caixafiltro](QWidget *a, QWidget *b) {
        auto *w = new QWidget(caixafiltro);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a);
        h->addWidget(b, 1);
        return w;
    };
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Data início"), edtdti), 0, 0);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Data final"), edtdtf), 0, 1);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Fornecedor (F3 - Consulta)"),
                           lado(edtfornecedor, edtnomefornecedor)),
                  0, 2, 1, 3);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Documento"), edtdoc), 1, 0);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Descrição "), edtdescricao), 1, 1, 1, 2);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Número Bancário"), edtnumero), 1, 3);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Filial"), edtfilial), 1, 4);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Tipo de Registro"), cbtipo), 0, 5);
    gf->addWidget(rotulado(caixafiltro, QStringLiteral("Centro de custo"), lado(edtcc, edtdesccc)),
                  1, 5);
    gf->addWidget(btaplica, 1, 6, Qt::AlignBottom);
    gf->setColumnStretch(2, 1);
    gf->setColumnStretch(5, 1);

    auto *caixaordem = new QGroupBox(QStringLiteral("Ordenação"), p);
    ordenacao = new QButtonGroup(this);
    auto *lo = new QVBoxLayout(caixaordem);
    lo->setSpacing(0);
    int i = 0;
    // Ids 0..3 in this order match indicecp's ordem and the F7, F8, F9 and N keys in tecla.
    for (const char *texto : {"F7 - Vencimento", "F8 - Documento", "F9 - Data", "N - Número"}) {
        auto *r = new QRadioButton(QString::fromUtf8(texto), caixaordem);
        // The buttons never take focus, so choosing an order leaves focus in the list or the
        // filter.
        r->setFocusPolicy(Qt::NoFocus);
        ordenacao->addButton(r, i++);
        lo->addWidget(r);
    }
    ordenacao->button(0)->setChecked(true);
    connect(ordenacao, &QButtonGroup::idClicked, this, &Tfrmcp::ordenapor);

    auto *topo = new QHBoxLayout;
    topo->addWidget(caixafiltro, 1);
    topo->addWidget(caixaordem);
    corpo->addLayout(topo);

    filtro = new CadeiaFoco(this);
    filtro->adiciona({edtdti, edtdtf, edtfornecedor, edtdoc, edtdescricao, edtnumero, edtfilial,
                      cbtipo, edtcc, btaplica});
    // Esc anywhere in the filter goes back to the list.
    filtro->aoEsc([this] { lista->grade->setFocus(); });
    filtro->aoEnter(edtfornecedor, [this] { edtfornecedorEnter(); });
    filtro->aoEnter(edtcc, [this] { edtccEnter(); });
    // F3 opens the supplier search from any filter box and moves on to the document when a
    // supplier is chosen. F10 goes back to the start date.
    filtro->aoTeclar([this](int k, Qt::KeyboardModifiers) {
        if (k == Qt::Key_F3) {
            if (buscafornecedor(this, edtfornecedor, edtnomefornecedor, m_fornecedor))
                CadeiaFoco::vai(edtdoc);
            return true;
        }
        if (k == Qt::Key_F10) {
            CadeiaFoco::vai(edtdti);
            return true;
        }
        return false;
    });
    abreaoentrar(cbtipo);
    connect(btaplica, &QPushButton::clicked, this, [this] { btaplicaClick(); });

    // --- The list -------------------------------------------------------------------------------
    lista =
        crialista(p, dm().tblcp,
                  {{QStringLiteral("data"), QStringLiteral("Data"), 85},
                   {QStringLiteral("documento"), QStringLiteral("Documento"), 110},
                   {QStringLiteral("vencimento"), QStringLiteral("Vencimento"), 85},
                   {QStringLiteral("valor"), QStringLiteral("Valor"), 100},
                   {QStringLiteral("juro"), QStringLiteral("Juro R$"), 80},
                   {QStringLiteral("multa"), QStringLiteral("Multa R$"), 80},
                   {QStringLiteral("corrigido"), QStringLiteral("Total R$"), 100},
                   {QStringLiteral("descricao"), QStringLiteral("Descrição"), 220},
                   {QStringLiteral("codigo"), QStringLiteral("Código"), 60},
                   {QStringLiteral("nome"), QStringLiteral("Nome do Fornecedor"), 240},
                   {QStringLiteral("numero"), QStringLiteral("Número Bancário"), 160},
                   {QStringLiteral("cc"), QStringLiteral("CC"), 40},
                   {QStringLiteral("desccc"), QStringLiteral("Descrição do Centro de Custo"), 200},
                   {QStringLiteral("filial"), QStringLiteral("Filial"), 50}},
                  QStringLiteral("gridcp.cnf"));
    // Each row is coloured from its due date.
    lista->grade->setCores([](const Linha &l) { return corpelovencimento(l.data(u"vencimento")); });
    corpo->setStretchFactor(lista, 1);

    // --- Totals ---------------------------------------------------------------------------------
    edtnominal = caixatotal(p, "edtnominal", 180);
    edtjuros = caixatotal(p, "edtjuros", 180);
    edttotal = caixatotal(p, "edttotal", 180);
    auto *totais = new QHBoxLayout;
    totais->addStretch(1);
    totais->addWidget(rotulado(p, QStringLiteral("Valor nominal a pagar R$"), edtnominal));
    totais->addWidget(rotulado(p, QStringLiteral("Valor dos encargos R$"), edtjuros));
    totais->addWidget(rotulado(p, QStringLiteral("Valor total a a pagar R$"), edttotal));
    corpo->addLayout(totais);
    // The totals boxes read m_somas, which totaliza fills.
    adicionatotal(edtnominal, [this] { return m_somas.valor; });
    adicionatotal(edtjuros, [this] { return m_somas.encargos(); });
    adicionatotal(edttotal, [this] { return m_somas.total(); });

    // --- Buttons --------------------------------------------------------------------------------
    btnovo =
        botao(lista, QStringLiteral("INS - Novo"), "btnovo", Qt::Key_Insert, [this] { novo(); });
    btaltera = botao(lista, QStringLiteral("ENTER - Alterar"), "btaltera", Qt::Key_Return,
                     [this] { altera(); });
    btapaga = botao(lista, QStringLiteral("DEL - Apagar"), "btapaga", Qt::Key_Delete,
                    [this] { apaga(); });
    btlistagem = botao(lista, QStringLiteral("F5 - Listagem"), "btlistagem", Qt::Key_F5,
                       [this] { listagem(); });
    btbaixa =
        botao(lista, QStringLiteral("F6 - Baixar"), "btbaixa", Qt::Key_F6, [this] { baixa(); });
    btbaixados = botao(lista, QStringLiteral("B - Baixados"), "btbaixados", Qt::Key_B,
                       [this] { baixados(); });
    btresumocc = botao(lista, QStringLiteral("C - Resumo p/CC"), "btresumocc", Qt::Key_C,
                       [this] { resumocc(); });
    btresumocp = botao(lista, QStringLiteral("R - Resumo p/Credores"), "btresumocp", Qt::Key_R,
                       [this] { resumocp(); });
    btaging = botao(lista, QStringLiteral("A - Aging"), "btaging", Qt::Key_A, [this] { aging(); });
    btvermovimento = botao(lista, QStringLiteral("Ver movimento"), "btvermovimento", 0,
                           [this] { vermovimento(); });
    btvolta = botao(lista, QStringLiteral("ESC - Voltar"), "btvolta", 0, [this] { reject(); });
    // Unlabelled, as it always was: a one-time move of old notes, not a daily task.
    btmigraobs = botao(lista, QString(), "btmigraobs", 0, [this] { migranotas(); });
    btmigraobs->setFixedSize(18, 18);
    btmigraobs->setToolTip(QStringLiteral("Observações para arquivos"));
    auto *botoes = new QGridLayout;
    const QList<QPushButton *> linha1{btnovo, btaltera, btapaga, btlistagem, btbaixa};
    const QList<QPushButton *> linha2{btbaixados,      btresumocc,     btresumocp,
                                      botaocsv(lista), btvermovimento, btaging};
    // Five buttons on the first row with "ESC - Voltar" in column 6, six on the second, and the
    // stretch in column 8 keeps them to the left.
    for (int c = 0; c < linha1.size(); ++c)
        botoes->addWidget(linha1.at(c), 0, c);
    for (int c = 0; c < linha2.size(); ++c)
        botoes->addWidget(linha2.at(c), 1, c);
    botoes->addWidget(btvolta, 0, 5);
    botoes->addWidget(btmigraobs, 1, 6);
    botoes->setColumnStretch(7, 1);
    corpo->addLayout(botoes);
}

// --- Filter -------------------------------------------------------------------------------------

QDate Tfrmcp::inicio() const
{
    return m_periodo.inicio();
}

QDate Tfrmcp::fim() const
{
    return m_periodo.fim();
}

Tfiltrocp Tfrmcp::filtrocp() const
{
    Tfiltrocp f;
    f.inicio = inicio();
    f.fim = fim();
    // An empty or non-numeric supplier box gives 0, no supplier.
    f.codigo = edtfornecedor->text().trimmed().toLongLong();
    f.documento = edtdoc->text();
    f.descricao = edtdescricao->text();
    // Indices 0..3 are the four kinds; "Tudo" (4) becomes -1.
    f.tipo = cbtipo->currentIndex() < 4 ? cbtipo->currentIndex() : -1;
    f.numero = edtnumero->text();
    f.cc = edtcc->text().trimmed().toLongLong();
    f.filial = edtfilial->text();
    return f;
}

bool Tfrmcp::fornecedorresolvido()
{
    // Unchanged since the last resolution: with "15" in the box and "15" in m_fornecedor, no
    // lookup is made.
    if (edtfornecedor->text() == m_fornecedor)
        return true;
    return resolvefornecedor(this, edtfornecedor, edtnomefornecedor, m_fornecedor);
}

void Tfrmcp::abre()
{
    edtdti->setText(datatexto(primeiradata));
    edtdtf->setText(datatexto(ultimadata));
    // Starts on "Tudo", all kinds.
    cbtipo->setCurrentIndex(4);
    Tabela *t = dm().tblcp;
    t->close();
    btaplicaClick();
}

void Tfrmcp::btaplicaClick()
{
    // The period is put right before the dates are read into the filter.
    m_periodo.valida();
    // An unresolved supplier leaves the list as it was and puts focus back in that box.
    if (!fornecedorresolvido()) {
        CadeiaFoco::vai(edtfornecedor);
        return;
    }
    Tabela *t = dm().tblcp;
    try {
        // A Terro from the condition or the reopening is shown as a message. The totals and the
        // focus are still updated.
        m_condicao = condicaocp(filtrocp());
        // Reopened rather than refreshed: the list starts at its first row.
        t->close();
        t->setFilter(m_condicao);
        t->setFiltered(true);
        t->setIndexName(indicecp(ordenacao->checkedId(), false));
        t->open();
        t->first();
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
    // Recomputed after every apply, over whatever m_condicao now holds.
    totaliza();
    lista->grade->setFocus();
}

void Tfrmcp::totaliza()
{
    try {
        m_somas = somascp(m_condicao);
    } catch (const Terro &e) {
        // A failed sum shows zeros rather than the previous filter's numbers.
        m_somas = {};
        recusa(e.mensagem());
    }
    // The base class refreshes the boxes registered with adicionatotal.
    Tnavegador::totaliza();
}

void Tfrmcp::edtfornecedorEnter()
{
    if (resolvefornecedor(this, edtfornecedor, edtnomefornecedor, m_fornecedor))
        CadeiaFoco::vai(edtdoc);
    else
        CadeiaFoco::vai(edtfornecedor);
}

void Tfrmcp::edtccEnter()
{
    Tregracodigo r;
    // The hooks resolvecodigo calls. The search counts as chosen when tblcc is left with a current
    // row that has a code.
    r.busca = [this] {
        Tfrmbuscacc busca(this);
        busca.exec();
        Tabela *t = dm().tblcc;
        return t->isActive() && t->recNo() > 0 && !t->text(QStringLiteral("codigo")).isEmpty();
    };
    r.localiza = [](const QString &codigo) {
        Tabela *t = dm().tblcc;
        t->close();
        t->setFilter(QString());
        t->setFiltered(false);
        t->setIndexName(QString());
        t->open();
        // The '0' in front makes "12" read as 12 through "012", and text that is no number read as
        // 0.
        return t->locate(QStringLiteral("codigo"), QString(QLatin1Char('0') + codigo).toLongLong());
    };
    r.preenche = [this] {
        Tabela *t = dm().tblcc;
        edtcc->setText(t->text(QStringLiteral("codigo")).trimmed());
        edtdesccc->setText(t->text(QStringLiteral("descricao")).trimmed());
        // The search's filter on tblcc goes once the boxes are filled.
        t->setFiltered(false);
    };
    r.limpa = [this] {
        edtcc->clear();
        edtdesccc->clear();
    };
    // An empty code clears the description and, like a code found, goes to Aplicar. A code not
    // found goes back to the box, and a cancelled search leaves focus where it is.
    switch (resolvecodigo(edtcc, r)) {
    case Tcodigo::vazio:
        edtdesccc->clear();
        [[fallthrough]];
    case Tcodigo::achou:
        btaplica->setFocus(Qt::OtherFocusReason);
        break;
    case Tcodigo::naoachou:
        CadeiaFoco::vai(edtcc);
        break;
    case Tcodigo::cancelou:
        break;
    }
}

// --- Keys ---------------------------------------------------------------------------------------

bool Tfrmcp::tecla(Tlista *, QKeyEvent *e)
{
    // Ctrl, Alt or any modifier other than keypad or Shift leaves the key to others, so Ctrl+N
    // does not change the order.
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
    default:
        return false;
    }
}

void Tfrmcp::ordenapor(int ordem)
{
    // The button is checked too, so a key and a click leave the same state, which btaplicaClick
    // reads through checkedId.
    ordenacao->button(ordem)->setChecked(true);
    // With tblcp closed only the choice is kept; the next apply uses it.
    if (dm().tblcp->isActive())
        ordena(lista, indicecp(ordem, false));
}

// --- Actions ------------------------------------------------------------------------------------

void Tfrmcp::novo()
{
    // The entry window leaves the title it saved current.
    executa(
        lista,
        [&] {
            Tfrmedtcp f(this);
            f.novo = true;
            f.exec();
        },
        false);
}

void Tfrmcp::altera()
{
    // Checked before anything else: with no current title there is nothing to edit.
    const Tatual a = atual();
    if (!a.existe) {
        recusa(QStringLiteral("Não existe título para alterar !"));
        return;
    }
    // Paid at another workstation since the list was read: the list shows it as it is now.
    if (cpbaixado(a.nro)) {
        recusa(conflitoconta());
        atualiza(lista);
        return;
    }
    executa(
        lista,
        [&] {
            Tfrmedtcp f(this);
            f.novo = false;
            f.exec();
        },
        false);
}

void Tfrmcp::apaga()
{
    // With no current title the deletion stops before the access check and the question.
    const Tatual a = atual();
    if (!a.existe) {
        recusa(QStringLiteral("Não existe título para excluir !"));
        return;
    }
    if (!temacesso(253)) {
        recusa(QStringLiteral("(253) Não autorizado !"));
        return;
    }
    if (!confirma(QStringLiteral("O título selecionado será excluído ?!")))
        return;
    // A Terro from the deletion is shown as a message inside executa.
    executa(lista, [&] {
        try {
            apagacp(a.nro);
        } catch (const Terro &e) {
            recusa(e.mensagem());
        }
    });
}

void Tfrmcp::baixa()
{
    const Tatual a = atual();
    if (!a.existe) {
        recusa(QStringLiteral("Não existe título para baixar !"));
        return;
    }
    if (!temacesso(252)) {
        recusa(QStringLiteral("(252) Não autorizado !"));
        return;
    }
    // Checked again just before the window opens, as in altera, since another workstation may have
    // paid it.
    if (cpbaixado(a.nro)) {
        recusa(conflitoconta());
        atualiza(lista);
        return;
    }
    executa(lista, [&] {
        // The payment window reads tblcp's current row when it opens.
        Tfrmbaixacp f(this);
        f.exec();
    });
}

void Tfrmcp::listagem()
{
    // The listing covers tblcp's current rows with the period and the totals as they stand.
    imprimelista(Tqrcp(dm().tblcp, inicio(), fim(), m_somas));
}

void Tfrmcp::vermovimento()
{
    Tabela *t = dm().tblcp;
    // The purchase of the current title, or a null QVariant when there is none.
    const QVariant compra =
        t->isActive() && t->recNo() > 0 ? t->value(QStringLiteral("compra")) : QVariant();
    executa(lista, [&] { ::vermovimento(compra); });
}

void Tfrmcp::baixados()
{
    Tabela *t = dm().tblcp;
    // Key and row number are taken before the settled window changes tblcp.
    const qint64 chave = t->currentKey();
    const int linha = t->recNo();
    {
        Tfrmcpb f(this);
        f.exec();
    }
    // The settled titles' window leaves its own filter and order: the browser's come back.
    try {
        t->close();
        t->setFilter(m_condicao);
        t->setFiltered(true);
        t->setIndexName(indicecp(ordenacao->checkedId(), false));
        t->open();
        // Returns to the same title by key. With no key (negative) or a title no longer listed,
        // the old row number is used: row 5 stays row 5.
        if (chave < 0 || !t->gotoKey(chave))
            t->setRecNo(linha);
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
    totaliza();
    lista->grade->setFocus();
}

void Tfrmcp::resumocc()
{
    try {
        // Prepared from the browser's condition before the summary opens; on Terro no window
        // opens.
        acumulacccp(m_condicao);
    } catch (const Terro &e) {
        recusa(e.mensagem());
        return;
    }
    Tfrmresumocpcc f(this, inicio(), fim());
    f.exec();
}

void Tfrmcp::resumocp()
{
    Tfrmresumocp f(this);
    f.exec();
}

void Tfrmcp::migranotas()
{
    QStringList avisos;
    executa(lista, [&] {
        try {
            // Errors join the warnings, and all of them are shown after executa ends.
            migranotascp(m_condicao, &avisos);
        } catch (const Terro &e) {
            avisos << e.mensagem();
        }
    });
    for (const QString &a : std::as_const(avisos))
        recusa(a);
}

void Tfrmcp::aging()
{
    // The aging window on the payables side.
    Tfrmaging(Tcarteira::pagar, this).exec();
}
