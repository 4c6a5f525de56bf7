#pragma once

// The suite's file server: the envelope's requests over HTTP, one request per connection, all in
// one process. Only an upload waits on something else (the workstation's offer listener); it is
// fetched on a pool thread so that other requests go on meanwhile.
#include "platform/http/message.h"
#include "tools/tesorel-arquivos/raiz.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QTcpServer>

class QTcpSocket;

class Tservidorarquivos : public QObject {
    Q_OBJECT
public:
    Tservidorarquivos(const Traiz &raiz, quint16 portaoferta, QObject *parent = nullptr);

    bool escuta(const QHostAddress &endereco, quint16 porta);
    quint16 porta() const { return m_servidor.serverPort(); }
    QString erro() const { return m_servidor.errorString(); }

    // A connection that sends nothing for this long is dropped.
    void setTempoOcioso(int ms) { m_ociosoMs = ms; }

    // The largest request body (a note's text; pictures come through the offer) and the largest
    // uploaded file accepted.
    static constexpr qint64 limiterequisicao = 2 * 1024 * 1024;
    static constexpr qint64 limitearquivo = 256 * 1024 * 1024;
    // Connections open at once, from one address and in all. A workstation asks one thing at a
    // time; the rest are turned away with 503 before anything is read.
    static constexpr int maxconexoescliente = 8;
    static constexpr int maxconexoes = 64;
    static constexpr int tempoociosopadraoMs = 10000;

private:
    void novaconexao();
    void atende(QTcpSocket *socket, const tesorel::http::Request &requisicao);
    void upload(QTcpSocket *socket, const QHostAddress &origem, const QString &destino,
                const QString &oferta, const QString &descricao);
    void responde(QTcpSocket *socket, const tesorel::http::Response &resposta);
    bool admite(QTcpSocket *socket);

    Traiz m_raiz;
    quint16 m_portaoferta;
    int m_ociosoMs = tempoociosopadraoMs;
    QHash<QHostAddress, int> m_porcliente; // connections open per address
    int m_conexoes = 0;
    QSet<QHostAddress> m_avisados; // over the limit, said once in the log until below it again
    // Last: its connections go first, while the counts they update still exist.
    QTcpServer m_servidor;
};

// One line on stderr.
void registra(const QString &linha);
