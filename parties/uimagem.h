#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class QScrollArea;

// "Visualização de imagem": one picture at its own size, scrolled when the screen is smaller; Esc
// closes it.
class Tfrmimagem : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmimagem(const QImage &imagem, QWidget *parent = nullptr);

    QScrollArea *rolagem;
    QLabel *imagem;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_centrada = false;
};
