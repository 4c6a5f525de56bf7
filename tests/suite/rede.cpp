/*
 * Loopback helpers: a free-port probe, a raw GET from a chosen source address with helpers to
 * split its answer, and ServidorCru, which plays a byte script to one client on its own thread and
 * hands the request it read to the test through a promise.
 */
#include "tests/suite/rede.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace teste {

quint16 portaLivre()
{
    QTcpServer s;
    // The server closes when it goes out of scope, which frees the port; a failed listen() gives
    // 0.
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

QByteArray pedidoDe(const QHostAddress &origem, quint16 porta, const QByteArray &alvo)
{
    QTcpSocket s;
    // Binding first fixes the source address, so the server sees the request come from origem.
    if (!s.bind(origem, 0))
        return {};
    s.connectToHost(QHostAddress::LocalHost, porta);
    if (!s.waitForConnected(3000))
        return {};
    s.write("GET " + alvo + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray r;
    // Reads until the server closes or 3000 ms pass with nothing; the last readAll() picks up
    // bytes that arrived with the close.
    while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(3000))
        r += s.readAll();
    r += s.readAll();
    return r;
}

int statusDe(const QByteArray &resposta)
{
    if (!resposta.startsWith("HTTP/1."))
        return 0;
    // Takes the second space-separated word, e.g. "HTTP/1.1 403 Forbidden" gives 403; a missing or
    // non-numeric word gives 0.
    return resposta.split(' ').value(1).toInt();
}

QByteArray corpoDe(const QByteArray &resposta)
{
    const qsizetype fim = resposta.indexOf("\r\n\r\n");
    // Returns everything after the first blank line, raw, with no unchunking.
    return fim < 0 ? QByteArray() : resposta.mid(fim + 4);
}

// m_futuro is taken in the initializer list; this works because m_pedido is declared, and so
// constructed, before it.
ServidorCru::ServidorCru(QList<Passo> roteiro)
    : m_futuro(m_pedido.get_future())
{
    std::promise<quint16> aberta;
    std::future<quint16> porta = aberta.get_future();
    // aberta lives on the constructor's stack, which is why the constructor waits on its future.
    m_thread.reset(QThread::create([this, roteiro, &aberta] {
        QTcpServer servidor;
        servidor.listen(QHostAddress::LocalHost, 0);
        aberta.set_value(servidor.serverPort());
        tesorel::http::RequestParser parser;
        // With no client within 10 s the thread hands over a default request and ends, so pedido()
        // and the destructor never block forever.
        if (!servidor.waitForNewConnection(10000)) {
            m_pedido.set_value({});
            return;
        }
        std::unique_ptr<QTcpSocket> s(servidor.nextPendingConnection());
        while (parser.state() == tesorel::http::RequestParser::State::Incomplete &&
               (s->bytesAvailable() > 0 || s->waitForReadyRead(10000)))
            parser.feed(s->readAll());
        m_pedido.set_value(parser.request());
        for (const Passo &p : roteiro) {
            if (p.esperaMs > 0)
                QThread::msleep(p.esperaMs);
            s->write(p.bytes);
            while (s->bytesToWrite() > 0 && s->waitForBytesWritten(5000)) {
            }
        }
        s->disconnectFromHost();
        if (s->state() != QAbstractSocket::UnconnectedState)
            s->waitForDisconnected(5000);
    }));
    m_thread->start();
    m_porta = porta.get();
}

ServidorCru::~ServidorCru()
{
    // Joins only after the whole script has been sent.
    m_thread->wait();
}

tesorel::http::Request ServidorCru::pedido()
{
    // A future yields its value once, so pedido() may be called only once; it blocks until the
    // request has been read.
    return m_futuro.get();
}

} // namespace teste
