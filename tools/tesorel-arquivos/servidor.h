#pragma once

// The suite's file server: the envelope's requests over HTTP, one request per connection, all in
// one process. Only an upload waits on something else (the workstation's offer listener); it is
// fetched on a pool thread so that other requests go on meanwhile.
#include "platform/http/message.h"
#include "tools/tesorel-arquivos/raiz.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

class Tservidorarquivos : public QObject {
    Q_OBJECT
public:
    Tservidorarquivos(const Traiz &raiz, quint16 portaoferta, QObject *parent = nullptr);

    bool escuta(const QHostAddress &endereco, quint16 porta);
    quint16 porta() const { return m_servidor.serverPort(); }
    QString erro() const { return m_servidor.errorString(); }

    // The largest request body and the largest uploaded file accepted.
    static constexpr qint64 limiterequisicao = 16 * 1024 * 1024;
    static constexpr qint64 limitearquivo = 256 * 1024 * 1024;

private:
    void novaconexao();
    void atende(QTcpSocket *socket, const tesorel::http::Request &requisicao);
    void upload(QTcpSocket *socket, const QHostAddress &origem, const QString &destino,
                const QString &oferta, const QString &descricao);
    void responde(QTcpSocket *socket, const tesorel::http::Response &resposta);

    QTcpServer m_servidor;
    Traiz m_raiz;
    quint16 m_portaoferta;
};

// One line on stderr.
void registra(const QString &linha);
