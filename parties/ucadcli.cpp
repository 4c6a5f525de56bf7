/*
 * Runs the customer and supplier record dialog: it builds the form, drives it by keys, checks
 * boxes as they are left, fills them from look-ups and saves the record together with its note
 * file, contacts and pictures. Selections from the search windows, and the party being edited,
 * travel as the current rows of the shared dm() tables. abre chooses between an empty form (novo)
 * and preenche, which loads the current party row. preenche also records what was read (m_lido and
 * m_lidode), and btsalvaClick sends that to salvacli. The note's state flags (m_carregandoNota,
 * m_notaDe, m_notaDigitada) decide in dados whether the memo is written. A new party's tabs stay
 * hidden until its first save.
 */
#include "parties/ucadcli.h"

#include "app/ualerta.h"
#include "app/ubuscacnpjsefaz.h"
#include "app/ubuscas.h"
#include "app/uconsultacnpjcaptcha.h"
#include "app/usenha.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "parties/ubuscaserv.h"
#include "parties/ucaptura.h"
#include "parties/uedtfoto.h"
#include "parties/ufigura.h"
#include "parties/ufiltrocli.h"
#include "parties/ufotos.h"
#include "parties/uimagem.h"
#include "platform/fiscal/documents.h"
#include "platform/fiscal/state_registration.h"
#include "platform/store/database.h"
#include "platform/ui/campo.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/grade.h"
#include "platform/ui/header_layout.h"
#include "suite/uservidorarquivos.h"
#include "suite/uwebservice.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

using tesorel::store::literal;
using tesorel::ui::CadeiaFoco;
using tesorel::ui::Caixa;
using tesorel::ui::Campo;

namespace {

// 14 characters are formatted as a CNPJ and 11 as a CPF. Any other length, an empty key included,
// comes back unchanged.
QString formatadocumento(const QString &chave)
{
    return chave.size() == 14 ? formatacnpj(chave) : chave.size() == 11 ? formatacpf(chave) : chave;
}

// A label over its control, as one cell of the form's grid.
QWidget *rotulado(QWidget *pai, const char *rotulo, QWidget *w)
{
    auto *c = new QWidget(pai);
    auto *v = new QVBoxLayout(c);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);
    // A null caption gives the control the whole cell, as for the Número and Complemento pair,
    // which label themselves.
    if (rotulo != nullptr)
        v->addWidget(new QLabel(QString::fromUtf8(rotulo), c));
    v->addWidget(w);
    return c;
}

// Controls side by side in one cell; a stretch of 0 keeps a control to its own size.
QWidget *lado(QWidget *pai, std::initializer_list<std::pair<QWidget *, int>> controles)
{
    auto *c = new QWidget(pai);
    auto *h = new QHBoxLayout(c);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    for (const auto &[w, esticar] : controles)
        h->addWidget(w, esticar);
    return c;
}

// Buttons never take focus and never become the dialog's default, so focus stays in the boxes and
// Enter is not taken as a click.
QPushButton *botao(QWidget *pai, const QString &texto, const char *nome, const char *dica = nullptr)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    if (dica != nullptr)
        b->setToolTip(QString::fromUtf8(dica));
    return b;
}

} // namespace

