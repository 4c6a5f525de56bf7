/*
 * A modal choice of print form. Each button, and its function key, stores its constant in escolha
 * and accepts the dialog. Esc and "Voltar" reject it and leave escolha at nenhuma. formaimpressao
 * runs the dialog on the stack and returns escolha once exec ends.
 */
#include "receivables/uformaimpressao.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmformaimpressao::Tfrmformaimpressao(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmformaimpressao"));
    setWindowTitle(QStringLiteral("Forma de impressão"));
    setModal(true);
    auto *titulo = new QLabel(QStringLiteral("Forma de impressão"), this);
    QFont f = titulo->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    titulo->setFont(f);
    btwindows = new QPushButton(QStringLiteral("F2 - Windows"), this);
    bt40 = new QPushButton(QStringLiteral("F3 - Mini impressora 40 colunas"), this);
    bt80 = new QPushButton(QStringLiteral("F5 - Matricial 80 colunas"), this);
    btvolta = new QPushButton(QStringLiteral("ESC - Voltar"), this);
    btwindows->setObjectName(QStringLiteral("btwindows"));
    bt40->setObjectName(QStringLiteral("bt40"));
    bt80->setObjectName(QStringLiteral("bt80"));
    btvolta->setObjectName(QStringLiteral("btvolta"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(24, 18, 24, 18);
    l->addWidget(titulo);
    for (QPushButton *b : {btwindows, bt40, bt80, btvolta}) {
        // No button is an auto-default, so Enter reaches keyPressEvent, which clicks the focused
        // button rather than a default one.
        b->setAutoDefault(false);
        b->setMinimumSize(320, 34);
        l->addWidget(b);
    }
    connect(btwindows, &QPushButton::clicked, this, [this] { escolhe(windows); });
    connect(bt40, &QPushButton::clicked, this, [this] { escolhe(colunas40); });
    connect(bt80, &QPushButton::clicked, this, [this] { escolhe(colunas80); });
    connect(btvolta, &QPushButton::clicked, this, &QDialog::reject);
    btwindows->setFocus();
}

void Tfrmformaimpressao::escolhe(int forma)
{
    // escolha is set before accept, so it is already in place when exec returns.
    escolha = forma;
    accept();
}

void Tfrmformaimpressao::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        escolhe(windows);
        return;
    case Qt::Key_F3:
        escolhe(colunas40);
        return;
    case Qt::Key_F5:
        escolhe(colunas80);
        return;
    case Qt::Key_Return:
    // Enter with no button in focus falls through to QDialog's own handling.
    case Qt::Key_Enter:
        // The button with the focus, as a click.
        if (auto *b = qobject_cast<QPushButton *>(focusWidget())) {
            b->click();
            return;
        }
        break;
    // Up and Down move through the buttons in focus order, which follows the order in which they
    // were created.
    case Qt::Key_Up:
        focusPreviousChild();
        return;
    case Qt::Key_Down:
        focusNextChild();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

int formaimpressao(QWidget *pai)
{
    Tfrmformaimpressao f(pai);
    f.exec();
    return f.escolha;
}
