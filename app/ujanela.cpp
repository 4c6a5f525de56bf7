/*
 * Builds the small widgets that forms are laid out with, and the two-date period used by browser
 * filters. The helpers only create and configure widgets parented to pai. Tperiodo::cria must run
 * before inicio, fim, valida or mes, because those use the two boxes it creates.
 */
#include "app/ujanela.h"

#include "common/ufuncoes.h"
#include "platform/ui/formulario.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPushButton *botao(QWidget *pai, const QString &texto, const char *nome, const QString &dica)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // Neither auto-default nor focusable, so Enter in a form never clicks it and the keyboard
    // stays with the form's controls.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    if (!dica.isEmpty())
        b->setToolTip(dica);
    return b;
}

QLabel *cabecalho(QWidget *pai, const QString &texto)
{
    auto *l = new QLabel(texto, pai);
    QFont f = l->font();
    // Five points above the label's inherited font size.
    f.setPointSize(f.pointSize() + 5);
    f.setBold(true);
    l->setFont(f);
    return l;
}

void poe(QGridLayout *grade, QWidget *pai, const QString &rotulo, QWidget *w, int linha,
         int coluna, int colunas)
{
    grade->addWidget(tesorel::ui::rotulado(pai, rotulo, w), linha, coluna, 1, colunas);
}

QWidget *lado(QWidget *pai, std::initializer_list<std::pair<QWidget *, int>> controles)
{
    auto *c = new QWidget(pai);
    auto *h = new QHBoxLayout(c);
    // No margins, so the row of controls lines up with the other cells of the grid.
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    for (const auto &[w, esticar] : controles)
        h->addWidget(w, esticar);
    return c;
}

QLineEdit *caixatotal(QWidget *pai, const char *nome, int largura)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (largura > 0)
        e->setMaximumWidth(largura);
    return e;
}

void Tperiodo::cria(QWidget *pai)
{
    edtdti = tesorel::ui::campo(pai, "edtdti");
    edtdtf = tesorel::ui::campo(pai, "edtdtf");
    for (tesorel::ui::Campo *c : {edtdti, edtdtf}) {
        tesorel::ui::comodata(c);
        c->setMaximumWidth(110);
    }
    // On leaving, each box is rewritten with the date it reads as, so empty or unparsable text
    // becomes the month's first or last day.
    QObject::connect(edtdti, &tesorel::ui::Campo::saida, edtdti,
                     [this] { edtdti->setText(datatexto(inicio())); });
    QObject::connect(edtdtf, &tesorel::ui::Campo::saida, edtdtf,
                     [this] { edtdtf->setText(datatexto(fim())); });
}

QDate Tperiodo::inicio() const
{
    // Text that does not parse as a date reads as the first day given by primeirodiames(); for
    // example, an empty box gives the first of this month.
    return textoparadata(edtdti->text()).value_or(*textoparadata(primeirodiames()));
}

QDate Tperiodo::fim() const
{
    return textoparadata(edtdtf->text()).value_or(*textoparadata(ultimodiames()));
}

void Tperiodo::valida()
{
    // Writes each box from its own reading, so an invalid start and end both become this month's
    // bounds.
    edtdti->setText(datatexto(inicio()));
    edtdtf->setText(datatexto(fim()));
}

void Tperiodo::mes()
{
    edtdti->setText(primeirodiames());
    edtdtf->setText(ultimodiames());
}
