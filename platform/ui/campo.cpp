#include "platform/ui/campo.h"

#include <QKeyEvent>

#include "platform/ui/look.h"

namespace tesorel::ui {

Campo::Campo(QWidget *parent) : QLineEdit(parent) { markFocusColours(this); }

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
    if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F35) {
        Q_EMIT tecla(event->key(), event->modifiers());
        return;
    }
    QString texto = event->text();
    if (!texto.isEmpty() && texto.at(0).isPrint()) {
        QString filtrado;
        for (QChar c : texto)
            if (!m_recusados.contains(c))
                filtrado += m_maiusculas ? c.toUpper() : c;
        if (filtrado.isEmpty())
            return;
        if (filtrado != texto) {
            insert(filtrado);
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void Campo::inputMethodEvent(QInputMethodEvent *event)
{
    // Composed characters (dead keys: á, ç) obey the same rules as typed ones.
    if (!event->commitString().isEmpty() && (m_maiusculas || !m_recusados.isEmpty())) {
        QString filtrado;
        for (QChar c : event->commitString())
            if (!m_recusados.contains(c))
                filtrado += m_maiusculas ? c.toUpper() : c;
        event->setCommitString(filtrado);
    }
    QLineEdit::inputMethodEvent(event);
}

} // namespace tesorel::ui
