#include "parties/ufiltrocli.h"

#include "app/ualerta.h"
#include "app/ubuscas.h"
#include "data/udm.h"
#include "platform/ui/campo.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using tesorel::ui::Campo;

bool resolverepresentante(QWidget *janela, QLineEdit *codigo, QLineEdit *nome)
{
    const QString texto = codigo->text().trimmed();
    if (texto.isEmpty())
        return true;
    Tabela *f = dm().tblfuncion;
    bool achou = false;
    if (texto == QLatin1String("0")) {
        Tfrmbuscafunc busca(janela);
        busca.exec();
        achou = f->isActive() && f->recNo() > 0 && !f->text(QStringLiteral("codigo")).isEmpty();
    } else {
        f->close();
        f->setFilter(QString());
        f->setFiltered(false);
        f->setIndexName(QString());
        f->open();
        achou = f->locate(QStringLiteral("codigo"), texto.toLongLong());
    }
    if (achou) {
        codigo->setText(f->text(QStringLiteral("codigo")));
        nome->setText(f->text(QStringLiteral("nome")));
        return true;
    }
    QApplication::beep();
    exibealerta(QStringLiteral("O cadastro solicitado não foi encontrado !"), 0);
    codigo->clear();
    nome->clear();
    return false;
}

Tfrmfiltro::Tfrmfiltro(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmfiltro"));
    setWindowTitle(QStringLiteral("Filtragem de Cadastros"));
    setModal(true);

    auto *grade = new QGridLayout;
    int linha = 0;
    auto campo = [&](const char *rotulo, const char *nome, bool maiusculas) {
        auto *c = new Campo(this);
        c->setObjectName(QLatin1String(nome));
        c->setRecusados(QStringLiteral("\""));
        if (maiusculas)
            c->setMaiusculas(true);
        else
            c->setMinusculas(true);
        grade->addWidget(new QLabel(QString::fromUtf8(rotulo), this), linha, 0);
        grade->addWidget(c, linha, 1, 1, 2);
        ++linha;
        connect(c, &Campo::enter, this, [this] { move(1); });
        connect(c, &Campo::abaixo, this, [this] { move(1); });
        connect(c, &Campo::acima, this, [this] { move(-1); });
        connect(c, &Campo::esc, this, &QDialog::reject);
        connect(c, &Campo::tecla, this, [this](int k, Qt::KeyboardModifiers) { tecla(k); });
        m_ordem << c;
        return c;
    };
    edtnome = campo("Nome/Razão Social", "edtnome", true);
    edtfantasia = campo("Nome Fantasia", "edtfantasia", true);
    edtbairro = campo("Bairro", "edtbairro", true);
    edtcidade = campo("Cidade", "edtcidade", true);
    edtuf = campo("UF", "edtuf", true);
    edtuf->setTamanho(2);
    edtemail = campo("E-mail", "edtemail", false);
    edtfone = campo("Telefone", "edtfone", true);
    edtprofissao = campo("Profissão / Atividade", "edtprofissao", false);
    edtcontato = campo("Contato", "edtcontato", false);
    edtobs = campo("Observação", "edtobs", true);

    // The representative: code, name and the employee dialog.
    edtcod_representante = new Campo(this);
    edtcod_representante->setObjectName(QStringLiteral("edtcod_representante"));
    edtcod_representante->setAceitos(QStringLiteral("0123456789"));
    edtcod_representante->setMaximumWidth(90);
    edtnome_representante = new QLineEdit(this);
    edtnome_representante->setEnabled(false);
    btrepresentante = new QPushButton(QStringLiteral("..."), this);
    btrepresentante->setFocusPolicy(Qt::NoFocus);
    btrepresentante->setAutoDefault(false);
    grade->addWidget(new QLabel(QStringLiteral("Representante"), this), linha, 0);
    auto *rep = new QHBoxLayout;
    rep->addWidget(edtcod_representante);
    rep->addWidget(btrepresentante);
    rep->addWidget(edtnome_representante, 1);
    grade->addLayout(rep, linha, 1, 1, 2);
    ++linha;
    m_ordem << edtcod_representante;
    connect(edtcod_representante, &Campo::enter, this, &Tfrmfiltro::representante);
    connect(edtcod_representante, &Campo::abaixo, this, [this] { move(1); });
    connect(edtcod_representante, &Campo::acima, this, [this] { move(-1); });
    connect(edtcod_representante, &Campo::esc, this, &QDialog::reject);
    connect(edtcod_representante, &Campo::tecla, this,
            [this](int k, Qt::KeyboardModifiers) { tecla(k); });
    connect(btrepresentante, &QPushButton::clicked, this, [this] {
        edtcod_representante->setText(QStringLiteral("0"));
        representante();
    });

    edtbusca = campo("Expressão contida em um ou mais campos do cadastro", "edtbusca", true);

    auto grupo = [this](const char *titulo, const char *const textos[3], QRadioButton **botoes) {
        auto *g = new QGroupBox(QString::fromUtf8(titulo), this);
        auto *l = new QVBoxLayout(g);
        for (int i = 0; i < 3; ++i) {
            botoes[i] = new QRadioButton(QString::fromUtf8(textos[i]), g);
            botoes[i]->setFocusPolicy(Qt::NoFocus);
            l->addWidget(botoes[i]);
        }
        botoes[2]->setChecked(true);
        return g;
    };
    static const char *const cli[3] = {"F2 - Clientes", "F3 - Não clientes", "F5 - Todos"};
    static const char *const forn[3] = {"F6 - Fornecedores", "F7 - Não fornecedores", "F8 - Todos"};
    auto *grupos = new QHBoxLayout;
    grupos->addWidget(grupo("Cadastro de Clientes", cli, rgcli));
    grupos->addWidget(grupo("Cadastro de Fornecedores", forn, rgforn));

    btaplicar = new QPushButton(QStringLiteral("&Aplicar filtro"), this);
    btlimpar = new QPushButton(QStringLiteral("&Limpar filtragem"), this);
    btvolta = new QPushButton(QStringLiteral("ESC - Voltar"), this);
    btaplicar->setObjectName(QStringLiteral("btaplicar"));
    btlimpar->setObjectName(QStringLiteral("btlimpar"));
    for (QPushButton *b : {btaplicar, btlimpar, btvolta})
        b->setAutoDefault(false);
    btvolta->setFocusPolicy(Qt::NoFocus);
    m_ordem << btaplicar << btlimpar;
    connect(btaplicar, &QPushButton::clicked, this, &Tfrmfiltro::btaplicarClick);
    connect(btlimpar, &QPushButton::clicked, this, &Tfrmfiltro::btlimparClick);
    connect(btvolta, &QPushButton::clicked, this, &QDialog::reject);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btaplicar);
    botoes->addWidget(btlimpar);
    botoes->addWidget(btvolta);
    auto *l = new QVBoxLayout(this);
    l->addLayout(grade);
    l->addLayout(grupos);
    l->addLayout(botoes);
    edtnome->setFocus();
}

