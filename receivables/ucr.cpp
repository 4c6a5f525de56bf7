/*
 * Builds the receivables window, Tfrmcr: a filter page, three lists of titles (open, settled and
 * voided), each with a history grid, and a summary of debtors. All three title lists show the same
 * table, dm().tblcr, and the history grids show dm().tblcr1. status_operacional records which list
 * the next filter is for. filtrocr() reads the filter page into a Tfiltrocr that carries that
 * list, and aplica() reopens tblcr with the resulting condition, then refreshes the totals and the
 * F6 label. Actions on a title read the current row through tituloatual and run through acao or
 * executa, which reapply or refresh the list. The debtors grid's query keeps its original SQL in
 * m_sqldevedores; a search is appended to a copy of it, and done() restores it.
 */
#include "receivables/ucr.h"

#include "app/ujanela.h"
#include "app/ualerta.h"
#include "app/ubusca.h"
#include "app/uexportacsv.h"
#include "app/uformulario.h"
#include "app/usenha.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "parties/ubuscacli.h"
#include "parties/ufiltrocli.h"
#include "platform/store/tabela.h"
#include "platform/ui/campo.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grade.h"
#include "receivables/ubaixacr.h"
#include "receivables/ucobrancacr.h"
#include "receivables/uedtcr.h"
#include "receivables/ujanelaaging.h"
#include "receivables/uoperacoescr.h"
#include "receivables/uqrcr.h"
#include "receivables/uquitacaocr.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using tesorel::store::ColunaGrade;
using tesorel::store::Linha;
using tesorel::store::Tabela;
using tesorel::ui::CadeiaFoco;
using tesorel::ui::Campo;
using tesorel::ui::campo;
using tesorel::ui::rotulado;

namespace {

// Buttons made here are not auto-default, so inside this dialog Enter stays with the focus chain
// and does not press whichever button last held focus.
QPushButton *botaosimples(QWidget *pai, const QString &texto, const char *nome)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}


// The field name is plain Latin-1 and the title is decoded as UTF-8 because titles carry accents
// ("Código"). A width of 0 is passed through unchanged.
ColunaGrade col(const char *campo, const char *titulo, int largura = 0)
{
    return {QString::fromLatin1(campo), QString::fromUtf8(titulo), largura};
}

// The titles grid's columns; wide enough for the bold rows of settled and voided titles.
QList<ColunaGrade> colunastitulos()
{
    // The order here is the order the open list shows; the grid's saved configuration file is
    // handed to crialista separately in listadetitulos.
    return {col("forma_pgto", "Forma Orig.", 110),
            col("data", "Data", 92),
            col("documento", "Documento", 125),
            col("vencimento", "Vencimento", 92),
            col("valor", "Valor", 100),
            col("nome", "Nome do Cliente", 240),
            col("codigo", "Código", 60),
            col("atraso", "Atraso", 50),
            col("juro", "Juro R$", 80),
            col("multa", "Multa R$", 80),
            col("corrigido", "Vl Vorrigido R$", 110),
            col("descricao", "Descrição do Título", 200),
            col("dtatualizacao", "Dt.Cálculo", 92),
            col("jurop", "Juro %", 60),
            col("multap", "Multa %", 60),
            col("cupom", "Receita Nr.", 70),
            col("descstatus", "Situação", 70),
            col("email_financeiro", "Email", 160),
            col("telefone", "Telefone", 120),
            col("filial", "Filial", 50),
            col("codigo_func_responsavel", "Representante", 90),
            col("nome_responsavel", "Nome do Representante", 180)};
}

// The settled and voided titles' columns: fields the list does not carry show empty.
QList<ColunaGrade> colunasfechados(bool baixados)
{
    // These five leading columns are the same on the settled and voided pages; only a settled list
    // then adds its payment columns.
    QList<ColunaGrade> c{col("forma_pgto", "Forma Orig.", 110), col("data", "Data", 92),
                         col("documento", "Documento", 125), col("vencimento", "Vencimento", 92),
                         col("valor", "Valor", 100)};
    // Paid value and payment date follow the face value only when baixados is true, which is the
    // settled page; the voided page passes false.
    if (baixados)
        c << col("vlpgto", "Vl.Pgto R$", 100) << col("dtbaixa", "Dt.Pgto", 92);
    c << col("nome", "Nome do Cliente", 240) << col("codigo", "Código", 60)
      << col("atraso", "Atraso", 50) << col("juro", "Juro R$", 80) << col("multa", "Multa R$", 80)
      << col("corrigido", "Vl Vorrigido R$", 110) << col("descricao", "Descrição do Título", 200);
    // The bank number exists only for settled titles, so it is placed right after the description
    // on that page alone.
    if (baixados)
        c << col("numero", "Número bancário", 100);
    c << col("dtatualizacao", "Dt.Cálculo", 92) << col("jurop", "Juro %", 60)
      << col("multap", "Multa %", 60) << col("descconta", "Conta do Financeiro", 150)
      << col("nome_banco_bloqueto", "Banco", 100) << col("nosso_numero", "Nosso Numero", 90)
      << col("remessa_numero", "Nro. Rem.", 70) << col("tipo", "Tipo", 40)
      << col("descconvenio", "Descrição do tipo / Convênio", 150) << col("COO_numero", "COO", 60)
      << col("os_numero", "OS Nr.", 60) << col("NF_numero", "NF.Nro.", 60)
      << col("cupom", "Receita Nr.", 70) << col("descstatus", "Situação", 70);
    return c;
}

// Marked: sky blue; late red, due today blue; settled green and voided grey, both bold.
CorLinha cordotitulo(const Linha &r)
{
    // Starts from the colour for the due date and then overrides the text. Settled is tested
    // before voided, so a row flagged both shows green. The mark changes only the background, so a
    // marked title keeps whatever text colour it had.
    CorLinha c = Tnavegador::corpelovencimento(r.data(u"vencimento"));
    if (r.booleano(u"baixado")) {
        c.texto = QColor(0, 128, 0);
        c.negrito = true;
    } else if (r.booleano(u"anulado")) {
        c.texto = QColor(128, 128, 128);
        c.negrito = true;
    }
    if (r.booleano(u"marca"))
        c.fundo = QColor(0xa6, 0xca, 0xf0);
    return c;
}

// These are the keys that move within a grid. tecla() lets a history grid keep them for itself and
// passes every other key to its titles grid.
bool navegacao(int k)
{
    switch (k) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return false;
    }
}

} // namespace

