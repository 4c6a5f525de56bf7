/*
 * Base of the modal windows. Its focus chain routes Esc to esc() and other keys to teclafuncao(),
 * abre runs once on the first show, and closing hands activation back to the window beneath.
 * Factory methods create named boxes parented to the window, typed as text, money, percentage,
 * rate, date, code or read-only. Tcampovalor checks and reformats amounts when the box is left,
 * deferring its complaint until focus settles. resolvecodigo and buscacodigo run a code box
 * through a Tregracodigo's search, lookup and fill steps.
 */
#include "app/uformulario.h"

#include "app/ualerta.h"
#include "common/ufuncoes.h"

#include <QPointer>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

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

// --- The money box -------------------------------------------------------------------------------

Tcampovalor::Tcampovalor(QWidget *parent, Tsinal sinal, bool arredonda)
    : Campo(parent)
    , m_sinal(sinal)
    , m_arredonda(arredonda)
{
    tesorel::ui::comovalor(this);
    // Every amount it takes shows whole.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-9.999.999.999.999,99")) + 16);
    setConfere([this] {
        const QString porque = recusado();
        if (porque.isEmpty())
            return true;
        // Cleared so the deferred complaint from saiu is not shown a second time.
        m_pendente = false;
        recusa(porque);
        selectAll();
        return false;
    });
    connect(this, &Campo::saida, this, &Tcampovalor::saiu);
}

QString Tcampovalor::recusado(bool pedido) const
{
    // Only a box declared positive differs: outside confere it accepts zero, so zero passes on
    // leaving and is refused only by confere.
    const Tsinal sinal = pedido || m_sinal != Tsinal::positivo ? m_sinal : Tsinal::naonegativo;
    return valordigitado(text(), sinal, m_arredonda).recusa;
}

std::optional<double> Tcampovalor::valor() const
{
    // Same relaxation as recusado without a request, so a zero in a positive box reads as 0.
    return valordigitado(text(), m_sinal == Tsinal::positivo ? Tsinal::naonegativo : m_sinal,
                         m_arredonda)
        .valor;
}

void Tcampovalor::setValor(double valor)
{
    setText(formatavalor(valor));
}

std::optional<double> Tcampovalor::confere()
{
    const QString porque = recusado(true);
    if (porque.isEmpty())
        return valor();
    m_pendente = false;
    recusa(porque);
    tesorel::ui::CadeiaFoco::vai(this);
    return std::nullopt;
}

void Tcampovalor::saiu()
{
    if (const auto v = valor()) {
        // A readable amount is rewritten in the standard form on leaving.
        setValor(*v);
        return;
    }
    // Left by a click or a key of its own: the message once the focus has settled where the user
    // put it, then back here. Not when the window is gone, nor when the user came back already.
    m_pendente = true;
    QTimer::singleShot(0, this, [this] {
        if (!m_pendente)
            return;
        m_pendente = false;
        if (!isVisible() || hasFocus() || valor())
            return;
        recusa(recusado());
        tesorel::ui::CadeiaFoco::vai(this);
    });
}

// --- The form -----------------------------------------------------------------------------------

Tformulario::Tformulario(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , cadeia(new tesorel::ui::CadeiaFoco(this))
{
    setModal(true);
    cadeia->aoEsc([this] { esc(); });
    cadeia->aoTeclar([this](int k, Qt::KeyboardModifiers m) { return teclafuncao(k, m); });
}

void devolveofoco(QWidget *fechada)
{
    QWidget *p = fechada->parentWidget();
    if (p == nullptr)
        return;
    // A QPointer, since the window beneath may be gone when the timer fires. It is activated only
    // when no other modal window is on top.
    QPointer<QWidget> abaixo = p->window();
    QTimer::singleShot(0, abaixo, [abaixo] {
        QWidget *modal = QApplication::activeModalWidget();
        if (abaixo && abaixo->isVisible() && (modal == nullptr || modal == abaixo))
            abaixo->activateWindow();
    });
}

void Tformulario::done(int resultado)
{
    // Runs on every close, whether by accept or reject.
    QDialog::done(resultado);
    devolveofoco(this);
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

Tcampovalor *Tformulario::campovalor(const char *nome, Tsinal sinal)
{
    auto *c = new Tcampovalor(this, sinal);
    c->setObjectName(QLatin1String(nome));
    return c;
}

Tcampovalor *Tformulario::campopercentual(const char *nome)
{
    // Percentages are never negative, and they are rounded.
    auto *c = new Tcampovalor(this, Tsinal::naonegativo, true);
    c->setObjectName(QLatin1String(nome));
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
    // By default no function key is handled, so the key goes on.
    return false;
}

void Tformulario::esc()
{
    reject();
}

void Tformulario::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_aberto makes abre run on the first show only, not when a hidden window is shown again.
    if (!m_aberto) {
        m_aberto = true;
        abre();
    }
}

void Tformulario::keyPressEvent(QKeyEvent *event)
{
    // Esc goes to esc() even when the chain did not catch it.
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
    // An empty box is not an error: the result is vazio, with no message.
    if (texto.isEmpty())
        return Tcodigo::vazio;
    if (texto == QLatin1String("0")) {
        // "0" asks for the search. A choice fills the record; a cancelled search restores the text
        // the box had on entry and keeps the focus there.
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
    // Any other text that matches no record shows the rule's message, then limpa runs.
    recusa(regra.mensagem);
    regra.limpa();
    return Tcodigo::naoachou;
}

bool buscacodigo(const Tregracodigo &regra)
{
    // The search without going through the box's text: true only when something was chosen and
    // filled.
    if (!regra.busca())
        return false;
    regra.preenche();
    return true;
}
