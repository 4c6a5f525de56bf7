/*
 * Shows one image in a label inside a resizable scroll area, which fills the dialog with no
 * margins. The constructor makes the window as big as the picture plus the scroll frame, bounded
 * by the screen, and adds scrollbar room only on the side that gets cut. showEvent centres the
 * window once, on its first showing.
 */
#include "parties/uimagem.h"

#include "parties/ufigura.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

Tfrmimagem::Tfrmimagem(const QImage &figura, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmimagem"));
    setWindowTitle(QStringLiteral("Visualização de imagem"));
    imagem = new QLabel(this);
    imagem->setObjectName(QStringLiteral("imagem"));
    imagem->setPixmap(QPixmap::fromImage(figura));
    imagem->setAlignment(Qt::AlignCenter);
    rolagem = new QScrollArea(this);
    rolagem->setWidget(imagem);
    rolagem->setWidgetResizable(true);
    rolagem->setAlignment(Qt::AlignCenter);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(rolagem);

    // As big as the picture, as long as the screen holds it. Sized before it is shown: a size
    // set while showing reaches the window manager after it has placed the window.
    const QScreen *tela = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize figuratam = figura.size();
    // An 800x600 picture in a frame of width 1 asks for 802x602.
    QSize tamanho = figuratam + QSize(2 * rolagem->frameWidth(), 2 * rolagem->frameWidth());
    if (tela != nullptr) {
        const QSize area = tela->availableGeometry().size() - QSize(20, 40);
        tamanho = tamanho.boundedTo(area);
        // A cut width brings in a horizontal scrollbar, which takes height. The height grows by
        // that bar's hint, and likewise the width for a vertical bar.
        if (tamanho.width() < figuratam.width())
            tamanho.rheight() += rolagem->horizontalScrollBar()->sizeHint().height();
        if (tamanho.height() < figuratam.height())
            tamanho.rwidth() += rolagem->verticalScrollBar()->sizeHint().width();
        // Bounded again, since the scrollbar room may push the size past the screen area.
        tamanho = tamanho.boundedTo(area);
    }
    // A picture smaller than 200x150, such as a 16x16 icon, still gets a usable window.
    resize(tamanho.expandedTo(QSize(200, 150)));
}

void Tfrmimagem::showEvent(QShowEvent *event)
{
    // Centred only on the first showing; later showings keep the place the user moved it to.
    if (!m_centrada) {
        m_centrada = true;
        centraliza(this);
    }
    QDialog::showEvent(event);
}
