/*
 * Builds and runs the program's attention windows. exibealerta and exibealerta2 create a modal
 * Tfrmalerta, or a Tfrmalerta2 when extra lines are given, parented to janelaativa(). They fill
 * the labels, set tipo and block in exec(), then read the answer the window left in escolha (or
 * confirmar). The kind set before exec decides, in showEvent, whether "ENTER - OK" is shown and,
 * in keyPressEvent, what Enter does. The window sizes itself once, in its constructor, from the
 * screen width.
 */
#include "app/ualerta.h"

#include "app/ualerta2.h"
#include "platform/ui/look.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QLabel *linhaalerta(QWidget *pai, const char *nome)
{
    // The "* * *" text stays visible when the caller leaves a line unset, as exibealerta does with
    // alerta2.
    auto *l = new QLabel(QStringLiteral("* * *"), pai);
    l->setObjectName(QLatin1String(nome));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

QPushButton *botao(QWidget *pai, const QString &texto, const char *nome)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // Keys are the window's business (Enter and Esc depend on the kind): no button takes the focus.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setMinimumHeight(36);
    return b;
}

} // namespace

QWidget *janelaativa()
{
    QWidget *w = QApplication::activeModalWidget();
    return w != nullptr ? w : QApplication::activeWindow();
}

Tfrmalerta::Tfrmalerta(QWidget *parent, int larguraTela)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmalerta"));
    setWindowTitle(QStringLiteral("Atenção"));
    setModal(true);

    painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("painel"));
    painel->setAutoFillBackground(true);
    QPalette p = painel->palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xF1, 0xC6));
    p.setColor(QPalette::WindowText, QColor(0x7A, 0x1F, 0x12));
    painel->setPalette(p);
    painel->setFrameShape(QFrame::StyledPanel);

    alerta1 = linhaalerta(painel, "alerta1");
    alerta2 = linhaalerta(painel, "alerta2");
    auto *lp = new QVBoxLayout(painel);
    lp->setContentsMargins(24, 20, 24, 20);
    lp->addWidget(alerta1);
    lp->addWidget(alerta2);

    btok = botao(this, QStringLiteral("ENTER - OK"), "btok");
    btcancela = botao(this, QStringLiteral("ESC - Voltar"), "btcancela");
    connect(btok, &QPushButton::clicked, this, &Tfrmalerta::btokClick);
    connect(btcancela, &QPushButton::clicked, this, &Tfrmalerta::btcancelaClick);

    auto *lb = new QHBoxLayout;
    lb->addStretch();
    lb->addWidget(btok);
    lb->addWidget(btcancela);
    lb->addStretch();

    auto *l = new QVBoxLayout(this);
    l->addWidget(painel, 1);
    l->addLayout(lb);

    // Small screens get a narrower window and a smaller font.
    if (larguraTela < 0) {
        // A negative width means "measure it": the parent's screen, else the primary one, else the
        // normal width when no screen is found.
        const QScreen *s = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
        larguraTela = s != nullptr ? s->geometry().width() : larguraNormal;
    }
    // Widths up to tesorel::ui::smallScreenWidth get the 990-pixel window with a 12-point font and
    // 160-pixel buttons; anything wider gets 1253 pixels, 16 points and 200-pixel buttons.
    const bool pequena = larguraTela <= tesorel::ui::smallScreenWidth;
    QFont f = alerta1->font();
    f.setPointSize(pequena ? 12 : 16);
    f.setBold(true);
    alerta1->setFont(f);
    alerta2->setFont(f);
    for (QPushButton *b : {btok, btcancela})
        b->setMinimumWidth(pequena ? 160 : 200);
    setFixedWidth(pequena ? larguraPequena : larguraNormal);
}

void Tfrmalerta::showEvent(QShowEvent *event)
{
    // escolha is reset at each showing, so only an OK pressed during this showing counts as
    // confirmed; only kind 1 offers the OK button.
    btok->setVisible(tipo == 1);
    escolha = 0;
    QDialog::showEvent(event);
}

void Tfrmalerta::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter confirms a confirmation and closes a message as not confirmed; for kind 2 and
        // above Enter does nothing, so only Esc closes the window.
        if (tipo == 1)
            btok->click();
        else if (tipo == 0)
            btcancela->click();
        break;
    case Qt::Key_Escape:
        btcancela->click();
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}

void Tfrmalerta::btokClick()
{
    // Kinds 2 and above hide OK and ignore Enter, and this guard also keeps a direct click from
    // confirming them.
    if (tipo < 2) {
        escolha = 1;
        accept();
    }
}

void Tfrmalerta::btcancelaClick()
{
    escolha = 0;
    reject();
}

bool exibealerta(const QString &texto, int tipo)
{
    // Parenting to the modal window on top keeps the alert above an open dialog; the result is
    // true only for kind 1 answered with Enter or OK.
    Tfrmalerta f(janelaativa());
    f.alerta1->setText(texto);
    f.tipo = tipo;
    f.exec();
    return f.escolha == 1;
}

bool exibealerta2(const QString &linha1, const QString &linha2,
                  const std::optional<QStringList> &linhas, int tipo)
{
    // With lines, Tfrmalerta2 is used and its confirmar flag is the answer; without them, the
    // plain window shows both lines.
    if (linhas) {
        Tfrmalerta2 f(janelaativa());
        f.alerta1->setText(linha1);
        f.alerta2->setText(linha2);
        f.obs->setPlainText(linhas->join(QLatin1Char('\n')));
        f.tipo = tipo;
        f.exec();
        return f.confirmar;
    }
    Tfrmalerta f(janelaativa());
    f.alerta1->setText(linha1);
    f.alerta2->setText(linha2);
    f.tipo = tipo;
    f.exec();
    return f.escolha == 1;
}
