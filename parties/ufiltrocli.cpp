/*
 * The filter window of the party list. valores gathers the boxes and radio buttons into a
 * Tfiltrocli, and applying sets condicaofiltro's result as the filter of dm().tblcliente, while
 * clearing removes the filter; both close the dialog as accepted. The representative box works
 * through the rules from regrarepresentante, used by the "..." button with buscacodigo and by
 * Enter with resolvecodigo. F2, F3 and F5 to F8 pick the radio buttons.
 */
#include "parties/ufiltrocli.h"

#include "app/ubuscas.h"
#include "data/udm.h"
#include "platform/ui/campo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using tesorel::ui::CadeiaFoco;
using tesorel::ui::Caixa;

// The rules hold the pointers to the employee table and the two boxes, so they are only valid
// while the window owning those boxes exists.
Tregracodigo regrarepresentante(QWidget *janela, QLineEdit *codigo, QLineEdit *nome)
{
    Tabela *f = dm().tblfuncion;
    Tregracodigo r;
    r.busca = [janela, f] {
        Tfrmbuscafunc busca(janela);
        busca.exec();
        // Reports true only when the search dialog left a current employee row with a code.
        return f->isActive() && f->recNo() > 0 && !f->text(QStringLiteral("codigo")).isEmpty();
    };
    r.localiza = [f](const QString &texto) {
        // The whole employee table is reopened first, so a filter left on it cannot hide the code.
        f->reabretoda();
        return f->locate(QStringLiteral("codigo"), texto.toLongLong());
    };
    r.preenche = [f, codigo, nome] {
        codigo->setText(f->text(QStringLiteral("codigo")));
        nome->setText(f->text(QStringLiteral("nome")));
    };
    r.limpa = [codigo, nome] {
        codigo->clear();
        nome->clear();
    };
    return r;
}

