#pragma once

// What the picture windows share: a box that shows a picture whole, and JPEG and picture files
// read and written strictly by their kind.
#include <QByteArray>
#include <QFrame>
#include <QImage>
#include <QString>

// A picture shown whole inside its box: scaled to fit, never out of proportion, centred on the
// box's background.
class Tfigura : public QFrame {
    Q_OBJECT
public:
    explicit Tfigura(QWidget *parent = nullptr);

    void setImagem(const QImage &imagem);
    const QImage &imagem() const { return m_imagem; }
    // The colour of the picture's bottom-left pixel lets the box's background through wherever it
    // appears (only the view: the picture itself keeps its colours).
    void setTransparente(bool transparente);
    bool transparente() const { return m_transparente; }
    // The picture as it is drawn (with transparency applied).
    const QImage &vista() const { return m_vista; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void atualiza();
    QImage m_imagem;
    QImage m_vista;
    bool m_transparente = false;
};

// The picture in the bytes or file, read as that format only ("jpeg", "png", "bmp", "gif"): a
// null picture when it is not one.
QImage leimagem(const QByteArray &bytes, const QByteArray &formato);
QImage leimagemarquivo(const QString &caminho, const QByteArray &formato);

// The window over the middle of the one it belongs to (of the screen when alone), held on screen.
void centraliza(QWidget *janela);

// The picture saved as a JPEG of that quality (1..100), whole or not at all; false when it could
// not be written.
bool gravajpeg(const QImage &imagem, const QString &caminho, int qualidade);
