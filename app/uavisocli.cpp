/*
 * Shows, read-only, the code and name of the current row of dm().tblcliente and the note stored
 * for that code in the documents folder. The data is read in showEvent, so each showing reflects
 * the row current at that moment. Esc or the button closes with reject, the window's only result.
 */
#include "app/uavisocli.h"

#include "data/udm.h"
#include "suite/uservidorarquivos.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmavisocli::Tfrmavisocli(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmavisocli"));
    setWindowTitle(QStringLiteral("Alerta"));
    setModal(true);
    auto *titulo = new QLabel(QStringLiteral("A T E N Ç Ã O"), this);
    QFont f = titulo->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    titulo->setFont(f);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("color: #8a1f1f;"));

    edtcodigo = new QLineEdit(this);
    edtnome = new QLineEdit(this);
    for (QLineEdit *e : {edtcodigo, edtnome}) {
        e->setReadOnly(true);
        // The code and name only display; without focus, Tab and Esc stay with the note box and
        // the window.
        e->setFocusPolicy(Qt::NoFocus);
    }
    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    memo->setMinimumSize(560, 220);

    btvolta = new QPushButton(QStringLiteral("ESC - Voltar"), this);
    btvolta->setObjectName(QStringLiteral("btvolta"));
    btvolta->setAutoDefault(false);
    connect(btvolta, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Código"), edtcodigo);
    form->addRow(QStringLiteral("Nome do Cliente / Fornecedor"), edtnome);
    auto *l = new QVBoxLayout(this);
    l->addWidget(titulo);
    l->addLayout(form);
    l->addWidget(memo, 1);
    l->addWidget(btvolta, 0, Qt::AlignRight);
}

void Tfrmavisocli::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The row is read at show time: the caller positions tblcliente on the party before showing
    // the window.
    Tabela *c = dm().tblcliente;
    const QString codigo = c->text(QStringLiteral("codigo"));
    edtcodigo->setText(codigo);
    edtnome->setText(c->text(QStringLiteral("nome")));
    // The note file is named from the party's code by arquivonotacli and read from the documents
    // folder by recebetexto.
    QString nota = recebetexto(pastadocumentos(), arquivonotacli(codigo));
    // Windows line ends become single newlines, so the box shows no stray carriage returns.
    nota.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memo->setPlainText(nota);
}

void Tfrmavisocli::keyPressEvent(QKeyEvent *event)
{
    // Esc closes straight away with reject; other keys keep QDialog's handling.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}
