#pragma once

// The suite's file server: the envelope's requests over HTTP, one request per connection, all in
// one process. Only an upload waits on something else (the workstation's offer listener); it is
// fetched on a thread of its own so that other requests go on meanwhile.
//
// No client can hold the server: a file goes out in pieces as the client takes them (what waits
// in memory per connection is a piece or two, whatever the file's size); each connection has its
// time (a silence, the request, and the answer at a least average speed); and the last places are
// kept for addresses that have none, so one or a few addresses never take them all.
#include "platform/http/message.h"
#include "tools/tesorel-arquivos/raiz.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QTcpServer>
#include <QThreadPool>
#include <atomic>

class QTcpSocket;
class Tconexao;

class Tservidorarquivos : public QObject {
    Q_OBJECT
public:
    Tservidorarquivos(const Traiz &raiz, quint16 portaoferta, QObject *parent = nullptr);

    bool escuta(const QHostAddress &endereco, quint16 porta);
    quint16 porta() const { return m_servidor.serverPort(); }
    QString erro() const { return m_servidor.errorString(); }

    // A connection silent this long is dropped: a client that sends nothing of its request, or
    // takes nothing of its answer.
    void setTempoOcioso(int ms) { m_ociosoMs = ms; }
    // The whole request must have come this long after the connection opened.
    void setTempoRequisicao(int ms) { m_requisicaoMs = ms; }

    // The largest request body (a note's text; pictures come through the offer), the largest
    // note sent back, and the largest uploaded file accepted.
    static constexpr qint64 limiterequisicao = 2 * 1024 * 1024;
    static constexpr qint64 limitetexto = limiterequisicao;
    static constexpr qint64 limitearquivo = 256 * 1024 * 1024;
    // Connections open at once, from one address and in all; the last `reservanovos` places go
    // only to an address with none open. A workstation asks one thing at a time; the rest are
    // turned away with 503 before anything is read.
    static constexpr int maxconexoescliente = 8;
    static constexpr int maxconexoes = 64;
    static constexpr int reservanovos = 16;
    static constexpr int tempoociosopadraoMs = 10000;
    static constexpr int temporequisicaopadraoMs = 30000;
    // An answer must leave at this average speed at least, after a silence's allowance: a slow
    // link still takes a large file, a client that barely reads does not keep its place.
    static constexpr qint64 taxaminima = 16 * 1024; // bytes per second
    // A file is read and handed to the connection in pieces of this size, the next one when less
    // than this waits to be sent.
    static constexpr qint64 pedaco = 64 * 1024;

    // What the server holds, for its tests (read from any thread): connections open now, and the
    // most bytes one connection has had waiting to be sent.
    int conexoes() const { return m_abertas.load(); }
    qint64 maiorespera() const { return m_maiorespera.load(); }

private:
    void novaconexao();
    bool admite(QTcpSocket *socket);
    void recebe(Tconexao *c);
    void atende(Tconexao *c, const tesorel::http::Request &requisicao);
    void enviaarquivo(Tconexao *c, const QString &caminho, const QString &descricao);
    void alimenta(Tconexao *c);
    void upload(Tconexao *c, const QHostAddress &origem, const QString &destino,
                const QString &oferta, const QString &descricao);
    void responde(Tconexao *c, const tesorel::http::Response &resposta);
    void escreve(Tconexao *c, const QByteArray &bytes);
    void prazoderesposta(Tconexao *c, qint64 bytes);

    Traiz m_raiz;
    quint16 m_portaoferta;
    int m_ociosoMs = tempoociosopadraoMs;
    int m_requisicaoMs = temporequisicaopadraoMs;
    QHash<QHostAddress, int> m_porcliente; // connections open per address
    int m_conexoes = 0;
    QSet<QHostAddress> m_avisados; // over the limit, said once in the log until below it again
    std::atomic<int> m_abertas = 0;
    std::atomic<qint64> m_maiorespera = 0;
    // Offers fetched at once: as many as connections, so that a slow one delays no other.
    QThreadPool m_buscas;
    // Last: its connections go first, while the counts they update still exist.
    QTcpServer m_servidor;
};

// One line on stderr.
void registra(const QString &linha);
