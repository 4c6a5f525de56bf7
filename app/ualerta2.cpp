/*
 * Lays out the attention window with two bold lines over a read-only box of text lines;
 * exibealerta2 uses it when the caller passes lines. Neither the box nor the buttons take focus,
 * so Enter and Esc reach keyPressEvent, which presses a button. Each button's slot sets confirmar
 * before closing, and the caller reads confirmar after exec.
 */
#include "app/ualerta2.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmalerta2::Tfrmalerta2(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmalerta2"));
    setWindowTitle(QStringLiteral("Atenção"));
    setModal(true);

    alerta1 = new QLabel(QStringLiteral("* * *"), this);
    alerta2 = new QLabel(QStringLiteral("* * *"), this);
    for (QLabel *l : {alerta1, alerta2}) {
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        QFont f = l->font();
        f.setPointSize(13);
        f.setBold(true);
        l->setFont(f);
    }
    alerta1->setObjectName(QStringLiteral("alerta1"));
    alerta2->setObjectName(QStringLiteral("alerta2"));

    obs = new QPlainTextEdit(this);
    obs->setObjectName(QStringLiteral("obs"));
    obs->setReadOnly(true);
    // The box is for reading: Enter and Esc must reach the window, not the box.
    obs->setFocusPolicy(Qt::NoFocus);
    QPalette p = obs->palette();
    p.setColor(QPalette::Base, QColor(0xE4, 0xE4, 0xE4));
    obs->setPalette(p);
    obs->setMinimumSize(640, 220);

    btok = new QPushButton(QStringLiteral("Enter - Ok"), this);
    btcancela = new QPushButton(QStringLiteral("ESC - Voltar"), this);
    btok->setObjectName(QStringLiteral("btok"));
    btcancela->setObjectName(QStringLiteral("btcancela"));
    // No focus and no auto-default keep a button from taking Enter itself, which would bypass the
    // kind check in keyPressEvent.
    for (QPushButton *b : {btok, btcancela}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setMinimumSize(160, 36);
    }
    connect(btok, &QPushButton::clicked, this, [this] {
        confirmar = true;
        accept();
    });
    connect(btcancela, &QPushButton::clicked, this, [this] {
        confirmar = false;
        reject();
    });

    auto *lb = new QHBoxLayout;
    lb->addStretch();
    lb->addWidget(btok);
    lb->addWidget(btcancela);
    lb->addStretch();
    auto *l = new QVBoxLayout(this);
    l->addWidget(alerta1);
    l->addWidget(alerta2);
    l->addWidget(obs, 1);
    l->addLayout(lb);
}

void Tfrmalerta2::showEvent(QShowEvent *event)
{
    // Any nonzero kind shows OK, and a click on it confirms; Enter, though, confirms only kind 1.
    btok->setVisible(tipo != 0);
    QDialog::showEvent(event);
}

void Tfrmalerta2::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Every kind other than 1, including 2 and above, treats Enter like Esc, so confirmar ends
        // false.
        if (tipo == 1)
            btok->click();
        else
            btcancela->click();
        break;
    case Qt::Key_Escape:
        btcancela->click();
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}