// The debtors query's SQL is saved before anything changes it; filtradevedores rebuilds from this
// copy and done() puts it back. listadetitulos picks its columns by comparing its page with
// paginas->widget(paginatitulos), so the pages must be created in this order.
Tfrmcr::Tfrmcr(QWidget *parent)
    : Tnavegador(QStringLiteral("Contas a Receber"), QStringLiteral("Controle de Contas a Receber"),
                 parent)
{
    setObjectName(QStringLiteral("frmcr"));
    m_sqldevedores = dm().qrresumocr->sql();

    criafiltro();
    criatitulos();
    criabaixados();
    criaanulados();
    criadevedores();

    // Debtors are queried only once the window is visible, so the initial page change in the
    // constructor runs no query. Returning to the filter page sets status_operacional to 0, which
    // forgets the list the last filter was applied to.
    connect(paginas, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == paginadevedores && isVisible()) {
            filtradevedores();
            dbgriddevedores->setFocus();
        } else if (i == paginafiltro) {
            status_operacional = 0;
        }
    });
    // Recomputed on every row change so F6's caption always matches the state of the title under
    // the cursor.
    connect(dm().tblcr, &tesorel::store::Dataset::currentChanged, this, &Tfrmcr::legendaf6);
    // The window opens on the filter page; abre() then applies a filter that covers everything.
    paginas->setCurrentIndex(paginafiltro);
}

// The filter page: the period, the boxes, the order and the buttons.
void Tfrmcr::criafiltro()
{
    // The period object creates both date fields; edtdti and edtdtf are only aliases to them, and
    // m_periodo keeps the validation and the "current month" reset.
    QWidget *pf = adicionapagina(QStringLiteral("Filtragem"));
    auto *corpof = static_cast<QVBoxLayout *>(pf->layout());
    m_periodo.cria(pf);
    edtdti = m_periodo.edtdti;
    edtdtf = m_periodo.edtdtf;
    edtcodigo = campo(pf, "edtcodigo");
    tesorel::ui::comotexto(edtcodigo, 20);
    // The "..." buttons take no focus, so Tab and Enter move only through the fields; they are
    // reached by mouse or, for the customer, by F3.
    btbuscacli = botaosimples(pf, QStringLiteral("..."), "btbuscacli");
    btbuscacli->setFocusPolicy(Qt::NoFocus);
    btbuscacli->setFixedWidth(36);
    edtnome = campo(pf, "edtnome");
    tesorel::ui::comoleitura(edtnome);
    const tesorel::store::TableDef &cr = dm().tblcr->definition();
    edtdoc = campo(pf, "edtdoc");
    tesorel::ui::comotexto(edtdoc, cr, QStringLiteral("documento"));
    edtforma = campo(pf, "edtforma");
    tesorel::ui::comotexto(edtforma, cr, QStringLiteral("forma_pgto"));
    cbtipo = new QComboBox(pf);
    cbtipo->setObjectName(QStringLiteral("cbtipo"));
    cbtipo->addItems({QStringLiteral("Título / Duplicata"), QStringLiteral("Cheque"),
                      QStringLiteral("Informal"), QStringLiteral("Tudo")});
    cbtipo->setCurrentIndex(0);
    edtfilial = campo(pf, "edtfilial");
    tesorel::ui::comocodigo(edtfilial, 4);
    edtcod_representante = campo(pf, "edtcod_representante");
    tesorel::ui::comocodigo(edtcod_representante, 9);
    btbuscarepresentante = botaosimples(pf, QStringLiteral("..."), "btbuscarepresentante");
    btbuscarepresentante->setFocusPolicy(Qt::NoFocus);
    btbuscarepresentante->setFixedWidth(36);
    edtnome_representante = campo(pf, "edtnome_representante");
    tesorel::ui::comoleitura(edtnome_representante);
    edtfilial->setMaximumWidth(70);
    edtcod_representante->setMaximumWidth(90);

    auto *gf = new QGridLayout;
    gf->setHorizontalSpacing(10);
    gf->setVerticalSpacing(4);
    // Builds a borderless row in which only the widgets given a stretch of 1 (the read-only names)
    // grow. The code box and its button keep their size.
    auto lado = [pf](std::initializer_list<std::pair<QWidget *, int>> ws) {
        auto *c = new QWidget(pf);
        auto *h = new QHBoxLayout(c);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        for (const auto &[w, esticar] : ws)
            h->addWidget(w, esticar);
        return c;
    };
    gf->addWidget(rotulado(pf, QStringLiteral("Data início"), edtdti), 0, 0);
    gf->addWidget(rotulado(pf, QStringLiteral("Data final"), edtdtf), 0, 1);
    gf->addWidget(rotulado(pf, QStringLiteral("Cliente"),
                           lado({{edtcodigo, 0}, {btbuscacli, 0}, {edtnome, 1}})),
                  1, 0, 1, 3);
    gf->addWidget(rotulado(pf, QStringLiteral("Documento"), edtdoc), 2, 0);
    gf->addWidget(rotulado(pf, QStringLiteral("Filial"), edtfilial), 2, 1);
    gf->addWidget(rotulado(pf, QStringLiteral("Representante"),
                           lado({{edtcod_representante, 0},
                                 {btbuscarepresentante, 0},
                                 {edtnome_representante, 1}})),
                  3, 0, 1, 3);
    gf->addWidget(rotulado(pf, QStringLiteral("Forma orígem do título"), edtforma), 4, 0);
    gf->addWidget(rotulado(pf, QStringLiteral("Tipo de título"), cbtipo), 4, 1);
    // The third column absorbs extra width, so the two-column fields stay at their natural width
    // at the left.
    gf->setColumnStretch(2, 1);
    corpof->addLayout(gf);

    auto *radios = new QHBoxLayout;
    radios->addWidget(opcoes(pf, QStringLiteral("Ordenação"),
                             {QStringLiteral("F5 - Vencimento"), QStringLiteral("F7 - Dt. Pgto."),
                              QStringLiteral("F8 - Dt. Emissão"), QStringLiteral("F9 - Nome"),
                              QStringLiteral("Valor")},
                             &rgordem, "rgordem"));
    radios->addWidget(opcoes(
        pf, QStringLiteral("Filtrar por data de"),
        {QStringLiteral("Vencimento"), QStringLiteral("Emissão"), QStringLiteral("Pagamento")},
        &rgfiltrodata, "rgfiltrodata"));
    radios->addWidget(
        opcoes(pf, QStringLiteral("Marcação"),
               {QStringLiteral("Tudo"), QStringLiteral("Marcados"), QStringLiteral("Desmarcados")},
               &rgmarca, "rgmarca"));
    radios->addWidget(opcoes(pf, QStringLiteral("Situação dos títulos"),
                             {QStringLiteral("Abertos"), QStringLiteral("Fechados"),
                              QStringLiteral("Anulados"), QStringLiteral("Todos")},
                             &rgstatus, "rgstatus"));
    radios->addStretch(1);
    corpof->addLayout(radios);

    btaplica = botaosimples(pf, QStringLiteral("Aplicar filtro"), "btaplica");
    btlimpa = botaosimples(pf, QStringLiteral("Limpar (Desfiltrar)"), "btlimpa");
    btlimpa->setFocusPolicy(Qt::NoFocus);
    btvoltafiltro = botaosimples(pf, QStringLiteral("ESC - Voltar"), "btvoltafiltro");
    btvoltafiltro->setFocusPolicy(Qt::NoFocus);
    auto *bf = new QHBoxLayout;
    for (QPushButton *b : {btaplica, btlimpa, btvoltafiltro}) {
        b->setMinimumSize(150, 30);
        bf->addWidget(b);
    }
    bf->addStretch(1);
    corpof->addLayout(bf);
    corpof->addStretch(1);

    // The focus chain visits the fields in this order and ends on the apply button. Enter on a
    // code field runs its lookup instead of just moving on, and Enter on the type box jumps
    // straight to the button.
    filtro = new CadeiaFoco(this);
    filtro->adiciona({edtdti, edtdtf, edtcodigo, edtdoc, edtfilial, edtcod_representante, edtforma,
                      cbtipo, btaplica});
    filtro->aoEnter(edtcodigo, [this] { edtcodigoEnter(); });
    filtro->aoEnter(edtcod_representante, [this] { edtcod_representanteEnter(); });
    filtro->aoEnter(cbtipo, [this] { btaplica->setFocus(Qt::OtherFocusReason); });
    filtro->aoEnter(btaplica, [this] { btaplicaClick(); });
    // Esc on the filter page only shows the titles page; nothing is reapplied.
    filtro->aoEsc([this] { mostrapagina(paginatitulos); });
    // F5, F7, F8 and F9 click the first four sort options, with ids 0 to 3. "Valor" (id 4) has no
    // key and is reached by mouse only.
    filtro->aoTeclar([this](int k, Qt::KeyboardModifiers) {
        const int ordens[] = {Qt::Key_F5, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9};
        for (int i = 0; i < 4; ++i)
            if (k == ordens[i]) {
                rgordem->button(i)->click();
                return true;
            }
        if (k == Qt::Key_F3) {
            buscacliente(QString());
            return true;
        }
        return false;
    });
    // Leaving any field revalidates the period, so the dates are checked however the user moves
    // on.
    for (Campo *c : {edtdti, edtdtf, edtcodigo, edtdoc, edtfilial, edtcod_representante, edtforma})
        connect(c, &Campo::saida, this, &Tfrmcr::datasvalidas);
    connect(btbuscacli, &QPushButton::clicked, this, [this] { buscacliente(QString()); });
    connect(btbuscarepresentante, &QPushButton::clicked, this, [this] {
        buscacodigo(regrarepresentante(this, edtcod_representante, edtnome_representante));
    });
    connect(btaplica, &QPushButton::clicked, this, &Tfrmcr::btaplicaClick);
    connect(btlimpa, &QPushButton::clicked, this, &Tfrmcr::btlimpaClick);
    connect(btvoltafiltro, &QPushButton::clicked, this, &QDialog::reject);
    // A change of sort, or of the date the filter uses, only re-sorts the open list here. The
    // chosen date kind reaches the condition at the next apply, through filtrocr().
    connect(rgordem, &QButtonGroup::idClicked, this, &Tfrmcr::ordem);
    connect(rgfiltrodata, &QButtonGroup::idClicked, this, &Tfrmcr::ordem);
    // Changing status or marking filters at once, since both decide which rows exist rather than
    // how they are ordered.
    connect(rgstatus, &QButtonGroup::idClicked, this, &Tfrmcr::btaplicaClick);
    connect(rgmarca, &QButtonGroup::idClicked, this, &Tfrmcr::btaplicaClick);
}

