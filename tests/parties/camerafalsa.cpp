/*
 * Runs the test camera: a QTcpServer with its own event loop on a separate QThread, sharing an
 * Estado with the test thread. The constructor starts the thread and blocks on a promise until the
 * port is known. Setters write Estado under its mutex or through atomics. A 5 ms watchdog timer on
 * the server thread applies on and off and ends the loop when interruption is requested. Each
 * connection gets one HTTP answer holding the current picture, sent after the set delay.
 */
#include "tests/parties/camerafalsa.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImageWriter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <atomic>
#include <future>
#include <mutex>

namespace teste {

// Shared by both threads through a shared_ptr; corpo and agente are guarded by mutex, and the
// other fields are atomics read without it.
struct CameraFalsa::Estado {
    std::mutex mutex;
    QByteArray corpo;
    QByteArray agente;
    std::atomic<int> atraso{0};
    std::atomic<int> pedidos{0};
    std::atomic<int> abertas{0};
    std::atomic<int> maisAbertas{0};
    std::atomic<bool> ligada{true};
    std::atomic<bool> ouvindo{false};
};

namespace {

void atende(CameraFalsa::Estado &e, QTcpSocket *s)
{
    // Raises the peak with a compare-and-swap loop; a failed exchange reloads antes, and the loop
    // ends once the peak is at least agora. With 3 open and a peak of 2 the peak becomes 3; with 2
    // open and a peak of 3 it stays.
    const int agora = ++e.abertas;
    int antes = e.maisAbertas;
    while (agora > antes && !e.maisAbertas.compare_exchange_weak(antes, agora)) {
    }
    // The count drops when the socket object is destroyed, which deleteLater does after the
    // disconnect.
    QObject::connect(s, &QObject::destroyed, [&e] { --e.abertas; });
    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    auto recebido = std::make_shared<QByteArray>();
    QObject::connect(s, &QTcpSocket::readyRead, s, [&e, s, recebido] {
        // Once a whole header has arrived, later bytes are read and dropped, so a connection gets
        // only one answer.
        if (recebido->contains("\r\n\r\n")) {
            s->readAll();
            return;
        }
        *recebido += s->readAll();
        // Bytes build up over several readyRead calls until the blank line that ends the header.
        const qsizetype fim = recebido->indexOf("\r\n\r\n");
        if (fim < 0)
            return;
        ++e.pedidos;
        QByteArray corpo;
        {
            std::lock_guard<std::mutex> trava(e.mutex);
            // Names are compared in lower case; 11 is the length of "user-agent:", and the value
            // after it is kept trimmed.
            for (const QByteArray &linha : recebido->first(fim).split('\n'))
                if (linha.toLower().startsWith("user-agent:"))
                    e.agente = linha.mid(11).trimmed();
            // The body is copied under the lock, so a mostraBytes call on the other thread cannot
            // change it during an answer.
            corpo = e.corpo;
        }
        // The socket is the timer's context, so a delayed answer is dropped if the socket is gone
        // first, as after desliga aborts it.
        QTimer::singleShot(e.atraso.load(), s, [s, corpo] {
            s->write("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                     QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo);
            s->disconnectFromHost();
        });
    });
}

void roda(CameraFalsa::Estado &e, std::promise<quint16> &aberta)
{
    QTcpServer servidor;
    // Port 0 lets the system choose one. On failure the promise gets 0, so the constructor does
    // not wait forever.
    if (!servidor.listen(QHostAddress::LocalHost, 0)) {
        aberta.set_value(0);
        return;
    }
    const quint16 porta = servidor.serverPort();
    // Set before the port is handed over, so desliga and liga start from a true state.
    e.ouvindo = true;
    aberta.set_value(porta);
    QObject::connect(&servidor, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *s = servidor.nextPendingConnection())
            atende(e, s);
    });
    QEventLoop laco;
    QTimer vigia;
    vigia.setInterval(5);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (QThread::currentThread()->isInterruptionRequested()) {
            laco.quit();
            return;
        }
        // Off closes the listener and aborts the open sockets, found as the server's children; on
        // listens again on the same port.
        if (!e.ligada && servidor.isListening()) {
            servidor.close();
            for (QTcpSocket *s : servidor.findChildren<QTcpSocket *>())
                s->abort();
        } else if (e.ligada && !servidor.isListening()) {
            servidor.listen(QHostAddress::LocalHost, porta);
        }
        // espera polls this flag, so it changes only once the change has been applied.
        e.ouvindo = servidor.isListening();
    });
    vigia.start();
    laco.exec();
}

// Waits (a little at a time) for the server's thread to see a change.
void espera(const std::atomic<bool> &valor, bool esperado)
{
    QElapsedTimer t;
    t.start();
    // Gives up after 5 seconds, so a test does not hang.
    while (valor != esperado && t.elapsed() < 5000)
        QThread::msleep(2);
}

} // namespace

CameraFalsa::CameraFalsa()
    : m_estado(std::make_shared<Estado>())
{
    // Held by a shared pointer so it stays alive in the thread's lambda after the constructor
    // returns; Estado is shared the same way.
    auto aberta = std::make_shared<std::promise<quint16>>();
    std::future<quint16> porta = aberta->get_future();
    m_thread.reset(QThread::create([e = m_estado, aberta] { roda(*e, *aberta); }));
    m_thread->start();
    // Blocks until roda has listened or failed.
    m_porta = porta.get();
}

CameraFalsa::~CameraFalsa()
{
    // The watchdog sees the request within one 5 ms tick and quits the loop; wait then joins the
    // thread.
    m_thread->requestInterruption();
    m_thread->wait();
}

QString CameraFalsa::endereco() const
{
    return QStringLiteral("http://127.0.0.1:%1/snapshot.jpg").arg(m_porta);
}

void CameraFalsa::mostra(const QImage &imagem)
{
    mostraBytes(jpegDe(imagem));
}

void CameraFalsa::mostraBytes(const QByteArray &corpo)
{
    std::lock_guard<std::mutex> trava(m_estado->mutex);
    m_estado->corpo = corpo;
}

void CameraFalsa::atraso(int ms)
{
    m_estado->atraso = ms;
}

void CameraFalsa::desliga()
{
    m_estado->ligada = false;
    espera(m_estado->ouvindo, false);
}

void CameraFalsa::liga()
{
    m_estado->ligada = true;
    espera(m_estado->ouvindo, true);
}

int CameraFalsa::pedidos() const
{
    return m_estado->pedidos;
}

int CameraFalsa::abertas() const
{
    return m_estado->abertas;
}

int CameraFalsa::maisAbertas() const
{
    return m_estado->maisAbertas;
}

QByteArray CameraFalsa::agente() const
{
    std::lock_guard<std::mutex> trava(m_estado->mutex);
    return m_estado->agente;
}

QImage quadro(const QColor &c, int largura, int altura)
{
    QImage i(largura, altura, QImage::Format_RGB32);
    i.fill(c);
    return i;
}

// Encodes into an in-memory buffer.
QByteArray jpegDe(const QImage &imagem, int qualidade)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, "jpeg");
    w.setQuality(qualidade);
    w.write(imagem);
    return bytes;
}

bool cor(const QImage &imagem, const QColor &esperada)
{
    if (imagem.isNull())
        return false;
    // Only the centre pixel is compared, each channel within 23 of the expected one.
    const QColor c = imagem.pixelColor(imagem.width() / 2, imagem.height() / 2);
    return std::abs(c.red() - esperada.red()) < 24 && std::abs(c.green() - esperada.green()) < 24 &&
           std::abs(c.blue() - esperada.blue()) < 24;
}

} // namespace teste
