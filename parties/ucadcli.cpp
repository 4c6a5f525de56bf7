#include "parties/ucadcli.h"

#include "app/ualerta.h"
#include "app/ubuscas.h"
#include "app/usenha.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "parties/ubuscaserv.h"
#include "parties/ufiltrocli.h"
#include "platform/fiscal/documents.h"
#include "platform/fiscal/state_registration.h"
#include "platform/store/database.h"
#include "platform/ui/campo.h"
#include "platform/ui/grade.h"
#include "platform/ui/header_layout.h"
#include "suite/uservidorarquivos.h"
#include "suite/uwebservice.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

using tesorel::store::literal;
using tesorel::ui::Campo;

namespace {

enum Caixa { Maiusculas, Minusculas, Digitos, Livre };

void aviso(const QString &texto)
{
    QApplication::beep();
    exibealerta(texto, 0);
}

// A CPF/CNPJ typed in a box, as the key the searches use: the alphanumeric CNPJ keeps its letters;
// anything else keeps its digits.
QString chavedocumento(const QString &texto)
{
    const QString alfa = tesorel::fiscal::normalizeCnpj(texto);
    if (!alfa.isEmpty() && !enumero(alfa))
        return alfa;
    return apenasdigitos(texto);
}

QString formatadocumento(const QString &chave)
{
    return chave.size() == 14 ? formatacnpj(chave) : chave.size() == 11 ? formatacpf(chave) : chave;
}

} // namespace