// The whole form is built once here; which record it shows is decided later in abre, from novo.
Tfrmcadcli::Tfrmcadcli(QWidget *parent)
    : Tformulario(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmcadcli"));
    setWindowTitle(QStringLiteral("Cadastro de Cliente / Fornecedor"));

    // Column definitions of the party table and of the contacts table, handed to campotexto with a
    // column name for each bound box.
    const tesorel::store::TableDef &cli = dm().tblcliente->definition();
    const tesorel::store::TableDef &con = dm().tblcliente1->definition();

    auto *moldura = new QVBoxLayout(this);
    moldura->setSpacing(4);
    auto *titulo = new QLabel(QStringLiteral("Cadastro de Cliente / Fornecedor"), this);
    titulo->setStyleSheet(QStringLiteral(
        "background: #1f4f8a; color: white; font-weight: bold; font-size: 13pt; padding: 5px;"));
    moldura->addWidget(titulo);

    // --- The record's boxes ---------------------------------------------------------------------
    edtbuscacnpj = campotexto("edtbuscacnpj", 20);
    btbuscacli = botao(this, QStringLiteral("..."), "btbuscacli", "Procurar cadastro");
    btbuscacnpj = botao(this, QStringLiteral("Consultar CNPJ SEFAZ"), "btbuscacnpj");
    btbuscacnpjrfb = botao(this, QStringLiteral("Consultar CNPJ RFB"), "btbuscacnpjrfb");
    // Código and ID are read-only; only preenche, the CPF/CNPJ check and a save fill them.
    edtcodigo = campoleitura("edtcodigo");
    edtidcli = campoleitura("edtidcli");
    edtnome = campotexto("edtnome", cli, "nome");
    edtfantasia = campotexto("edtfantasia", cli, "fantasia");
    edtcnpj = campotexto("edtcnpj", cli, "cnpj");
    edtie = campotexto("edtie", cli, "ie");
    edtfone = campotexto("edtfone", cli, "fone", Caixa::Maiusculas, 40);
    edtcontato = campotexto("edtcontato", cli, "contato");
    edtcep = campotexto("edtcep", cli, "cep");
    btbuscacep =
        botao(this, QStringLiteral("..."), "btbuscacep", "Pesquisar o CEP no site de CEP LIVRE");
    edtendereco = campotexto("edtendereco", cli, "endereco");
    edtnumero = campotexto("edtnumero", cli, "numero", Caixa::Livre, 8);
    // Número accepts digits only, so "12A" cannot be typed.
    edtnumero->setAceitos(QStringLiteral("0123456789"));
    edtcomplemento = campotexto("edtcomplemento", cli, "complemento");
    edtbairro = campotexto("edtbairro", cli, "bairro");
    edtcidade = campotexto("edtcidade", cli, "cidade");
    btbuscacidade = botao(this, QStringLiteral("..."), "btbuscacidade",
                          "Consulta cidade na base de dado local");
    edtuf = campotexto("edtuf", cli, "uf");
    edtreferencia = campotexto("edtreferencia", cli, "referencia", Caixa::Maiusculas, 40);
    edtemail = campotexto("edtemail", cli, "email", Caixa::Minusculas);
    edtemailnfe = campotexto("edtemailnfe", cli, "email_nfe", Caixa::Minusculas);
    edtemail_cobranca =
        campotexto("edtemail_cobranca", cli, "email_financeiro", Caixa::Minusculas, 60);
    edtpagina = campotexto("edtpagina", cli, "pagina", Caixa::Minusculas, 40);
    edtdtcad = campodata("edtdtcad");
    edtdtnascim = campodata("edtdtnascim");
    edtnaturalidade = campotexto("edtnaturalidade", cli, "naturalidade");
    edtcod_representante = campocodigo("edtcod_representante", 9);
    btbuscarepresentante = botao(this, QStringLiteral("..."), "btbuscarepresentante");
    edtnome_representante = campoleitura("edtnome_representante");
    // Kept and saved, not shown.
    edtpai = campotexto("edtpai", cli, "pai", Caixa::Maiusculas, 40);
    edtmae = campotexto("edtmae", cli, "mae", Caixa::Maiusculas, 40);
    edtconjuge = campotexto("edtconjuge", cli, "conjuge");
    for (Campo *c : {edtpai, edtmae, edtconjuge})
        c->hide();
    // Only the service code is typed; its description and value are read-only and are filled from
    // the services table by regraservico.
    edtservico = campocodigo("edtservico", 9);
    btbuscaserv = botao(this, QStringLiteral("..."), "btbuscaserv");
    edtdescserv = campoleitura("edtdescserv");
    edtvalor = campoleitura("edtvalor");
    edtvalor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The limit refuses negative amounts; saida ticks "Limitar crédito" from its value.
    edtlimite = campovalor("edtlimite", Tsinal::naonegativo);

    for (QPushButton *b :
         {btbuscacli, btbuscacep, btbuscacidade, btbuscarepresentante, btbuscaserv})
        b->setFixedWidth(36);
    edtuf->setMaximumWidth(60);
    edtnumero->setMinimumWidth(70);
    edtcod_representante->setMaximumWidth(90);
    edtservico->setMaximumWidth(90);
    edtvalor->setMaximumWidth(110);

    auto *grade = new QGridLayout;
    grade->setHorizontalSpacing(10);
    grade->setVerticalSpacing(3);
    // Four columns of equal weight; poe places each captioned control at a row and column,
    // spanning largura columns.
    for (int c = 0; c < 4; ++c)
        grade->setColumnStretch(c, 1);
    auto poe = [this, grade](const char *rotulo, QWidget *w, int linha, int coluna,
                             int largura = 1) {
        grade->addWidget(rotulado(this, rotulo, w), linha, coluna, 1, largura);
    };
    poe("Procurar CNPJ / CPF",
        lado(this, {{edtbuscacnpj, 1}, {btbuscacli, 0}, {btbuscacnpj, 0}, {btbuscacnpjrfb, 0}}), 0,
        0, 2);
    poe("Código", edtcodigo, 0, 2);
    poe("ID - Código EAN13", edtidcli, 0, 3);
    poe("Nome", edtnome, 1, 0, 2);
    poe("Nome fantasia / Apelido", edtfantasia, 1, 2, 2);
    poe("CPF/CNPJ", edtcnpj, 2, 0);
    poe("RG/Insc.Estadual", edtie, 2, 1);
    poe("Telefone(s)", edtfone, 2, 2);
    poe("Contato", edtcontato, 2, 3);
    poe("CEP", lado(this, {{edtcep, 1}, {btbuscacep, 0}}), 3, 0);
    poe("Endereço", edtendereco, 3, 1, 2);
    // No caption for this cell, because Número and Complemento each carry their own label.
    poe(nullptr,
        lado(this, {{rotulado(this, "Número", edtnumero), 1},
                    {rotulado(this, "Complemento", edtcomplemento), 1}}),
        3, 3);
    poe("Bairro", edtbairro, 4, 0);
    poe("Cidade", lado(this, {{edtcidade, 1}, {btbuscacidade, 0}}), 4, 1);
    // The blank widget takes the stretch, so the narrow UF box keeps its own width.
    poe("UF", lado(this, {{edtuf, 0}, {new QWidget(this), 1}}), 4, 2);
    poe("Referência  do endereço", edtreferencia, 4, 3);
    poe("E-mail", edtemail, 5, 0);
    poe("E-mail para receber XML da NFE", edtemailnfe, 5, 1);
    poe("E-mail de cobrança", edtemail_cobranca, 5, 2);
    poe("Página da internet", edtpagina, 5, 3);
    poe("Dt. Cadastro", edtdtcad, 6, 0);
    poe("Dt. Nascim.", edtdtnascim, 6, 1);
    poe("Classificação", edtnaturalidade, 6, 2);
    poe("Representante",
        lado(this,
             {{edtcod_representante, 0}, {btbuscarepresentante, 0}, {edtnome_representante, 1}}),
        6, 3);
    // The service row spans three columns and leaves the fourth for the credit limit.
    poe("Serviço pré definido para este cliente ( Frete / Taxa de Tele entrega )",
        lado(this, {{edtservico, 0},
                    {btbuscaserv, 0},
                    {edtdescserv, 1},
                    {new QLabel(QStringLiteral("Valor"), this), 0},
                    {edtvalor, 0}}),
        7, 0, 3);
    poe("Limite de Crédito R$", edtlimite, 7, 3);
    moldura->addLayout(grade);

    auto marca = [this](const char *texto, const char *nome) {
        auto *c = new QCheckBox(QString::fromUtf8(texto), this);
        c->setObjectName(QLatin1String(nome));
        return c;
    };
    // The key in each caption is the one teclafuncao binds to that tick.
    cbserv = marca("F7 - Adicionar taxa na venda.", "cbserv");
    cblimite = marca("F2 - Limitar crédito", "cblimite");
    cbbloqueio = marca("F3 - Bloquear crédito", "cbbloqueio");
    cbcliente = marca("F5 - Cliente", "cbcliente");
    cbfornece = marca("F6 - Fornecedor", "cbfornece");
    cbalerta = marca("CTRL+A - Lembrete", "cbalerta");
    auto *marcas = new QHBoxLayout;
    for (QCheckBox *c : {cbserv, cblimite, cbbloqueio, cbcliente, cbfornece, cbalerta})
        marcas->addWidget(c);
    marcas->addStretch();
    moldura->addLayout(marcas);

    // --- The note beside the contacts: the memo takes what height the screen leaves -------------
    edtobs = new tesorel::ui::Memo(this);
    edtobs->setObjectName(QStringLiteral("edtobs"));
    edtobs->setMinimumHeight(60);
    // Only user edits mark the note as typed. preenche and a save set m_carregandoNota while they
    // load a stored note, so that loading does not count as typing.
    connect(edtobs, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_carregandoNota)
            m_notaDigitada = true;
    });
    // Ctrl+A is the caption's "CTRL+A - Lembrete" here too, not the memo's select-all.
    edtobs->installEventFilter(this);
    auto *nota = new QVBoxLayout;
    nota->setSpacing(1);
    nota->addWidget(
        new QLabel(QStringLiteral("F2 - Observações e informações complementares"), this));
    nota->addWidget(edtobs, 1);

    // Contacts, their edition, and the pictures.
    pgc = new QTabWidget(this);
    pgc->setObjectName(QStringLiteral("pgc"));
    tabcontatos = new QWidget(pgc);
    btnovo = botao(tabcontatos, QStringLiteral("INS - Novo"), "btnovo");
    btaltera = botao(tabcontatos, QStringLiteral("ENTER - Alterar"), "btaltera");
    btapaga = botao(tabcontatos, QStringLiteral("DEL - Apagar"), "btapaga");
    dbgridcontatos = new tesorel::ui::Grade(tabcontatos);
    dbgridcontatos->setObjectName(QStringLiteral("dbgridcontatos"));
    auto *lc = new QVBoxLayout(tabcontatos);
    lc->setContentsMargins(4, 4, 4, 4);
    auto *bc = new QHBoxLayout;
    for (QPushButton *b : {btnovo, btaltera, btapaga})
        bc->addWidget(b);
    bc->addStretch();
    lc->addLayout(bc);
    lc->addWidget(dbgridcontatos, 1);

    tabedicao = new QWidget(pgc);
    auto *le = new QGridLayout(tabedicao);
    le->setVerticalSpacing(3);
    // Contact boxes are made by campotexto like the others, then moved onto the edit page.
    auto contato = [this](const char *nome, const tesorel::store::TableDef &def, const char *coluna,
                          Caixa caixa) {
        Campo *c = campotexto(nome, def, coluna, caixa);
        c->setParent(tabedicao);
        return c;
    };
    edtnomecontato = contato("edtnomecontato", con, "nome", Caixa::Maiusculas);
    edtdescricaocontato = contato("edtdescricaocontato", con, "descricao", Caixa::Maiusculas);
    edtfonecontato = contato("edtfonecontato", con, "telefone", Caixa::Maiusculas);
    edtemailcontato = contato("edtemailcontato", con, "email", Caixa::Minusculas);
    const std::pair<const char *, Campo *> linhas[] = {{"Nome do contato", edtnomecontato},
                                                       {"Descrição", edtdescricaocontato},
                                                       {"Telefone", edtfonecontato},
                                                       {"Email", edtemailcontato}};
    // l counts the rows: the buttons go on the row after the last box, and the row after that
    // takes the spare height.
    int l = 0;
    for (const auto &[rotulo, caixa] : linhas) {
        le->addWidget(new QLabel(QString::fromUtf8(rotulo), tabedicao), l, 0);
        le->addWidget(caixa, l++, 1);
    }
    Btsalvacontato = botao(tabedicao, QStringLiteral("&Salvar"), "Btsalvacontato");
    btcancelacontato = botao(tabedicao, QStringLiteral("ESC - Cancelar"), "btcancelacontato");
    auto *be = new QHBoxLayout;
    be->addStretch();
    be->addWidget(Btsalvacontato);
    be->addWidget(btcancelacontato);
    le->addLayout(be, l, 0, 1, 2);
    // With four contact boxes, the buttons sit on row 4 and row 5 stretches.
    le->setRowStretch(l + 1, 1);
    pgc->addTab(tabcontatos, QStringLiteral("Contatos"));
    pgc->addTab(tabedicao, QStringLiteral("Edição de Contato"));

    // The pictures: the party's photographs, of documents, of goods left for repair.
    tabimagens = new QWidget(pgc);
    btnovaimagem = botao(tabimagens, QStringLiteral("INS - Nova imagem"), "btnovaimagem");
    btverimagem = botao(tabimagens, QStringLiteral("ENTER - Ver imagem"), "btverimagem");
    bteditaimagem = botao(tabimagens, QStringLiteral("F2 - Editar descrição"), "bteditaimagem");
    btapagaimagem = botao(tabimagens, QStringLiteral("DEL - Apagar imagem"), "btapagaimagem");
    btexportaimagem = botao(tabimagens, QStringLiteral("Exportar imagem"), "btexportaimagem");
    dbgridimagens = new tesorel::ui::Grade(tabimagens);
    dbgridimagens->setObjectName(QStringLiteral("dbgridimagens"));
    auto *li = new QVBoxLayout(tabimagens);
    li->setContentsMargins(4, 4, 4, 4);
    auto *bi = new QHBoxLayout;
    for (QPushButton *b :
         {btnovaimagem, btverimagem, bteditaimagem, btapagaimagem, btexportaimagem})
        bi->addWidget(b);
    bi->addStretch();
    li->addLayout(bi);
    li->addWidget(dbgridimagens, 1);
    pgc->addTab(tabimagens, QStringLiteral("Imagens"));

    // The note and the tabs share the lower area evenly and take whatever height the boxes above
    // leave.
    auto *baixo = new QHBoxLayout;
    baixo->addLayout(nota, 1);
    baixo->addWidget(pgc, 1);
    moldura->addLayout(baixo, 1);

    btsalva = botao(this, QStringLiteral("&Salvar"), "btsalva");
    btcancela = botao(this, QStringLiteral("ESC - Cancelar"), "btcancela");
    auto *bf = new QHBoxLayout;
    bf->addStretch();
    // Save and Cancel share one minimum size so they match.
    for (QPushButton *b : {btsalva, btcancela}) {
        b->setMinimumSize(150, 32);
        bf->addWidget(b);
    }
    moldura->addLayout(bf);

    // --- Keys
    // --------------------------------------------------------------------------------------- Enter
    // and Down go through the boxes in this order; Up goes back.
    cadeia->adiciona({edtbuscacnpj,
                      edtnome,
                      edtfantasia,
                      edtcnpj,
                      edtie,
                      edtfone,
                      edtcontato,
                      edtcep,
                      edtendereco,
                      edtnumero,
                      edtcomplemento,
                      edtbairro,
                      edtcidade,
                      edtuf,
                      edtreferencia,
                      edtemail,
                      edtemailnfe,
                      edtemail_cobranca,
                      edtpagina,
                      edtdtcad,
                      edtdtnascim,
                      edtnaturalidade,
                      edtcod_representante,
                      edtservico,
                      edtlimite,
                      cbserv,
                      cblimite,
                      cbbloqueio,
                      cbcliente,
                      cbfornece,
                      cbalerta});
    // Each chained box except the search box calls saida when it is left, so every check there
    // runs on each exit. Hidden boxes and the ticks are not Campo members of the chain and never
    // call it.
    for (Campo *c : findChildren<Campo *>()) {
        if (c == edtbuscacnpj || !cadeia->contem(c))
            continue;
        connect(c, &Campo::saida, this, [this, c] { saida(c); });
    }
    // Enter in the search box runs the party look-up instead of only moving on.
    cadeia->aoEnter(edtbuscacnpj, [this] { btbuscacliClick(); });
    // After the address look-up, focus lands on Endereço whether or not the look-up filled
    // anything.
    cadeia->aoEnter(edtcep, [this] {
        btbuscacepClick();
        CadeiaFoco::vai(edtendereco);
    });
    // City, service and representative handle Enter themselves, since each may open a search or
    // jump elsewhere.
    cadeia->aoEnter(edtcidade, [this] { enterCidade(); });
    cadeia->aoEnter(edtservico, [this] { enterServico(); });
    cadeia->aoEnter(edtcod_representante, [this] { enterRepresentante(); });

    // The contact boxes: Enter/Down and Up move, Esc cancels the contact, Enter in the last saves.
    auto *cadeiaContato = new CadeiaFoco(this);
    cadeiaContato->adiciona({edtnomecontato, edtdescricaocontato, edtfonecontato, edtemailcontato});
    cadeiaContato->aoEsc([this] { mostraContatos(); });
    cadeiaContato->aoEnter(edtemailcontato, [this] { salvaContato(); });

    connect(btbuscacli, &QPushButton::clicked, this, &Tfrmcadcli::btbuscacliClick);
    connect(btbuscacnpj, &QPushButton::clicked, this, &Tfrmcadcli::btbuscacnpjClick);
    connect(btbuscacnpjrfb, &QPushButton::clicked, this, &Tfrmcadcli::btbuscacnpjrfbClick);
    connect(btbuscacep, &QPushButton::clicked, this, &Tfrmcadcli::btbuscacepClick);
    connect(btbuscacidade, &QPushButton::clicked, this, &Tfrmcadcli::btbuscacidadeClick);
    connect(btbuscaserv, &QPushButton::clicked, this, &Tfrmcadcli::btbuscaservClick);
    connect(btbuscarepresentante, &QPushButton::clicked, this,
            &Tfrmcadcli::btbuscarepresentanteClick);
    connect(btsalva, &QPushButton::clicked, this, &Tfrmcadcli::btsalvaClick);
    // Cancel rejects the dialog without saving anything.
    connect(btcancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnovo, &QPushButton::clicked, this, [this] { editaContato(true); });
    connect(btaltera, &QPushButton::clicked, this, [this] { editaContato(false); });
    connect(btapaga, &QPushButton::clicked, this, &Tfrmcadcli::apagaContato);
    connect(Btsalvacontato, &QPushButton::clicked, this, &Tfrmcadcli::salvaContato);
    connect(btcancelacontato, &QPushButton::clicked, this, &Tfrmcadcli::mostraContatos);
    // Activating a contact row opens it for change.
    connect(dbgridcontatos, &tesorel::ui::Grade::ativada, this, [this] { editaContato(false); });
    connect(dbgridcontatos, &tesorel::ui::Grade::tecla, this, [this](QKeyEvent *e, bool *tratada) {
        *tratada = true;
        // The flag was set to handled before the switch; the default case clears it, so other keys
        // keep the grid's own behaviour.
        switch (e->key()) {
        case Qt::Key_Insert:
            editaContato(true);
            break;
        case Qt::Key_Delete:
            apagaContato();
            break;
        case Qt::Key_Escape:
            reject();
            break;
        default:
            *tratada = false;
        }
    });

    connect(btnovaimagem, &QPushButton::clicked, this, &Tfrmcadcli::btnovaimagemClick);
    connect(btverimagem, &QPushButton::clicked, this, &Tfrmcadcli::btverimagemClick);
    connect(bteditaimagem, &QPushButton::clicked, this, &Tfrmcadcli::bteditaimagemClick);
    connect(btapagaimagem, &QPushButton::clicked, this, &Tfrmcadcli::btapagaimagemClick);
    connect(btexportaimagem, &QPushButton::clicked, this, &Tfrmcadcli::btexportaimagemClick);
    // Activating a picture row shows the picture.
    connect(dbgridimagens, &tesorel::ui::Grade::ativada, this, &Tfrmcadcli::btverimagemClick);
    connect(dbgridimagens, &tesorel::ui::Grade::tecla, this, [this](QKeyEvent *e, bool *tratada) {
        *tratada = true;
        switch (e->key()) {
        case Qt::Key_Insert:
            btnovaimagemClick();
            break;
        case Qt::Key_Delete:
            btapagaimagemClick();
            break;
        case Qt::Key_F2:
            bteditaimagemClick();
            break;
        case Qt::Key_Escape:
            reject();
            break;
        default:
            *tratada = false;
        }
    });
    // The pictures are reloaded each time their page is chosen.
    connect(pgc, &QTabWidget::currentChanged, this, [this](int i) {
        if (pgc->widget(i) == tabimagens)
            mostraImagens();
    });

    // A new window: customer, supplier and the service fee ticked.
    cbcliente->setChecked(true);
    cbfornece->setChecked(true);
    cbserv->setChecked(true);
}

