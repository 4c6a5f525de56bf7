#include "platform/ui/campo.h"

#include "platform/ui/look.h"

#include <QKeyEvent>

namespace tesorel::ui {

Campo::Campo(QWidget *parent)
    : QLineEdit(parent)
{
    markFocusColours(this);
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
    // Function keys, and Ctrl+A which the windows use as a shortcut of their own, go to the window.
    if ((event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F35) ||
        (event->key() == Qt::Key_A && event->modifiers() == Qt::ControlModifier)) {
        Q_EMIT tecla(event->key(), event->modifiers());
        return;
    }
    const QString texto = event->text();
    if (!texto.isEmpty() && texto.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QString filtrado = filtra(texto);
        if (m_tamanho > 0 && inputMask().isEmpty()) {
            const qsizetype livre = m_tamanho - (text().size() - selectedText().size());
            filtrado.truncate(std::max<qsizetype>(0, livre));
        }
        if (filtrado.isEmpty())
            return;
        if (filtrado != texto) {
            insert(filtrado);
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

QString Campo::filtra(const QString &texto) const
{
    QString r;
    for (QChar c : texto) {
        if (!m_trocaDe.isNull() && c == m_trocaDe)
            c = m_trocaPara;
        if (m_recusados.contains(c) || (!m_aceitos.isEmpty() && !m_aceitos.contains(c)))
            continue;
        r += m_maiusculas ? c.toUpper() : m_minusculas ? c.toLower() : c;
    }
    return r;
}

void Campo::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Entering a box from the keyboard selects what it holds, so typing replaces it.
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::ActiveWindowFocusReason &&
        event->reason() != Qt::PopupFocusReason)
        selectAll();
}

void Campo::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving means going to another field: a message box or another window taking the focus for a
    // while is no leaving (the rules would run again, over the message that is being shown).
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        Q_EMIT saida();
}

void Campo::inputMethodEvent(QInputMethodEvent *event)
{
    // Composed characters (dead keys: á, ç) obey the same rules as typed ones.
    if (!event->commitString().isEmpty())
        event->setCommitString(filtra(event->commitString()));
    QLineEdit::inputMethodEvent(event);
}

} // namespace tesorel::ui