// The open titles with their history, actions and totals.
void Tfrmcr::criatitulos()
{
    // Open titles above and their history below, in a 3:1 height ratio. Only this grid gets marks,
    // so marking and bulk settlement happen only from the open list.
    QWidget *p1 = adicionapagina(QStringLiteral("Relação de títulos"));
    auto *corpo1 = static_cast<QVBoxLayout *>(p1->layout());
    dbgridcr = listadetitulos(p1, QStringLiteral("gridcr.cnf"), false);
    dbgridhistorico = historico(p1, QStringLiteral("gridhistcr.cnf"));
    usamarcas(dbgridcr);
    corpo1->setStretchFactor(dbgridcr, 3);
    corpo1->setStretchFactor(dbgridhistorico, 1);

    // botao ties each key to the grid it is given; keys with 0 are triggered by click only.
    btaltera = botao(dbgridcr, QStringLiteral("ENTER - Alterar"), "btaltera", Qt::Key_Return,
                     [this] { altera(); });
    btnovo =
        botao(dbgridcr, QStringLiteral("INS - Novo"), "btnovo", Qt::Key_Insert, [this] { novo(); });
    btapaga = botao(dbgridcr, QStringLiteral("DEL - Apagar"), "btapaga", Qt::Key_Delete,
                    [this] { apaga(); });
    btlistagem = botao(dbgridcr, QStringLiteral("F5 - Listagem"), "btlistagem", Qt::Key_F5,
                       [this] { listagem(); });
    btbaixa =
        botao(dbgridcr, QStringLiteral("F6 - Baixar"), "btbaixa", Qt::Key_F6, [this] { baixa(); });
    btanula = botao(dbgridcr, QStringLiteral("F9 - Anular título"), "btanula", Qt::Key_F9,
                    [this] { anula(); });
    btatualiza = botao(dbgridcr, QStringLiteral("F11 - Atualizar encargos"), "btatualiza",
                       Qt::Key_F11, [this] { atualizaencargos(); });
    btmarca = botao(dbgridcr, QStringLiteral("( * ) - Marcar / Desmarcar"), "btmarca", 0,
                    [this] { marca(dbgridcr); });
    btmarcatudo = botao(dbgridcr, QStringLiteral("( + ) - Marcar tudo"), "btmarcatudo", 0,
                        [this] { marcatudo(dbgridcr, true); });
    btdesmarca = botao(dbgridcr, QStringLiteral("( - ) - Desmarcar tudo"), "btdesmarca", 0,
                       [this] { marcatudo(dbgridcr, false); });
    btvolta = botao(dbgridcr, QStringLiteral("ESC - Voltar"), "btvolta", 0, [this] { reject(); });
    // Unlabelled, as it always was: a one-time move of old notes, not a daily task.
    btmigraobs = botao(dbgridcr, QString(), "btmigraobs", 0, [this] { migranotas(); });
    btmigraobs->setFixedSize(18, 18);
    btmigraobs->setToolTip(QStringLiteral("Observações para arquivos"));
    QPushButton *csv1 = botaocsv(dbgridcr);
    btmovimento = botao(dbgridcr, QStringLiteral("F3 - Abrir movimento"), "btmovimento", Qt::Key_F3,
                        [this] { abremovimentocr(); });
    bthistorico = botao(dbgridcr, QStringLiteral("F7 - Digitar histórico"), "bthistorico",
                        Qt::Key_F7, [this] { digitahistorico(); });
    btduplicata = botao(dbgridcr, QStringLiteral("F10 - Duplicata"), "btduplicata", Qt::Key_F10,
                        [this] { duplicata(); });
    bthistoricocli = botao(dbgridcr, QStringLiteral("Historico do cliente"), "bthistoricocli", 0,
                           [this] { historicodocliente(); });
    btcarne = botao(dbgridcr, QStringLiteral("Carnê"), "btcarne", 0, [this] { carne(); });
    btpromissoria = botao(dbgridcr, QStringLiteral("Promissória"), "btpromissoria", 0,
                          [this] { promissoria(); });
    btlancamentos = botao(dbgridcr, QStringLiteral("Lançamentos relacionados"), "btlancamentos", 0,
                          [this] { lancamentos(dbgridcr); });

    btaging =
        botao(dbgridcr, QStringLiteral("F4 - Aging"), "btaging", Qt::Key_F4, [this] { aging(); });
    // Prints slips for the marked titles, or the current one, of the same table the list shows.
    btboleto = botao(dbgridcr, QStringLiteral("F8 - Boleto"), "btboleto", Qt::Key_F8,
                     [this] { imprimeboletos(dm().tblcr); });
    // Modal over the open list. The list is refreshed afterwards because a confirmed return in
    // that window can settle titles.
    btcobranca = botao(dbgridcr, QStringLiteral("Cobrança bancária"), "btcobranca", 0, [this] {
        Tfrmcobranca f(dm().tblcr, this);
        f.exec();
        atualiza(dbgridcr);
    });

    // Three rows of buttons; the unlabelled migration button is added after the last button of the
    // second row.
    auto *b1 = new QGridLayout;
    b1->setSpacing(3);
    const QList<QPushButton *> linha1{btaltera, btnovo,  btapaga,   btlistagem,
                                      btbaixa,  btanula, btatualiza};
    const QList<QPushButton *> linha2{btmarca,  btmarcatudo, btdesmarca, csv1,
                                      btboleto, btcobranca,  btvolta};
    for (int i = 0; i < linha1.size(); ++i)
        b1->addWidget(linha1.at(i), 0, i);
    for (int i = 0; i < linha2.size(); ++i)
        b1->addWidget(linha2.at(i), 1, i);
    const QList<QPushButton *> linha3{btmovimento, bthistorico,   btduplicata,   bthistoricocli,
                                      btcarne,     btpromissoria, btlancamentos, btaging};
    for (int i = 0; i < linha3.size(); ++i)
        b1->addWidget(linha3.at(i), 2, i);
    b1->addWidget(btmigraobs, 1, int(linha2.size()));
    corpo1->addLayout(b1);

    // Filled by totaliza() after every apply and every listing.
    edtnominal = caixatotal(p1, "edtnominal", 170);
    edtencargos = caixatotal(p1, "edtencargos", 170);
    edttotal = caixatotal(p1, "edttotal", 170);
    edtmarcados = caixatotal(p1, "edtmarcados", 170);
    auto *t1 = new QHBoxLayout;
    t1->addStretch(1);
    t1->addWidget(rotulado(p1, QStringLiteral("Nominal R$"), edtnominal));
    t1->addWidget(rotulado(p1, QStringLiteral("Encargos R$"), edtencargos));
    t1->addWidget(rotulado(p1, QStringLiteral("Total R$"), edttotal));
    t1->addWidget(rotulado(p1, QStringLiteral("Marcados"), edtmarcados));
    corpo1->addLayout(t1);
}

