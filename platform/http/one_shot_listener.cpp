/*
 * Runs the one-exchange listener. start launches a QThread that opens a QTcpServer and reports
 * through a promise whether listening worked, so start returns only once the port is open or has
 * failed. The thread then waits for connections in steps of pollMs, checking the stop flag and the
 * lifetime between steps. Each connection is served in turn: peer filter, RequestParser fed until
 * it finishes, handler, answer, close. Serving ends when a handler returns done, when stop() sets
 * the flag, or when the lifetime runs out.
 */
#include "platform/http/one_shot_listener.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <memory>

namespace tesorel::http {

namespace {

// How often the thread looks at the stop flag while it waits.
constexpr int pollMs = 50;

// Writes the whole answer and waits while bytes remain, then disconnects. Each wait is bounded by
// timeoutMs, so a stalled peer holds the thread for at most that long per wait.
void answer(QTcpSocket &socket, const Response &response, int timeoutMs)
{
    if (socket.state() != QAbstractSocket::ConnectedState)
        return; // the peer has gone
    socket.write(response.toBytes());
    while (socket.bytesToWrite() > 0 && socket.state() == QAbstractSocket::ConnectedState)
        if (!socket.waitForBytesWritten(timeoutMs))
            break;
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
}

} // namespace

OneShotListener::~OneShotListener()
{
    stop();
}

QString OneShotListener::errorString() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}

bool OneShotListener::start(const Options &options, Handler handler)
{
    // The earlier thread is joined and deleted before m_thread is replaced.
    stop();
    m_stop = false;
    m_port = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_error.clear();
    }
    auto opened = std::make_shared<std::promise<bool>>();
    std::future<bool> result = opened->get_future();
    m_thread = QThread::create(
        [this, options, handler = std::move(handler), opened] { run(options, handler, *opened); });
    m_thread->start();
    // get() blocks until run sets the promise. On failure run has already returned, so the wait
    // that follows is short.
    if (result.get())
        return true;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    return false;
}

void OneShotListener::stop()
{
    if (m_thread == nullptr)
        return;
    m_stop = true;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

bool OneShotListener::wait(int ms)
{
    if (m_thread == nullptr)
        return true;
    return m_thread->wait(QDeadlineTimer(ms));
}

void OneShotListener::run(const Options &options, const Handler &handler,
                          std::promise<bool> &opened)
{
    QTcpServer server;
    if (!server.listen(options.address, options.port)) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_error = server.errorString();
        }
        opened.set_value(false);
        return;
    }
    m_port = server.serverPort();
    m_active = true;
    // The lifetime starts when the port opens, not when start was called.
    const QDeadlineTimer lifetime(options.lifetimeMs);
    opened.set_value(true);

    bool done = false;
    while (!done && !m_stop && !lifetime.hasExpired()) {
        // Each wait lasts at most pollMs and at least 1 ms; with 20 ms of lifetime left it waits
        // 20 ms. A stop is therefore noticed within about 50 ms.
        const int wait =
            int(std::min<qint64>(pollMs, std::max<qint64>(1, lifetime.remainingTime())));
        if (!server.waitForNewConnection(wait))
            continue;
        while (!done && !m_stop && server.hasPendingConnections()) {
            std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
            done = serve(*socket, options, handler, lifetime);
        }
    }
    server.close();
    m_active = false;
}

bool OneShotListener::serve(QTcpSocket &socket, const Options &options, const Handler &handler,
                            const QDeadlineTimer &lifetime)
{
    QHostAddress peer = socket.peerAddress();
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    if (isV4)
        peer = QHostAddress(v4);
    if (!options.onlyPeer.isNull() &&
        !peer.isEqual(options.onlyPeer, QHostAddress::TolerantConversion)) {
        answer(socket, Response{403, {}, {}}, options.readTimeoutMs);
        return false;
    }

    RequestParser parser(options.maxBodyBytes);
    QElapsedTimer quiet;
    quiet.start();
    // quiet restarts on every read, so readTimeoutMs limits silence rather than the whole request.
    // Bytes already received are read before a disconnect is noticed.
    while (parser.state() == RequestParser::State::Incomplete) {
        if (m_stop || lifetime.hasExpired())
            return false;
        if (socket.bytesAvailable() > 0) {
            parser.feed(socket.readAll());
            quiet.restart();
            continue;
        }
        if (socket.state() != QAbstractSocket::ConnectedState ||
            quiet.elapsed() >= options.readTimeoutMs)
            return false;
        socket.waitForReadyRead(pollMs);
    }
    if (parser.state() == RequestParser::State::Invalid) {
        answer(socket, Response{parser.errorStatus(), {}, {}}, options.readTimeoutMs);
        return false;
    }
    const Reply reply = handler(parser.request(), peer);
    answer(socket, reply.response, options.readTimeoutMs);
    // Only the handler's done ends the listener; a refused, silent or invalid request leaves it
    // listening.
    return reply.done;
}

} // namespace tesorel::http
