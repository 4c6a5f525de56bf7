#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QThread;
class QTimer;
class Tfigura;

// Fetches camera pictures on a thread of its own, one at a time in the whole program: a camera
// slow to answer, or one that never does, holds that thread and never the window. Each fetch ends
// in chegou().
class Tleitorcamera : public QObject {
    Q_OBJECT
public:
    explicit Tleitorcamera(QObject *parent = nullptr);
    // Does not wait for a fetch under way: it ends on its own, and its picture goes nowhere.
    ~Tleitorcamera() override;

    // Starts fetching the address's picture into `arquivo`; false, starting nothing, while the
    // last fetch has not ended.
    bool busca(const QString &endereco, const QString &arquivo);
    bool buscando() const { return m_buscando; }

Q_SIGNALS:
    // The JPEG picture that came; a null picture when none did.
    void chegou(const QImage &imagem);

private:
    struct Ponte;
    std::shared_ptr<Ponte> m_ponte;
    QThread *m_thread;
    QObject *m_trabalho;
    bool m_buscando = false;
};

// "Captura imagem da WEB CAM": the camera's live picture, polled every 300 ms, or a picture file;
// Ok leaves the chosen picture in "foto.jpg" of the working folder.
class Tfrmcaptura : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmcaptura(QWidget *parent = nullptr);

    bool camera_ativa = false; // the last poll brought a picture
    bool capturou = false;     // a picture was captured or loaded

    Tfigura *foto_camera, *foto;
    QFrame *placa_camera;
    QLabel *camera_titulo;
    QPushButton *btcaptura, *btcarregar, *btok, *btvoltar;
    QCheckBox *cbtransparente;
    QTimer *timer;
    Tleitorcamera *leitor;

    static constexpr int intervalo = 300;

    void btcapturaClick();
    void btcarregarClick();
    void btokClick();

    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void TimerTimer();
    void chegou(const QImage &imagem);

    QString m_endereco;
    bool m_aberto = false;
};
