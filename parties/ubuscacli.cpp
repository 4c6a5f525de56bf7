#include "parties/ubuscacli.h"

#include "app/ualerta.h"
#include "app/uavisocli.h"
#include "app/ubusca.h"
#include "app/umenu.h"
#include "app/usenha.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "parties/ucadcli.h"
#include "parties/uclientes.h"
#include "parties/ufiltrocli.h"
#include "platform/ui/grade.h"
#include "platform/ui/header_layout.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QPushButton *botao(QWidget *pai, const QString &texto, const char *nome)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setMinimumHeight(32);
    return b;
}

} // namespace

Tfrmbuscacli::Tfrmbuscacli(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmbuscacli"));
    setWindowTitle(QStringLiteral("Pesquisa no Cadastro de Clientes"));
    setModal(true);
    resize(1100, 680);

    auto *cabecalho =
        new QLabel(QStringLiteral("Pesquisa no cadastro de Clientes / Fornecedores"), this);
    QFont f = cabecalho->font();
    f.setPointSize(f.pointSize() + 5);
    f.setBold(true);
    cabecalho->setFont(f);

    edtbusca = new QLineEdit(this);
    edtbusca->setObjectName(QStringLiteral("edtbusca"));
    edtbusca->setEnabled(false);

    auto *ordem = new QGroupBox(QStringLiteral("Ordenação"), this);
    rgcCodigo = new QRadioButton(QStringLiteral("F7 - Código"), ordem);
    rgcNome = new QRadioButton(QStringLiteral("F8 - Nome"), ordem);
    rgcCnpj = new QRadioButton(QStringLiteral("F9 - CPF / CNPJ"), ordem);
    rgcNome->setChecked(true);
    auto *lo = new QHBoxLayout(ordem);
    int i = 0;
    for (QRadioButton *r : {rgcCodigo, rgcNome, rgcCnpj}) {
        r->setFocusPolicy(Qt::NoFocus);
        lo->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this, i] { ordena(i); });
        ++i;
    }

    dbgridforn = new tesorel::ui::Grade(this);
    dbgridforn->setObjectName(QStringLiteral("dbgridforn"));
    connect(dbgridforn, &tesorel::ui::Grade::ativada, this, &Tfrmbuscacli::btokClick);
    connect(dbgridforn, &tesorel::ui::Grade::tecla, this,
            [this](QKeyEvent *e, bool *tratada) { *tratada = teclaDaGrade(e); });

    // Read-only boxes with the current party.
    auto *painel = new QGridLayout;
    const struct {
        const char *rotulo;
        int linha, coluna, largura;
    } caixas[] = {{"Código", 0, 0, 1},   {"Nome", 0, 1, 3},   {"Nome fantasia", 1, 0, 2},
                  {"Endereço", 1, 2, 1}, {"Número", 1, 3, 1}, {"Bairro", 2, 0, 1},
                  {"CEP", 2, 1, 1},      {"Cidade", 2, 2, 1}, {"UF", 2, 3, 1},
                  {"Telefone", 3, 0, 1}, {"E-mail", 3, 1, 1}, {"CPF / CNPJ", 3, 2, 1},
                  {"RG / I.E.", 3, 3, 1}};
    for (const auto &c : caixas) {
        auto *e = new QLineEdit(this);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        auto *v = new QVBoxLayout;
        v->setSpacing(1);
        v->addWidget(new QLabel(QString::fromUtf8(c.rotulo), this));
        v->addWidget(e);
        painel->addLayout(v, c.linha, c.coluna, 1, c.largura);
        detalhes << e;
    }

    btok = botao(this, QStringLiteral("ENTER - Ok"), "btok");
    btvolta = botao(this, QStringLiteral("ESC - Voltar"), "btvolta");
    btnovo = botao(this, QStringLiteral("INS - Novo"), "btnovo");
    btalterar = botao(this, QStringLiteral("F2 - Alterar"), "btalterar");
    bthistorico = botao(this, QStringLiteral("F3 - Historico"), "bthistorico");
    btfiltrar = botao(this, QStringLiteral("F10 - Filtragem"), "btfiltrar");
    btdesfiltra = botao(this, QStringLiteral("F11 - Desfiltrar"), "btdesfiltra");
    connect(btok, &QPushButton::clicked, this, &Tfrmbuscacli::btokClick);
    connect(btvolta, &QPushButton::clicked, this, &Tfrmbuscacli::btvoltaClick);
    connect(btnovo, &QPushButton::clicked, this, [this] { abrecadastro(true); });
    connect(btalterar, &QPushButton::clicked, this, [this] { abrecadastro(false); });
    connect(btfiltrar, &QPushButton::clicked, this, &Tfrmbuscacli::btfiltrarClick);
    connect(btdesfiltra, &QPushButton::clicked, this, &Tfrmbuscacli::btdesfiltraClick);
    // The customer history report belongs to the receivables, above this window: offered only
    // when they are built in.
    connect(bthistorico, &QPushButton::clicked, this, [this] {
        const QString codigo = dm().tblcliente->isActive() && dm().tblcliente->recNo() > 0
                                   ? dm().tblcliente->text(QStringLiteral("codigo"))
                                   : QString();
        ganchohistoricocliente().chama(this, QString(QLatin1Char('0') + codigo).toLongLong());
    });
    bthistorico->setEnabled(ganchohistoricocliente().registrado());

    auto *topo = new QHBoxLayout;
    auto *busca = new QVBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Procurar por (F12 - Limpar )"), this));
    busca->addWidget(edtbusca);
    topo->addLayout(busca, 1);
    topo->addWidget(ordem);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btok, btvolta, btnovo, btalterar, bthistorico, btfiltrar, btdesfiltra})
        botoes->addWidget(b);
    auto *l = new QVBoxLayout(this);
    l->addWidget(cabecalho);
    l->addLayout(topo);
    l->addWidget(dbgridforn, 1);
    l->addLayout(painel);
    l->addLayout(botoes);
}

