/*
 * Shows a non-modal notice while the caller works without returning to the event loop. mostra
 * creates the window, fills its three lines, shows it and runs pending events so it paints. The
 * window deletes itself on close, so the pointer mostra returns must not be used after the caller
 * closes it.
 */
#include "app/uaviso.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

Tfrmaviso::Tfrmaviso(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmaviso"));
    setWindowTitle(QStringLiteral("A  T  E  N  Ç  Ã  O"));
    // Closing the notice frees it, so the caller only closes the window and does not delete it.
    setAttribute(Qt::WA_DeleteOnClose);

    Aviso = new QLabel(QStringLiteral("Aviso"), this);
    avisar = new QLabel(QStringLiteral("* * *"), this);
    avisar1 = new QLabel(QStringLiteral("* * *"), this);
    Aviso->setObjectName(QStringLiteral("Aviso"));
    avisar->setObjectName(QStringLiteral("avisar"));
    avisar1->setObjectName(QStringLiteral("avisar1"));
    QFont f = Aviso->font();
    f.setPointSize(14);
    f.setBold(true);
    Aviso->setFont(f);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(32, 20, 32, 20);
    for (QLabel *lb : {Aviso, avisar, avisar1}) {
        lb->setAlignment(Qt::AlignCenter);
        l->addWidget(lb);
    }
    setMinimumWidth(420);
}

void Tfrmaviso::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // repaint() paints at once, so the text appears even if the event loop does not run again
    // before the calculation.
    repaint();
}

Tfrmaviso *Tfrmaviso::mostra(const QString &aviso, const QString &linha1, const QString &linha2,
                             QWidget *parent)
{
    // Without a parent, the active window becomes the parent so the tool window sits above it; if
    // none is active, the notice has no parent.
    auto *f = new Tfrmaviso(parent != nullptr ? parent : QApplication::activeWindow());
    f->Aviso->setText(aviso);
    f->avisar->setText(linha1);
    f->avisar1->setText(linha2);
    f->show();
    // The caller's calculation blocks the event loop: paint the notice now.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return f;
}
