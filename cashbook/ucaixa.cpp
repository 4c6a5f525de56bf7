/*
 * The cash book window has a filter group, a list of dm().tblcaixa entries with a totals panel
 * beside it, and two rows of buttons. filtro() reads the filter fields into a Tfiltrocaixa, and
 * its condicao() is the one condition used by aplica for the list and by the totals, summaries and
 * note migration. abre fills the account combo from dm().tblcontas and then applies the filter.
 * Totals are kept in m_totais; the listing and the summaries compute them again before each use
 * and then pass them on.
 */
#include "cashbook/ucaixa.h"

#include "app/ucodigos.h"
#include "app/ujanela.h"
#include "app/ualerta.h"
#include "app/uaviso.h"
#include "app/uformulario.h"
#include "app/umenu.h"
#include "app/usenha.h"
#include "cashbook/ubalanco.h"
#include "cashbook/uconciliacaocx.h"
#include "cashbook/uedtcaixa.h"
#include "cashbook/ujanelascaixa.h"
#include "cashbook/ulancamento.h"
#include "cashbook/uprevisaocaixa.h"
#include "cashbook/uqrcaixa.h"
#include "cashbook/urecibo.h"
#include "cashbook/uresumocaixa.h"
#include "cashbook/uresumocaixacc.h"
#include "cashbook/uresumod.h"
#include "cashbook/uresumogeral.h"
#include "cashbook/utransfere.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/store/tabela.h"
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using tesorel::store::Tabela;
using tesorel::ui::CadeiaFoco;
using tesorel::ui::Caixa;
using tesorel::ui::Campo;
using tesorel::ui::campo;
using tesorel::ui::rotulado;

namespace {


} // namespace

