/*
 * A one-attempt password prompt and the two functions that grant an access code. temacesso first
 * asks funcionariotemacesso about the signed-in employee and calls pedesenha only when that fails.
 * pedesenha either records employee 1 without asking or runs Tfrmsenha modally and copies its quem
 * and nomequem into the session. In the dialog, a badge scanned into the user field is tried on
 * Enter in either field. btokClick makes the single autentica call and then accepts or rejects, so
 * callers read autorizado, quem and nomequem after exec returns.
 */
#include "app/usenha.h"

#include "app/ualerta.h"
#include "app/usessao.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/ui/campo.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using tesorel::ui::Campo;

// The title-bar-only hints leave no close button, so Esc in a field and Cancelar are the ways to
// refuse.
Tfrmsenha::Tfrmsenha(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmsenha"));
    setWindowTitle(QStringLiteral("Segurança"));
    setModal(true);

    auto *titulo = new QLabel(QStringLiteral("Usuário"), this);
    QFont f = titulo->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    titulo->setFont(f);

    edtuser = new Campo(this);
    edtuser->setObjectName(QStringLiteral("edtuser"));
    edtsenha = new Campo(this);
    edtsenha->setObjectName(QStringLiteral("edtsenha"));
    edtsenha->setEchoMode(QLineEdit::Password);
    edtsenha->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    for (Campo *c : {edtuser, edtsenha}) {
        c->setMaiusculas(true);
        c->setRecusados(QStringLiteral("\""));
        c->setMinimumWidth(260);
        connect(c, &Campo::esc, this, &QDialog::reject);
    }
    connect(edtuser, &Campo::enter, this, &Tfrmsenha::edtuserEnter);
    // Both arrow signals go to the other field: with two fields, up and down lead to the same
    // place.
    connect(edtuser, &Campo::abaixo, edtsenha, [this] { edtsenha->setFocus(); });
    connect(edtuser, &Campo::acima, edtsenha, [this] { edtsenha->setFocus(); });
    // A badge in the user field counts on Enter in either field; it presses OK itself when found,
    // and when not the window waits for another try.
    connect(edtsenha, &Campo::enter, this, [this] {
        if (!verificacracha())
            btok->click();
    });
    connect(edtsenha, &Campo::abaixo, edtuser, [this] { edtuser->setFocus(); });
    connect(edtsenha, &Campo::acima, edtuser, [this] { edtuser->setFocus(); });

    btok = new QPushButton(QStringLiteral("ENTER - Ok"), this);
    btok->setObjectName(QStringLiteral("btok"));
    btcancela = new QPushButton(QStringLiteral("Cancelar"), this);
    btcancela->setObjectName(QStringLiteral("btcancela"));
    for (QPushButton *b : {btok, btcancela}) {
        // No button is auto-default and neither takes focus, so Enter in a field is left to that
        // field's enter signal instead of pressing a button.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(34);
    }
    connect(btok, &QPushButton::clicked, this, &Tfrmsenha::btokClick);
    connect(btcancela, &QPushButton::clicked, this, &QDialog::reject);

    auto *grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Usuário"), this), 0, 0);
    grade->addWidget(edtuser, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Senha"), this), 1, 0);
    grade->addWidget(edtsenha, 1, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btok);
    botoes->addWidget(btcancela);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(24, 18, 24, 18);
    l->addWidget(titulo);
    l->addLayout(grade);
    l->addSpacing(8);
    l->addLayout(botoes);
    edtuser->setFocus();
}

// The password field gets focus first, so a badge that is not found can move focus back to the
// user field. For a plain user name verificacracha returns false and the prompt waits for the
// password.
void Tfrmsenha::edtuserEnter()
{
    edtsenha->setFocus();
    verificacracha();
}

// A badge scanned into the user field: 13 digits starting with "56" and a right check digit.
bool Tfrmsenha::verificacracha()
{
    const QString texto = edtuser->text();
    // False for any other text, which is then taken as a typed user name.
    if (texto.isEmpty() || !texto.startsWith(QLatin1String("56")) || !validagtin(texto))
        return false;
    Tabela *f = dm().tblfuncion;
    // Reopened with no filter, so locate searches every employee whatever filter the table last
    // had.
    f->close();
    f->setFilter(QString());
    f->setFiltered(false);
    f->open();
    if (f->locate(QStringLiteral("id"), texto)) {
        // The employee's own codenome and senha are put in the fields, so OK runs the same
        // autentica check as typed credentials.
        edtuser->setText(f->text(QStringLiteral("codenome")));
        edtsenha->setText(f->text(QStringLiteral("senha")));
        btok->click();
    } else {
        QApplication::beep();
        exibealerta(QStringLiteral("Usuário não encontrado !"), 0);
        edtuser->clear();
        edtsenha->clear();
        // The next badge is scanned into the user field, not into the password.
        edtuser->setFocus();
    }
    // True on a hit as well: OK has already been clicked, and the password field's Enter must not
    // click it again.
    return true;
}

void Tfrmsenha::btokClick()
{
    // An empty user or password skips the query and ends in reject.
    if (!edtuser->text().isEmpty() && !edtsenha->text().isEmpty()) {
        if (const auto a = autentica(acesso, edtuser->text(), edtsenha->text())) {
            autorizado = true;
            quem = a->codigo;
            nomequem = a->nome;
        }
    }
    if (autorizado)
        accept();
    else
        reject();
}

bool pedesenha(int codigo, bool pedir)
{
    Tsessao &s = sessao();
    if (!pedir) {
        s.quem = 1;
        s.nomequem = QStringLiteral("AUTOMATICO");
        return true;
    }
    Tfrmsenha f(janelaativa());
    f.acesso = codigo;
    f.exec();
    // Copied even on refusal, when they are still 0 and empty.
    s.quem = f.quem;
    s.nomequem = f.nomequem;
    return f.autorizado;
}

bool temacesso(int codigo)
{
    Tsessao &s = sessao();
    // No prompt when the signed-in employee, quementrou, holds the code.
    bool concedido = funcionariotemacesso(s.quementrou, codigo);
    if (!concedido)
        concedido = pedesenha(codigo, s.pedirsenha);
    // quemfez takes quem, which only pedesenha sets in this function; nomequemfez is left
    // unchanged.
    if (concedido)
        s.quemfez = s.quem;
    return concedido;
}
