#pragma once

// A stand-in for the tax authorities' services on 127.0.0.1: plain HTTP, or HTTPS that demands a
// client certificate signed by the test's authority. It serves on a thread of its own (the code
// under test blocks while it waits), answers each request with the test's handler, and keeps every
// request it got and every secure channel it refused.
#include "platform/http/message.h"

#include <QList>
#include <QSslConfiguration>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

namespace teste {

class FakeServico {
public:
    using Atende = std::function<tesorel::http::Response(const tesorel::http::Request &)>;

    // With `tls`, only a client whose certificate the configuration's authorities trust is served.
    explicit FakeServico(Atende atende, std::optional<QSslConfiguration> tls = std::nullopt);
    ~FakeServico();
    FakeServico(const FakeServico &) = delete;
    FakeServico &operator=(const FakeServico &) = delete;

    quint16 porta() const { return m_porta; }
    QString endereco() const; // "http(s)://127.0.0.1:port"

    QList<tesorel::http::Request> pedidos() const;
    int recusados() const { return m_recusados; }

private:
    void roda(std::shared_ptr<std::promise<quint16>> aberta);

    Atende m_atende;
    std::optional<QSslConfiguration> m_tls;
    quint16 m_porta = 0;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_parar{false};
    std::atomic<int> m_recusados{0};
    mutable std::mutex m_mutex;
    QList<tesorel::http::Request> m_pedidos;
};

// The test's certificates, made with openssl in a folder of the test's own: an authority, the
// server's certificate for 127.0.0.1, a client certificate it signed (PKCS#12 with a password), and
// a client certificate of another authority the server does not trust.
struct Certificados {
    QString pasta;
    QString ca;                         // PEM
    QString clientep12;                 // signed by ca
    QString estranhop12;                // signed by another authority
    QString senha;                      // of both PKCS#12 files
    QString seriecliente;               // the client certificate's serial number, hex
    QSslConfiguration servidor() const; // the server's side: its certificate, trusting ca only
};

// Makes them in the folder; fails the running test when openssl is missing or fails.
std::optional<Certificados> geracertificados(const QString &pasta);

// Sets an environment variable for the life of the object.
class Variavel {
public:
    Variavel(const char *nome, const QByteArray &valor);
    ~Variavel();
    Variavel(const Variavel &) = delete;
    Variavel &operator=(const Variavel &) = delete;

private:
    const char *m_nome;
    std::optional<QByteArray> m_antes;
};

} // namespace teste