Tfrmfiltro::Tfrmfiltro(QWidget *parent)
    : Tformulario(parent)
{
    setObjectName(QStringLiteral("frmfiltro"));
    setWindowTitle(QStringLiteral("Filtragem de Cadastros"));

    const tesorel::store::TableDef &cli = dm().tblcliente->definition();
    auto *grade = new QGridLayout;
    int linha = 0;
    // Label in column 0 and widget across columns 1 and 2, one row per call.
    auto poe = [&](const char *rotulo, QWidget *w) {
        grade->addWidget(new QLabel(QString::fromUtf8(rotulo), this), linha, 0);
        grade->addWidget(w, linha++, 1, 1, 2);
    };
    auto caixa = [&](const char *rotulo, const char *nome, const char *coluna, Caixa c) {
        // The box is built from the "cliente" column of the same name, with the given letter case.
        Campo *e = campotexto(nome, cli, coluna, c);
        poe(rotulo, e);
        return e;
    };
    edtnome = caixa("Nome/Razão Social", "edtnome", "nome", Caixa::Maiusculas);
    edtfantasia = caixa("Nome Fantasia", "edtfantasia", "fantasia", Caixa::Maiusculas);
    edtbairro = caixa("Bairro", "edtbairro", "bairro", Caixa::Maiusculas);
    edtcidade = caixa("Cidade", "edtcidade", "cidade", Caixa::Maiusculas);
    edtuf = caixa("UF", "edtuf", "uf", Caixa::Maiusculas);
    edtemail = caixa("E-mail", "edtemail", "email", Caixa::Minusculas);
    edtfone = caixa("Telefone", "edtfone", "fone", Caixa::Maiusculas);
    edtprofissao = caixa("Profissão / Atividade", "edtprofissao", "profissao", Caixa::Minusculas);
    edtcontato = caixa("Contato", "edtcontato", "contato", Caixa::Minusculas);
    // Note and free search boxes are not tied to a column; they take up to 80 characters.
    edtobs = campotexto("edtobs", 80);
    poe("Observação", edtobs);

    // The representative: code, name and the employee dialog.
    edtcod_representante = campocodigo("edtcod_representante", 9);
    edtcod_representante->setMaximumWidth(90);
    edtnome_representante = campoleitura("edtnome_representante");
    btrepresentante = new QPushButton(QStringLiteral("..."), this);
    btrepresentante->setObjectName(QStringLiteral("btrepresentante"));
    btrepresentante->setFocusPolicy(Qt::NoFocus);
    btrepresentante->setAutoDefault(false);
    auto *rep = new QWidget(this);
    auto *lrep = new QHBoxLayout(rep);
    lrep->setContentsMargins(0, 0, 0, 0);
    lrep->addWidget(edtcod_representante);
    lrep->addWidget(btrepresentante);
    lrep->addWidget(edtnome_representante, 1);
    poe("Representante", rep);

    edtbusca = campotexto("edtbusca", 80);
    poe("Expressão contida em um ou mais campos do cadastro", edtbusca);

    auto grupo = [this](const char *titulo, const char *const textos[3], QRadioButton **botoes) {
        auto *g = new QGroupBox(QString::fromUtf8(titulo), this);
        auto *l = new QVBoxLayout(g);
        for (int i = 0; i < 3; ++i) {
            botoes[i] = new QRadioButton(QString::fromUtf8(textos[i]), g);
            botoes[i]->setFocusPolicy(Qt::NoFocus);
            l->addWidget(botoes[i]);
        }
        // The third button is checked by default, matching Tfiltrocli's default of 2 (all).
        botoes[2]->setChecked(true);
        return g;
    };
    // A button's position in its array is the value valores stores for it.
    static const char *const cli3[3] = {"F2 - Clientes", "F3 - Não clientes", "F5 - Todos"};
    static const char *const forn[3] = {"F6 - Fornecedores", "F7 - Não fornecedores", "F8 - Todos"};
    auto *grupos = new QHBoxLayout;
    grupos->addWidget(grupo("Cadastro de Clientes", cli3, rgcli));
    grupos->addWidget(grupo("Cadastro de Fornecedores", forn, rgforn));

    btaplicar = new QPushButton(QStringLiteral("&Aplicar filtro"), this);
    btlimpar = new QPushButton(QStringLiteral("&Limpar filtragem"), this);
    btvolta = new QPushButton(QStringLiteral("ESC - Voltar"), this);
    btaplicar->setObjectName(QStringLiteral("btaplicar"));
    btlimpar->setObjectName(QStringLiteral("btlimpar"));
    btvolta->setObjectName(QStringLiteral("btvolta"));
    for (QPushButton *b : {btaplicar, btlimpar, btvolta})
        b->setAutoDefault(false);
    btvolta->setFocusPolicy(Qt::NoFocus);
    connect(btaplicar, &QPushButton::clicked, this, &Tfrmfiltro::btaplicarClick);
    connect(btlimpar, &QPushButton::clicked, this, &Tfrmfiltro::btlimparClick);
    connect(btvolta, &QPushButton::clicked, this, &QDialog::reject);
    connect(btrepresentante, &QPushButton::clicked, this, [this] {
        buscacodigo(regrarepresentante(this, edtcod_representante, edtnome_representante));
    });

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btaplicar);
    botoes->addWidget(btlimpar);
    botoes->addWidget(btvolta);
    auto *l = new QVBoxLayout(this);
    l->addLayout(grade);
    l->addLayout(grupos);
    l->addLayout(botoes);

    // Focus moves through the boxes in this order, and Enter in the representative code resolves
    // it before moving on.
    cadeia->adiciona({edtnome, edtfantasia, edtbairro, edtcidade, edtuf, edtemail, edtfone,
                      edtprofissao, edtcontato, edtobs, edtcod_representante, edtbusca, btaplicar,
                      btlimpar});
    cadeia->aoEnter(edtcod_representante, [this] { representante(); });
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
    // The index of the checked button becomes 0, 1 or 2; if none is checked, the default 2 stays.
    for (int i = 0; i < 3; ++i) {
        if (rgcli[i]->isChecked())
            f.clientes = i;
        if (rgforn[i]->isChecked())
            f.fornecedores = i;
    }
    return f;
}

// The six keys are consumed; any other key returns false so it is handled elsewhere.
bool Tfrmfiltro::teclafuncao(int key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_F2:
        rgcli[0]->setChecked(true);
        return true;
    case Qt::Key_F3:
        rgcli[1]->setChecked(true);
        return true;
    case Qt::Key_F5:
        rgcli[2]->setChecked(true);
        return true;
    case Qt::Key_F6:
        rgforn[0]->setChecked(true);
        return true;
    case Qt::Key_F7:
        rgforn[1]->setChecked(true);
        return true;
    case Qt::Key_F8:
        rgforn[2]->setChecked(true);
        return true;
    default:
        return false;
    }
}

void Tfrmfiltro::representante()
{
    const Tcodigo r =
        resolvecodigo(edtcod_representante,
                      regrarepresentante(this, edtcod_representante, edtnome_representante));
    // On a cancelled look-up, focus stays in the code box; otherwise it moves on to the free
    // search.
    if (r != Tcodigo::cancelou)
        CadeiaFoco::vai(edtbusca);
}

void Tfrmfiltro::btaplicarClick()
{
    Tabela *t = dm().tblcliente;
    // The new condition replaces any earlier filter whole, not added to it.
    t->setFilter(condicaofiltro(valores()));
    t->setFiltered(true);
    accept();
}

void Tfrmfiltro::btlimparClick()
{
    Tabela *t = dm().tblcliente;
    // Clearing removes both the condition and the filtering, so the list shows every row again.
    t->setFilter(QString());
    t->setFiltered(false);
    accept();
}