Tfrmcadcli::Tfrmcadcli(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmcadcli"));
    setWindowTitle(QStringLiteral("Cadastro de Cliente / Fornecedor"));
    setModal(true);

    auto *moldura = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Cadastro de Cliente / Fornecedor"), this);
    titulo->setStyleSheet(QStringLiteral(
        "background: #1f4f8a; color: white; font-weight: bold; font-size: 15pt; padding: 8px;"));
    moldura->addWidget(titulo);

    auto *grade = new QGridLayout;
    grade->setHorizontalSpacing(10);
    grade->setVerticalSpacing(4);
    auto campo = [this](const char *nome, int tamanho, Caixa caixa) {
        auto *c = new Campo(this);
        c->setObjectName(QLatin1String(nome));
        c->setTamanho(tamanho);
        c->setRecusados(QStringLiteral("\""));
        if (caixa == Maiusculas)
            c->setMaiusculas(true);
        else if (caixa == Minusculas)
            c->setMinusculas(true);
        else if (caixa == Digitos)
            c->setAceitos(QStringLiteral("0123456789"));
        return c;
    };
    auto poe = [this, grade](const char *rotulo, QWidget *w, int linha, int coluna,
                             int largura = 1) {
        auto *v = new QVBoxLayout;
        v->setSpacing(1);
        if (rotulo != nullptr)
            v->addWidget(new QLabel(QString::fromUtf8(rotulo), this));
        v->addWidget(w);
        grade->addLayout(v, linha, coluna, 1, largura);
    };
    auto botao = [this](const QString &texto, const char *nome, const char *dica = nullptr) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        if (dica != nullptr)
            b->setToolTip(QString::fromUtf8(dica));
        return b;
    };

    edtbuscacnpj = campo("edtbuscacnpj", 20, Maiusculas);
    btbuscacli = botao(QStringLiteral("..."), "btbuscacli", "Procurar cadastro");
    btbuscacnpj = botao(QStringLiteral("Consultar CNPJ SEFAZ"), "btbuscacnpj");
    btbuscacnpjrfb = botao(QStringLiteral("Consultar CNPJ RFB"), "btbuscacnpjrfb");
    // The tax-authority queries are not part of this program yet: their buttons stay out of sight.
    btbuscacnpj->hide();
    btbuscacnpjrfb->hide();
    auto *busca = new QHBoxLayout;
    busca->addWidget(edtbuscacnpj, 1);
    busca->addWidget(btbuscacli);
    busca->addWidget(btbuscacnpj);
    busca->addWidget(btbuscacnpjrfb);
    auto *wbusca = new QWidget(this);
    wbusca->setLayout(busca);
    busca->setContentsMargins(0, 0, 0, 0);
    poe("Procurar CNPJ / CPF", wbusca, 0, 0, 2);

    edtcodigo = campo("edtcodigo", 50, Maiusculas);
    edtcodigo->setEnabled(false);
    edtidcli = campo("edtidcli", 40, Maiusculas);
    edtidcli->setReadOnly(true);
    poe("Código", edtcodigo, 0, 2);
    poe("ID - Código EAN13", edtidcli, 0, 3);

    edtnome = campo("edtnome", 80, Maiusculas);
    edtfantasia = campo("edtfantasia", 60, Maiusculas);
    poe("Nome", edtnome, 1, 0, 2);
    poe("Nome fantasia / Apelido", edtfantasia, 1, 2, 2);

    edtcnpj = campo("edtcnpj", 20, Maiusculas);
    edtie = campo("edtie", 20, Maiusculas);
    edtfone = campo("edtfone", 40, Maiusculas);
    edtcontato = campo("edtcontato", 40, Maiusculas);
    poe("CPF/CNPJ", edtcnpj, 2, 0);
    poe("RG/Insc.Estadual", edtie, 2, 1);
    poe("Telefone(s)", edtfone, 2, 2);
    poe("Contato", edtcontato, 2, 3);

    edtcep = campo("edtcep", 9, Maiusculas);
    btbuscacep = botao(QStringLiteral("..."), "btbuscacep", "Pesquisar o CEP no site de CEP LIVRE");
    auto *cep = new QHBoxLayout;
    cep->setContentsMargins(0, 0, 0, 0);
    cep->addWidget(edtcep, 1);
    cep->addWidget(btbuscacep);
    auto *wcep = new QWidget(this);
    wcep->setLayout(cep);
    edtendereco = campo("edtendereco", 50, Maiusculas);
    edtnumero = campo("edtnumero", 8, Digitos);
    edtcomplemento = campo("edtcomplemento", 10, Maiusculas);
    poe("CEP", wcep, 3, 0);
    poe("Endereço", edtendereco, 3, 1, 2);
    auto *numcompl = new QHBoxLayout;
    numcompl->setContentsMargins(0, 0, 0, 0);
    auto *wnum = new QWidget(this);
    wnum->setLayout(numcompl);
    {
        auto *a = new QVBoxLayout;
        a->setSpacing(1);
        a->addWidget(new QLabel(QStringLiteral("Número"), this));
        a->addWidget(edtnumero);
        auto *b = new QVBoxLayout;
        b->setSpacing(1);
        b->addWidget(new QLabel(QStringLiteral("Complemento"), this));
        b->addWidget(edtcomplemento);
        numcompl->addLayout(a);
        numcompl->addLayout(b);
    }
    poe(nullptr, wnum, 3, 3);

    edtbairro = campo("edtbairro", 30, Maiusculas);
    edtcidade = campo("edtcidade", 30, Maiusculas);
    btbuscacidade =
        botao(QStringLiteral("..."), "btbuscacidade", "Consulta cidade na base de dado local");
    auto *cid = new QHBoxLayout;
    cid->setContentsMargins(0, 0, 0, 0);
    cid->addWidget(edtcidade, 1);
    cid->addWidget(btbuscacidade);
    auto *wcid = new QWidget(this);
    wcid->setLayout(cid);
    edtuf = campo("edtuf", 2, Maiusculas);
    edtreferencia = campo("edtreferencia", 40, Maiusculas);
    poe("Bairro", edtbairro, 4, 0);
    poe("Cidade", wcid, 4, 1);
    poe("UF", edtuf, 4, 2);
    poe("Referência  do endereço", edtreferencia, 4, 3);

    edtemail = campo("edtemail", 60, Minusculas);
    edtemailnfe = campo("edtemailnfe", 60, Minusculas);
    edtemail_cobranca = campo("edtemail_cobranca", 60, Minusculas);
    edtpagina = campo("edtpagina", 40, Minusculas);
    poe("E-mail", edtemail, 5, 0);
    poe("E-mail para receber XML da NFE", edtemailnfe, 5, 1);
    poe("E-mail de cobrança", edtemail_cobranca, 5, 2);
    poe("Página da internet", edtpagina, 5, 3);

    edtdtcad = campo("edtdtcad", 10, Livre);
    edtdtnascim = campo("edtdtnascim", 10, Livre);
    for (Campo *d : {edtdtcad, edtdtnascim})
        d->setInputMask(QStringLiteral("99/99/9999"));
    edtnaturalidade = campo("edtnaturalidade", 40, Maiusculas);
    edtcod_representante = campo("edtcod_representante", 9, Digitos);
    edtnome_representante = campo("edtnome_representante", 50, Maiusculas);
    edtnome_representante->setEnabled(false);
    btbuscarepresentante = botao(QStringLiteral("..."), "btbuscarepresentante");
    auto *rep = new QHBoxLayout;
    rep->setContentsMargins(0, 0, 0, 0);
    rep->addWidget(edtcod_representante);
    rep->addWidget(btbuscarepresentante);
    rep->addWidget(edtnome_representante, 2);
    auto *wrep = new QWidget(this);
    wrep->setLayout(rep);
    poe("Dt. Cadastro", edtdtcad, 6, 0);
    poe("Dt. Nascim.", edtdtnascim, 6, 1);
    poe("Classificação", edtnaturalidade, 6, 2);
    poe("Representante", wrep, 6, 3);

    // Kept and saved, not shown.
    edtpai = campo("edtpai", 40, Maiusculas);
    edtmae = campo("edtmae", 40, Maiusculas);
    edtconjuge = campo("edtconjuge", 40, Maiusculas);
    for (Campo *c : {edtpai, edtmae, edtconjuge})
        c->hide();

    edtservico = campo("edtservico", 9, Digitos);
    btbuscaserv = botao(QStringLiteral("..."), "btbuscaserv");
    edtdescserv = campo("edtdescserv", 50, Livre);
    edtdescserv->setEnabled(false);
    edtvalor = campo("edtvalor", 9, Livre);
    edtvalor->setEnabled(false);
    auto *serv = new QHBoxLayout;
    serv->setContentsMargins(0, 0, 0, 0);
    serv->addWidget(edtservico);
    serv->addWidget(btbuscaserv);
    serv->addWidget(edtdescserv, 2);
    serv->addWidget(new QLabel(QStringLiteral("Valor"), this));
    serv->addWidget(edtvalor);
    auto *wserv = new QWidget(this);
    wserv->setLayout(serv);
    poe("Serviço pré definido para este cliente ( Frete / Taxa de Tele entrega )", wserv, 7, 0, 3);
    edtlimite = campo("edtlimite", 9, Livre);
    edtlimite->setAceitos(QStringLiteral("0123456789,"));
    edtlimite->setTroca(QLatin1Char('.'), QLatin1Char(','));
    edtlimite->setAlignment(Qt::AlignRight);
    poe("Limite de Crédito R$", edtlimite, 7, 3);

    auto marca = [this](const char *texto, const char *nome) {
        auto *c = new QCheckBox(QString::fromUtf8(texto), this);
        c->setObjectName(QLatin1String(nome));
        c->installEventFilter(this);
        return c;
    };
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

    edtobs = new QPlainTextEdit(this);
    edtobs->setObjectName(QStringLiteral("edtobs"));
    edtobs->setMinimumHeight(70);

    moldura->addLayout(grade);
    moldura->addLayout(marcas);
    moldura->addWidget(
        new QLabel(QStringLiteral("F2 - Observações e informações complementares"), this));
    moldura->addWidget(edtobs);

    // Contacts (the images page comes with the photos of parties).
    pgc = new QTabWidget(this);
    pgc->setObjectName(QStringLiteral("pgc"));
    tabcontatos = new QWidget(pgc);
    btnovo = new QPushButton(QStringLiteral("INS - Novo"), tabcontatos);
    btaltera = new QPushButton(QStringLiteral("ENTER - Alterar"), tabcontatos);
    btapaga = new QPushButton(QStringLiteral("DEL - Apagar"), tabcontatos);
    dbgridcontatos = new tesorel::ui::Grade(tabcontatos);
    dbgridcontatos->setObjectName(QStringLiteral("dbgridcontatos"));
    auto *lc = new QVBoxLayout(tabcontatos);
    auto *bc = new QHBoxLayout;
    for (QPushButton *b : {btnovo, btaltera, btapaga}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        bc->addWidget(b);
    }
    bc->addStretch();
    lc->addLayout(bc);
    lc->addWidget(dbgridcontatos);
    tabedicao = new QWidget(pgc);
    auto *le = new QGridLayout(tabedicao);
    edtnomecontato = campo("edtnomecontato", 80, Maiusculas);
    edtdescricaocontato = campo("edtdescricaocontato", 40, Maiusculas);
    edtfonecontato = campo("edtfonecontato", 15, Maiusculas);
    edtemailcontato = campo("edtemailcontato", 60, Minusculas);
    le->addWidget(new QLabel(QStringLiteral("Nome do contato"), tabedicao), 0, 0);
    le->addWidget(edtnomecontato, 0, 1);
    le->addWidget(new QLabel(QStringLiteral("Descrição"), tabedicao), 1, 0);
    le->addWidget(edtdescricaocontato, 1, 1);
    le->addWidget(new QLabel(QStringLiteral("Telefone"), tabedicao), 2, 0);
    le->addWidget(edtfonecontato, 2, 1);
    le->addWidget(new QLabel(QStringLiteral("Email"), tabedicao), 3, 0);
    le->addWidget(edtemailcontato, 3, 1);
    Btsalvacontato = new QPushButton(QStringLiteral("&Salvar"), tabedicao);
    btcancelacontato = new QPushButton(QStringLiteral("ESC - Cancelar"), tabedicao);
    auto *be = new QHBoxLayout;
    be->addStretch();
    for (QPushButton *b : {Btsalvacontato, btcancelacontato}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        be->addWidget(b);
    }
    le->addLayout(be, 4, 0, 1, 2);
    pgc->addTab(tabcontatos, QStringLiteral("Contatos"));
    pgc->addTab(tabedicao, QStringLiteral("Edição de Contato"));
    pgc->setMinimumHeight(200);
    moldura->addWidget(pgc, 1);

    btsalva = new QPushButton(QStringLiteral("&Salvar"), this);
    btsalva->setObjectName(QStringLiteral("btsalva"));
    btcancela = new QPushButton(QStringLiteral("ESC - Cancelar"), this);
    btcancela->setObjectName(QStringLiteral("btcancela"));
    auto *bf = new QHBoxLayout;
    bf->addStretch();
    for (QPushButton *b : {btsalva, btcancela}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(150, 34);
        bf->addWidget(b);
    }
    moldura->addLayout(bf);

    // Enter and Down go through the boxes in this order; Up goes back.
    m_ordem = {edtbuscacnpj,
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
               cbalerta};
    for (QWidget *w : m_ordem) {
        auto *c = qobject_cast<Campo *>(w);
        if (c == nullptr)
            continue;
        connect(c, &Campo::abaixo, this, [this, c] { move(c, 1); });
        connect(c, &Campo::acima, this, [this, c] { move(c, -1); });
        connect(c, &Campo::esc, this, &QDialog::reject);
        connect(c, &Campo::tecla, this,
                [this](int k, Qt::KeyboardModifiers m) { teclaComum(k, m); });
        if (c != edtbuscacnpj)
            connect(c, &Campo::saida, this, [this, c] { saida(c); });
    }
    connect(edtbuscacnpj, &Campo::enter, this, &Tfrmcadcli::btbuscacliClick);
    connect(edtcep, &Campo::enter, this, [this] {
        btbuscacepClick();
        edtendereco->setFocus();
    });
    connect(edtcidade, &Campo::enter, this, &Tfrmcadcli::enterCidade);
    connect(edtservico, &Campo::enter, this, &Tfrmcadcli::enterServico);
    connect(edtcod_representante, &Campo::enter, this, &Tfrmcadcli::enterRepresentante);
    for (QWidget *w : m_ordem)
        if (auto *c = qobject_cast<Campo *>(w); c != nullptr && c != edtbuscacnpj && c != edtcep &&
                                                c != edtcidade && c != edtservico &&
                                                c != edtcod_representante)
            connect(c, &Campo::enter, this, [this, c] { move(c, 1); });

    // The contact boxes: Enter/Down and Up move, Esc cancels the contact, Enter in the last saves.
    const QList<Campo *> contato = {edtnomecontato, edtdescricaocontato, edtfonecontato,
                                    edtemailcontato};
    for (int i = 0; i < contato.size(); ++i) {
        Campo *c = contato.at(i);
        Campo *seguinte = contato.value(i + 1);
        Campo *anterior = contato.value(i - 1);
        if (seguinte != nullptr) {
            connect(c, &Campo::enter, seguinte, [seguinte] { seguinte->setFocus(); });
            connect(c, &Campo::abaixo, seguinte, [seguinte] { seguinte->setFocus(); });
        }
        if (anterior != nullptr)
            connect(c, &Campo::acima, anterior, [anterior] { anterior->setFocus(); });
        connect(c, &Campo::esc, this, &Tfrmcadcli::mostraContatos);
    }
    connect(edtemailcontato, &Campo::enter, this, &Tfrmcadcli::salvaContato);

    connect(btbuscacli, &QPushButton::clicked, this, &Tfrmcadcli::btbuscacliClick);
    connect(btbuscacep, &QPushButton::clicked, this, &Tfrmcadcli::btbuscacepClick);
    connect(btbuscacidade, &QPushButton::clicked, this, &Tfrmcadcli::btbuscacidadeClick);
    connect(btbuscaserv, &QPushButton::clicked, this, &Tfrmcadcli::btbuscaservClick);
    connect(btbuscarepresentante, &QPushButton::clicked, this,
            &Tfrmcadcli::btbuscarepresentanteClick);
    connect(btsalva, &QPushButton::clicked, this, &Tfrmcadcli::btsalvaClick);
    connect(btcancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnovo, &QPushButton::clicked, this, [this] { editaContato(true); });
    connect(btaltera, &QPushButton::clicked, this, [this] { editaContato(false); });
    connect(btapaga, &QPushButton::clicked, this, &Tfrmcadcli::apagaContato);
    connect(Btsalvacontato, &QPushButton::clicked, this, &Tfrmcadcli::salvaContato);
    connect(btcancelacontato, &QPushButton::clicked, this, &Tfrmcadcli::mostraContatos);
    connect(dbgridcontatos, &tesorel::ui::Grade::ativada, this, [this] { editaContato(false); });
    connect(dbgridcontatos, &tesorel::ui::Grade::tecla, this, [this](QKeyEvent *e, bool *tratada) {
        *tratada = true;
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

    // A new window: customer, supplier and the service fee ticked.
    cbcliente->setChecked(true);
    cbfornece->setChecked(true);
    cbserv->setChecked(true);
}

// --- Opening --------------------------------------------------------------------------------

void Tfrmcadcli::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_aberta)
        return;
    m_aberta = true;
    if (const QScreen *s = screen())
        QDialog::move(s->availableGeometry().center() - rect().center());
    abre();
}

