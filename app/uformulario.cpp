#include "app/uformulario.h"

#include "app/ualerta.h"
#include "common/ufuncoes.h"

#include <QApplication>
#include <QKeyEvent>

using tesorel::ui::Campo;

void recusa(const QString &texto)
{
    QApplication::beep();
    exibealerta(texto, 0);
}

bool confirma(const QString &texto)
{
    QApplication::beep();
    return exibealerta(texto, 1);
}

Tformulario::Tformulario(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , cadeia(new tesorel::ui::CadeiaFoco(this))
{
    setModal(true);
    cadeia->aoEsc([this] { esc(); });
    cadeia->aoTeclar([this](int k, Qt::KeyboardModifiers m) { return teclafuncao(k, m); });
}

Campo *Tformulario::novo(const char *nome)
{
    auto *c = new Campo(this);
    c->setObjectName(QLatin1String(nome));
    return c;
}

Campo *Tformulario::campotexto(const char *nome, int tamanho, Caixa caixa)
{
    Campo *c = novo(nome);
    tesorel::ui::comotexto(c, tamanho, caixa);
    return c;
}

Campo *Tformulario::campotexto(const char *nome, const tesorel::store::TableDef &tabela,
                               const char *coluna, Caixa caixa, int limite)
{
    Campo *c = novo(nome);
    tesorel::ui::comotexto(c, tabela, QString::fromLatin1(coluna), caixa, limite);
    return c;
}

Campo *Tformulario::campovalor(const char *nome, int tamanho, bool negativo)
{
    Campo *c = novo(nome);
    tesorel::ui::comovalor(c, tamanho, negativo);
    connect(c, &Campo::saida, c,
            [c] { c->setText(formatavalor(valordotextoopcional(c->text()).value_or(0))); });
    return c;
}

Campo *Tformulario::campotaxa(const char *nome, int tamanho)
{
    Campo *c = novo(nome);
    tesorel::ui::comotaxa(c, tamanho);
    connect(c, &Campo::saida, c,
            [c] { c->setText(formatataxa(valordotextoopcional(c->text()).value_or(0))); });
    return c;
}

Campo *Tformulario::campodata(const char *nome)
{
    Campo *c = novo(nome);
    tesorel::ui::comodata(c);
    return c;
}

Campo *Tformulario::campocodigo(const char *nome, int tamanho)
{
    Campo *c = novo(nome);
    tesorel::ui::comocodigo(c, tamanho);
    return c;
}

Campo *Tformulario::campoleitura(const char *nome)
{
    Campo *c = novo(nome);
    tesorel::ui::comoleitura(c);
    return c;
}

bool Tformulario::teclafuncao(int, Qt::KeyboardModifiers)
{
    return false;
}

void Tformulario::esc()
{
    reject();
}

void Tformulario::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_aberto) {
        m_aberto = true;
        abre();
    }
}

void Tformulario::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        esc();
        return;
    }
    // Keys that reach the window itself: from a control outside the chain (a memo keeps its own)
    // they do nothing; with nothing focused they are the window's.
    if (focusWidget() == nullptr && teclafuncao(event->key(), event->modifiers()))
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // never the dialog's default button
    QDialog::keyPressEvent(event);
}

// --- Code boxes ---------------------------------------------------------------------------------

Tcodigo resolvecodigo(Campo *caixa, const Tregracodigo &regra)
{
    const QString texto = caixa->text().trimmed();
    if (texto.isEmpty())
        return Tcodigo::vazio;
    if (texto == QLatin1String("0")) {
        if (regra.busca()) {
            regra.preenche();
            return Tcodigo::achou;
        }
        caixa->setText(caixa->textoAoEntrar());
        tesorel::ui::CadeiaFoco::vai(caixa);
        return Tcodigo::cancelou;
    }
    if (regra.localiza(texto)) {
        regra.preenche();
        return Tcodigo::achou;
    }
    recusa(regra.mensagem);
    regra.limpa();
    return Tcodigo::naoachou;
}

bool buscacodigo(const Tregracodigo &regra)
{
    if (!regra.busca())
        return false;
    regra.preenche();
    return true;
}