Tfrmcaixa::Tfrmcaixa(QWidget *parent)
    : Tnavegador(QStringLiteral("Controle de Caixa"), QStringLiteral("Controle de Caixa"), parent)
{
    setObjectName(QStringLiteral("frmcaixa"));
    QWidget *p = adicionapagina(QStringLiteral("Controle de Caixa"));
    auto *pagina = static_cast<QVBoxLayout *>(p->layout());

    // --- The filter --------------------------------------------------------------------------
    gbfiltro = new QGroupBox(QStringLiteral("F10 - Opções de filtragem"), p);
    // The text filters take their rules from the matching columns of the caixa table's definition.
    const tesorel::store::TableDef &cx = dm().tblcaixa->definition();
    edtdti = campo(gbfiltro, "edtdti");
    edtdtf = campo(gbfiltro, "edtdtf");
    // Both period bounds are date fields.
    for (Campo *c : {edtdti, edtdtf})
        tesorel::ui::comodata(c);
    edtdoc = campo(gbfiltro, "edtdoc");
    tesorel::ui::comotexto(edtdoc, cx, QStringLiteral("documento"), Caixa::Maiusculas);
    edtorigem = campo(gbfiltro, "edtorigem");
    tesorel::ui::comotexto(edtorigem, cx, QStringLiteral("origem"), Caixa::Maiusculas);
    edtdescricao = campo(gbfiltro, "edtdescricao");
    tesorel::ui::comotexto(edtdescricao, cx, QStringLiteral("descricao"), Caixa::Maiusculas);
    cbtipo = new QComboBox(gbfiltro);
    cbtipo->setObjectName(QStringLiteral("cbtipo"));
    abreaoentrar(cbtipo);
    edtfunc = campo(gbfiltro, "edtfunc");
    tesorel::ui::comocodigo(edtfunc, 9);
    edtfunc->setMaximumWidth(90);
    edtnomefunc = campo(gbfiltro, "edtnomefunc");
    tesorel::ui::comoleitura(edtnomefunc);
    btbusca = new QPushButton(QStringLiteral("..."), gbfiltro);
    btbusca->setObjectName(QStringLiteral("btbusca"));
    btbusca->setFixedWidth(36);
    edtterminal = campo(gbfiltro, "edtterminal");
    tesorel::ui::comotexto(edtterminal, cx, QStringLiteral("terminal"), Caixa::Maiusculas);
    edtfilial = campo(gbfiltro, "edtfilial");
    tesorel::ui::comocodigo(edtfilial, 9);
    btaplicar = new QPushButton(QStringLiteral("&Aplicar"), gbfiltro);
    btaplicar->setObjectName(QStringLiteral("btaplicar"));
    // Neither button takes focus or acts as the default, so Enter in a field goes through the
    // focus chain instead of clicking a button.
    for (QPushButton *b : {btbusca, btaplicar}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    // The operator code, the lookup button and the read-only name share one row, with the name
    // taking the spare width.
    auto *operador = new QWidget(gbfiltro);
    auto *ho = new QHBoxLayout(operador);
    ho->setContentsMargins(0, 0, 0, 0);
    ho->addWidget(edtfunc);
    ho->addWidget(btbusca);
    ho->addWidget(edtnomefunc, 1);
    auto *gf = new QGridLayout(gbfiltro);
    gf->addWidget(rotulado(gbfiltro, QStringLiteral("Data início"), edtdti), 0, 0);
    gf->addWidget(rotulado(gbfiltro, QStringLiteral("Data fim"), edtdtf), 0, 1);
    gf->addWidget(rotulado(gbfiltro, QStringLiteral("Documento"), edtdoc), 0, 2);
    gf->addWidget(rotulado(gbfiltro, QStringLiteral("Orígem"), edtorigem), 0, 3);
    gf->addWidget(rotulado(gbfiltro, QStringLiteral("Descrição"), edtdescricao), 0, 4, 1, 2);
    gf->addWidget(rotulado(gbfiltro, QStringLiteral("Caixa conta "), cbtipo), 1, 0, 1, 2);
    gf->addWidget(rotulado(gbfiltro, QStringLiteral("Operador / Usuário"), operador), 1, 2, 1, 2);
    gf->addWidget(rotulado(gbfiltro, QStringLiteral("Nome do Terminal"), edtterminal), 1, 4);
    gf->addWidget(rotulado(gbfiltro, QStringLiteral("Filial"), edtfilial), 1, 5);
    gf->addWidget(btaplicar, 1, 6, Qt::AlignBottom);
    pagina->addWidget(gbfiltro);

    // Fields are visited in this order. Esc returns to the grid, Enter on the operator code
    // resolves it, and Enter on the last field, filial, applies the filter.
    m_cadeia = new CadeiaFoco(this);
    m_cadeia->adiciona(
        {edtdti, edtdtf, edtdoc, edtorigem, edtdescricao, cbtipo, edtfunc, edtterminal, edtfilial});
    m_cadeia->aoEsc([this] { lista->grade->setFocus(); });
    m_cadeia->aoEnter(edtfunc, [this] { enterfuncionario(); });
    m_cadeia->aoEnter(edtfilial, [this] { aplica(); });
    // On leaving any of these fields (the combo is not among them), saidafiltro fills an empty or
    // unreadable date with the month's bounds.
    for (Campo *c :
         {edtdti, edtdtf, edtdoc, edtorigem, edtdescricao, edtfunc, edtterminal, edtfilial})
        connect(c, &Campo::saida, this, &Tfrmcaixa::saidafiltro);
    connect(btaplicar, &QPushButton::clicked, this, &Tfrmcaixa::aplica);
    // The lookup button uses the same employee rule as Enter on the code field.
    connect(btbusca, &QPushButton::clicked, this,
            [this] { buscacodigo(regrafuncionario(this, edtfunc, edtnomefunc)); });

    // --- The list and the totals panel --------------------------------------------------------
    auto *meio = new QHBoxLayout;
    lista =
        crialista(p, dm().tblcaixa,
                  {{QStringLiteral("data"), QStringLiteral("Data"), 80},
                   {QStringLiteral("descricao"), QStringLiteral("Descrição"), 260},
                   {QStringLiteral("documento"), QStringLiteral("Documento"), 110},
                   {QStringLiteral("entrada"), QStringLiteral("Entrada"), 95},
                   {QStringLiteral("saida"), QStringLiteral("Saída"), 95},
                   {QStringLiteral("forma"), QStringLiteral("Forma / Moeda"), 110},
                   {QStringLiteral("status"), QStringLiteral("Status"), 80},
                   {QStringLiteral("origem"), QStringLiteral("Orígem"), 70},
                   {QStringLiteral("hora"), QStringLiteral("Hora"), 65},
                   {QStringLiteral("terminal"), QStringLiteral("Terminal"), 100},
                   {QStringLiteral("descconta"), QStringLiteral("Conta do caixa"), 140},
                   {QStringLiteral("operador"), QStringLiteral("Operador"), 65},
                   {QStringLiteral("nome"), QStringLiteral("Nome do operador / Usuário"), 160},
                   {QStringLiteral("cc"), QStringLiteral("C.C."), 45},
                   {QStringLiteral("desccc"), QStringLiteral("Centro de Custo"), 140},
                   {QStringLiteral("id"), QStringLiteral("Cd."), 40},
                   {QStringLiteral("descricao_id"), QStringLiteral("Classificação do Lcto"), 200},
                   {QStringLiteral("filial"), QStringLiteral("Filial"), 45}},
                  QStringLiteral("gridcaixa.cnf"));
    // crialista placed the list on the page; it is moved into the middle row so it takes all the
    // width the 190-wide panel leaves.
    pagina->removeWidget(lista);
    meio->addWidget(lista, 1);

    auto *painel = new QVBoxLayout;
    saldoanterior = caixatotal(p, "saldoanterior");
    debito = caixatotal(p, "debito");
    credito = caixatotal(p, "credito");
    saldo = caixatotal(p, "saldo");
    saldo->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
    saldoatual = caixatotal(p, "saldoatual");
    // Each pair is a caption and its box, stacked in this order in the side panel.
    for (const auto &[rotulo, caixa] :
         {std::pair{QStringLiteral("Saldo Anterior"), saldoanterior},
          std::pair{QStringLiteral("Entrada"), debito}, std::pair{QStringLiteral("Saída"), credito},
          std::pair{QStringLiteral("Saldo"), saldo},
          std::pair{QStringLiteral("Saldo Atual"), saldoatual}})
        painel->addWidget(rotulado(p, rotulo, caixa));
    // The totals read zero until they are first computed.
    for (QLineEdit *e : {saldoanterior, debito, credito, saldo, saldoatual})
        e->setText(formatavalor(0));
    // ::botao is the free function, not the list-button helper used for the buttons below.
    bttotais = ::botao(p, QStringLiteral("Calcular totalizadores"), "bttotais");
    connect(bttotais, &QPushButton::clicked, this, &Tfrmcaixa::calculatotais);
    painel->addWidget(bttotais);
    auto *futuras = new QGroupBox(QStringLiteral("Realizações futuras"), p);
    auto *vf = new QVBoxLayout(futuras);
    edtcr = caixatotal(futuras, "edtcr");
    edtcp = caixatotal(futuras, "edtcp");
    edtsaldofuturo = caixatotal(futuras, "edtsaldofuturo");
    for (QLineEdit *e : {edtcr, edtcp, edtsaldofuturo})
        e->setText(formatavalor(0));
    vf->addWidget(rotulado(futuras, QStringLiteral("Total a Receber R$"), edtcr));
    vf->addWidget(rotulado(futuras, QStringLiteral("Total a Pagar R$"), edtcp));
    vf->addWidget(rotulado(futuras, QStringLiteral("Previsão de saldo R$"), edtsaldofuturo));
    painel->addWidget(futuras);
    painel->addStretch();
    auto *lado = new QWidget(p);
    lado->setLayout(painel);
    lado->setFixedWidth(190);
    meio->addWidget(lado);
    pagina->addLayout(meio, 1);

    // --- The buttons ---------------------------------------------------------------------------
    btnovo = botao(lista, QStringLiteral("INS - Novo"), "btnovo", Qt::Key_Insert,
                   [this] { btnovoClick(); });
    btaltera = botao(lista, QStringLiteral("ENTER - Alterar"), "btaltera", Qt::Key_Return,
                     [this] { btalteraClick(); });
    btapaga = botao(lista, QStringLiteral("DEL - Apagar"), "btapaga", Qt::Key_Delete,
                    [this] { btapagaClick(); });
    btrecibo = botao(lista, QStringLiteral("F2 - Recibo de saida"), "btrecibo", Qt::Key_F2,
                     [this] { btreciboClick(); });
    bttransf = botao(lista, QStringLiteral("F3 - Transferência"), "bttransf", Qt::Key_F3,
                     [this] { bttransfClick(); });
    btlista = botao(lista, QStringLiteral("F5 - Listagem"), "btlista", Qt::Key_F5,
                    [this] { btlistaClick(); });
    btresumod = botao(lista, QStringLiteral("F6 - Resumo diário"), "btresumod", Qt::Key_F6,
                      [this] { btresumodClick(); });
    btresumof = botao(lista, QStringLiteral("F7 - Resumo formas"), "btresumof", Qt::Key_F7,
                      [this] { btresumofClick(); });
    btbalanco = botao(lista, QStringLiteral("F8 - Balanço geral"), "btbalanco", Qt::Key_F8,
                      [this] { btbalancoClick(); });
    btresumoconta = botao(lista, QStringLiteral("F9 - Resumo por conta"), "btresumoconta",
                          Qt::Key_F9, [this] { btresumocontaClick(); });
    btresumocc = botao(lista, QStringLiteral("F11 - Resumo p/CC"), "btresumocc", Qt::Key_F11,
                       [this] { btresumoccClick(); });
    btprevisao = botao(lista, QStringLiteral("F4 - Previsão de caixa"), "btprevisao", Qt::Key_F4,
                       [this] { btprevisaoClick(); });
    // The list is refreshed after the reconciliation dialog closes.
    btconciliacao = botao(lista, QStringLiteral("F12 - Conciliação bancária"), "btconciliacao",
                          Qt::Key_F12, [this] {
                              Tfrmconciliacao f(this);
                              f.exec();
                              atualiza(listaatual());
                          });
    btvolta = botao(lista, QStringLiteral("ESC - Voltar"), "btvolta", 0, [this] { reject(); });
    btabrir = botao(lista, QStringLiteral("A - Abrir movimento"), "btabrir", 0,
                    [this] { btabrirClick(); });
    btcsv = botaocsv(lista);
    // The move of old notes into notes files: a tool of the shop's technician, without a caption.
    btmigra = botao(lista, QString(), "btmigra", 0, [this] { btmigraClick(); });
    btmigra->setToolTip(QStringLiteral("Mover as observações dos lançamentos listados para "
                                       "arquivos de observação"));
    btmigra->setFixedWidth(24);
    // The first row holds the entry jobs; the second holds summaries, reports and tools.
    auto *linha1 = new QHBoxLayout;
    for (QPushButton *b : {btnovo, btaltera, btapaga, btrecibo, bttransf, btlista, btvolta})
        linha1->addWidget(b);
    auto *linha2 = new QHBoxLayout;
    for (QPushButton *b : {btresumod, btresumof, btbalanco, btresumoconta, btresumocc, btprevisao,
                           btconciliacao, btabrir, btcsv, btmigra})
        linha2->addWidget(b);
    pagina->addLayout(linha1);
    pagina->addLayout(linha2);
    resize(1200, 700);
}

// --- The filter
// -----------------------------------------------------------------------------------

Tfiltrocaixa Tfrmcaixa::filtro() const
{
    Tfiltrocaixa f;
    // A date text that does not parse becomes a null QDate in the filter.
    f.inicio = textoparadata(edtdti->text()).value_or(QDate());
    f.fim = textoparadata(edtdtf->text()).value_or(QDate());
    f.documento = edtdoc->text();
    f.origem = edtorigem->text();
    f.descricao = edtdescricao->text();
    f.conta = codigodalista(cbtipo->currentText());
    f.operador = edtfunc->text();
    f.terminal = edtterminal->text();
    f.filial = edtfilial->text();
    return f;
}

void Tfrmcaixa::abre()
{
    Tabela *contas = dm().tblcontas;
    // The accounts are reread so the combo lists the accounts as they stand now.
    contas->reabretoda();
    // The sale window belongs to receivables, which offers it through its hook.
    btabrir->setEnabled(ganchovenda().registrado());
    // The combo is rebuilt on every abre: first the all-accounts item, then one item per account
    // built from its codigo and descricao.
    cbtipo->clear();
    cbtipo->addItem(QStringLiteral("000 Todos"));
    for (contas->first(); !contas->eof(); contas->next())
        cbtipo->addItem(itemdecodigo(contas->value(QStringLiteral("codigo")).toLongLong(),
                                   contas->text(QStringLiteral("descricao"))));
    // The list opens under the filter as it stands on entry.
    aplica();
}

void Tfrmcaixa::aplica()
{
    Tabela *t = dm().tblcaixa;
    // The condition is built before the table closes.
    const QString c = condicao();
    // The table is closed before its index and filter change, and reopened with both applied.
    t->close();
    // In date order: a period is then read from the date index alone, where the order of the
    // numbers would make the database walk every row written since the period to find its first.
    t->setIndexName(QStringLiteral("data"));
    t->setFilter(c);
    // An empty condition turns filtering off, so every entry is listed.
    t->setFiltered(!c.isEmpty());
    t->open();
    lista->grade->setFocus();
}

void Tfrmcaixa::saidafiltro()
{
    // textoparadata gives an empty optional for text that is not a valid date; only such fields
    // are replaced.
    if (!textoparadata(edtdti->text()))
        edtdti->setText(primeirodiames());
    if (!textoparadata(edtdtf->text()))
        edtdtf->setText(ultimodiames());
}

// When both dates already parse, nothing changes. Otherwise the dates are filled and the list is
// reapplied, so the list matches the period the totals use.
void Tfrmcaixa::garantedatas()
{
    if (textoparadata(edtdti->text()) && textoparadata(edtdtf->text()))
        return;
    saidafiltro();
    aplica();
}

void Tfrmcaixa::enterfuncionario()
{
    // "0" opens the lookup, a code is looked up, an empty box moves on; found or chosen, the
    // name shows and the focus goes on.
    switch (resolvecodigo(edtfunc, regrafuncionario(this, edtfunc, edtnomefunc))) {
    // An empty code clears the name and moves on.
    case Tcodigo::vazio:
        edtnomefunc->clear();
        m_cadeia->avanca(edtfunc);
        break;
    case Tcodigo::achou:
        m_cadeia->avanca(edtfunc);
        break;
    // The code was not found, so the focus stays on the code field for another try.
    case Tcodigo::naoachou:
        CadeiaFoco::vai(edtfunc);
        break;
    // A cancelled lookup leaves the focus where it is.
    case Tcodigo::cancelou:
        break;
    }
}

bool Tfrmcaixa::tecla(Tlista *, QKeyEvent *e)
{
    // Any modifier other than the keypad one leaves the key unhandled, so Ctrl+A and the like go
    // on to the default handling.
    if (e->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (e->key() == Qt::Key_F10) {
        CadeiaFoco::vai(edtdti);
        return true;
    }
    // A plain "A" clicks the button, which does nothing while it is disabled, that is, while no
    // sale hook is registered.
    if (e->key() == Qt::Key_A) {
        btabrir->click();
        return true;
    }
    return false;
}

// --- Totals
// ---------------------------------------------------------------------------------------

bool Tfrmcaixa::calculatotais()
{
    // The dates are made valid first, so the condition and the start date passed below are the
    // ones the list shows.
    garantedatas();
    Tfrmaviso *aviso = Tfrmaviso::mostra(QStringLiteral("Calculando lançamentos..."),
                                         QStringLiteral("Aguarde..."), QString(), this);
    try {
        // The totals are computed from the filter's condition and its start date.
        m_totais = ::calculatotais(condicao(), filtro().inicio);
    } catch (const Terro &e) {
        // The waiting notice is closed on both paths. A false return tells the report buttons to
        // stop.
        aviso->close();
        recusa(e.mensagem());
        return false;
    }
    aviso->close();
    mostratotais();
    return true;
}

void Tfrmcaixa::mostratotais()
{
    // The entrada figure goes to the box named debito and the saida figure to the box named
    // credito.
    saldoanterior->setText(formatavalor(m_totais.anterior));
    debito->setText(formatavalor(m_totais.entrada));
    credito->setText(formatavalor(m_totais.saida));
    saldo->setText(formatavalor(m_totais.saldo));
    saldoatual->setText(formatavalor(m_totais.atual));
    edtcr->setText(formatavalor(m_totais.receber));
    edtcp->setText(formatavalor(m_totais.pagar));
    edtsaldofuturo->setText(formatavalor(m_totais.previsao));
}

// --- Entries
// ----------------------------------------------------------------------------------------

void Tfrmcaixa::btnovoClick()
{
    // nro stays 0 unless the dialog reports a saved entry number.
    qint64 nro = 0;
    executa(
        lista,
        [&] {
            Tfrmedtcaixa f(this);
            f.novo = true;
            f.exec();
            nro = f.nrosalvo;
        },
        false);
    // The cursor moves to the entry just saved.
    if (nro > 0)
        lista->tabela()->gotoKey(nro);
    lista->grade->setFocus();
}

void Tfrmcaixa::btalteraClick()
{
    Tabela *t = lista->tabela();
    // Entries without a date cannot be edited.
    if (t->recNo() <= 0 || t->value(QStringLiteral("data")).isNull()) {
        recusa(QStringLiteral("Não é possível alterar o lançamento !"));
        return;
    }
    if (!temacesso(1112)) {
        recusa(QStringLiteral("(1112) Não autorizado !"));
        return;
    }
    // Only entries whose id is 1 pass; every other classification is refused with the same message
    // as a missing row.
    if (t->value(QStringLiteral("id")).toLongLong() != 1) {
        recusa(QStringLiteral("Não é possível alterar o lançamento !"));
        return;
    }
    executa(lista, [this] {
        Tfrmedtcaixa f(this);
        f.novo = false;
        f.exec();
    });
}

void Tfrmcaixa::btapagaClick()
{
    Tabela *t = lista->tabela();
    if (t->recNo() <= 0 || t->value(QStringLiteral("data")).isNull()) {
        recusa(QStringLiteral("Não é possível excluir o lançamento !"));
        return;
    }
    // Deletion needs its own permission, separate from editing.
    if (!temacesso(1111)) {
        recusa(QStringLiteral("(1111) Não autorizado !"));
        return;
    }
    if (!exibealerta(QStringLiteral("O item selecionado será excluído ?!"), 1))
        return;
    // The key, id and movimento of the selected row are read before executa runs, and
    // apagalancamento receives these values.
    const qint64 nro = t->currentKey();
    const QVariant id = t->value(QStringLiteral("id"));
    const QVariant movimento = t->value(QStringLiteral("movimento"));
    executa(lista, [&] {
        try {
            apagalancamento(nro, id, movimento);
        } catch (const Terro &e) {
            recusa(e.mensagem());
        }
    });
    lista->grade->setFocus();
}

void Tfrmcaixa::btreciboClick()
{
    Tabela *t = lista->tabela();
    // A receipt needs a selected row with a positive saida; entries with only entrada are refused.
    if (t->recNo() <= 0 || t->value(QStringLiteral("saida")).toDouble() <= 0) {
        recusa(QStringLiteral("Lançamento inadequado para impressão de recibo !"));
        return;
    }
    Tfrmrecibo f(this);
    f.exec();
}

void Tfrmcaixa::bttransfClick()
{
    if (!temacesso(221)) {
        recusa(QStringLiteral("Usuário não autorizado a realizar a operação !!"));
        return;
    }
    executa(lista, [this] {
        Tfrmtransferencia f(this);
        f.exec();
    });
    lista->grade->setFocus();
}

void Tfrmcaixa::btabrirClick()
{
    Tabela *t = lista->tabela();
    // An entry without a cupom value, or a run with no sale hook registered, returns silently.
    if (t->recNo() <= 0 || t->value(QStringLiteral("cupom")).isNull() ||
        !ganchovenda().registrado())
        return;
    Tdm &d = dm();
    Tabela *cupom = d.tblcupom;
    cupom->close();
    // tblcupom is narrowed to the single cupom number stored on the entry.
    cupom->setIndexName(QString());
    cupom->setFilter(QStringLiteral("numero=") +
                     QString::number(t->value(QStringLiteral("cupom")).toLongLong()));
    cupom->setFiltered(true);
    cupom->open();
    // The detail tables open and the hook is called only when the cupom exists.
    if (cupom->recNo() > 0) {
        d.tblcupom1->open();
        d.tblcupom2->open();
        ganchovenda().chama(this);
    }
    // The tables close in the reverse of their opening order, and the filter is cleared so later
    // users of tblcupom see the whole table.
    for (Tabela *x : {d.tblcupom2, d.tblcupom1, cupom})
        x->close();
    cupom->setFilter(QString());
    cupom->setFiltered(false);
}

void Tfrmcaixa::btmigraClick()
{
    QStringList avisos;
    executa(lista, [&] {
        try {
            // migranotas gathers its warnings into avisos, and a thrown error is added to them
            // too. All are shown one by one after executa ends.
            migranotas(condicao(), &avisos);
        } catch (const Terro &e) {
            avisos << e.mensagem();
        }
    });
    for (const QString &a : std::as_const(avisos))
        recusa(a);
}

// --- Reports and summaries
// ------------------------------------------------------------------------

// The listing and the summaries copy the totals panel: it is computed again for the list as it
// stands, so that they never carry the figures of another filter, or zeros never computed.

void Tfrmcaixa::btlistaClick()
{
    // A refused computation stops the listing, so no figures from an earlier state reach the
    // report.
    if (!calculatotais())
        return;
    imprimelista(Tqrcaixa(lista->tabela(), edtdti->text(), edtdtf->text(), m_totais));
}

void Tfrmcaixa::btresumodClick()
{
    if (!calculatotais())
        return;
    try {
        ::resumodiario(filtro().inicio, filtro().fim);
    } catch (const Terro &e) {
        recusa(e.mensagem());
        return;
    }
    Tfrmresumod f(edtdti->text(), edtdtf->text(), m_totais, this);
    f.exec();
}

void Tfrmcaixa::btresumofClick()
{
    // The document, description and origin filters are cleared and the list reapplied. The form
    // summary and its totals then cover the period, account, operator, terminal and branch only.
    edtdoc->clear();
    edtdescricao->clear();
    edtorigem->clear();
    aplica();
    if (!calculatotais())
        return;
    Tfrmresumocaixa f(condicao(), edtdti->text(), edtdtf->text(), m_totais.anterior, this);
    f.exec();
    lista->grade->setFocus();
}

void Tfrmcaixa::btbalancoClick()
{
    Tfrmbalanco f(this);
    f.exec();
    lista->grade->setFocus();
}

void Tfrmcaixa::btresumocontaClick()
{
    // The list position is saved and restored after the general summary dialog.
    const Tposicao antes(lista->tabela());
    Tfrmresumogeral f(condicao(), edtdti->text(), edtdtf->text(), this);
    f.exec();
    antes.volta();
    lista->grade->setFocus();
}

void Tfrmcaixa::btresumoccClick()
{
    try {
        // The cost-centre summary is prepared under the current condition before its dialog opens.
        resumocentros(condicao());
    } catch (const Terro &e) {
        recusa(e.mensagem());
        return;
    }
    Tfrmresumocaixacc f(edtdti->text(), edtdtf->text(), this);
    f.exec();
    lista->grade->setFocus();
}

void Tfrmcaixa::btprevisaoClick()
{
    Tfrmprevisao f(this);
    f.exec();
    lista->grade->setFocus();
}