void Tfrmcadcli::abre()
{
    Tabela *contatos = dm().tblcliente1;
    contatos->open();
    dbgridcontatos->setDataset(contatos,
                               {{QStringLiteral("nome"), QStringLiteral("Nome do contato"), 260},
                                {QStringLiteral("telefone"), QStringLiteral("Telefone"), 130},
                                {QStringLiteral("email"), QStringLiteral("Email"), 220},
                                {QStringLiteral("descricao"), QStringLiteral("Descrição"), 180}});
    m_layout = new tesorel::ui::HeaderLayoutKeeper(dbgridcontatos->horizontalHeader(),
                                                   QStringLiteral("gridcontatoscadcli.cnf"), this);
    if (novo) {
        pgc->hide();
        edtcodigo->clear();
        edtbuscacnpj->setFocus();
    } else {
        preenche();
        edtnome->selectAll();
        edtnome->setFocus();
    }
}

void Tfrmcadcli::preenche()
{
    Tabela *t = dm().tblcliente;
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
    for (const auto &c : caixas)
        c.caixa->setText(texto(c.coluna));
    cbserv->setChecked(textoverdadeiro(texto("servico_cobrar_taxa")));
    cblimite->setChecked(textoverdadeiro(texto("limitar")));
    cbbloqueio->setChecked(textoverdadeiro(texto("bloqueio")));
    cbcliente->setChecked(textoverdadeiro(texto("cliente")));
    cbfornece->setChecked(textoverdadeiro(texto("fornecedor")));
    cbalerta->setChecked(textoverdadeiro(texto("alerta")));
    QString nota = recebetexto(pastadocumentos(), arquivonotacli(texto("codigo")));
    if (nota.endsWith(QStringLiteral("\r\n")))
        nota.chop(2);
    nota.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edtobs->setPlainText(nota);
}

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
    nota.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    d.obs = nota;
    return d;
}

