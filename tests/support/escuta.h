#pragma once

// A stand-in for a network receipt printer: listens on 127.0.0.1 in a thread of its own (the code
// under test blocks while it sends) and keeps the bytes of each connection once the sender closes.
// Also the CUPS part of the test environment: scripts/test-cups.sh starts a private scheduler whose
// raw queue sends to a port the test listens on.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <thread>

namespace teste {

class Escuta {
public:
    // Port 0: any free port.
    explicit Escuta(quint16 porta = 0);
    ~Escuta();
    Escuta(const Escuta &) = delete;
    Escuta &operator=(const Escuta &) = delete;

    bool ativa() const { return m_fd >= 0; }
    quint16 porta() const { return m_porta; }
    // The bytes of the next connection to end, or nothing after the time-out.
    std::optional<QByteArray> recebe(int msTempo = 30000);

private:
    void roda();
    int m_fd = -1;
    quint16 m_porta = 0;
    std::atomic<bool> m_parar{false};
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<QByteArray> m_recebidos;
    std::thread m_thread;
};

// A port on 127.0.0.1 where nothing listens (taken and given back at once).
quint16 portaFechada();

// The private CUPS scheduler of the test run, when there is one.
struct Cups {
    QString servidor; // CUPS_SERVER
    QString fila;     // the raw queue
    quint16 portaEscuta = 0;
    bool disponivel() const { return !servidor.isEmpty() && !fila.isEmpty() && portaEscuta != 0; }
};
Cups cupsDoTeste();

} // namespace teste

// Skips (or fails, when the run demands CUPS) a test that needs the private scheduler.
#define EXIGE_CUPS(cups)                                                                           \
    do {                                                                                           \
        if (!(cups).disponivel()) {                                                                \
            if (qEnvironmentVariableIsSet("TESOREL_CUPS_OBRIGATORIO"))                             \
                FAIL() << "CUPS is required in this run but not configured (CUPS_SERVER, "         \
                          "TESOREL_CUPS_FILA, TESOREL_CUPS_PORTA_ESCUTA)";                         \
            GTEST_SKIP()                                                                           \
                << "no private CUPS scheduler (source scripts/test-cups.sh; inicia_cups)";         \
        }                                                                                          \
    } while (0)
