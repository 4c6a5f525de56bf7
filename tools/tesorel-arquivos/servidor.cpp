/*
 * Runs the file server on Qt's event loop. novaconexao admits each connection through admite and
 * wraps it in a Tconexao, and recebe feeds the socket's bytes to the request parser until a whole
 * request has come. atende then checks the folder and file through Traiz and either answers with
 * responde, streams a file with enviaarquivo and alimenta, or hands an upload to upload. The
 * upload's fetch runs on m_buscas and posts its result back to the server's thread. The
 * per-address and total counts are raised by admite and lowered when a socket is destroyed. Each
 * connection's two single-shot timers restart on every sign of progress, and when either fires it
 * aborts the socket, which takes its Tconexao with it.
 */
#include "tools/tesorel-arquivos/servidor.h"

#include "common/ufuncoes.h"
#include "platform/http/client.h"
#include "suite/uenvelope.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QTcpSocket>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

using tesorel::http::Request;
using tesorel::http::RequestParser;
using tesorel::http::Response;

namespace {

Response respostaxml(const QString &status, const QString &campos = {}, int http = 200)
{
    // campos goes in as given, so it must already be valid XML. The default http of 200 carries
    // both OK and FALHA, and only a few callers pass 400.
    const QString texto = QStringLiteral("<qel><resp><status>") + status +
                          QStringLiteral("</status>") + campos + QStringLiteral("</resp></qel>");
    return {http, "text/xml; charset=utf-8", texto.toUtf8()};
}

Response ok(const QString &campos = {})
{
    return respostaxml(QStringLiteral("OK"), campos);
}

Response falha()
{
    return respostaxml(QStringLiteral("FALHA"));
}

QHostAddress enderecopuro(const QHostAddress &endereco)
{
    bool v4 = false;
    const quint32 ip = endereco.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip) : endereco;
}

// The result of one fetch, copied from the pool thread to the server's thread. motivo is only set
// on failure, and bytes only on success.
struct Tbusca {
    bool ok = false;
    QString motivo;
    qint64 bytes = 0;
};

// Fetches the offered file from the workstation's listener into `destino`, which is replaced only
// when the whole file came.
Tbusca buscaoferta(const QHostAddress &origem, quint16 porta, const QString &oferta,
                   const QString &destino)
{
    const QString pedido = QStringLiteral("<qel><req><tpreq>DOWNLOAD</tpreq><arquivo>") + oferta +
                           QStringLiteral("</arquivo></req></qel>");
    QByteArray host = origem.toString().toLatin1();
    if (origem.protocol() == QAbstractSocket::IPv6Protocol)
        host = '[' + host + ']';
    const QUrl url = QUrl::fromEncoded("http://" + host + ':' + QByteArray::number(porta) + "/?" +
                                       tesorel::http::requestLine(pedido).toPercentEncoding());
    tesorel::http::ClientSettings ajustes;
    // The cap on the fetched body is the server's limit on an uploaded file.
    ajustes.maxBodyBytes = Tservidorarquivos::limitearquivo;
    // Only the workstation that offered the file is asked: a redirect would make this server fetch
    // any address its caller names and serve the answer.
    ajustes.maxRedirects = 0;
    // A new client is created on each call, so concurrent fetches on the pool's threads share
    // none.
    tesorel::http::Client cliente(ajustes);

    Tbusca r;
    // QSaveFile writes into a temporary file. cancelWriting discards it and only commit replaces
    // destino, so a failed fetch leaves any earlier file untouched.
    QSaveFile arquivo(destino);
    if (!arquivo.open(QIODevice::WriteOnly)) {
        r.motivo = arquivo.errorString();
        return r;
    }
    const tesorel::http::Answer resposta = cliente.get(url, &arquivo);
    if (!resposta.ok()) {
        arquivo.cancelWriting();
        r.motivo = resposta.errorString;
        return r;
    }
    // The size is read before commit, while the file is still open.
    r.bytes = arquivo.size();
    r.ok = arquivo.commit();
    if (!r.ok)
        r.motivo = arquivo.errorString();
    return r;
}

} // namespace