// --- Keys -----------------------------------------------------------------------------------

bool Tfrmcadcli::teclaComum(int key, Qt::KeyboardModifiers mods)
{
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

void Tfrmcadcli::move(QWidget *de, int passo)
{
    int i = int(m_ordem.indexOf(de));
    const int n = int(m_ordem.size());
    for (int k = 0; k < n; ++k) {
        i = ((i + passo) % n + n) % n;
        QWidget *w = m_ordem.at(i);
        if (w->isEnabled() && w->isVisibleTo(this)) {
            w->setFocus();
            return;
        }
    }
}

bool Tfrmcadcli::eventFilter(QObject *watched, QEvent *event)
{
    // The check boxes share the boxes' keys.
    if (event->type() == QEvent::KeyPress) {
        auto *c = qobject_cast<QCheckBox *>(watched);
        auto *e = static_cast<QKeyEvent *>(event);
        if (c != nullptr) {
            switch (e->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Down:
                move(c, 1);
                return true;
            case Qt::Key_Up:
                move(c, -1);
                return true;
            case Qt::Key_Escape:
                reject();
                return true;
            default:
                return teclaComum(e->key(), e->modifiers());
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrmcadcli::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (teclaComum(event->key(), event->modifiers()))
        return;
    QDialog::keyPressEvent(event);
}

// --- Leaving the boxes ------------------------------------------------------------------------

void Tfrmcadcli::saida(Campo *c)
{
    if (!datavalida(edtdtnascim->text()))
        edtdtnascim->clear();
    if (!datavalida(edtdtcad->text()))
        edtdtcad->setText(datatexto(hoje()));
    double limite = 0;
    try {
        limite = valordotexto(edtlimite->text());
    } catch (const Terro &) {
        limite = 0;
    }
    edtlimite->setText(formatavalor(limite));
    if (c == edtlimite || c == edtvalor)
        cblimite->setChecked(limite > 0);
    if (c == edtcnpj)
        saidacnpj();
    else if (c == edtie)
        saidaie();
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
    const QString chave = chavedocumento(edtcnpj->text());
    bool valido = false;
    if (chave.size() == 11)
        valido = tesorel::fiscal::isValidCpf(chave);
    else if (chave.size() == 14)
        valido = tesorel::fiscal::isValidCnpj(chave);
    if (valido) {
        edtcnpj->setText(formatadocumento(chave));
        return;
    }
    aviso(QStringLiteral("CNPJ / CPF inválido !!"));
    edtcnpj->clear();
}

void Tfrmcadcli::saidaie()
{
    // Only a company's state registration is checked; for a person the box holds the RG.
    if (edtie->text().isEmpty() || chavedocumento(edtcnpj->text()).size() != 14)
        return;
    if (!edtuf->text().isEmpty() &&
        tesorel::fiscal::checkStateRegistration(edtie->text(), edtuf->text()) !=
            tesorel::fiscal::IeResult::Invalid) {
        edtie->setText(formataie(edtie->text(), edtuf->text()));
        return;
    }
    aviso(QStringLiteral("Inscrição estadual inválida para a UF !"));
    edtie->clear();
}

// --- Look-ups ---------------------------------------------------------------------------------

void Tfrmcadcli::btbuscacliClick()
{
    if (edtbuscacnpj->text().isEmpty()) {
        edtnome->setFocus();
        return;
    }
    const QString chave = chavedocumento(edtbuscacnpj->text());
    edtbuscacnpj->setText(chave);

    Tdm &d = dm();
    QVariant codigo;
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
    if (!codigo.isNull()) {
        t->close();
        t->setFilter(QString());
        t->setFiltered(false);
        t->setIndexName(QString());
        t->open();
        local = t->locate(QStringLiteral("codigo"), codigo);
    }
    if (local) {
        preenche();
    } else {
        TCadastro_cliente c;
        consultaparticipante(chave, c);
        if (!c.cnpj.isEmpty()) {
            edtnome->setText(c.nome);
            edtfantasia->setText(c.fantasia);
            edtendereco->setText(c.endereco);
            edtnumero->setText(apenasdigitos(c.numero));
            edtcomplemento->setText(c.complemento);
            edtbairro->setText(c.bairro);
            edtcep->setText(c.cep);
            edtcidade->setText(c.cidade);
            edtuf->setText(c.uf);
            edtcnpj->setText(c.cnpj);
            edtfone->setText(c.fone);
            edtie->setText(formataie(c.ie, c.uf));
        }
    }
    if (!validadocumento(chave)) {
        aviso(QStringLiteral("O conteúdo digitado não é um CNPJ ou CPF válido !"));
        edtbuscacnpj->clear();
        edtbuscacnpj->setFocus();
        return;
    }
    edtbuscacnpj->setText(formatadocumento(chave));
    edtcnpj->setText(edtbuscacnpj->text());
    edtnome->setFocus();
}

void Tfrmcadcli::btbuscacepClick()
{
    if (edtcep->text().isEmpty() || !tesorel::fiscal::isValidCep(edtcep->text()))
        return;
    TEndereco e;
    consultacep(edtcep->text(), edtuf->text(), e);
    if (!e.definido)
        return;
    edtcep->setText(e.cep);
    edtendereco->setText(e.logradouro);
    edtnumero->setText(apenasdigitos(e.numero));
    edtcomplemento->setText(e.complemento);
    edtbairro->setText(e.bairro);
    edtcidade->setText(e.cidade);
    edtuf->setText(e.uf);
}

void Tfrmcadcli::btbuscacidadeClick()
{
    Tfrmbuscacidades f(this);
    f.exec();
    Tabela *c = dm().tblcidades;
    if (c->isActive() && c->recNo() > 0) {
        edtcidade->setText(c->text(QStringLiteral("cidade")));
        edtuf->setText(c->text(QStringLiteral("uf")));
    }
}

void Tfrmcadcli::enterCidade()
{
    const QString nome = edtcidade->text();
    if (nome.isEmpty()) {
        move(edtcidade, 1);
        return;
    }
    Tabela *c = dm().tblcidades;
    c->close();
    c->setFilter(QString());
    c->setFiltered(false);
    c->setIndexName(QStringLiteral("cidade"));
    c->open();
    if (!c->locate(QStringLiteral("cidade"), nome))
        return;
    c->setFilter(QStringLiteral("cidade=") + literal(nome));
    c->setFiltered(true);
    if (c->recordCount() > 1) {
        Tfrmbuscacidades f(this);
        f.filtro = QStringLiteral("cidade=") + literal(nome);
        f.exec();
        if (c->isActive() && c->recNo() > 0) {
            edtcidade->setText(c->text(QStringLiteral("cidade")));
            edtuf->setText(c->text(QStringLiteral("uf")));
        }
        return;
    }
    edtcidade->setText(c->text(QStringLiteral("cidade")));
    edtuf->setText(c->text(QStringLiteral("uf")));
    edtcnpj->setFocus();
}

void Tfrmcadcli::btbuscaservClick()
{
    Tfrmbuscaserv f(this);
    f.exec();
    Tabela *s = dm().tblservicos;
    if (s->isActive() && s->recNo() > 0 && !s->isNull(QStringLiteral("codigo"))) {
        edtservico->setText(s->text(QStringLiteral("codigo")));
        edtdescserv->setText(s->text(QStringLiteral("descricao")));
        edtvalor->setText(s->text(QStringLiteral("valor")));
    }
}

void Tfrmcadcli::enterServico()
{
    const QString codigo = edtservico->text().trimmed();
    if (codigo.isEmpty()) {
        cbcliente->setFocus();
        return;
    }
    Tabela *s = dm().tblservicos;
    bool achou;
    if (codigo == QLatin1String("0")) {
        Tfrmbuscaserv f(this);
        f.exec();
        achou = s->isActive() && s->recNo() > 0 && !s->text(QStringLiteral("codigo")).isEmpty();
    } else {
        s->close();
        s->setFilter(QString());
        s->setFiltered(false);
        s->setIndexName(QString());
        s->open();
        achou = s->locate(QStringLiteral("codigo"), codigo.toLongLong());
    }
    if (achou) {
        edtservico->setText(s->text(QStringLiteral("codigo")));
        edtdescserv->setText(s->text(QStringLiteral("descricao")));
        edtvalor->setText(s->text(QStringLiteral("valor")));
        cbserv->setChecked(true);
        move(edtservico, 1);
        return;
    }
    aviso(QStringLiteral("O cadastro solicitado não foi encontrado !"));
    edtservico->clear();
    edtdescserv->clear();
    edtvalor->setText(formatavalor(0));
    cbserv->setChecked(false);
    cbcliente->setFocus();
}

void Tfrmcadcli::btbuscarepresentanteClick()
{
    Tfrmbuscafunc f(this);
    f.exec();
    Tabela *t = dm().tblfuncion;
    if (t->isActive() && t->recNo() > 0) {
        edtcod_representante->setText(t->text(QStringLiteral("codigo")));
        edtnome_representante->setText(t->text(QStringLiteral("nome")));
    }
}

void Tfrmcadcli::enterRepresentante()
{
    if (resolverepresentante(this, edtcod_representante, edtnome_representante))
        edtdtnascim->setFocus();
    else
        cbcliente->setFocus();
}

// --- Saving -------------------------------------------------------------------------------------

void Tfrmcadcli::btsalvaClick()
{
    try {
        Tabela *t = dm().tblcliente;
        t->close();
        t->setIndexName(QString());
        t->setFilter(QString());
        t->setFiltered(false);
        t->open();

        // Another party with this CPF/CNPJ: update it rather than keep two.
        bool insere = novo && edtcodigo->text().isEmpty();
        if (!chavedocumento(edtcnpj->text()).isEmpty()) {
            t->setIndexName(QStringLiteral("cnpj"));
            if (t->findKey({edtcnpj->text()}) &&
                (insere || t->text(QStringLiteral("codigo")) != edtcodigo->text())) {
                QApplication::beep();
                if (!exibealerta(QStringLiteral("Cliente já cadastrado. Atualizar dados ?!"), 1)) {
                    edtnome->setFocus();
                    return;
                }
                edtcodigo->setText(t->text(QStringLiteral("codigo")));
                edtidcli->setText(t->text(QStringLiteral("id")));
                insere = false;
            }
        }

        Tdadoscli d = dados();
        salvacli(d, insere);
        edtcodigo->setText(d.codigo);
        edtidcli->setText(d.id);

        pgc->show();
        if (novo) {
            novo = false;
            mostraContatos();
        } else {
            accept();
        }
    } catch (const Terro &e) {
        aviso(e.mensagem());
    }
}

// --- Contacts --------------------------------------------------------------------------------

void Tfrmcadcli::mostraContatos()
{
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
    if (!novoContato && (!c->isActive() || c->recNo() <= 0))
        return; // no contact to change
    novocontato = novoContato;
    for (Campo *e : {edtnomecontato, edtdescricaocontato, edtfonecontato, edtemailcontato})
        e->clear();
    if (!novoContato) {
        edtnomecontato->setText(c->text(QStringLiteral("nome")));
        edtdescricaocontato->setText(c->text(QStringLiteral("descricao")));
        edtfonecontato->setText(c->text(QStringLiteral("telefone")));
        edtemailcontato->setText(c->text(QStringLiteral("email")));
    }
    pgc->setCurrentWidget(tabedicao);
    edtnomecontato->setFocus();
}

void Tfrmcadcli::salvaContato()
{
    if (edtnomecontato->text().isEmpty() && edtfonecontato->text().isEmpty()) {
        aviso(QStringLiteral("Falta dados para salvar o registro !!"));
        edtnomecontato->setFocus();
        return;
    }
    Tabela *c = dm().tblcliente1;
    if (!novocontato && c->recNo() <= 0) {
        mostraContatos();
        return;
    }
    try {
        tesorel::store::Transacao tr(dm().dbdados);
        if (novocontato) {
            c->append();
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
        aviso(e.mensagem());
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
        aviso(QStringLiteral("Usuário não autorizado a realizar a operação !!"));
        return;
    }
    QApplication::beep();
    if (!exibealerta(QStringLiteral("O cadastro selecionado será excluído ?!"), 1))
        return;
    try {
        tesorel::store::Transacao tr(dm().dbdados);
        c->remove();
        tr.confirma();
    } catch (const Terro &e) {
        aviso(e.mensagem());
    }
}
