/*
 * Sets the application's Fusion style and palette, and recolours edit boxes by their state.
 * markFocusColours paints a box and installs one shared filter, created on first use with the
 * application as parent, which repaints on focus, enabled and read-only changes. Read-only or
 * disabled boxes get the page background with dark text, the focused box white, and the others
 * grey. looksReadOnly recognises a read-only box by that base colour.
 */
#include "platform/ui/look.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTextEdit>
#include <QWidget>

namespace tesorel::ui {

namespace {

const QColor windowColour(Qt::white);
const QColor inactiveGrey(0xD4, 0xD0, 0xC8);
const QColor background(0xEC, 0xEE, 0xF2);
// Boxes the user only reads: the window's own background under dark text, so that they are told
// at once from the grey boxes one types in and from the white one being typed in, and still read
// well (a disabled box's text would otherwise be pale grey on grey).
const QColor readOnlyBase = background;
const QColor readOnlyText(0x1B, 0x2A, 0x3A);

// A disabled widget counts as read-only whatever its type; other widget types are never read-only.
bool onlyRead(const QWidget *w)
{
    if (!w->isEnabled())
        return true;
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return e->isReadOnly();
    if (const auto *e = qobject_cast<const QPlainTextEdit *>(w))
        return e->isReadOnly();
    if (const auto *e = qobject_cast<const QTextEdit *>(w))
        return e->isReadOnly();
    return false;
}

void paint(QWidget *w)
{
    QPalette p = w->palette();
    if (onlyRead(w)) {
        // All three groups are set, so a disabled box shows the same dark text.
        for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            p.setColor(g, QPalette::Base, readOnlyBase);
            p.setColor(g, QPalette::Text, readOnlyText);
        }
    } else {
        const QColor base = w->hasFocus() ? windowColour : inactiveGrey;
        const QColor text = QApplication::palette().color(QPalette::Active, QPalette::Text);
        // The Disabled group is left to the style here.
        for (auto g : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(g, QPalette::Base, base);
            p.setColor(g, QPalette::Text, text);
        }
    }
    w->setPalette(p);
}

class FocusColours : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::EnabledChange:
        case QEvent::ReadOnlyChange:
            paint(static_cast<QWidget *>(watched));
            break;
        default:
            break;
        }
        // Never consumes the event, so the widget still handles it.
        return false;
    }
};

} // namespace

void applyLook(QApplication &app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p = app.style()->standardPalette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::Button, QColor(0xE1, 0xE6, 0xEE));
    p.setColor(QPalette::Highlight, QColor(0x1F, 0x5F, 0xA8));
    p.setColor(QPalette::HighlightedText, Qt::white);
    app.setPalette(p);
}

void markFocusColours(QWidget *field)
{
    static FocusColours *filter = nullptr;
    if (filter == nullptr)
        filter = new FocusColours(qApp);
    paint(field);
    field->installEventFilter(filter);
}

bool looksReadOnly(const QWidget *field)
{
    // Meaningful only for boxes already painted through markFocusColours.
    return field->palette().color(QPalette::Active, QPalette::Base) == readOnlyBase;
}

} // namespace tesorel::ui