void Tfrmbuscacli::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_aberta) {
        m_aberta = true;
        abre();
    }
}

void Tfrmbuscacli::abre()
{
    Tabela *t = dm().tblcliente;
    t->close();
    t->setFilter(filtro);
    t->setFiltered(!filtro.isEmpty());
    t->setIndexName(QStringLiteral("nome"));
    t->open();
    t->first();
    dbgridforn->setDataset(t, {{QStringLiteral("codigo"), QStringLiteral("Código"), 80},
                               {QStringLiteral("nome"), QStringLiteral("Nome do Cliente"), 340},
                               {QStringLiteral("fantasia"), QStringLiteral("Nome Fantasia"), 220},
                               {QStringLiteral("fone"), QStringLiteral("Telefone(s)"), 150},
                               {QStringLiteral("cnpj"), QStringLiteral("CPF / CNPJ"), 150}});
    m_layout = new tesorel::ui::HeaderLayoutKeeper(dbgridforn->horizontalHeader(),
                                                   QStringLiteral("gridbuscaclita.cnf"), this);
    connect(t, &tesorel::store::Dataset::currentChanged, this, &Tfrmbuscacli::mostraDetalhes);
    mostraDetalhes();
    dbgridforn->setFocus();
}

void Tfrmbuscacli::mostraDetalhes()
{
    Tabela *t = dm().tblcliente;
    static const char *const campos[] = {"codigo", "nome", "fantasia", "endereco", "numero",
                                         "bairro", "cep",  "cidade",   "uf",       "fone",
                                         "email",  "cnpj", "ie"};
    for (int i = 0; i < detalhes.size(); ++i)
        detalhes.at(i)->setText(
            t->isActive() && t->recNo() > 0 ? t->text(QString::fromLatin1(campos[i])) : QString());
}

void Tfrmbuscacli::buscatexto(const QString &texto)
{
    edtbusca->setText(texto);
    aplicabusca(dm().tblcliente, texto,
                [](const QString &s) { return filtrobuscacli(padraobusca(s)); });
}

bool Tfrmbuscacli::teclaDaGrade(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        btvolta->click();
        return true;
    case Qt::Key_Insert:
        btnovo->click();
        return true;
    case Qt::Key_F2:
        btalterar->click();
        return true;
    case Qt::Key_F3:
        bthistorico->click();
        return true;
    case Qt::Key_F7:
    case Qt::Key_F8:
    case Qt::Key_F9: {
        const int o = event->key() - Qt::Key_F7;
        (o == 0 ? rgcCodigo : o == 1 ? rgcNome : rgcCnpj)->setChecked(true);
        ordena(o);
        return true;
    }
    case Qt::Key_F10:
        btfiltrar->click();
        return true;
    case Qt::Key_F11:
        btdesfiltra->click();
        return true;
    case Qt::Key_F12:
        buscatexto(QString());
        return true;
    default:
        break;
    }
    if (const auto texto = textodabusca(event, edtbusca->text())) {
        if (*texto != edtbusca->text())
            buscatexto(*texto);
        return true;
    }
    return false;
}

void Tfrmbuscacli::keyPressEvent(QKeyEvent *event)
{
    if (teclaDaGrade(event))
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        btokClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tfrmbuscacli::ordena(int ordem)
{
    static const char *const indices[] = {"", "nome", "cnpj"};
    ordenamantendo(dm().tblcliente, QString::fromLatin1(indices[ordem]));
}

void Tfrmbuscacli::btokClick()
{
    Tabela *t = dm().tblcliente;
    if (t->recNo() > 0 && textoverdadeiro(t->text(QStringLiteral("alerta")))) {
        Tfrmavisocli aviso(this);
        aviso.exec();
    }
    accept();
}

void Tfrmbuscacli::btvoltaClick()
{
    Tabela *t = dm().tblcliente;
    t->setFilter(QStringLiteral("codigo<0"));
    t->setFiltered(true);
    reject();
}

void Tfrmbuscacli::abrecadastro(bool novo)
{
    if (!temacesso(200)) {
        QApplication::beep();
        exibealerta(QStringLiteral("Usuário não autorizado a realizar a a operação !"), 0);
        return;
    }
    Tabela *t = dm().tblcliente;
    if (!novo && t->recNo() <= 0)
        return;
    {
        Tfrmcadcli cad(this);
        cad.novo = novo;
        cad.exec();
    }
    // The record window leaves the table with no order and no filter, on the saved row: give the
    // list back its order, which keeps that row.
    ordena(rgcCodigo->isChecked() ? 0 : rgcNome->isChecked() ? 1 : 2);
    dbgridforn->setFocus();
}

void Tfrmbuscacli::btfiltrarClick()
{
    Tfrmfiltro f(this);
    f.exec();
    dbgridforn->setFocus();
}

void Tfrmbuscacli::btdesfiltraClick()
{
    Tabela *t = dm().tblcliente;
    t->setFilter(QString());
    t->setFiltered(false);
}