// The settled titles: list, reversal, notes.
void Tfrmcr::criabaixados()
{
    QWidget *p2 = adicionapagina(QStringLiteral("Títulos baixados"));
    auto *corpo2 = static_cast<QVBoxLayout *>(p2->layout());
    // Same table as the open list; which rows appear is decided by the filter's pagina and
    // situacao. true adds the payment columns.
    DBGridcrb = listadetitulos(p2, QStringLiteral("gridcrb.cnf"), true);
    dbgridhistcrb = historico(p2, QStringLiteral("gridhistcrb.cnf"));
    corpo2->setStretchFactor(DBGridcrb, 3);
    corpo2->setStretchFactor(dbgridhistcrb, 1);
    // F5 and F6 are bound to this grid, so on this page they list and reverse rather than list and
    // settle.
    btlistagemb = botao(DBGridcrb, QStringLiteral("F5 - Listagem"), "btlistagemb", Qt::Key_F5,
                        [this] { listagem(); });
    btestorna = botao(DBGridcrb, QStringLiteral("F6 - Estornar"), "btestorna", Qt::Key_F6,
                      [this] { estorna(); });
    btvoltab = botao(DBGridcrb, QStringLiteral("ESC - Voltar"), "btvoltab", 0,
                     [this] { mostrapagina(paginatitulos); });
    btobsb = botao(DBGridcrb, QStringLiteral("F2 - Editar observações"), "btobsb", Qt::Key_F2,
                   [this] { editaobservacoes(DBGridcrb); });
    btlancamentosb = botao(DBGridcrb, QStringLiteral("Lançamentos relacionados"), "btlancamentosb",
                           0, [this] { lancamentos(DBGridcrb); });
    auto *b2 = new QHBoxLayout;
    for (QPushButton *b : {btlistagemb, btestorna, btobsb, btlancamentosb, botaocsv(DBGridcrb)})
        b2->addWidget(b);
    b2->addStretch(1);
    b2->addWidget(btvoltab);
    corpo2->addLayout(b2);
}