// --- Opening --------------------------------------------------------------------------------

void Tfrmcadcli::setVisible(bool visivel)
{
    // Sized and placed before the window system has it: a window moved once it is made may be
    // taken by it for one at the screen's corner, and the dialogs over it open there.
    if (visivel && !m_medida) {
        // m_medida limits the sizing to the first show, so later shows keep any size the user set.
        m_medida = true;
        cabeNaTela();
    }
    Tformulario::setVisible(visivel);
}

void Tfrmcadcli::cabeNaTela()
{
    // The smallest shop screen (1366 x 768, less its task bar) holds the whole window: the memo and
    // the contacts give up height first.
    const QScreen *s = screen();
    // Without a screen the window keeps its size hint.
    if (s == nullptr)
        return;
    const QRect area = s->availableGeometry();
    // The width is raised to at least 980, then both sides are cut to the free area. Example: a
    // hint of 900 x 820 on a free area of 1366 x 728 gives 980 x 728.
    QSize tamanho = sizeHint().expandedTo(QSize(980, 0));
    tamanho = tamanho.boundedTo(area.size());
    resize(tamanho);
    // The maximum height keeps the window from growing past the screen later.
    setMaximumHeight(area.height());
    // Centred on the free area using the size just computed.
    QDialog::move(area.center() - QPoint(tamanho.width() / 2, tamanho.height() / 2));
}

