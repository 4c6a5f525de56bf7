/*
 * Listens on a loopback TCP port in a thread of its own and queues the bytes of each connection
 * once the sender closes it. The constructor binds, listens, reads back the real port and then
 * starts roda. roda takes one connection at a time, polling every 50 ms so that the destructor's
 * stop flag is seen promptly. recebe waits on the condition variable for the next queued
 * connection.
 */
#include "tests/support/escuta.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace teste {

Escuta::Escuta(quint16 porta)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return;
    int um = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(porta);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    // getsockname reads back the port the kernel picked, which matters when porta is 0.
    if (::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_fd, 8) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &n) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_porta = ntohs(a.sin_port);
    m_thread = std::thread([this] { roda(); });
}

Escuta::~Escuta()
{
    // This must be set before join, since roda only leaves its loops after seeing it, at most one
    // 50 ms poll later.
    m_parar = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

void Escuta::roda()
{
    while (!m_parar) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int c = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0)
            continue;
        QByteArray dados;
        bool fim = false;
        while (!m_parar && !fim) {
            pollfd q{c, POLLIN, 0};
            if (::poll(&q, 1, 50) <= 0)
                continue;
            char buf[4096];
            const ssize_t k = ::recv(c, buf, sizeof buf, 0);
            if (k > 0)
                dados.append(buf, k);
            else if (k == 0 || errno != EINTR)
                fim = true;
        }
        ::close(c);
        // A connection cut short by the stop flag is dropped rather than queued as if it were
        // complete.
        if (fim) {
            std::lock_guard<std::mutex> l(m_mutex);
            m_recebidos.push_back(dados);
            m_cv.notify_all();
        }
    }
}

std::optional<QByteArray> Escuta::recebe(int msTempo)
{
    std::unique_lock<std::mutex> l(m_mutex);
    // The predicate covers spurious wake-ups; when the time runs out with the queue empty, the
    // result is nullopt.
    if (!m_cv.wait_for(l, std::chrono::milliseconds(msTempo),
                       [this] { return !m_recebidos.empty(); }))
        return std::nullopt;
    QByteArray d = m_recebidos.front();
    m_recebidos.pop_front();
    return d;
}

quint16 portaFechada()
{
    Escuta e;
    return e.porta(); // closed again when e goes
}

Cups cupsDoTeste()
{
    Cups c;
    c.servidor = qEnvironmentVariable("CUPS_SERVER");
    c.fila = qEnvironmentVariable("TESOREL_CUPS_FILA");
    // A variable that is missing or not a number gives 0, which disponivel treats as no scheduler.
    c.portaEscuta = static_cast<quint16>(qEnvironmentVariableIntValue("TESOREL_CUPS_PORTA_ESCUTA"));
    return c;
}

} // namespace teste
