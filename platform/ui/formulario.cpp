/*
 * Sets up the entry boxes of the forms and moves the focus through them. The como* helpers set a
 * Campo's length, accepted or refused characters, case, mask and alignment, and campo and rotulado
 * build and lay out the boxes. CadeiaFoco keeps controls in the order they are added. A Campo
 * reports Enter, Down, Up, Esc and other keys through its own signals, while any other control is
 * watched by the chain's event filter. Both paths end in avanca, recua, a per-control Enter
 * action, or the window's Esc and key handlers.
 */
#include "platform/ui/formulario.h"

#include "platform/store/schema.h"
#include "platform/ui/look.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace tesorel::ui {

namespace {

// True for F1 to F35, and for Ctrl+A with no other modifier held; these are the keys a non-Campo
// control hands to the window's handler.
bool teclaDeFuncao(const QKeyEvent *e)
{
    return (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F35) ||
           (e->key() == Qt::Key_A && e->modifiers() == Qt::ControlModifier);
}

} // namespace

void comotexto(Campo *c, int tamanho, Caixa caixa)
{
    c->setTamanho(tamanho);
    c->setRecusados(QStringLiteral("\""));
    c->setMaiusculas(caixa == Caixa::Maiusculas);
    c->setMinusculas(caixa == Caixa::Minusculas);
}

void comotexto(Campo *c, const tesorel::store::TableDef &tabela, const QString &coluna, Caixa caixa,
               int limite)
{
    const tesorel::store::FieldDef *f = tabela.field(coluna);
    Q_ASSERT_X(f != nullptr, "comotexto", "no such column");
    int tamanho = f != nullptr ? f->size : 0;
    // A limit applies when the column gives no size or a larger one: size 40 with limite 30 gives
    // 30, size 0 with limite 30 gives 30, and size 20 with limite 30 stays 20.
    if (limite > 0 && (tamanho <= 0 || limite < tamanho))
        tamanho = limite;
    comotexto(c, tamanho, caixa);
}

void comovalor(Campo *c)
{
    c->setTroca(QLatin1Char('.'), QLatin1Char(','));
    c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c->setSelecionaAoEntrar(true);
}

void comotaxa(Campo *c, int tamanho)
{
    c->setTamanho(tamanho);
    c->setAceitos(QStringLiteral("0123456789,"));
    c->setTroca(QLatin1Char('.'), QLatin1Char(','));
    c->setForaDaConta(QStringLiteral(" ."));
    c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c->setSelecionaAoEntrar(true);
}

void comodata(Campo *c)
{
    c->setInputMask(QStringLiteral("99/99/9999"));
    c->setSelecionaAoEntrar(true);
}

void comocodigo(Campo *c, int tamanho)
{
    c->setTamanho(tamanho);
    c->setAceitos(QStringLiteral("0123456789"));
    c->setSelecionaAoEntrar(true);
}

Campo *campo(QWidget *pai, const char *nome)
{
    auto *c = new Campo(pai);
    c->setObjectName(QLatin1String(nome));
    return c;
}

QWidget *rotulado(QWidget *pai, const QString &rotulo, QWidget *w)
{
    auto *c = new QWidget(pai);
    auto *v = new QVBoxLayout(c);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);
    v->addWidget(new QLabel(rotulo, c));
    v->addWidget(w);
    return c;
}

void comoleitura(Campo *c)
{
    c->setReadOnly(true);
    c->setFocusPolicy(Qt::NoFocus);
}

// --- Memo ---------------------------------------------------------------------------------------

Memo::Memo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    markFocusColours(this);
}

void Memo::keyPressEvent(QKeyEvent *event)
{
    // Accepting the key stops it here, so it does not travel on to the window; every other key
    // goes to the editor.
    if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F35) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// --- Focus chain --------------------------------------------------------------------------------

CadeiaFoco::CadeiaFoco(QWidget *janela)
    : QObject(janela)
    , m_janela(janela)
{
}

void CadeiaFoco::adiciona(std::initializer_list<QWidget *> controles)
{
    for (QWidget *w : controles)
        adiciona(w);
}