// Both grids are bound to their tables on every opening. A new party gets an empty form at the
// search box with the tabs hidden; otherwise the current party row is loaded and focus starts at
// Nome.
void Tfrmcadcli::abre()
{
    Tabela *contatos = dm().tblcliente1;
    contatos->open();
    dbgridcontatos->setDataset(contatos,
                               {{QStringLiteral("nome"), QStringLiteral("Nome do contato"), 220},
                                {QStringLiteral("telefone"), QStringLiteral("Telefone"), 110},
                                {QStringLiteral("email"), QStringLiteral("Email"), 180},
                                {QStringLiteral("descricao"), QStringLiteral("Descrição"), 150}});
    // The contacts grid's header layout is tied to this file name.
    m_layout = new tesorel::ui::HeaderLayoutKeeper(dbgridcontatos->horizontalHeader(),
                                                   QStringLiteral("gridcontatoscadcli.cnf"), this);
    dbgridimagens->setDataset(
        dm().tblcliente2,
        {{QStringLiteral("descricao"), QStringLiteral("Descrição da imagem"), 300},
         {QStringLiteral("arquivo"), QStringLiteral("Nome do arquivo"), 200}});
    if (novo) {
        pgc->hide();
        edtcodigo->clear();
        CadeiaFoco::vai(edtbuscacnpj);
    } else {
        preenche();
        CadeiaFoco::vai(edtnome);
    }
}

// Reads the party table's current row into the boxes, ticks and memo. It stores the read row and
// its code, which btsalvaClick later passes to salvacli when it updates that same code.
void Tfrmcadcli::preenche()
{
    Tabela *t = dm().tblcliente;
    m_lido = lida(t, colunasdocadastro());
    m_lidode = t->text(QStringLiteral("codigo"));
    auto texto = [t](const char *c) { return t->text(QString::fromLatin1(c)); };
    const struct {
        Campo *caixa;
        const char *coluna;
    } caixas[] = {{edtcodigo, "codigo"},
                  {edtidcli, "id"},
                  {edtnome, "nome"},
                  {edtfantasia, "fantasia"},
                  {edtcep, "cep"},
                  {edtendereco, "endereco"},
                  {edtnumero, "numero"},
                  {edtcomplemento, "complemento"},
                  {edtbairro, "bairro"},
                  {edtcidade, "cidade"},
                  {edtuf, "uf"},
                  {edtcnpj, "cnpj"},
                  {edtie, "ie"},
                  {edtfone, "fone"},
                  {edtcontato, "contato"},
                  {edtemail, "email"},
                  {edtemailnfe, "email_nfe"},
                  {edtemail_cobranca, "email_financeiro"},
                  {edtreferencia, "referencia"},
                  {edtpagina, "pagina"},
                  {edtdtcad, "datacadastro"},
                  {edtdtnascim, "dtnascim"},
                  {edtpai, "pai"},
                  {edtmae, "mae"},
                  {edtconjuge, "conjuge"},
                  {edtnaturalidade, "naturalidade"},
                  {edtservico, "servico_codigo"},
                  {edtdescserv, "servico_descricao"},
                  {edtvalor, "servico_valor"},
                  {edtlimite, "limite"},
                  {edtcod_representante, "codigo_representante"},
                  {edtnome_representante, "nome_representante"}};
    // Each box takes its column's text exactly as the table gives it.
    for (const auto &c : caixas)
        c.caixa->setText(texto(c.coluna));
    // The ticks come from text columns read through textoverdadeiro.
    cbserv->setChecked(textoverdadeiro(texto("servico_cobrar_taxa")));
    cblimite->setChecked(textoverdadeiro(texto("limitar")));
    cbbloqueio->setChecked(textoverdadeiro(texto("bloqueio")));
    cbcliente->setChecked(textoverdadeiro(texto("cliente")));
    cbfornece->setChecked(textoverdadeiro(texto("fornecedor")));
    cbalerta->setChecked(textoverdadeiro(texto("alerta")));
    // The note lives in a file in the documents folder named from the party's code, not in the
    // table. A trailing CRLF is dropped and the other CRLFs become the memo's LF, the reverse of
    // dados. Example: "a\r\nb\r\n" shows as "a" and "b" on two lines.
    QString nota = recebetexto(pastadocumentos(), arquivonotacli(texto("codigo")));
    if (nota.endsWith(QStringLiteral("\r\n")))
        nota.chop(2);
    nota.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_carregandoNota = true;
    edtobs->setPlainText(nota);
    m_carregandoNota = false;
    // The memo now holds this code's own note, untyped, and dados reads both facts to decide
    // whether to write it.
    m_notaDe = texto("codigo");
    m_notaDigitada = false;
}

