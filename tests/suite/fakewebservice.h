#pragma once

// A stand-in for the suite's web service on 127.0.0.1: a partner register and a postcode table in
// memory, answering PART, CADPART and CEP as the service does (one request per connection, answers
// in the Windows code page, "&", "<" and ">" as entities). It serves on a thread of its own, since
// the code under test blocks while it waits, and keeps the body of every request it receives.
//
// While it exists the program's settings point at it (TESOREL_WEBSERVICE_HOST and
// TESOREL_WEBSERVICE_PORTA); the destructor puts them back.
#include "suite/uwebservice.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QThread>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

namespace teste {

class FakeWebService {
public:
    // A partner as the register holds it; the code is text so that a test can store a bad one.
    struct Participante {
        QString codigo;
        QString cnpj;
        QString nome;
        QString fantasia;
        QString endereco;
        QString numero;
        QString complemento;
        QString bairro;
        QString cidade;
        QString uf;
        QString cep;
        QString fone;
        QString ie;
    };

    // Port 0: any free port. The key's shared letters default to the program's.
    explicit FakeWebService(quint16 porta = 0, QString segredo = segredowebservice());
    ~FakeWebService();
    FakeWebService(const FakeWebService &) = delete;
    FakeWebService &operator=(const FakeWebService &) = delete;

    quint16 porta() const { return m_porta; }
    bool ligado() const { return m_thread != nullptr; }
    // Stops listening: a connection to the port is then refused at once. liga() listens again on
    // the same port.
    void desliga();
    bool liga();

    void cadastra(const Participante &participante);
    std::optional<Participante> participante(const QString &cnpj) const;
    // The postcode's address; `uf`, when a request names one, must match.
    void cadastraCep(const TEndereco &endereco);

    // The bodies of the requests received, byte for byte, oldest first.
    QList<QByteArray> pedidos() const;
    void limpaPedidos();

    // Every following request is answered with exactly this body and HTTP status instead.
    void respondeSempre(const QByteArray &corpo, int status = 200);
    void respondeNormalmente();
    // Every following request is read and never answered (the client's read time-out).
    void emudece(bool mudo);

private:
    void roda(quint16 porta, std::shared_ptr<std::promise<quint16>> aberta);
    QByteArray resposta(const QByteArray &corpo, int &status);
    QString atende(const QString &texto);
    bool chavevalida(const QString &chave) const;

    QString m_segredo;
    quint16 m_porta = 0;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_parar{false};

    mutable std::mutex m_mutex;
    QMap<QString, Participante> m_registro;
    QMap<QString, TEndereco> m_ceps;
    int m_ultimocodigo = 1000;
    QList<QByteArray> m_pedidos;
    std::optional<QByteArray> m_fixa;
    int m_statusfixo = 200;
    bool m_mudo = false;

    std::optional<QByteArray> m_hostantes;
    std::optional<QByteArray> m_portaantes;
};

} // namespace teste