// The voided titles: list, reactivation, notes.
void Tfrmcr::criaanulados()
{
    QWidget *p3 = adicionapagina(QStringLiteral("Títulos anulados"));
    auto *corpo3 = static_cast<QVBoxLayout *>(p3->layout());
    // false: the voided page gets neither payment columns nor the bank number.
    DBGridcra = listadetitulos(p3, QStringLiteral("gridcra.cnf"), false);
    dbgridhistcra = historico(p3, QStringLiteral("gridhistcra.cnf"));
    corpo3->setStretchFactor(DBGridcra, 3);
    corpo3->setStretchFactor(dbgridhistcra, 1);
    btlistagema = botao(DBGridcra, QStringLiteral("F5 - Listagem"), "btlistagema", Qt::Key_F5,
                        [this] { listagem(); });
    btreativa = botao(DBGridcra, QStringLiteral("F6 - Reativar"), "btreativa", Qt::Key_F6,
                      [this] { reativa(); });
    btvoltaa = botao(DBGridcra, QStringLiteral("ESC - Voltar"), "btvoltaa", 0,
                     [this] { mostrapagina(paginatitulos); });
    btobsa = botao(DBGridcra, QStringLiteral("F2 - Editar observações"), "btobsa", Qt::Key_F2,
                   [this] { editaobservacoes(DBGridcra); });
    auto *b3 = new QHBoxLayout;
    for (QPushButton *b : {btlistagema, btreativa, btobsa, botaocsv(DBGridcra)})
        b3->addWidget(b);
    b3->addStretch(1);
    b3->addWidget(btvoltaa);
    corpo3->addLayout(b3);
}

// The debtors' summary: a customer a row with what it owes.
void Tfrmcr::criadevedores()
{
    // One row per customer with the amount owed. The search box is read-only: typing in the grid
    // builds the search text, which is then echoed here.
    QWidget *p4 = adicionapagina(QStringLiteral("Resumo de devedores"));
    auto *corpo4 = static_cast<QVBoxLayout *>(p4->layout());
    auto *busca4 = new QHBoxLayout;
    busca4->addWidget(new QLabel(QStringLiteral("Procurar por ( Nome do Cliente )"), p4));
    edtbuscadevedor = campo(p4, "edtbuscadevedor");
    tesorel::ui::comoleitura(edtbuscadevedor);
    busca4->addWidget(edtbuscadevedor, 1);
    corpo4->addLayout(busca4);
    dbgriddevedores = new tesorel::ui::Grade(p4);
    dbgriddevedores->setObjectName(QStringLiteral("dbgriddevedores"));
    // The total column is summed by filtradevedores from the text of each row, not from a column
    // of the grid.
    dbgriddevedores->setDataset(
        dm().qrresumocr, {col("codigo", "Código", 70), col("nome", "Nome do Cliente", 320),
                          col("fone", "Telefone ( s )", 180), col("total", "Valor R$", 110)});
    corpo4->addWidget(dbgriddevedores, 1);
    edttotaldevedores = caixatotal(p4, "edttotaldevedores", 170);
    btseleciona = botaosimples(p4, QStringLiteral("ENTER - Selecionar"), "btseleciona");
    btlistagemd = botaosimples(p4, QStringLiteral("F5 - Listagem"), "btlistagemd");
    QPushButton *csv4 = botaosimples(p4, QStringLiteral("Exportar CSV (Excel )"), "btexportard");
    btvoltad = botaosimples(p4, QStringLiteral("ESC - Voltar"), "btvoltad");
    auto *b4 = new QHBoxLayout;
    for (QPushButton *b : {btseleciona, btlistagemd, csv4}) {
        b->setFocusPolicy(Qt::NoFocus);
        b4->addWidget(b);
    }
    btvoltad->setFocusPolicy(Qt::NoFocus);
    b4->addStretch(1);
    b4->addWidget(rotulado(p4, QStringLiteral("Valor total a receber R$"), edttotaldevedores));
    b4->addWidget(btvoltad);
    corpo4->addLayout(b4);
    connect(btseleciona, &QPushButton::clicked, this, &Tfrmcr::seleciona);
    connect(btlistagemd, &QPushButton::clicked, this, &Tfrmcr::listagemdevedores);
    connect(csv4, &QPushButton::clicked, this, [this] { ::exportacsv(dbgriddevedores); });
    connect(btvoltad, &QPushButton::clicked, this, &QDialog::reject);
    connect(dbgriddevedores, &tesorel::ui::Grade::ativada, this, &Tfrmcr::seleciona);
    // Esc closes the whole window, F5 prints, F12 clears the search, and printable keys are added
    // to m_buscadevedor through textodabusca. Any other key is left to the grid (*tratada false),
    // so arrows still move.
    connect(dbgriddevedores, &tesorel::ui::Grade::tecla, this, [this](QKeyEvent *e, bool *tratada) {
        *tratada = true;
        if (e->key() == Qt::Key_Escape)
            reject();
        else if (e->key() == Qt::Key_F5)
            listagemdevedores();
        else if (e->key() == Qt::Key_F12)
            buscadevedor(QString());
        else if (const auto t = textodabusca(e, m_buscadevedor))
            buscadevedor(*t);
        else
            *tratada = false;
    });
}

// --- Building -----------------------------------------------------------------------------------

QGroupBox *Tfrmcr::opcoes(QWidget *pai, const QString &titulo, const QStringList &itens,
                          QButtonGroup **grupo, const char *nome)
{
    // Each radio's id is its position, so checkedId() is the index that filtrocr and indicecr
    // read. The first option starts checked, so checkedId() is never -1. The radios take no focus
    // and are chosen by mouse or by F keys.
    auto *g = new QGroupBox(titulo, pai);
    auto *v = new QVBoxLayout(g);
    v->setSpacing(1);
    *grupo = new QButtonGroup(g);
    (*grupo)->setObjectName(QLatin1String(nome));
    for (int i = 0; i < itens.size(); ++i) {
        auto *r = new QRadioButton(itens.at(i), g);
        r->setFocusPolicy(Qt::NoFocus);
        (*grupo)->addButton(r, i);
        v->addWidget(r);
    }
    (*grupo)->button(0)->setChecked(true);
    return g;
}

Tlista *Tfrmcr::listadetitulos(QWidget *pagina, const QString &arquivo, bool baixados)
{
    // The page's identity chooses the columns, so the titles page must already sit at index
    // paginatitulos when this is called for it.
    Tlista *l = crialista(pagina, dm().tblcr,
                          pagina == paginas->widget(paginatitulos) ? colunastitulos()
                                                                   : colunasfechados(baixados),
                          arquivo);
    // A name typed in the grid is applied through aplicabusca; F12 clears it.
    l->mostrabusca(QStringLiteral("Procurar por ( Nome do Cliente ) F12 - Limpar"));
    l->grade->setCores(&cordotitulo);
    return l;
}