// Gathers the boxes into a Tdadoscli for salvacli. The service description and value and the
// representative's name are left out; only their codes go.
Tdadoscli Tfrmcadcli::dados() const
{
    Tdadoscli d;
    d.codigo = edtcodigo->text();
    d.id = edtidcli->text();
    d.nome = edtnome->text();
    d.fantasia = edtfantasia->text();
    d.endereco = edtendereco->text();
    d.numero = edtnumero->text();
    d.complemento = edtcomplemento->text();
    d.bairro = edtbairro->text();
    d.referencia = edtreferencia->text();
    d.cep = edtcep->text();
    d.cidade = edtcidade->text();
    d.uf = edtuf->text();
    d.cnpj = edtcnpj->text();
    d.ie = edtie->text();
    d.fone = edtfone->text();
    d.email = edtemail->text();
    d.email_nfe = edtemailnfe->text();
    d.email_financeiro = edtemail_cobranca->text();
    d.contato = edtcontato->text();
    d.pagina = edtpagina->text();
    d.datacadastro = edtdtcad->text();
    d.dtnascim = edtdtnascim->text();
    d.pai = edtpai->text();
    d.mae = edtmae->text();
    d.conjuge = edtconjuge->text();
    d.naturalidade = edtnaturalidade->text();
    d.limite = edtlimite->text();
    d.servico_codigo = edtservico->text();
    d.servico_cobrar_taxa = cbserv->isChecked();
    d.limitar = cblimite->isChecked();
    d.cliente = cbcliente->isChecked();
    d.fornecedor = cbfornece->isChecked();
    d.alerta = cbalerta->isChecked();
    d.bloqueio = cbbloqueio->isChecked();
    d.codigo_representante = edtcod_representante->text();
    QString nota = edtobs->toPlainText();
    // LF goes back to CRLF for the stored file; an empty memo stays empty.
    nota.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    d.obs = nota;
    // The memo holds this party's own note, or what the user wrote: anything else (the window's
    // data going to another party found by its CPF/CNPJ) leaves that party's note alone.
    d.gravanota = m_notaDigitada || (!m_notaDe.isEmpty() && d.codigo == m_notaDe);
    // Example: a note loaded for code 12 and left untouched, with the save sent to code 30 by the
    // CPF/CNPJ check, gives gravanota false, and code 30's note file is not written.
    return d;
}

// --- Keys -----------------------------------------------------------------------------------

bool Tfrmcadcli::teclafuncao(int key, Qt::KeyboardModifiers mods)
{
    // The function keys toggle their ticks whatever the modifiers. Ctrl+A counts only with Control
    // alone, so Ctrl+Shift+A falls through. The result tells whether the key was used.
    QCheckBox *alvo = nullptr;
    switch (key) {
    case Qt::Key_F2:
        alvo = cblimite;
        break;
    case Qt::Key_F3:
        alvo = cbbloqueio;
        break;
    case Qt::Key_F5:
        alvo = cbcliente;
        break;
    case Qt::Key_F6:
        alvo = cbfornece;
        break;
    case Qt::Key_F7:
        alvo = cbserv;
        break;
    case Qt::Key_A:
        if (mods == Qt::ControlModifier)
            alvo = cbalerta;
        break;
    default:
        break;
    }
    if (alvo == nullptr)
        return false;
    alvo->toggle();
    return true;
}

bool Tfrmcadcli::eventFilter(QObject *objeto, QEvent *evento)
{
    // Ctrl+A in the memo is caught before the memo sees it; every other key and object goes to the
    // base filter.
    if (objeto == edtobs && evento->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        if (k->key() == Qt::Key_A && k->modifiers() == Qt::ControlModifier) {
            cbalerta->toggle();
            return true;
        }
    }
    return Tformulario::eventFilter(objeto, evento);
}

// --- Leaving the boxes ------------------------------------------------------------------------

void Tfrmcadcli::saida(Campo *c)
{
    // Every box exit checks both dates again: a bad birth date is cleared and a bad register date
    // becomes today.
    if (!datavalida(edtdtnascim->text()))
        edtdtnascim->clear();
    if (!datavalida(edtdtcad->text()))
        edtdtcad->setText(datatexto(hoje()));
    // A limit that is no amount stays as typed, for its box to refuse, and the tick as it was.
    if (const auto limite = edtlimite->valor()) {
        // A readable limit is written back through setValor, so its text takes the box's money
        // form. The tick follows only on leaving the limit or value box. Example: 150 ticks
        // "Limitar crédito" and 0 unticks it.
        edtlimite->setValor(*limite);
        if (c == edtlimite || c == edtvalor)
            cblimite->setChecked(*limite > 0);
    }
    // Further checks depend on which box was left.
    if (c == edtcnpj)
        saidacnpj();
    else if (c == edtie)
        saidaie();
    else if (c == edtuf)
        confereie();
    else if (c == edtemail && !edtemail->text().isEmpty()) {
        if (edtemailnfe->text().isEmpty())
            edtemailnfe->setText(edtemail->text());
        if (edtemail_cobranca->text().isEmpty())
            edtemail_cobranca->setText(edtemail->text());
    }
}

void Tfrmcadcli::saidacnpj()
{
    if (edtcnpj->text().isEmpty())
        return;
    // The length of chavedocumento's key picks the check: 11 characters as a CPF, 14 as a CNPJ.
    // Any other length is invalid.
    const QString chave = chavedocumento(edtcnpj->text());
    bool valido = false;
    if (chave.size() == 11)
        valido = tesorel::fiscal::isValidCpf(chave);
    else if (chave.size() == 14)
        valido = tesorel::fiscal::isValidCnpj(chave);
    if (valido) {
        // A valid number is written back formatted; an invalid one is cleared after the message.
        edtcnpj->setText(formatadocumento(chave));
        return;
    }
    recusa(QStringLiteral("CNPJ / CPF inválido !!"));
    edtcnpj->clear();
}

bool Tfrmcadcli::iedeempresa() const
{
    // Only a company's state registration is checked; for a person the box holds the RG.
    return !edtie->text().isEmpty() && chavedocumento(edtcnpj->text()).size() == 14;
}

bool Tfrmcadcli::ievalida()
{
    // Only an Invalid result refuses. Any other result counts as valid, and the registration is
    // then reformatted for the state.
    if (tesorel::fiscal::checkStateRegistration(edtie->text(), edtuf->text()) ==
        tesorel::fiscal::IeResult::Invalid)
        return false;
    edtie->setText(formataie(edtie->text(), edtuf->text()));
    return true;
}

void Tfrmcadcli::saidaie()
{
    // The state comes after the registration in the boxes' order: without it the registration
    // waits to be checked once the state is known.
    if (!iedeempresa() || edtuf->text().isEmpty() || ievalida())
        return;
    // Unlike confereie, leaving the registration box clears a registration that fails.
    recusa(QStringLiteral("Inscrição estadual inválida para a UF !"));
    edtie->clear();
}

bool Tfrmcadcli::confereie()
{
    // Returns true when there is nothing to check or the check passes, so callers may go on. False
    // puts focus back on the registration.
    if (!iedeempresa() || edtuf->text().isEmpty() || ievalida())
        return true;
    // The registration typed before the state is kept for the user to mend one or the other.
    recusa(QStringLiteral("Inscrição estadual inválida para a UF !"));
    CadeiaFoco::vai(edtie);
    return false;
}

// --- Look-ups ---------------------------------------------------------------------------------

