#include "parties/uimagem.h"

#include "parties/ufigura.h"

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
}

void Tfrmimagem::showEvent(QShowEvent *event)
{
    if (!m_medida) {
        m_medida = true;
        // As big as the picture, as long as the screen holds it.
        const QSize figura = imagem->pixmap().size();
        QSize tamanho = figura + QSize(2 * rolagem->frameWidth(), 2 * rolagem->frameWidth());
        if (const QScreen *s = screen()) {
            const QRect area = s->availableGeometry();
            tamanho = tamanho.boundedTo(area.size() - QSize(20, 40));
            if (tamanho.width() < figura.width())
                tamanho.rheight() += rolagem->horizontalScrollBar()->sizeHint().height();
            if (tamanho.height() < figura.height())
                tamanho.rwidth() += rolagem->verticalScrollBar()->sizeHint().width();
            tamanho = tamanho.boundedTo(area.size() - QSize(20, 40));
            resize(tamanho.expandedTo(QSize(200, 150)));
            centraliza(this);
        }
    }
    QDialog::showEvent(event);
}