Tfiltrocli Tfrmfiltro::valores() const
{
    Tfiltrocli f;
    f.nome = edtnome->text();
    f.fantasia = edtfantasia->text();
    f.contato = edtcontato->text();
    f.bairro = edtbairro->text();
    f.cidade = edtcidade->text();
    f.uf = edtuf->text();
    f.email = edtemail->text();
    f.profissao = edtprofissao->text();
    f.fone = edtfone->text();
    f.representante = edtcod_representante->text();
    f.obs = edtobs->text();
    f.busca = edtbusca->text();
    for (int i = 0; i < 3; ++i) {
        if (rgcli[i]->isChecked())
            f.clientes = i;
        if (rgforn[i]->isChecked())
            f.fornecedores = i;
    }
    return f;
}

void Tfrmfiltro::tecla(int key)
{
    switch (key) {
    case Qt::Key_F2:
        rgcli[0]->setChecked(true);
        break;
    case Qt::Key_F3:
        rgcli[1]->setChecked(true);
        break;
    case Qt::Key_F5:
        rgcli[2]->setChecked(true);
        break;
    case Qt::Key_F6:
        rgforn[0]->setChecked(true);
        break;
    case Qt::Key_F7:
        rgforn[1]->setChecked(true);
        break;
    case Qt::Key_F8:
        rgforn[2]->setChecked(true);
        break;
    default:
        break;
    }
}

void Tfrmfiltro::keyPressEvent(QKeyEvent *event)
{
    // Keys that reach the window: the two buttons have the focus, or nothing has.
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Down:
        move(1);
        return;
    case Qt::Key_Up:
        move(-1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto *b = qobject_cast<QPushButton *>(focusWidget()))
            b->click();
        else
            move(1);
        return;
    default:
        tecla(event->key());
    }
}

void Tfrmfiltro::move(int passo)
{
    const int i = int(m_ordem.indexOf(focusWidget()));
    const int n = int(m_ordem.size());
    m_ordem.at(((i < 0 ? 0 : i + passo) % n + n) % n)->setFocus();
}

void Tfrmfiltro::representante()
{
    resolverepresentante(this, edtcod_representante, edtnome_representante);
    edtbusca->setFocus();
}

void Tfrmfiltro::btaplicarClick()
{
    Tabela *t = dm().tblcliente;
    t->setFilter(condicaofiltro(valores()));
    t->setFiltered(true);
    accept();
}

void Tfrmfiltro::btlimparClick()
{
    Tabela *t = dm().tblcliente;
    t->setFilter(QString());
    t->setFiltered(false);
    accept();
}