void Tfrmcadcli::btbuscacliClick()
{
    // An empty search just moves on to Nome.
    if (edtbuscacnpj->text().isEmpty()) {
        CadeiaFoco::vai(edtnome);
        return;
    }
    const QString chave = chavedocumento(edtbuscacnpj->text());
    // The box first shows the bare key; it is formatted again only once the key proves valid.
    edtbuscacnpj->setText(chave);

    Tdm &d = dm();
    QVariant codigo;
    // Stored CPF/CNPJ may be formatted or bare, so both forms are tried, formatted first, stopping
    // at the first code found. Keys of other lengths skip the local search.
    if (chave.size() == 14 || chave.size() == 11) {
        for (const QString &forma : {formatadocumento(chave), chave}) {
            d.qru->setSql(QStringLiteral("select codigo from cliente where cnpj=") +
                          literal(forma) + QLatin1Char(';'));
            d.qru->open();
            codigo = d.qru->value(QStringLiteral("codigo"));
            d.qru->close();
            if (!codigo.isNull())
                break;
        }
    }
    Tabela *t = d.tblcliente;
    bool local = false;
    // The party table is reopened unfiltered on its default index before locating, so no filter or
    // index left on it can hide the row.
    if (!codigo.isNull()) {
        t->close();
        t->setFilter(QString());
        t->setFiltered(false);
        t->setIndexName(QString());
        t->open();
        local = t->locate(QStringLiteral("codigo"), codigo);
    }
    // A stored party is loaded whole. Otherwise consultaparticipante is asked, and only a reply
    // carrying a CNPJ is copied into the boxes.
    if (local) {
        preenche();
    } else {
        TCadastro_cliente c;
        consultaparticipante(chave, c);
        if (!c.cnpj.isEmpty()) {
            // ajustaconsulta shortens texts to fit and returns the full texts it cut, which
            // avisacortados lists.
            c.ie = formataie(c.ie, c.uf);
            const QStringList cortados = ajustaconsulta(c);
            edtnome->setText(c.nome);
            edtfantasia->setText(c.fantasia);
            edtendereco->setText(c.endereco);
            edtnumero->setText(c.numero);
            edtcomplemento->setText(c.complemento);
            edtbairro->setText(c.bairro);
            edtcep->setText(c.cep);
            edtcidade->setText(c.cidade);
            edtuf->setText(c.uf);
            edtcnpj->setText(c.cnpj);
            edtfone->setText(c.fone);
            edtie->setText(c.ie);
            avisacortados(cortados);
        }
    }
    // An invalid key clears the search box and keeps focus there.
    if (!validadocumento(chave)) {
        recusa(QStringLiteral("O conteúdo digitado não é um CNPJ ou CPF válido !"));
        edtbuscacnpj->clear();
        CadeiaFoco::vai(edtbuscacnpj);
        return;
    }
    // A valid key is shown formatted both in the search box and in CPF/CNPJ.
    edtbuscacnpj->setText(formatadocumento(chave));
    edtcnpj->setText(edtbuscacnpj->text());
    CadeiaFoco::vai(edtnome);
}

void Tfrmcadcli::avisacortados(const QStringList &cortados)
{
    // Nothing cut, no warning; otherwise a beep and the list of full texts.
    if (cortados.isEmpty())
        return;
    QApplication::beep();
    exibealerta2(QStringLiteral("Textos abreviados para caber no cadastro !"),
                 QStringLiteral("Confira cada um; o texto completo veio assim:"), cortados, 0);
}

void Tfrmcadcli::btbuscacnpjClick()
{
    // The SEFAZ query takes the CNPJ and state as typed; nothing changes unless it reports
    // consultou.
    TCadastro_cliente c = consultacnpjsefaz(edtcnpj->text(), edtuf->text());
    if (!c.consultou)
        return;
    // Every returned field overwrites its box, empty ones included; telephone and e-mail are not
    // taken from this query.
    const QStringList cortados = ajustaconsulta(c);
    edtnome->setText(c.nome);
    edtfantasia->setText(c.fantasia);
    edtcep->setText(c.cep);
    edtendereco->setText(c.endereco);
    edtnumero->setText(c.numero);
    edtcomplemento->setText(c.complemento);
    edtbairro->setText(c.bairro);
    edtcidade->setText(c.cidade);
    edtuf->setText(c.uf);
    edtcnpj->setText(c.cnpj);
    edtie->setText(c.ie);
    avisacortados(cortados);
}

void Tfrmcadcli::btbuscacnpjrfbClick()
{
    TCadastro_cliente c = consultacnpjrfb(edtcnpj->text());
    if (!c.consultou)
        return;
    // The RFB query fills telephone and e-mail but leaves the state registration as it is.
    const QStringList cortados = ajustaconsulta(c);
    edtnome->setText(c.nome);
    edtfantasia->setText(c.fantasia);
    edtcep->setText(c.cep);
    edtendereco->setText(c.endereco);
    edtnumero->setText(c.numero);
    edtcomplemento->setText(c.complemento);
    edtbairro->setText(c.bairro);
    edtcidade->setText(c.cidade);
    edtuf->setText(c.uf);
    edtcnpj->setText(c.cnpj);
    edtfone->setText(c.fone);
    edtemail->setText(c.email);
    avisacortados(cortados);
}

void Tfrmcadcli::btbuscacepClick()
{
    // Only a non-empty CEP that passes isValidCep is queried, and the state typed goes along with
    // it.
    if (edtcep->text().isEmpty() || !tesorel::fiscal::isValidCep(edtcep->text()))
        return;
    TEndereco e;
    consultacep(edtcep->text(), edtuf->text(), e);
    if (!e.definido)
        return;
    // The address goes through a TCadastro_cliente so that ajustaconsulta shortens it as it does
    // for the party look-ups.
    TCadastro_cliente c;
    c.cep = e.cep;
    c.endereco = e.logradouro;
    c.numero = e.numero;
    c.complemento = e.complemento;
    c.bairro = e.bairro;
    c.cidade = e.cidade;
    c.uf = e.uf;
    const QStringList cortados = ajustaconsulta(c);
    edtcep->setText(c.cep);
    edtendereco->setText(c.endereco);
    edtnumero->setText(c.numero);
    edtcomplemento->setText(c.complemento);
    edtbairro->setText(c.bairro);
    edtcidade->setText(c.cidade);
    edtuf->setText(c.uf);
    avisacortados(cortados);
}

void Tfrmcadcli::btbuscacidadeClick()
{
    // The city search leaves its choice as the city table's current row; an open table on a row
    // above zero counts as a choice.
    Tfrmbuscacidades f(this);
    f.exec();
    Tabela *c = dm().tblcidades;
    if (c->isActive() && c->recNo() > 0) {
        edtcidade->setText(c->text(QStringLiteral("cidade")));
        edtuf->setText(c->text(QStringLiteral("uf")));
        // A new state may no longer fit the registration, so it is checked again.
        confereie();
    }
}

void Tfrmcadcli::enterCidade()
{
    if (edtcidade->text().isEmpty()) {
        cadeia->avanca(edtcidade);
        return;
    }
    // The table keeps the names without accents: "SÃO PAULO" is found as "SAO PAULO".
    const QString nome = chavecidade(edtcidade->text());
    Tabela *c = dm().tblcidades;
    // Reopened unfiltered and ordered by city so locate sees every row.
    c->close();
    c->setFilter(QString());
    c->setFiltered(false);
    c->setIndexName(QStringLiteral("cidade"));
    c->open();
    // An unknown city stays as typed and focus does not move.
    if (!c->locate(QStringLiteral("cidade"), nome))
        return;
    // Filtered to that name to count the cities that share it. More than one row opens the search
    // on that same filter for the user to pick.
    c->setFilter(QStringLiteral("cidade=") + literal(nome));
    c->setFiltered(true);
    if (c->recordCount() > 1) {
        Tfrmbuscacidades f(this);
        f.filtro = QStringLiteral("cidade=") + literal(nome);
        f.exec();
        if (c->isActive() && c->recNo() > 0) {
            edtcidade->setText(c->text(QStringLiteral("cidade")));
            edtuf->setText(c->text(QStringLiteral("uf")));
            confereie();
        }
        return;
    }
    // A single match fills city and state. Focus goes back to CPF/CNPJ only while the registration
    // still fits the state.
    edtcidade->setText(c->text(QStringLiteral("cidade")));
    edtuf->setText(c->text(QStringLiteral("uf")));
    if (confereie())
        CadeiaFoco::vai(edtcnpj);
}

