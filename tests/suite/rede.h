#pragma once

// Small network helpers for the suite's tests, all on the loopback network.
#include "platform/http/message.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QThread>
#include <future>
#include <memory>

namespace teste {

// A port on 127.0.0.1 where nothing listens (taken and given back at once).
quint16 portaLivre();

// A GET of `alvo` sent from the address `origem` (any of 127.0.0.0/8) to 127.0.0.1:`porta`; the
// whole answer as it arrived, empty when none came.
QByteArray pedidoDe(const QHostAddress &origem, quint16 porta, const QByteArray &alvo);

// The status of a raw HTTP answer (0 when none) and its body.
int statusDe(const QByteArray &resposta);
QByteArray corpoDe(const QByteArray &resposta);

// A server that takes one connection, reads one request and sends back exactly the bytes of its
// script, each after its pause, then closes: for answers no well-behaved server library would give
// (chunks, a trickle, a close instead of a length, a cut).
class ServidorCru {
public:
    struct Passo {
        int esperaMs;
        QByteArray bytes;
    };
    explicit ServidorCru(QList<Passo> roteiro);
    ~ServidorCru();

    quint16 porta() const { return m_porta; }
    // The request it read (after the exchange).
    tesorel::http::Request pedido();

private:
    std::unique_ptr<QThread> m_thread;
    quint16 m_porta = 0;
    std::promise<tesorel::http::Request> m_pedido;
    std::future<tesorel::http::Request> m_futuro;
};

} // namespace teste
