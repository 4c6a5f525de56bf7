/*
 * Tfigura keeps the picture as given and a derived view. setImagem and setTransparente both
 * rebuild the view through atualiza and schedule a repaint, and paintEvent draws the view scaled
 * and centred. The free functions centre windows on their owner, read pictures only as the named
 * format, and write JPEG files in one step through QSaveFile.
 */
#include "parties/ufigura.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QScreen>
#include <algorithm>

Tfigura::Tfigura(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(160, 120);
}

void Tfigura::setImagem(const QImage &imagem)
{
    m_imagem = imagem;
    atualiza();
}

void Tfigura::setTransparente(bool transparente)
{
    m_transparente = transparente;
    atualiza();
}

void Tfigura::atualiza()
{
    // The view starts as the picture itself; only the transparent case works on a converted copy,
    // leaving m_imagem untouched.
    m_vista = m_imagem;
    if (m_transparente && !m_imagem.isNull()) {
        m_vista = m_imagem.convertToFormat(QImage::Format_ARGB32);
        // Only pixels exactly equal to the bottom-left one, alpha included, become fully clear;
        // near colours stay.
        const QRgb chave = m_vista.pixel(0, m_vista.height() - 1);
        for (int y = 0; y < m_vista.height(); ++y) {
            auto *linha = reinterpret_cast<QRgb *>(m_vista.scanLine(y));
            for (int x = 0; x < m_vista.width(); ++x)
                if (linha[x] == chave)
                    linha[x] = qRgba(0, 0, 0, 0);
        }
    }
    update();
}

void Tfigura::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_vista.isNull())
        return;
    const QRect area = contentsRect();
    // An 800×600 picture in a 400×400 area becomes 400×300, placed 50 pixels down so that it is
    // centred.
    const QSize tamanho = m_vista.size().scaled(area.size(), Qt::KeepAspectRatio);
    const QRect alvo(area.x() + (area.width() - tamanho.width()) / 2,
                     area.y() + (area.height() - tamanho.height()) / 2, tamanho.width(),
                     tamanho.height());
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(alvo, m_vista);
}

void centraliza(QWidget *janela)
{
    const QScreen *tela = janela->screen();
    if (tela == nullptr)
        return;
    const QRect area = tela->availableGeometry();
    const QWidget *dono =
        janela->parentWidget() != nullptr ? janela->parentWidget()->window() : nullptr;
    const QPoint meio = dono != nullptr ? dono->frameGeometry().center() : area.center();
    // A window larger than the available area is treated as if it were that size, so the clamps
    // below always have a valid range.
    QRect r(QPoint(0, 0), janela->frameGeometry().size().boundedTo(area.size()));
    r.moveCenter(meio);
    // right() is left + width − 1, hence the + 1 in the largest left edge that still fits.
    r.moveLeft(std::clamp(r.left(), area.left(), area.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), area.top(), area.bottom() - r.height() + 1));
    janela->move(r.topLeft());
}

QImage leimagem(const QByteArray &bytes, const QByteArray &formato)
{
    // QBuffer needs a modifiable array, so it reads a copy of the bytes.
    QByteArray copia = bytes;
    QBuffer b(&copia);
    if (!b.open(QIODevice::ReadOnly))
        return {};
    QImageReader r(&b, formato);
    r.setAutoDetectImageFormat(false); // a file is what its kind says, or nothing
    return r.read();
}

QImage leimagemarquivo(const QString &caminho, const QByteArray &formato)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return leimagem(f.readAll(), formato);
}

bool gravajpeg(const QImage &imagem, const QString &caminho, int qualidade)
{
    if (imagem.isNull())
        return false;
    // QSaveFile replaces the target only on commit(), so a failed write leaves any earlier file as
    // it was.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        return false;
    QImageWriter w(&arquivo, "jpeg");
    w.setQuality(qualidade);
    w.setOptimizedWrite(true);
    // JPEG keeps no transparency: what a loaded picture leaves clear comes out white, not black.
    QImage opaca = imagem;
    // The picture is drawn over white so that clear pixels become white in the RGB32 copy.
    if (opaca.hasAlphaChannel()) {
        opaca = QImage(imagem.size(), QImage::Format_RGB32);
        opaca.fill(Qt::white);
        QPainter p(&opaca);
        p.drawImage(0, 0, imagem);
    }
    if (!w.write(opaca)) {
        arquivo.cancelWriting();
        return false;
    }
    return arquivo.commit();
}