// Bundles the service-code steps handed to buscacodigo and resolvecodigo: the search window, a
// look-up by code, filling the three boxes from the row, and clearing them.
Tregracodigo Tfrmcadcli::regraservico()
{
    Tabela *s = dm().tblservicos;
    Tregracodigo r;
    r.busca = [this, s] {
        Tfrmbuscaserv f(this);
        f.exec();
        // A pick counts only when the services table is open on a row above zero whose code is not
        // null.
        return s->isActive() && s->recNo() > 0 && !s->isNull(QStringLiteral("codigo"));
    };
    r.localiza = [s](const QString &codigo) {
        s->close();
        s->setFilter(QString());
        s->setFiltered(false);
        s->setIndexName(QString());
        s->open();
        // The code text becomes a number for locate; text that is not a number becomes 0.
        return s->locate(QStringLiteral("codigo"), codigo.toLongLong());
    };
    r.preenche = [this, s] {
        edtservico->setText(s->text(QStringLiteral("codigo")));
        edtdescserv->setText(s->text(QStringLiteral("descricao")));
        edtvalor->setText(s->text(QStringLiteral("valor")));
    };
    r.limpa = [this] {
        edtservico->clear();
        edtdescserv->clear();
        // Clearing also unticks the fee and puts a zero amount in the value box.
        edtvalor->setText(formatavalor(0));
        cbserv->setChecked(false);
    };
    return r;
}

void Tfrmcadcli::btbuscaservClick()
{
    buscacodigo(regraservico());
}

void Tfrmcadcli::enterServico()
{
    // Found: tick the fee and move on. Empty or unknown: jump to the Cliente tick, past the limit
    // and the first three ticks. Cancelled: stay.
    switch (resolvecodigo(edtservico, regraservico())) {
    case Tcodigo::achou:
        cbserv->setChecked(true);
        cadeia->avanca(edtservico);
        break;
    case Tcodigo::vazio:
    case Tcodigo::naoachou:
        CadeiaFoco::vai(cbcliente);
        break;
    case Tcodigo::cancelou:
        break;
    }
}

Tregracodigo Tfrmcadcli::regrarepresentante()
{
    return ::regrarepresentante(this, edtcod_representante, edtnome_representante);
}

void Tfrmcadcli::btbuscarepresentanteClick()
{
    buscacodigo(regrarepresentante());
}

void Tfrmcadcli::enterRepresentante()
{
    // Found or empty goes to the birth date, an unknown code to the Cliente tick, and a cancel
    // stays put.
    switch (resolvecodigo(edtcod_representante, regrarepresentante())) {
    case Tcodigo::achou:
    case Tcodigo::vazio:
        CadeiaFoco::vai(edtdtnascim);
        break;
    case Tcodigo::naoachou:
        CadeiaFoco::vai(cbcliente);
        break;
    case Tcodigo::cancelou:
        break;
    }
}

// --- Saving -------------------------------------------------------------------------------------