void registra(const QString &linha)
{
    // Names come from the network: no control character of theirs may forge a line of the log.
    QString limpa = linha;
    // A name such as "a\nb" is logged as "a?b".
    for (QChar &c : limpa)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    const QByteArray bytes =
        QString(QStringLiteral("tesorel-arquivos: ") + limpa + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    // The line is flushed at once, so it reaches the log even if the process stops right after.
    std::fflush(stderr);
}

// One connection: its request as it comes, the file it is being sent, and its two clocks, the
// silence allowed and the time the exchange may take.
class Tconexao : public QObject {
public:
    // The socket is the parent, so Tconexao and its timers are deleted along with the socket.
    // Deleting the socket is therefore the single way a connection ends. limite bounds what the
    // parser accepts.
    Tconexao(QTcpSocket *socket, qint64 limite)
        : QObject(socket)
        , socket(socket)
        , parser(limite)
    {
        ocioso.setSingleShot(true);
        prazo.setSingleShot(true);
        connect(&ocioso, &QTimer::timeout, this, &Tconexao::derruba);
        connect(&prazo, &QTimer::timeout, this, &Tconexao::derruba);
    }

    void derruba()
    {
        // abort drops unsent bytes instead of waiting for them. The socket, and this object with
        // it, is deleted once control returns to the event loop.
        socket->abort();
        socket->deleteLater();
    }

    QTcpSocket *socket;
    RequestParser parser;
    QTimer ocioso;
    QTimer prazo;
    // Set by prazoderesposta. Until it is set, bytesWritten neither feeds the file nor restarts
    // the silence clock.
    bool respondendo = false;
    std::unique_ptr<QFile> arquivo; // being sent
    qint64 faltam = 0;              // of the file, still to be read
};

Tservidorarquivos::Tservidorarquivos(const Traiz &raiz, quint16 portaoferta, QObject *parent)
    : QObject(parent)
    , m_raiz(raiz)
    , m_portaoferta(portaoferta)
{
    // There is one thread per possible connection, so a stalled fetch never queues another one
    // behind it.
    m_buscas.setMaxThreadCount(maxconexoes);
    connect(&m_servidor, &QTcpServer::newConnection, this, &Tservidorarquivos::novaconexao);
}

bool Tservidorarquivos::escuta(const QHostAddress &endereco, quint16 porta)
{
    return m_servidor.listen(endereco, porta);
}

// Counts the connection in, or turns it away when its address has too many open or the places
// left are kept for addresses with none.
bool Tservidorarquivos::admite(QTcpSocket *socket)
{
    const QHostAddress origem = enderecopuro(socket->peerAddress());
    const int deste = m_porcliente.value(origem);
    const int livres = maxconexoes - m_conexoes;
    // With 64 open (livres 0), nobody gets in. With 48 open (livres 16), only an address with none
    // open is admitted. With 47 open (livres 17), an address holding 3 may open a fourth. An
    // address holding 8 is refused however many places are free.
    const bool cabe = deste == 0 ? livres > 0 : deste < maxconexoescliente && livres > reservanovos;
    if (!cabe) {
        // A refused address is logged once, not once per attempt.
        if (!m_avisados.contains(origem)) {
            m_avisados.insert(origem);
            registra(
                origem.toString() +
                (deste >= maxconexoescliente
                     ? QStringLiteral(" recusado: %1 conexões abertas deste endereço").arg(deste)
                     : QStringLiteral(" recusado: %1 conexões abertas, %2 deste endereço")
                           .arg(m_conexoes)
                           .arg(deste)));
        }
        // The 503 is written without reading anything. The socket is deleted when it disconnects,
        // or at the latest by the timer below, after at most one second or the silence time if
        // that is shorter.
        socket->write(Response{503, {}, {}}.toBytes());
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Refused connections are not counted: none may stay long.
        QTimer::singleShot(std::min(m_ociosoMs, 1000), socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        return false;
    }
    ++m_conexoes;
    // m_conexoes is the count admite reasons with, and m_abertas is its atomic copy for
    // conexoes(), which other threads may read.
    ++m_abertas;
    ++m_porcliente[origem];
    // The lambda uses only the captured address and never the socket, which is already being
    // destroyed. Once the address would be admitted again, its warning is cleared, so its next
    // refusal is logged afresh.
    connect(socket, &QObject::destroyed, this, [this, origem] {
        --m_conexoes;
        --m_abertas;
        if (--m_porcliente[origem] <= 0)
            m_porcliente.remove(origem);
        const int deste = m_porcliente.value(origem);
        const int livres = maxconexoes - m_conexoes;
        if (deste == 0 || (deste < maxconexoescliente && livres > reservanovos))
            m_avisados.remove(origem);
    });
    return true;
}

void Tservidorarquivos::novaconexao()
{
    // All pending connections are drained in one call, since a single newConnection signal may
    // stand for several.
    while (QTcpSocket *socket = m_servidor.nextPendingConnection()) {
        if (!admite(socket))
            continue;
        // The system's own buffer of an answer stays small too: a client that reads steadily,
        // however slowly, frees room (and shows the server it reads) long before its silence
        // runs out, and a client that reads nothing holds little there.
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, int(2 * pedaco));
        auto *c = new Tconexao(socket, limiterequisicao);
        // The whole request within its time, and no long silence on the way.
        c->prazo.start(m_requisicaoMs);
        c->ocioso.start(m_ociosoMs);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // c is the context object, so these connections go away when c is destroyed.
        connect(socket, &QTcpSocket::readyRead, c, [this, c] { recebe(c); });
        // The answer goes on as the client takes it.
        connect(socket, &QTcpSocket::bytesWritten, c, [this, c] {
            // Bytes written before an answer has begun, such as none at all, change nothing.
            if (!c->respondendo)
                return;
            c->ocioso.start(m_ociosoMs);
            alimenta(c);
        });
    }
}

void Tservidorarquivos::recebe(Tconexao *c)
{
    QTcpSocket *socket = c->socket;
    // Once a request has been taken or rejected, later bytes are read and dropped so they do not
    // pile up in the buffer. They also do not restart the silence clock.
    if (c->parser.state() != RequestParser::State::Incomplete) {
        socket->readAll();
        return;
    }
    // Every arrival counts as progress, so the silence clock starts over.
    c->ocioso.start(m_ociosoMs);
    const RequestParser::State estado = c->parser.feed(socket->readAll());
    if (estado == RequestParser::State::Incomplete)
        return;
    // Both timers stop here. The answer's deadline comes from prazoderesposta, and while an
    // upload's fetch is running neither timer runs.
    c->prazo.stop();
    c->ocioso.stop();
    if (estado == RequestParser::State::Complete) {
        atende(c, c->parser.request());
    } else {
        registra(enderecopuro(socket->peerAddress()).toString() +
                 QStringLiteral(" requisição HTTP inválida (%1)").arg(c->parser.errorStatus()));
        responde(c, Response{c->parser.errorStatus(), {}, {}});
    }
}

void Tservidorarquivos::escreve(Tconexao *c, const QByteArray &bytes)
{
    c->socket->write(bytes);
    // bytesToWrite is read right after the write, when the most bytes are waiting.
    const qint64 espera = c->socket->bytesToWrite();
    qint64 maior = m_maiorespera.load();
    // The maximum only rises. When the exchange fails, maior is reloaded and compared again, and
    // the loop ends once espera is no larger than it.
    while (espera > maior && !m_maiorespera.compare_exchange_weak(maior, espera)) {
    }
}

void Tservidorarquivos::prazoderesposta(Tconexao *c, qint64 bytes)
{
    c->respondendo = true;
    // With the default 10000 ms and a 1 MiB body: 10000 + 1048576 × 1000 / 16384 = 10000 + 64000 =
    // 74000 ms. The result is capped to fit an int.
    const qint64 ms = m_ociosoMs + bytes * 1000 / taxaminima;
    c->prazo.start(int(std::min<qint64>(ms, std::numeric_limits<int>::max())));
    c->ocioso.start(m_ociosoMs);
}

void Tservidorarquivos::responde(Tconexao *c, const Response &resposta)
{
    // An upload's answer may come after the peer has already gone.
    if (c->socket->state() != QAbstractSocket::ConnectedState)
        return;
    prazoderesposta(c, resposta.body.size());
    escreve(c, resposta.toBytes());
    // Per Qt, the socket closes only after the pending bytes have been written, which alimenta
    // also relies on.
    c->socket->disconnectFromHost(); // after what is pending has been written
}

void Tservidorarquivos::enviaarquivo(Tconexao *c, const QString &caminho, const QString &descricao)
{
    auto f = std::make_unique<QFile>(caminho);
    if (!f->open(QIODevice::ReadOnly)) {
        registra(descricao + QStringLiteral(": arquivo inexistente, resposta vazia"));
        // A file that cannot be opened is answered as an empty 200 body, which the workstation
        // reads as no file.
        responde(c, Response{200, "application/octet-stream", {}});
        return;
    }
    // The connection is checked only after the file has opened, so a missing file is still logged.
    if (c->socket->state() != QAbstractSocket::ConnectedState)
        return;
    const qint64 tamanho = f->size();
    registra(descricao + QStringLiteral(": %1 bytes").arg(tamanho));
    prazoderesposta(c, tamanho);
    // Only the head goes out now. The body follows in pieces through alimenta, and tamanho is the
    // size read from the open file.
    escreve(c, Response{200, "application/octet-stream", {}}.head(tamanho));
    // The file is kept on the connection before alimenta runs, because its loop runs only while
    // arquivo is set.
    c->arquivo = std::move(f);
    c->faltam = tamanho;
    alimenta(c);
}

// The next pieces of the file, while less than one waits to be sent; the connection closes once
// the last has gone.
void Tservidorarquivos::alimenta(Tconexao *c)
{
    // Runs on each bytesWritten signal. A 100000-byte file goes out as reads of 65536 and then
    // 34464 bytes, each taken while less than 65536 bytes wait to be sent. Once faltam reaches 0,
    // the next pass closes the connection.
    while (c->arquivo && c->socket->bytesToWrite() < pedaco) {
        if (c->faltam == 0) {
            c->arquivo.reset();
            c->socket->disconnectFromHost();
            return;
        }
        const QByteArray bytes = c->arquivo->read(std::min(pedaco, c->faltam));
        if (bytes.isEmpty()) {
            // Cut short on the disk meanwhile: the client must not take what came as the file.
            registra(enderecopuro(c->socket->peerAddress()).toString() +
                     QStringLiteral(" DOWNLOAD ") + c->arquivo->fileName() +
                     QStringLiteral(": o arquivo mudou durante o envio, conexão encerrada"));
            c->arquivo.reset();
            c->derruba();
            return;
        }
        // faltam falls by what was actually read, so a short read simply leads to another read.
        c->faltam -= bytes.size();
        escreve(c, bytes);
    }
}

void Tservidorarquivos::atende(Tconexao *c, const Request &requisicao)
{
    const QHostAddress origem = enderecopuro(c->socket->peerAddress());
    // Any other method gets 405 before its content is looked at.
    if (requisicao.method != "GET" && requisicao.method != "POST") {
        registra(origem.toString() + QStringLiteral(" método recusado: ") +
                 QString::fromLatin1(requisicao.method));
        responde(c, Response{405, {}, {}});
        return;
    }
    const QString texto = textorecebido(requisicao.parameters());
    if (!temenvelope(texto)) {
        registra(origem.toString() + QStringLiteral(" requisição fora do envelope"));
        responde(c, respostaxml(QStringLiteral("FALHA"), {}, 400));
        return;
    }
    const QString tipo = valortag(QStringLiteral("tpreq"), texto);
    const QString textopasta = valortag(QStringLiteral("pasta"), texto);
    const QString nome = valortag(QStringLiteral("arquivo"), texto);
    const QString descricao = origem.toString() + QLatin1Char(' ') + tipo +
                              (textopasta.isEmpty() ? QString() : QLatin1Char(' ') + textopasta) +
                              (nome.isEmpty() ? QString() : QLatin1Char(' ') + nome);
    // Every refusal from here on is logged with its reason and the request's description before
    // the answer goes out.
    const auto recusa = [&](const QString &motivo, const Response &resposta) {
        registra(descricao + QStringLiteral(": recusado (") + motivo + QLatin1Char(')'));
        responde(c, resposta);
    };

    // ATIVO is answered before any folder is checked, because a check that the server is up names
    // no folder.
    if (tipo == QLatin1String("ATIVO")) {
        registra(descricao + QStringLiteral(": OK"));
        responde(c, ok());
        return;
    }
    const bool conhecido = tipo == QLatin1String("PATH") || tipo == QLatin1String("RECTXT") ||
                           tipo == QLatin1String("ENVIO") || tipo == QLatin1String("UPLOAD") ||
                           tipo == QLatin1String("DOWNLOAD");
    if (!conhecido) {
        recusa(QStringLiteral("tipo desconhecido"), respostaxml(QStringLiteral("FALHA"), {}, 400));
        return;
    }
    // A refused DOWNLOAD is an HTTP error (the workstation reports it); a missing file is an empty
    // answer (the workstation answers false).
    const Response recusado = tipo == QLatin1String("DOWNLOAD") ? Response{403, {}, {}} : falha();

    // Every known type passes the folder check. Only PATH may name the root itself, since
    // arquivo() refuses names directly in the root.
    const Tcaminho pasta = m_raiz.pasta(textopasta);
    if (!pasta.ok()) {
        recusa(pasta.motivo, recusado);
        return;
    }
    if (tipo == QLatin1String("PATH")) {
        registra(descricao + QStringLiteral(": OK"));
        responde(c, ok());
        return;
    }
    const Tcaminho arquivo = m_raiz.arquivo(pasta.caminho, nome);
    if (!arquivo.ok()) {
        recusa(arquivo.motivo, recusado);
        return;
    }

    if (tipo == QLatin1String("RECTXT")) {
        // A missing note is a FALHA answer, not an empty text.
        if (!QFile::exists(arquivo.caminho)) {
            recusa(QStringLiteral("arquivo inexistente"), falha());
            return;
        }
        // A note comes back whole in one answer: no larger than a note this server takes.
        if (QFileInfo(arquivo.caminho).size() > limitetexto) {
            recusa(QStringLiteral("arquivo grande demais para texto"), falha());
            return;
        }
        registra(descricao + QStringLiteral(": OK"));
        responde(c, ok(QStringLiteral("<texto>") + textoxml(lertextoarquivo(arquivo.caminho)) +
                       QStringLiteral("</texto>")));
    } else if (tipo == QLatin1String("ENVIO")) {
        // The note is taken from the request's <texto> tag and written through gravatextoarquivo.
        // It is reported only as FALHA, whatever the cause of the failure.
        const QString nota = textodoxml(valortag(QStringLiteral("texto"), texto));
        if (!gravatextoarquivo(nota, arquivo.caminho)) {
            recusa(QStringLiteral("não foi possível gravar"), falha());
            return;
        }
        registra(descricao + QStringLiteral(": OK"));
        responde(c, ok());
    } else if (tipo == QLatin1String("DOWNLOAD")) {
        // enviaarquivo answers by itself, including the empty answer for a missing file.
        enviaarquivo(c, arquivo.caminho, descricao);
    } else { // UPLOAD
        // The <origem> tag names the file the workstation offers on its own listener at
        // m_portaoferta.
        const QString oferta = valortag(QStringLiteral("origem"), texto);
        if (oferta.isEmpty()) {
            recusa(QStringLiteral("sem origem"), falha());
            return;
        }
        upload(c, origem, arquivo.caminho, oferta, descricao);
    }
}

void Tservidorarquivos::upload(Tconexao *c, const QHostAddress &origem, const QString &destino,
                               const QString &oferta, const QString &descricao)
{
    // The QPointer turns null if the connection is deleted while the fetch runs, for example when
    // its peer disconnects.
    const QPointer<Tconexao> conexao(c);
    const quint16 porta = m_portaoferta;
    // Every value is captured by copy, so the pool thread touches no Tconexao and no member except
    // m_portaoferta, which was already copied into porta.
    m_buscas.start([this, conexao, origem, porta, oferta, destino, descricao] {
        const Tbusca busca = buscaoferta(origem, porta, oferta, destino);
        // The queued call runs the result on the server's thread, where the sockets and counts
        // live, and it responds only if the connection still exists.
        QMetaObject::invokeMethod(
            this,
            [this, conexao, busca, descricao] {
                if (busca.ok)
                    registra(descricao + QStringLiteral(": %1 bytes recebidos").arg(busca.bytes));
                else
                    registra(descricao + QStringLiteral(": falhou (") + busca.motivo +
                             QLatin1Char(')'));
                if (conexao)
                    responde(conexao, busca.ok ? ok() : falha());
            },
            Qt::QueuedConnection);
    });
}
