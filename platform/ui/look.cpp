#include "platform/ui/look.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace tesorel::ui {

namespace {

const QColor windowColour(Qt::white);
const QColor inactiveGrey(0xD4, 0xD0, 0xC8);

class FocusColours : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            auto *w = static_cast<QWidget *>(watched);
            QPalette p = w->palette();
            p.setColor(QPalette::Base,
                       event->type() == QEvent::FocusIn ? windowColour : inactiveGrey);
            w->setPalette(p);
        }
        return false;
    }
};

} // namespace

void applyLook(QApplication &app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p = app.style()->standardPalette();
    p.setColor(QPalette::Window, QColor(0xEC, 0xEE, 0xF2));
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
    QPalette p = field->palette();
    p.setColor(QPalette::Base, field->hasFocus() ? windowColour : inactiveGrey);
    field->setPalette(p);
    field->installEventFilter(filter);
}

} // namespace tesorel::ui