void Tfrmcadcli::btsalvaClick()
{
    // A company's registration is saved only with a state it fits.
    if (iedeempresa() && edtuf->text().isEmpty()) {
        recusa(QStringLiteral("Inscrição estadual inválida para a UF !"));
        CadeiaFoco::vai(edtuf);
        return;
    }
    // Checks the registration against the state again, in case the state changed without its box
    // being left.
    if (!confereie())
        return;
    // The limit goes as the money text of what the box reads.
    const auto limite = edtlimite->confere();
    // An amount the box cannot read stops the save.
    if (!limite)
        return;
    edtlimite->setValor(*limite);
    try {
        Tabela *t = dm().tblcliente;
        // Reopened without index or filter, so findKey on the cnpj index and locate by code see
        // every row.
        t->close();
        t->setIndexName(QString());
        t->setFilter(QString());
        t->setFiltered(false);
        t->open();

        // Another party with this CPF/CNPJ: update it rather than keep two.
        bool insere = novo && edtcodigo->text().isEmpty();
        // A new party with no code is inserted. A CPF/CNPJ already stored under another code, or
        // under any code when inserting, asks whether to update that party instead. On yes, its
        // code and id replace the form's and the save becomes an update of it.
        if (!chavedocumento(edtcnpj->text()).isEmpty()) {
            t->setIndexName(QStringLiteral("cnpj"));
            if (t->findKey({edtcnpj->text()}) &&
                (insere || t->text(QStringLiteral("codigo")) != edtcodigo->text())) {
                if (!confirma(QStringLiteral("Cliente já cadastrado. Atualizar dados ?!"))) {
                    CadeiaFoco::vai(edtnome);
                    return;
                }
                edtcodigo->setText(t->text(QStringLiteral("codigo")));
                edtidcli->setText(t->text(QStringLiteral("id")));
                insere = false;
            }
        }

        // A representative typed and never confirmed is looked up now.
        if (const QString rep = edtcod_representante->text().trimmed();
            !rep.isEmpty() && rep != QLatin1String("0")) {
            // A blank code or 0 means no representative. Any other code that is not found stops
            // the save, clears both boxes and returns there.
            const Tregracodigo regra = regrarepresentante();
            if (!regra.localiza(rep)) {
                recusa(regra.mensagem);
                regra.limpa();
                CadeiaFoco::vai(edtcod_representante);
                return;
            }
            regra.preenche();
        }

        Tdadoscli d = dados();
        // The read row goes along only when updating the code preenche or the last save read; a
        // save sent to another code, such as one taken from the CPF/CNPJ check, carries none.
        if (!insere && d.codigo == m_lidode)
            d.lido = m_lido;
        try {
            codigosalvo = salvacli(d, insere);
        } catch (const Tconflito &e) {
            // Another workstation changed the party: show it as it is now.
            recusa(e.mensagem());
            // Reopened and this party reloaded, so the form shows the stored data and preenche
            // renews the read row before the next save.
            t->close();
            t->setFilter(QString());
            t->setFiltered(false);
            t->setIndexName(QString());
            t->open();
            if (t->locate(QStringLiteral("codigo"), d.codigo.toLongLong()))
                preenche();
            return;
        }
        // What was just written is what a later save relies on.
        if (t->isActive() && t->locate(QStringLiteral("codigo"), codigosalvo)) {
            m_lido = lida(t, colunasdocadastro());
            m_lidode = t->text(QStringLiteral("codigo"));
        }
        edtcodigo->setText(d.codigo);
        edtidcli->setText(d.id);
        edtcidade->setText(d.cidade);
        edtcep->setText(d.cep);
        if (!d.gravanota) {
            // The party kept its note: show it, so that a later save writes what is seen.
            QString nota = recebetexto(pastadocumentos(), arquivonotacli(d.codigo));
            if (nota.endsWith(QStringLiteral("\r\n")))
                nota.chop(2);
            nota.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            m_carregandoNota = true;
            edtobs->setPlainText(nota);
            m_carregandoNota = false;
        }
        // From here on the memo counts as this code's note.
        m_notaDe = d.codigo;
        m_notaDigitada = false;

        // The first save of a new party shows the tabs and keeps the window open on the contacts;
        // saving an existing party closes the dialog.
        pgc->show();
        if (novo) {
            novo = false;
            mostraContatos();
        } else {
            accept();
        }
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
}

// --- Contacts --------------------------------------------------------------------------------

void Tfrmcadcli::mostraContatos()
{
    // Leaves contact editing: clears the new flag, returns to the list page and reopens the
    // contacts table so saved changes show.
    novocontato = false;
    pgc->setCurrentWidget(tabcontatos);
    Tabela *c = dm().tblcliente1;
    c->close();
    c->open();
    dbgridcontatos->setFocus();
}

void Tfrmcadcli::editaContato(bool novoContato)
{
    Tabela *c = dm().tblcliente1;
    // Changing needs a current contact row; adding does not.
    if (!novoContato && (!c->isActive() || c->recNo() <= 0))
        return; // no contact to change
    novocontato = novoContato;
    // Boxes are cleared first, so a new contact starts empty and a changed one shows only its own
    // row.
    for (Campo *e : {edtnomecontato, edtdescricaocontato, edtfonecontato, edtemailcontato})
        e->clear();
    if (!novoContato) {
        edtnomecontato->setText(c->text(QStringLiteral("nome")));
        edtdescricaocontato->setText(c->text(QStringLiteral("descricao")));
        edtfonecontato->setText(c->text(QStringLiteral("telefone")));
        edtemailcontato->setText(c->text(QStringLiteral("email")));
    }
    pgc->setCurrentWidget(tabedicao);
    CadeiaFoco::vai(edtnomecontato);
}

void Tfrmcadcli::salvaContato()
{
    // A contact needs at least a name or a telephone.
    if (edtnomecontato->text().isEmpty() && edtfonecontato->text().isEmpty()) {
        recusa(QStringLiteral("Falta dados para salvar o registro !!"));
        CadeiaFoco::vai(edtnomecontato);
        return;
    }
    Tabela *c = dm().tblcliente1;
    // A change whose row is gone returns to the list instead.
    if (!novocontato && c->recNo() <= 0) {
        mostraContatos();
        return;
    }
    try {
        // The write runs in a Transacao confirmed after post; on an error the table edit is
        // cancelled and the edit page stays open.
        tesorel::store::Transacao tr(dm().dbdados);
        if (novocontato) {
            c->append();
            // A new contact is tied to the party by its code, which exists, since the contact page
            // shows only after a save.
            c->setValue(QStringLiteral("codigo"), edtcodigo->text().toLongLong());
        } else {
            c->edit();
        }
        c->setValue(QStringLiteral("nome"), edtnomecontato->text());
        c->setValue(QStringLiteral("descricao"), edtdescricaocontato->text());
        c->setValue(QStringLiteral("telefone"), edtfonecontato->text());
        c->setValue(QStringLiteral("email"), edtemailcontato->text());
        c->post();
        tr.confirma();
    } catch (const Terro &e) {
        c->cancel();
        recusa(e.mensagem());
        return;
    }
    mostraContatos();
}

void Tfrmcadcli::apagaContato()
{
    Tabela *c = dm().tblcliente1;
    if (!c->isActive() || c->recNo() <= 0)
        return;
    if (!temacesso(100)) {
        recusa(QStringLiteral("Usuário não autorizado a realizar a operação !!"));
        return;
    }
    // Deletion needs the access check and then the user's confirmation.
    if (!confirma(QStringLiteral("O cadastro selecionado será excluído ?!")))
        return;
    try {
        tesorel::store::Transacao tr(dm().dbdados);
        c->remove();
        tr.confirma();
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
}

// --- Pictures --------------------------------------------------------------------------------

void Tfrmcadcli::mostraImagens()
{
    Tabela *t = dm().tblcliente2;
    t->close();
    t->open();
    dbgridimagens->setFocus();
}

bool Tfrmcadcli::temimagem() const
{
    // Shared by the picture buttons: true when the pictures table is open on a row.
    const Tabela *t = dm().tblcliente2;
    return t->isActive() && t->recNo() > 0;
}

void Tfrmcadcli::btnovaimagemClick()
{
    bool ok = false;
    const qint64 codigo = edtcodigo->text().toLongLong(&ok);
    if (!ok)
        return; // a party not saved yet has no pictures (the page shows after the first save)
    // What an earlier capture left behind, never taken by a party, is not this capture.
    const QString arquivo = arquivofoto();
    QFile::remove(arquivo);
    {
        // The capture dialog lives in its own block, so it is closed and destroyed before the file
        // is looked for.
        Tfrmcaptura captura(this);
        captura.exec();
    }
    // Nothing is stored unless the capture left the file.
    if (!QFile::exists(arquivo))
        return;
    try {
        gravafoto(codigo, arquivo);
    } catch (const Terro &e) {
        // A failed store removes the file, so the next capture does not find it.
        QFile::remove(arquivo);
        recusa(e.mensagem());
        return;
    }
    // After storing, the description editor opens with imagem_tipo 0 and the grid is refreshed to
    // show the new row.
    Tfrmedtfoto edicao(this);
    edicao.imagem_tipo = 0;
    edicao.exec();
    dm().tblcliente2->refresh();
    dbgridimagens->setFocus();
}

void Tfrmcadcli::btverimagemClick()
{
    Tabela *t = dm().tblcliente2;
    const QString arquivo =
        temimagem() ? t->value(QStringLiteral("arquivo")).toString() : QString();
    if (arquivo.isEmpty()) {
        recusa(QStringLiteral("Não existe imagem para visualizar !"));
        return;
    }
    QImage imagem;
    try {
        // The picture is fetched to a local copy, read as JPEG, and the copy removed. A fetch
        // error or an unreadable picture shows nothing and no message.
        const QString copia = baixafoto(arquivo);
        if (!copia.isEmpty()) {
            imagem = leimagemarquivo(copia, "jpeg");
            QFile::remove(copia);
        }
    } catch (const Terro &) {
        // a picture the data folder does not give is simply not shown
    }
    if (imagem.isNull())
        return;
    Tfrmimagem janela(imagem, this);
    // The title joins the picture's description and its file name.
    janela.setWindowTitle(t->text(QStringLiteral("descricao")) + QLatin1Char(' ') + arquivo);
    janela.exec();
}

void Tfrmcadcli::bteditaimagemClick()
{
    if (!temimagem()) {
        recusa(QStringLiteral("Não existe imagem para editar !"));
        return;
    }
    Tfrmedtfoto edicao(this);
    edicao.imagem_tipo = 0;
    edicao.exec();
    dm().tblcliente2->refresh();
}

void Tfrmcadcli::btapagaimagemClick()
{
    // A picture row whose code is null counts as no picture.
    if (!temimagem() || dm().tblcliente2->isNull(QStringLiteral("codigo"))) {
        recusa(QStringLiteral("Não existe imagem para excluir !"));
        return;
    }
    if (!confirma(QStringLiteral("A imagem selecionada será excluída ?!")))
        return;
    try {
        apagafoto();
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
}

void Tfrmcadcli::btexportaimagemClick()
{
    const QString arquivo =
        temimagem() ? dm().tblcliente2->value(QStringLiteral("arquivo")).toString() : QString();
    if (arquivo.isEmpty()) {
        recusa(QStringLiteral("Não existe imagem para exportar !"));
        return;
    }
    const QString destino = tesorel::ui::fileDialogs().escolhearquivosalvar(
        arquivo, QStringLiteral("Arquivos JPG|*.jpg"), this);
    if (destino.isEmpty())
        return;
    try {
        // A false result without an error reaches the generic message below; an error shows its
        // own message instead.
        if (exportafoto(arquivo, destino))
            return;
    } catch (const Terro &e) {
        recusa(e.mensagem());
        return;
    }
    recusa(QStringLiteral("A imagem não pode ser exportada !"));
}