Tlista *Tfrmcr::historico(QWidget *pagina, const QString &arquivo)
{
    // History rows of the title current in dm().tblcr1, shared by all three title pages.
    return crialista(pagina, dm().tblcr1,
                     {col("data", "Data", 92), col("hora", "Hora", 70),
                      col("descricao", "Descrição", 420), col("funcion", "Operador", 70),
                      col("nome_funcion", "Nome do operador", 200)},
                     arquivo);
}

// --- The filter ---------------------------------------------------------------------------------

Tfiltrocr Tfrmcr::filtrocr() const
{
    // A date that does not parse becomes a null QDate. Codes keep their digits only, cut to 18
    // characters so they fit a 64-bit integer: "12.345-6" becomes "123456" becomes 123456, and an
    // empty box gives 0.
    Tfiltrocr f;
    f.inicio = textoparadata(edtdti->text()).value_or(QDate());
    f.fim = textoparadata(edtdtf->text()).value_or(QDate());
    f.datade = rgfiltrodata->checkedId();
    f.codigo = apenasdigitos(edtcodigo->text()).left(18).toLongLong();
    f.documento = edtdoc->text();
    f.forma = edtforma->text();
    f.tipo = cbtipo->currentIndex();
    f.filial = edtfilial->text();
    f.representante = apenasdigitos(edtcod_representante->text()).left(18).toLongLong();
    f.marcacao = rgmarca->checkedId();
    f.situacao = rgstatus->checkedId();
    // Tells the filter which of the three lists it is for, since all of them share tblcr.
    f.pagina = status_operacional;
    return f;
}

void Tfrmcr::datasvalidas()
{
    m_periodo.valida();
}

