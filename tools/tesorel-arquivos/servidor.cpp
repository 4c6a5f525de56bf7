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
#include <cstdio>
#include <memory>

using tesorel::http::Request;
using tesorel::http::RequestParser;
using tesorel::http::Response;

namespace {

// A request must have arrived whole this long after its connection opened, and an answer must have
// left this long after it was given.
constexpr int tempoconexaoMs = 30000;

Response respostaxml(const QString &status, const QString &campos = {}, int http = 200)
{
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
    ajustes.maxBodyBytes = Tservidorarquivos::limitearquivo;
    // Only the workstation that offered the file is asked: a redirect would make this server fetch
    // any address its caller names and serve the answer.
    ajustes.maxRedirects = 0;
    tesorel::http::Client cliente(ajustes);

    Tbusca r;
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
    for (QChar &c : limpa)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    const QByteArray bytes =
        QString(QStringLiteral("tesorel-arquivos: ") + limpa + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

Tservidorarquivos::Tservidorarquivos(const Traiz &raiz, quint16 portaoferta, QObject *parent)
    : QObject(parent)
    , m_raiz(raiz)
    , m_portaoferta(portaoferta)
{
    connect(&m_servidor, &QTcpServer::newConnection, this, &Tservidorarquivos::novaconexao);
}

bool Tservidorarquivos::escuta(const QHostAddress &endereco, quint16 porta)
{
    return m_servidor.listen(endereco, porta);
}

// Counts the connection in, or turns it away when its address or the server has too many open.
bool Tservidorarquivos::admite(QTcpSocket *socket)
{
    const QHostAddress origem = enderecopuro(socket->peerAddress());
    if (m_conexoes >= maxconexoes || m_porcliente.value(origem) >= maxconexoescliente) {
        if (!m_avisados.contains(origem)) {
            m_avisados.insert(origem);
            registra(origem.toString() +
                     (m_conexoes >= maxconexoes
                          ? QStringLiteral(" recusado: %1 conexões abertas").arg(m_conexoes)
                          : QStringLiteral(" recusado: %1 conexões abertas deste endereço")
                                .arg(maxconexoescliente)));
        }
        socket->write(Response{503, {}, {}}.toBytes());
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(m_ociosoMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        return false;
    }
    ++m_conexoes;
    ++m_porcliente[origem];
    connect(socket, &QObject::destroyed, this, [this, origem] {
        --m_conexoes;
        if (--m_porcliente[origem] <= 0)
            m_porcliente.remove(origem);
        if (m_porcliente.value(origem) < maxconexoescliente && m_conexoes < maxconexoes)
            m_avisados.remove(origem);
    });
    return true;
}

void Tservidorarquivos::novaconexao()
{
    while (QTcpSocket *socket = m_servidor.nextPendingConnection()) {
        if (!admite(socket))
            continue;
        auto parser = std::make_shared<RequestParser>(limiterequisicao);
        const auto derruba = [socket] {
            socket->abort();
            socket->deleteLater();
        };
        // The whole request within its time, and no long silence on the way.
        auto *prazo = new QTimer(socket);
        prazo->setSingleShot(true);
        connect(prazo, &QTimer::timeout, socket, derruba);
        prazo->start(tempoconexaoMs);
        auto *ocioso = new QTimer(socket);
        ocioso->setSingleShot(true);
        connect(ocioso, &QTimer::timeout, socket, derruba);
        ocioso->start(m_ociosoMs);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, parser, prazo, ocioso] {
            if (parser->state() != RequestParser::State::Incomplete) {
                socket->readAll();
                return;
            }
            ocioso->start(m_ociosoMs);
            const RequestParser::State estado = parser->feed(socket->readAll());
            if (estado != RequestParser::State::Incomplete) {
                prazo->stop();
                ocioso->stop();
            }
            if (estado == RequestParser::State::Complete) {
                atende(socket, parser->request());
            } else if (estado == RequestParser::State::Invalid) {
                registra(
                    enderecopuro(socket->peerAddress()).toString() +
                    QStringLiteral(" requisição HTTP inválida (%1)").arg(parser->errorStatus()));
                responde(socket, Response{parser->errorStatus(), {}, {}});
            }
        });
    }
}

void Tservidorarquivos::responde(QTcpSocket *socket, const Response &resposta)
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    socket->write(resposta.toBytes());
    socket->disconnectFromHost(); // after what is pending has been written
    // A peer that never reads its answer does not keep the connection.
    QTimer::singleShot(tempoconexaoMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

void Tservidorarquivos::atende(QTcpSocket *socket, const Request &requisicao)
{
    const QHostAddress origem = enderecopuro(socket->peerAddress());
    if (requisicao.method != "GET" && requisicao.method != "POST") {
        registra(origem.toString() + QStringLiteral(" método recusado: ") +
                 QString::fromLatin1(requisicao.method));
        responde(socket, Response{405, {}, {}});
        return;
    }
    const QString texto = textorecebido(requisicao.parameters());
    if (!temenvelope(texto)) {
        registra(origem.toString() + QStringLiteral(" requisição fora do envelope"));
        responde(socket, respostaxml(QStringLiteral("FALHA"), {}, 400));
        return;
    }
    const QString tipo = valortag(QStringLiteral("tpreq"), texto);
    const QString textopasta = valortag(QStringLiteral("pasta"), texto);
    const QString nome = valortag(QStringLiteral("arquivo"), texto);
    const QString descricao = origem.toString() + QLatin1Char(' ') + tipo +
                              (textopasta.isEmpty() ? QString() : QLatin1Char(' ') + textopasta) +
                              (nome.isEmpty() ? QString() : QLatin1Char(' ') + nome);
    const auto recusa = [&](const QString &motivo, const Response &resposta) {
        registra(descricao + QStringLiteral(": recusado (") + motivo + QLatin1Char(')'));
        responde(socket, resposta);
    };

    if (tipo == QLatin1String("ATIVO")) {
        registra(descricao + QStringLiteral(": OK"));
        responde(socket, ok());
        return;
    }
    const bool conhecido = tipo == QLatin1String("PATH") || tipo == QLatin1String("RECTXT") ||
                           tipo == QLatin1String("ENVIO") || tipo == QLatin1String("UPLOAD") ||
                           tipo == QLatin1String("DOWNLOAD") || tipo == QLatin1String("APAGA");
    if (!conhecido) {
        recusa(QStringLiteral("tipo desconhecido"), respostaxml(QStringLiteral("FALHA"), {}, 400));
        return;
    }
    // A refused DOWNLOAD is an HTTP error (the workstation reports it); a missing file is an empty
    // answer (the workstation answers false).
    const Response recusado = tipo == QLatin1String("DOWNLOAD") ? Response{403, {}, {}} : falha();

    const Tcaminho pasta = m_raiz.pasta(textopasta);
    if (!pasta.ok()) {
        recusa(pasta.motivo, recusado);
        return;
    }
    if (tipo == QLatin1String("PATH")) {
        registra(descricao + QStringLiteral(": OK"));
        responde(socket, ok());
        return;
    }
    const Tcaminho arquivo = m_raiz.arquivo(pasta.caminho, nome);
    if (!arquivo.ok()) {
        recusa(arquivo.motivo, recusado);
        return;
    }

    if (tipo == QLatin1String("RECTXT")) {
        if (!QFile::exists(arquivo.caminho)) {
            recusa(QStringLiteral("arquivo inexistente"), falha());
            return;
        }
        registra(descricao + QStringLiteral(": OK"));
        responde(socket, ok(QStringLiteral("<texto>") + textoxml(lertextoarquivo(arquivo.caminho)) +
                            QStringLiteral("</texto>")));
    } else if (tipo == QLatin1String("ENVIO")) {
        const QString nota = textodoxml(valortag(QStringLiteral("texto"), texto));
        if (!gravatextoarquivo(nota, arquivo.caminho)) {
            recusa(QStringLiteral("não foi possível gravar"), falha());
            return;
        }
        registra(descricao + QStringLiteral(": OK"));
        responde(socket, ok());
    } else if (tipo == QLatin1String("DOWNLOAD")) {
        QFile f(arquivo.caminho);
        if (!f.open(QIODevice::ReadOnly)) {
            registra(descricao + QStringLiteral(": arquivo inexistente, resposta vazia"));
            responde(socket, Response{200, "application/octet-stream", {}});
            return;
        }
        const QByteArray bytes = f.readAll();
        registra(descricao + QStringLiteral(": %1 bytes").arg(bytes.size()));
        responde(socket, Response{200, "application/octet-stream", bytes});
    } else if (tipo == QLatin1String("APAGA")) {
        // The name itself goes, never what a link of that name leads to (another picture).
        const QString nomeado = pasta.caminho + QLatin1Char('/') + nome;
        const QFileInfo info(nomeado);
        if ((info.exists() || info.isSymLink()) && !QFile::remove(nomeado)) {
            recusa(QStringLiteral("não foi possível apagar"), falha());
            return;
        }
        registra(descricao + QStringLiteral(": OK"));
        responde(socket, ok());
    } else { // UPLOAD
        const QString oferta = valortag(QStringLiteral("origem"), texto);
        if (oferta.isEmpty()) {
            recusa(QStringLiteral("sem origem"), falha());
            return;
        }
        upload(socket, origem, arquivo.caminho, oferta, descricao);
    }
}

void Tservidorarquivos::upload(QTcpSocket *socket, const QHostAddress &origem,
                               const QString &destino, const QString &oferta,
                               const QString &descricao)
{
    const QPointer<QTcpSocket> conexao(socket);
    const quint16 porta = m_portaoferta;
    QThreadPool::globalInstance()->start([this, conexao, origem, porta, oferta, destino,
                                          descricao] {
        const Tbusca busca = buscaoferta(origem, porta, oferta, destino);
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
