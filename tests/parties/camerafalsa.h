#pragma once

// A network camera for tests: an HTTP server on 127.0.0.1, on a thread of its own, that answers
// every request with the JPEG picture it was given. It can be made slow or switched off, and it
// counts the requests and the connections open at once.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QThread>
#include <memory>

namespace teste {

class CameraFalsa {
public:
    CameraFalsa();
    ~CameraFalsa();
    CameraFalsa(const CameraFalsa &) = delete;
    CameraFalsa &operator=(const CameraFalsa &) = delete;

    QString endereco() const; // "http://127.0.0.1:PORT/snapshot.jpg"

    // The picture every answer carries from now on (as a JPEG), or the bytes exactly.
    void mostra(const QImage &imagem);
    void mostraBytes(const QByteArray &corpo);
    // How long each answer waits after its request.
    void atraso(int ms);
    // Off: nobody listens on its port (connections still open are dropped). On again: the same
    // port. Both have taken effect when they return.
    void desliga();
    void liga();

    int pedidos() const;       // requests received
    int abertas() const;       // connections open now
    int maisAbertas() const;   // most connections open at once
    QByteArray agente() const; // the User-Agent of the last request

    struct Estado;

private:
    std::shared_ptr<Estado> m_estado;
    std::unique_ptr<QThread> m_thread;
    quint16 m_porta = 0;
};

// A picture of one colour, and its JPEG.
QImage quadro(const QColor &cor, int largura = 64, int altura = 48);
QByteArray jpegDe(const QImage &imagem, int qualidade = 90);
// The colour at the middle of a picture is near that colour (a JPEG shifts it a little).
bool cor(const QImage &imagem, const QColor &esperada);

} // namespace teste
