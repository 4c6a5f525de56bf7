#include "suite/udmacbr.h"

#include "platform/http/client.h"
#include "suite/uenvelope.h"

#include <QFile>

using tesorel::http::OneShotListener;
using tesorel::http::Request;
using tesorel::http::Response;

namespace {

Tdmacbr *g_instancia = nullptr;

QString separadoresunix(QString caminho)
{
    caminho.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return caminho;
}

} // namespace

quint16 portaoferta()
{
    bool ok = false;
    const int porta = qEnvironmentVariableIntValue("TESOREL_PORTA_OFERTA", &ok);
    return ok && porta > 0 && porta <= 65535 ? quint16(porta) : quint16(80);
}

Tdmacbr::Tdmacbr(QObject *parent)
    : QObject(parent)
{
    g_instancia = this;
}

Tdmacbr::~Tdmacbr()
{
    IdHTTPServer.stop();
    if (g_instancia == this)
        g_instancia = nullptr;
}

Tdmacbr *Tdmacbr::instancia()
{
    return g_instancia;
}

Tdmacbr &dmacbr()
{
    Q_ASSERT(g_instancia != nullptr);
    return *g_instancia;
}

bool Tdmacbr::ofereceArquivo(const QString &caminho, const QHostAddress &servidor)
{
    OneShotListener::Options o;
    o.port = portaoferta();
    o.lifetimeMs = tempooferta;
    // Only the file server may fetch, and only this file: nobody else on the network can read
    // the workstation's files through the offer.
    o.onlyPeer = servidor;
    const QString oferecido = caminho;
    return IdHTTPServer.start(o, [oferecido](const Request &request, const QHostAddress &) {
        return IdHTTPServerCommandGet(oferecido, request);
    });
}

void Tdmacbr::encerraOferta()
{
    IdHTTPServer.stop();
}

OneShotListener::Reply Tdmacbr::IdHTTPServerCommandGet(const QString &oferecido,
                                                       const Request &request)
{
    const QString texto = textorecebido(request.parameters());
    if (!temenvelope(texto))
        return {Response{400, {}, {}}, false};
    if (valortag(QStringLiteral("tpreq"), texto) != QLatin1String("DOWNLOAD"))
        return {Response{400, {}, {}}, false};

    // Either separator names the same file; the name may also come back as it travelled in the
    // upload request, with "?" for each character outside ASCII.
    const QString pedido = separadoresunix(valortag(QStringLiteral("arquivo"), texto));
    const QString oferta = separadoresunix(oferecido);
    if (pedido != oferta && pedido != QString::fromLatin1(tesorel::http::toAscii7(oferta)))
        return {Response{404, {}, {}}, false};

    QFile arquivo(oferecido);
    if (!arquivo.open(QIODevice::ReadOnly))
        return {Response{404, {}, {}}, false};
    return {Response{200, "application/octet-stream", arquivo.readAll()}, true};
}
