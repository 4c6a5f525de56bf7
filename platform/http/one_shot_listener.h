#pragma once

// A small HTTP listener for one exchange: it serves on a thread of its own (the thread that started
// it is usually blocked waiting for the very request that will make someone call back), answers
// through a handler, and stops once the handler says it is done or its lifetime runs out.
#include "platform/http/message.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QString>
#include <atomic>
#include <functional>
#include <future>
#include <mutex>

class QThread;
class QTcpSocket;

namespace tesorel::http {

class OneShotListener {
public:
    struct Reply {
        Response response;
        bool done = true; // stop listening after this answer
    };
    // Runs on the listener's thread.
    using Handler = std::function<Reply(const Request &request, const QHostAddress &peer)>;

    struct Options {
        QHostAddress address = QHostAddress(QHostAddress::AnyIPv4);
        quint16 port = 0;         // 0: any free port
        int lifetimeMs = 30000;   // stops by itself after this long
        int readTimeoutMs = 5000; // silence allowed while a request arrives
        QHostAddress onlyPeer;    // when set, other peers are refused before anything is read
        qint64 maxBodyBytes = 64 * 1024;
    };

    OneShotListener() = default;
    ~OneShotListener();
    OneShotListener(const OneShotListener &) = delete;
    OneShotListener &operator=(const OneShotListener &) = delete;

    // Opens the port and starts serving (stopping any earlier run first); false, with
    // errorString(), when the port cannot be opened.
    bool start(const Options &options, Handler handler);
    // Stops serving and waits for the thread; the port is closed when it returns.
    void stop();
    // Waits up to `ms` for it to stop by itself; true when it has.
    bool wait(int ms);

    bool isActive() const { return m_active.load(); }
    quint16 port() const { return m_port.load(); }
    QString errorString() const;

private:
    void run(const Options &options, const Handler &handler, std::promise<bool> &opened);
    bool serve(QTcpSocket &socket, const Options &options, const Handler &handler,
               const QDeadlineTimer &lifetime);

    QThread *m_thread = nullptr;
    std::atomic<bool> m_active{false};
    std::atomic<bool> m_stop{false};
    std::atomic<quint16> m_port{0};
    mutable std::mutex m_mutex;
    QString m_error;
};

} // namespace tesorel::http