void CadeiaFoco::adiciona(QWidget *controle)
{
    // QPointer turns a control deleted later into null in the list, and vizinho skips it.
    m_controles << QPointer<QWidget>(controle);
    // A Campo gets no event filter; each handler first calls confere, so a box whose text is
    // refused keeps the focus.
    if (auto *c = qobject_cast<Campo *>(controle)) {
        connect(c, &Campo::enter, this, [this, c] {
            if (!c->confere())
                return;
            if (const auto it = m_enter.constFind(c); it != m_enter.constEnd())
                (*it)();
            else
                avanca(c);
        });
        connect(c, &Campo::abaixo, this, [this, c] {
            if (c->confere())
                avanca(c);
        });
        connect(c, &Campo::acima, this, [this, c] {
            if (c->confere())
                recua(c);
        });
        connect(c, &Campo::esc, this, [this] {
            if (m_esc)
                m_esc();
        });
        connect(c, &Campo::tecla, this, [this](int k, Qt::KeyboardModifiers m) { tecla(k, m); });
        return;
    }
    // Any other control is handled by eventFilter below.
    controle->installEventFilter(this);
}

void CadeiaFoco::aoEnter(QWidget *controle, std::function<void()> acao)
{
    m_enter.insert(controle, std::move(acao));
}

bool CadeiaFoco::contem(const QWidget *controle) const
{
    for (const auto &p : m_controles)
        if (p == controle)
            return true;
    return false;
}

QWidget *CadeiaFoco::vizinho(const QWidget *de, int passo) const
{
    const int n = int(m_controles.size());
    if (n == 0)
        return nullptr;
    int i = -1;
    for (int k = 0; k < n; ++k)
        if (m_controles.at(k) == de)
            i = k;
    // When `de` is not in the chain, going forward starts before the first control and going back
    // lands on the last. When a control appears twice, its last position wins.
    if (i < 0)
        i = passo > 0 ? -1 : 0;
    for (int k = 0; k < n; ++k) {
        // Wraps both ways: with n = 5, index 4 forward gives 0, and index 0 back gives ((-1 % 5) +
        // 5) % 5 = 4. The loop takes at most n steps, so a chain with nothing focusable returns
        // null.
        i = ((i + passo) % n + n) % n;
        QWidget *w = m_controles.at(i);
        if (w != nullptr && w->isEnabled() && w->isVisibleTo(m_janela) &&
            w->focusPolicy() != Qt::NoFocus)
            return w;
    }
    return nullptr;
}

bool CadeiaFoco::tecla(int key, Qt::KeyboardModifiers mods)
{
    // False when no handler is set, so the key stays with the control.
    return m_teclas && m_teclas(key, mods);
}

void CadeiaFoco::vai(QWidget *controle)
{
    if (controle == nullptr)
        return;
    controle->setFocus(Qt::OtherFocusReason);
    // Only line edits get their text selected; other controls just take the focus.
    if (auto *c = qobject_cast<QLineEdit *>(controle))
        c->selectAll();
}

bool CadeiaFoco::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *w = static_cast<QWidget *>(watched);
    auto *e = static_cast<QKeyEvent *>(event);
    // Combo boxes keep Up and Down to change their item, so those keys are let through.
    const bool lista = qobject_cast<QComboBox *>(w) != nullptr;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A registered action comes first, then a click on a button that is not a check box, else
        // the focus moves forward; the key is consumed either way.
        if (const auto it = m_enter.constFind(w); it != m_enter.constEnd())
            (*it)();
        else if (auto *b = qobject_cast<QAbstractButton *>(w);
                 b != nullptr && qobject_cast<QCheckBox *>(w) == nullptr)
            b->click();
        else
            avanca(w);
        return true;
    case Qt::Key_Down:
        if (lista)
            return false; // the list's own choice
        avanca(w);
        return true;
    case Qt::Key_Up:
        if (lista)
            return false;
        recua(w);
        return true;
    case Qt::Key_Escape:
        if (m_esc)
            m_esc();
        return true;
    default:
        if (teclaDeFuncao(e))
            return tecla(e->key(), e->modifiers());
        return false;
    }
}

} // namespace tesorel::ui