void Tfrmcr::aplica()
{
    // Building the condition or opening the table can throw Terro; the message is shown, and the
    // totals and F6 label are recalculated either way, from whatever state the table ended in.
    Tabela *t = dm().tblcr;
    try {
        filtro_cr = ::filtrocr(filtrocr());
        const QString condicao = condicaocomnome(filtro_cr, buscageral());
        // Reopened rather than refreshed: the list starts at its first row, and a refresh would
        // first count where the old current row stands under the new condition.
        t->close();
        // The sort index is set before the filter and before open, so the first row shown is the
        // first row in the chosen order.
        t->setIndexName(indicecr(rgordem->checkedId()));
        t->setFilter(condicao);
        t->setFiltered(true);
        t->open();
        t->first();
        // The history table is opened once, on first use, and then stays open.
        if (!dm().tblcr1->isActive())
            dm().tblcr1->open();
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
    totaliza();
    legendaf6();
}

// The first showing covers every date and type index 3, "Tudo", so the initial list holds every
// title the status allows; entrou marks that the window has been entered.
void Tfrmcr::abre()
{
    entrou = true;
    edtdti->setText(QStringLiteral("01/01/1800"));
    edtdtf->setText(QStringLiteral("31/12/2099"));
    cbtipo->setCurrentIndex(3);
    btaplicaClick();
}

// The dates are validated before anything reads them. A target of the filter page means no list
// was chosen, so the titles page is used. If that page is already showing, the filter is applied
// now; otherwise the page change handles it.
void Tfrmcr::btaplicaClick()
{
    datasvalidas();
    if (status_operacional == paginafiltro)
        status_operacional = paginatitulos;
    if (paginas->currentIndex() == status_operacional)
        aplica();
    else
        mostrapagina(status_operacional); // applies as it shows
    if (Tlista *l = listaatual())
        l->grade->setFocus();
}

// Resets the period to the month and clears customer and document; the type goes back to its first
// item, "Título / Duplicata", and then the filter is applied.
void Tfrmcr::btlimpaClick()
{
    m_periodo.mes();
    edtcodigo->clear();
    edtnome->clear();
    edtdoc->clear();
    cbtipo->setCurrentIndex(0);
    btaplicaClick();
}

// Re-sorts the open list only, with the index for the chosen sort option, without reapplying the
// filter.
void Tfrmcr::ordem()
{
    ordena(dbgridcr, indicecr(rgordem->checkedId()));
}

void Tfrmcr::mostrapagina(int pagina)
{
    paginas->setCurrentIndex(pagina);
}

// A search typed in one of the title lists makes that list the target and reapplies, so the search
// joins the condition built in aplica(). Searches in other grids are ignored here.
void Tfrmcr::aplicabusca(Tlista *l, const QString &)
{
    if (l == dbgridcr)
        status_operacional = paginatitulos;
    else if (l == DBGridcrb)
        status_operacional = paginabaixados;
    else if (l == DBGridcra)
        status_operacional = paginaanulados;
    else
        return;
    aplica();
}

// F6 does different things by state: on a settled title baixa() refuses, and on a voided title it
// offers reactivation. The caption here follows the same state.
void Tfrmcr::legendaf6()
{
    const Tatualcr a = tituloatual(dm().tblcr);
    btbaixa->setText(a.baixado   ? QStringLiteral("F6 - Estornar")
                     : a.anulado ? QStringLiteral("F6 - Reativar")
                                 : QStringLiteral("F6 - Baixar"));
}

// --- The customer and the representative --------------------------------------------------------

bool Tfrmcr::buscacliente(const QString &filtrobusca)
{
    // A customer counts as chosen only if the dialog was accepted and a row is current (recNo
    // above 0). The customer table's filter is dropped in every case, so later lookups see all
    // customers.
    Tfrmbuscacli f(this);
    f.filtro = filtrobusca;
    f.exec();
    Tabela *t = dm().tblcliente;
    const bool escolheu = f.result() == QDialog::Accepted && t->isActive() && t->recNo() > 0;
    if (escolheu) {
        edtcodigo->setText(t->text(QStringLiteral("codigo")));
        edtnome->setText(t->text(QStringLiteral("nome")));
        CadeiaFoco::vai(edtdoc);
    }
    t->setFiltered(false);
    return escolheu;
}

// Empty moves on without a customer. "*" or "0" opens the search limited to customers. Anything
// else is looked up, and on a miss both boxes are cleared after the warning, so a stale name never
// stays next to a wrong code.
void Tfrmcr::edtcodigoEnter()
{
    const QString texto = edtcodigo->text().trimmed();
    if (texto.isEmpty()) {
        CadeiaFoco::vai(edtdoc);
        return;
    }
    if (texto == QLatin1String("*") || texto == QLatin1String("0")) {
        buscacliente(QStringLiteral("cliente=true"));
        return;
    }
    Tabela *t = dm().tblcliente;
    const bool achou = localizacliente(texto);
    if (achou) {
        edtcodigo->setText(t->text(QStringLiteral("codigo")));
        edtnome->setText(t->text(QStringLiteral("nome")));
    }
    t->setFiltered(false);
    if (achou) {
        CadeiaFoco::vai(edtdoc);
        return;
    }
    recusa(QStringLiteral("O cadastro não foi encontrado !"));
    edtcodigo->clear();
    edtnome->clear();
}

// An empty code also clears the name; a found, or not found, code moves on to the form field. A
// cancelled lookup leaves the focus where it is.
void Tfrmcr::edtcod_representanteEnter()
{
    switch (resolvecodigo(edtcod_representante,
                          regrarepresentante(this, edtcod_representante, edtnome_representante))) {
    case Tcodigo::vazio:
        edtnome_representante->clear();
        [[fallthrough]];
    case Tcodigo::achou:
    case Tcodigo::naoachou:
        CadeiaFoco::vai(edtforma);
        break;
    case Tcodigo::cancelou:
        break;
    }
}

// --- Keys ---------------------------------------------------------------------------------------

bool Tfrmcr::tecla(Tlista *l, QKeyEvent *e)
{
    // The history grids answer the keys of their titles grid, but move on their own rows.
    Tlista *titulos = l == dbgridhistorico ? dbgridcr
                      : l == dbgridhistcrb ? DBGridcrb
                      : l == dbgridhistcra ? DBGridcra
                                           : nullptr;
    // Grids other than the history grids, and navigation keys, return false so they are handled
    // normally. Any other key is sent to the matching titles grid, so F6 pressed in a history
    // settles the title above it.
    if (titulos == nullptr || navegacao(e->key()))
        return false;
    QCoreApplication::sendEvent(titulos->grade, e);
    return true;
}

// On the settled and voided pages, and in their histories, Esc goes back to the open list; from
// anywhere else it closes the window.
void Tfrmcr::esc(Tlista *l)
{
    if (l == DBGridcrb || l == dbgridhistcrb || l == DBGridcra || l == dbgridhistcra) {
        mostrapagina(paginatitulos);
        return;
    }
    reject();
}

// The shared query gets its saved SQL back, so a debtor search does not outlive the window.
void Tfrmcr::done(int r)
{
    dm().tblcr->close();
    dm().qrresumocr->close();
    dm().qrresumocr->setSql(m_sqldevedores);
    Tnavegador::done(r);
}

// --- Totals -------------------------------------------------------------------------------------

void Tfrmcr::totaliza()
{
    // Reset to zero first, so a closed table or a failed sum shows zeros rather than the previous
    // filter's totals. The sum uses the current filter string, or none if the table is not
    // filtered.
    Tabela *t = dm().tblcr;
    m_totais = Ttotaiscr();
    if (t->isActive()) {
        try {
            m_totais = totaiscr(t->filtered() ? t->filter() : QString());
        } catch (const Terro &e) {
            recusa(e.mensagem());
        }
    }
    edtnominal->setText(formatavalor(m_totais.nominal));
    edtencargos->setText(formatavalor(m_totais.encargos));
    edttotal->setText(formatavalor(m_totais.total()));
    edtmarcados->setText(QString::number(m_totais.marcados));
}

// --- Actions on a title -------------------------------------------------------------------------

void Tfrmcr::edicao(bool novo)
{
    // The entry window leaves the title it saved current.
    executa(
        dbgridcr,
        [&] {
            // The same entry window serves both: novo chooses between a blank title and the
            // current one.
            Tfrmedtcr f(this);
            f.novo = novo;
            f.exec();
        },
        false);
}

void Tfrmcr::novo()
{
    edicao(true);
}

void Tfrmcr::altera()
{
    // Settled or voided is checked before existence, so those titles get the "cannot be changed"
    // message.
    const Tatualcr a = tituloatual(dm().tblcr);
    if (a.baixado || a.anulado) {
        recusa(QStringLiteral("Este título não pode ser alterado !"));
        return;
    }
    if (!a.existe) {
        recusa(QStringLiteral("Não existe registro para alterar !"));
        return;
    }
    edicao(false);
}

void Tfrmcr::apaga()
{
    const Tatualcr a = tituloatual(dm().tblcr);
    // acao checks these in turn: a row exists, no refusal text is set, access 154 is granted, the
    // question is confirmed. Only then does it delete the number read before the dialog.
    acao(dbgridcr,
         {.existe = a.existe,
          .semlinha = QStringLiteral("Não existe registro para excluir !"),
          .recusa = a.baixado || a.anulado ? QStringLiteral("Este título não pode ser excluído !")
                                           : QString(),
          .autorizado = [] { return temacesso(154); },
          .semacesso = QStringLiteral("(154) não autorizado !"),
          .pergunta = QStringLiteral("O ítem selecionado será excluído ?!")},
         [&] { apagacr(a.nro); });
}

void Tfrmcr::anula()
{
    const Tatualcr a = tituloatual(dm().tblcr);
    // Same sequence as deletion, with access 151.
    acao(dbgridcr,
         {.existe = a.existe,
          .semlinha = QStringLiteral("Não há título para anular !"),
          .recusa = a.baixado || a.anulado ? QStringLiteral("Este título não pode ser anulado !")
                                           : QString(),
          .autorizado = [] { return temacesso(151); },
          .semacesso = QStringLiteral("Não autorizado ! (151)"),
          .pergunta = QStringLiteral("O título selecionado será anulado ?!")},
         [&] { anulacr(a.nro); });
}

void Tfrmcr::baixa()
{
    // A settled title is refused and a voided one is offered reactivation, both before the access
    // check, so access 152 is asked only of open titles.
    Tabela *t = dm().tblcr;
    const Tatualcr a = tituloatual(t);
    if (a.baixado) {
        recusa(QStringLiteral("Não é possível executar a operação !"));
        return;
    }
    if (a.anulado) {
        acao(dbgridcr, {.pergunta = QStringLiteral("O título selecionado será reativado ?!")},
             [&] { reativacr(a.nro, false); });
        return;
    }
    if (!temacesso(152)) {
        recusa(QStringLiteral("Usuário não autorizado a realizar a operação !!"));
        return;
    }
    // The row after this one, where the list goes on once this title has left it (a title still
    // there, unsettled or left out of a bulk settlement, keeps the cursor).
    const qint64 chave = t->isActive() ? t->currentKey() : -1;
    qint64 seguinte = -1;
    if (chave >= 0 && t->recNo() < t->loadedCount()) {
        const QVariant v = t->rowValue(t->recNo(), t->definition().key);
        if (!v.isNull())
            seguinte = v.toLongLong();
    }
    try {
        // With no marks, one title is settled in its own window and a current row must exist. With
        // any marks, they are all settled in bulk and the current row does not matter.
        const Tmarcados m = totalmarcados(t);
        if (m.quantos == 0) {
            if (!a.existe) {
                recusa(QStringLiteral("Não há título para quitar !"));
                return;
            }
            Tfrmbaixacr f(this);
            f.exec();
        } else {
            quitacaoemmassa(this, t);
        }
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
    // Reapplied so settled titles leave the open list. The cursor goes back to the same title if
    // it is still listed, else to the one after it, else to the last row; if the table was not
    // open, nothing moves.
    aplica();
    if (chave >= 0 && t->gotoKey(chave))
        return;
    if (seguinte >= 0 && t->gotoKey(seguinte))
        return;
    if (chave >= 0)
        t->last();
}

void Tfrmcr::estorna()
{
    const Tatualcr a = tituloatual(dm().tblcr);
    // Acts through the settled grid; unlike deletion, no access code is checked here.
    acao(DBGridcrb,
         {.existe = a.existe,
          .semlinha = QStringLiteral("Não existe título para estornar !"),
          .pergunta = QStringLiteral("O título seleciona será estornado ?!")},
         [&] { estornacr(a); });
}

void Tfrmcr::reativa()
{
    const Tatualcr a = tituloatual(dm().tblcr);
    // Passes true where F6 on a voided title in the open list passes false.
    acao(DBGridcra,
         {.existe = a.existe,
          .semlinha = QStringLiteral("Não há título para reativar !"),
          .pergunta = QStringLiteral("O título selecionado será reativado ?!")},
         [&] { reativacr(a.nro, true); });
}

void Tfrmcr::atualizaencargos()
{
    // Charges are recalculated for the rows of the current filter, or for all rows if none. The
    // saved position is restored after the refresh, so the cursor stays on its title.
    Tabela *t = dm().tblcr;
    if (!t->isActive())
        return;
    // The totals stay as they were until the next action.
    const Tposicao antes(t);
    try {
        atualizaencargoscr(t->filtered() ? t->filter() : QString());
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
    t->refresh();
    antes.volta();
}

void Tfrmcr::migranotas()
{
    // Warnings are collected while the grid is held by executa and shown only afterwards, one
    // message each. A Terro is added to them, so earlier warnings are still shown.
    QStringList avisos;
    executa(dbgridcr, [&] {
        try {
            migranotascr(filtro_cr, &avisos);
        } catch (const Terro &e) {
            avisos << e.mensagem();
        }
    });
    for (const QString &a : std::as_const(avisos))
        recusa(a);
}

// --- Lists --------------------------------------------------------------------------------------

void Tfrmcr::listagem()
{
    Tabela *t = dm().tblcr;
    // The totals are recomputed first, so the printout matches the rows the filter gives now.
    totaliza();
    const QString periodo = ::periodo(edtdti->text(), edtdtf->text());
    switch (paginas->currentIndex()) {
    // Settled list: the amount received is the sum of vlpgto over the rows, with 0 if the table is
    // closed.
    case paginabaixados:
        // What was received, summed: the charges stored are not what a partial payment paid.
        imprimelista(Tqrcrb(t, periodo, m_totais.nominal, m_totais.encargos,
                            t->isActive() ? t->sum(QStringLiteral("vlpgto")) : 0));
        break;
    // Voided titles print no charges, so their total equals the face value.
    case paginaanulados:
        imprimelista(Tqrcr(t, QStringLiteral("Relação de títulos a receber anulados"), periodo,
                           m_totais.nominal, 0, m_totais.nominal));
        break;
    default:
        imprimelista(Tqrcr(t, QStringLiteral("Contas a receber"), periodo, m_totais.nominal,
                           m_totais.encargos, m_totais.total()));
        break;
    }
}

// --- Debtors ------------------------------------------------------------------------------------

void Tfrmcr::buscadevedor(const QString &texto)
{
    // The search text is kept as the grid builds it and is shown in the read-only box.
    m_buscadevedor = texto;
    edtbuscadevedor->setText(texto);
    filtradevedores();
}

void Tfrmcr::filtradevedores()
{
    // The search goes just before the last " group by", so it stays in the row condition. For
    // example, "... where x group by c" becomes "... where x and cliente.<condition> group by c".
    // With no group by, it is appended at the end.
    Consulta *q = dm().qrresumocr;
    QString sql = m_sqldevedores;
    if (!m_buscadevedor.trimmed().isEmpty()) {
        const qsizetype grupo =
            sql.lastIndexOf(QStringLiteral(" group by"), -1, Qt::CaseInsensitive);
        const QString busca = QStringLiteral(" and cliente.") + condicaodevedor(m_buscadevedor);
        if (grupo >= 0)
            sql.insert(grupo, busca);
        else
            sql += busca;
    }
    // In the order of names, as the user reads it (grouping alone gives no order on a server).
    sql += QStringLiteral(" order by cliente.nome");
    // Summed from each row's text. On an error the total stays at whatever was summed before the
    // failure, and the box shows it.
    double total = 0;
    try {
        q->close();
        q->setSql(sql);
        q->open();
        for (int i = 0; i < q->recordCount(); ++i)
            total += valordotexto(q->rowText(i, QStringLiteral("total")));
        q->first();
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
    edttotaldevedores->setText(formatavalor(total));
}

// Needs a current debtor. His code and name go into the filter and the target is set to the filter
// page, so btaplicaClick shows his titles on the open list.
void Tfrmcr::seleciona()
{
    Consulta *q = dm().qrresumocr;
    if (!q->isActive() || q->recNo() <= 0)
        return;
    edtcodigo->setText(q->text(QStringLiteral("codigo")).trimmed());
    edtnome->setText(q->text(QStringLiteral("nome")).trimmed());
    // The debtor is chosen by code: a name typed earlier on the titles would hide his titles.
    setBuscageral(QString());
    status_operacional = paginafiltro;
    btaplicaClick();
}

void Tfrmcr::listagemdevedores()
{
    // The total printed is read back from the box, which filtradevedores last wrote.
    imprimelista(Tqrresumocr(dm().qrresumocr, valordotexto(edttotaldevedores->text())));
}

void Tfrmcr::aging()
{
    // Aging of receivables, modal over this window.
    Tfrmaging(Tcarteira::receber, this).exec();
}
