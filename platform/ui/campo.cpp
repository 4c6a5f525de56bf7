#include "platform/ui/campo.h"

#include "platform/ui/look.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

namespace tesorel::ui {

Campo::Campo(QWidget *parent)
    : QLineEdit(parent)
{
    markFocusColours(this);
    // A box filled while the user is elsewhere shows the start of its text: a narrow box would
    // otherwise show the end of a name ("É CARLOS PEREIRA").
    connect(this, &QLineEdit::cursorPositionChanged, this, [this](int, int novo) {
        // (The focus box of a window not yet active is where the user will type: left alone.)
        if (novo != 0 && !hasFocus() && window()->focusWidget() != this)
            setCursorPosition(0);
    });
}

QString Campo::caracteres(const QString &texto) const
{
    QString r;
    for (QChar c : texto) {
        // A pasted line break or tab stays a separation between words.
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
        if (!c.isPrint())
            continue;
        if (!m_trocaDe.isNull() && c == m_trocaDe)
            c = m_trocaPara;
        if (m_recusados.contains(c) || (!m_aceitos.isEmpty() && !m_aceitos.contains(c)))
            continue;
        r += m_maiusculas ? c.toUpper() : m_minusculas ? c.toLower() : c;
    }
    return r;
}

int Campo::contados(const QString &texto) const
{
    if (m_foraDaConta.isEmpty())
        return int(texto.size());
    int n = 0;
    for (QChar c : texto)
        if (!m_foraDaConta.contains(c))
            ++n;
    return n;
}

int Campo::livre() const
{
    if (m_tamanho <= 0 || !inputMask().isEmpty())
        return -1; // no limit: a mask has its own
    return std::max(0, m_tamanho - (contados(text()) - contados(selectedText())));
}

QString Campo::filtra(const QString &texto) const
{
    QString r = caracteres(texto);
    const int n = livre();
    if (n >= 0) {
        // Characters the length does not count do not take room either.
        int cabem = 0;
        qsizetype i = 0;
        for (; i < r.size(); ++i) {
            if (m_foraDaConta.contains(r.at(i)))
                continue;
            if (cabem == n)
                break;
            ++cabem;
        }
        r.truncate(i);
    }
    return r;
}

void Campo::insereDoUsuario(const QString &texto)
{
    if (isReadOnly())
        return;
    // Nothing the box takes (a letter in a number, a double quote) leaves it as it was, the
    // selection included: a refused key erases nothing.
    const QString filtrado = filtra(texto);
    if (filtrado.isEmpty())
        return;
    insert(filtrado);
}

void Campo::cola(bool selecao)
{
    const QClipboard *cb = QGuiApplication::clipboard();
    insereDoUsuario(cb->text(selecao ? QClipboard::Selection : QClipboard::Clipboard));
}

void Campo::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT enter();
        return;
    case Qt::Key_Escape:
        Q_EMIT esc();
        return;
    case Qt::Key_Up:
        Q_EMIT acima();
        return;
    case Qt::Key_Down:
        Q_EMIT abaixo();
        return;
    default:
        break;
    }
    if (event->matches(QKeySequence::Paste)) {
        cola();
        return;
    }
    // Function keys, and Ctrl+A which the windows use as a shortcut of their own, go to the window.
    if ((event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F35) ||
        (event->key() == Qt::Key_A && event->modifiers() == Qt::ControlModifier)) {
        Q_EMIT tecla(event->key(), event->modifiers());
        return;
    }
    const QString texto = event->text();
    if (!texto.isEmpty() && texto.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (!isReadOnly())
            insereDoUsuario(texto);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void Campo::inputMethodEvent(QInputMethodEvent *event)
{
    // Composed characters (dead keys: á, ç) obey the same rules as typed ones.
    if (!event->commitString().isEmpty())
        event->setCommitString(filtra(event->commitString()));
    QLineEdit::inputMethodEvent(event);
}

void Campo::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu's "Paste" goes through the box's rules like any other text from the user.
    QMenu *menu = createStandardContextMenu();
    for (QAction *a : menu->actions()) {
        // Connected by member pointer or, on some Qt versions, by name.
        if (disconnect(a, &QAction::triggered, this, &QLineEdit::paste) ||
            disconnect(a, SIGNAL(triggered()), this, SLOT(paste()))) {
            connect(a, &QAction::triggered, this, [this] { cola(); });
            a->setObjectName(QStringLiteral("edit-paste"));
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void Campo::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the selection of X11 desktops.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        if (!isReadOnly()) {
            deselect();
            cola(true);
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
    if (m_entrouPorClique && event->button() == Qt::LeftButton) {
        m_entrouPorClique = false;
        if (m_selecionaAoEntrar && !hasSelectedText())
            selectAll(); // after the click placed the cursor, unless the user dragged a selection
    }
}

void Campo::dropEvent(QDropEvent *event)
{
    // Text moved inside the box already obeys its rules; text from elsewhere goes in as if typed.
    if (isReadOnly() || !event->mimeData()->hasText() || event->source() == this) {
        QLineEdit::dropEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    insereDoUsuario(event->mimeData()->text());
    event->acceptProposedAction();
}

void Campo::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason r = event->reason();
    if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
        m_textoAoEntrar = text();
    if (r == Qt::MouseFocusReason) {
        m_entrouPorClique = true;
        return;
    }
    // Entering a box from the keyboard selects what it holds, so typing replaces it; boxes that
    // ask for it are selected also when their window comes back.
    if ((r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) ||
        (m_selecionaAoEntrar && r == Qt::ActiveWindowFocusReason))
        selectAll();
}

void Campo::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_entrouPorClique = false;
    // Leaving means going to another field: a message box or another window taking the focus for a
    // while is no leaving (the rules would run again, over the message that is being shown).
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        Q_EMIT saida();
}

} // namespace tesorel::ui
