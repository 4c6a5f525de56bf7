/*
 * File operations on a folder that is local or behind a file server, chosen by dm().local(). Each
 * operation either works on the local disk through caminholocal or posts a small <qel><req> XML
 * request and judges the answer with respostaok. The server address comes from the "hostserver"
 * setting, resolved to IPv4, plus a port from the environment or 12003. Uploads offer the file
 * through dmacbr() before asking the server to fetch it. Downloads stream into a QSaveFile in the
 * temp folder. movenotasantigas moves note texts out of table rows into files through the same
 * operations.
 */
#include "suite/uservidorarquivos.h"

#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/core/terro.h"
#include "platform/store/consulta.h"
#include "suite/udmacbr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QSaveFile>

namespace {

bool remoto()
{
    return !dm().local();
}

// Backslashes become slashes and exactly one slash joins the two parts, so "C:\dados\" and "a.txt"
// give "C:/dados/a.txt". An empty folder returns the file alone, and an empty file name leaves the
// folder with a trailing slash.
QString caminholocal(const QString &pasta, const QString &arquivo)
{
    QString p = pasta;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString a = arquivo;
    a.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty())
        return a;
    return p.endsWith(QLatin1Char('/')) ? QString(p + a) : QString(p + QLatin1Char('/') + a);
}

QString ipservidor()
{
    return ipdohost(dm().tblpath->text(QStringLiteral("hostserver")));
}

// The tipo "ATIVO" with no fields gives "<qel><req><tpreq>ATIVO</tpreq></req></qel>".
QString requisicao(const QString &tipo, const QString &campos = {})
{
    return QStringLiteral("<qel><req><tpreq>") + tipo + QStringLiteral("</tpreq>") + campos +
           QStringLiteral("</req></qel>");
}

// The value is placed verbatim; among the callers, only the text sent by gravatexto passes through
// textoxml first.
QString campo(const QString &nome, const QString &valor)
{
    return QLatin1Char('<') + nome + QLatin1Char('>') + valor + QStringLiteral("</") + nome +
           QLatin1Char('>');
}

// Written whole or not at all, so a failed copy never leaves half a file where a good one was.
bool copia(const QString &origem, const QString &destino)
{
    const QFileInfo o(origem);
    if (!o.isFile())
        return false;
    const QFileInfo d(destino);
    if (d.exists() && o.canonicalFilePath() == d.canonicalFilePath())
        return true; // already there: copying onto itself would empty it
    QFile entrada(origem);
    if (!entrada.open(QIODevice::ReadOnly))
        return false;
    QSaveFile saida(destino);
    if (!saida.open(QIODevice::WriteOnly))
        return false;
    QByteArray bloco;
    // The file is copied in 64 KiB blocks; a short write returns before commit, so QSaveFile drops
    // the temporary file and the destination stays as it was.
    while (!(bloco = entrada.read(64 * 1024)).isEmpty())
        if (saida.write(bloco) != bloco.size())
            return false;
    // A read error also ends the loop with an empty block, so it has to be told apart from the end
    // of the file here.
    if (entrada.error() != QFileDevice::NoError)
        return false;
    return saida.commit();
}

// Why an exchange failed, for the user.
QString motivofalha(const tesorel::http::Answer &resposta)
{
    using tesorel::http::Failure;
    switch (resposta.failure) {
    case Failure::HttpStatus:
        return QStringLiteral("o servidor recusou o pedido (HTTP %1)").arg(resposta.status);
    case Failure::Timeout:
        return QStringLiteral("o servidor não respondeu a tempo");
    case Failure::NoConnection:
        return QStringLiteral("sem conexão com o servidor");
    case Failure::HostNotFound:
    case Failure::InvalidUrl:
        return QStringLiteral("endereço do servidor não encontrado");
    case Failure::WriteFailed:
        return QStringLiteral("não foi possível gravar o arquivo");
    default:
        return QStringLiteral("resposta inválida do servidor");
    }
}

} // namespace

// The environment value must be an integer from 1 to 65535; "0", "70000" or text fall back to
// 12003.
quint16 portaservidorarquivos()
{
    bool ok = false;
    const int porta = qEnvironmentVariableIntValue("TESOREL_PORTA_ARQUIVOS", &ok);
    return ok && porta > 0 && porta <= 65535 ? quint16(porta) : quint16(12003);
}

// An empty host means this computer, and a failure to find its address gives an empty text. An
// address literal is accepted only if IPv4. Otherwise the blocking name lookup returns the first
// IPv4 address it finds, or empty if there is none.
QString ipdohost(const QString &host)
{
    const QString nome = host.trimmed();
    if (nome.isEmpty()) {
        try {
            return ipcomputador();
        } catch (const Terro &) {
            return {};
        }
    }
    QHostAddress direto;
    if (direto.setAddress(nome))
        return direto.protocol() == QAbstractSocket::IPv4Protocol ? direto.toString() : QString();
    const QHostInfo info = QHostInfo::fromName(nome);
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    return {};
}

QString enderecoservidorarquivos()
{
    return enderecoservidorarquivos(ipservidor());
}

QString enderecoservidorarquivos(const QString &ip)
{
    if (ip.isEmpty())
        return {};
    return QStringLiteral("http://") + ip + QLatin1Char(':') +
           QString::number(portaservidorarquivos());
}

tesorel::http::Client criaclientehttp()
{
    // The defaults are the suite's settings: 5000 ms to connect and of silence while reading,
    // its Accept and User-Agent headers, form content type, redirects followed.
    return tesorel::http::Client(tesorel::http::ClientSettings{});
}

QString enviarequisicao(const QString &requisicao)
{
    return enviarequisicao(requisicao, enderecoservidorarquivos());
}

// Both a missing address and a failed exchange return respostafalha(), so callers see one kind of
// failure answer.
QString enviarequisicao(const QString &requisicao, const QString &endereco)
{
    if (endereco.isEmpty())
        return respostafalha();
    tesorel::http::Client cliente = criaclientehttp();
    const tesorel::http::Answer resposta =
        cliente.post(QUrl(endereco), tesorel::http::requestLine(requisicao));
    if (!resposta.ok())
        return respostafalha();
    return resposta.text();
}

QString pastadocumentos()
{
    return pastadados() + QStringLiteral("\\documentos");
}

QString arquivonotacli(const QString &codigo)
{
    return QStringLiteral("obscli_") + codigo + QStringLiteral(".txt");
}

// The condition, when given, is wrapped in parentheses and ANDed with the obs filter. Each row's
// note goes to prefixo+nro+".txt" in the documents folder, or to "(2).txt" when that name already
// has text. The count of files written is returned, and each failed write adds a warning only if
// avisos is given.
int movenotasantigas(const QString &tabela, const QString &prefixo, const QString &condicao,
                     QStringList *avisos)
{
    Tdm &d = dm();
    const QString c = condicao.trimmed();
    tesorel::store::Consulta q(d.dbdados, d.catalogo());
    q.setSql(QStringLiteral("select nro,obs from ") + tabela + QStringLiteral(" where ") +
             (c.isEmpty() ? QString() : QLatin1Char('(') + c + QStringLiteral(") and ")) +
             QStringLiteral("obs<>null order by nro"));
    q.open();
    const QString pasta = pastadocumentos();
    int movidas = 0;
    for (q.first(); !q.eof(); q.next()) {
        const qint64 nro = q.value(QStringLiteral("nro")).toLongLong();
        const QString obs = q.value(QStringLiteral("obs")).toString();
        // A note shorter than 3 characters is not saved, yet the update below still clears it.
        if (obs.size() >= 3) {
            QString arquivo = prefixo + QString::number(nro) + QStringLiteral(".txt");
            // An existing file is detected by reading it, so an empty one counts as absent and is
            // overwritten.
            if (!recebetexto(pasta, arquivo).isEmpty())
                arquivo = prefixo + QString::number(nro) + QStringLiteral("(2).txt");
            if (!gravatexto(obs, pasta, arquivo)) {
                if (avisos != nullptr)
                    *avisos << naogravou(arquivo);
                continue;
            }
            ++movidas;
        }
        // Row by row: what was moved before a failure stays moved.
        tesorel::store::executaScript(d.dbdados, d.catalogo(),
                                      {QStringLiteral("update ") + tabela +
                                       QStringLiteral(" set obs=null where nro=") +
                                       QString::number(nro)});
    }
    return movidas;
}

// With a local folder there is nothing to reach, so the answer is always true.
bool servidorativo()
{
    if (!remoto())
        return true;
    return respostaok(enviarequisicao(requisicao(QStringLiteral("ATIVO"))));
}

bool pastaexiste(const QString &pasta)
{
    if (!remoto())
        return QFileInfo(caminholocal(pasta, {})).isDir();
    return respostaok(
        enviarequisicao(requisicao(QStringLiteral("PATH"), campo(QStringLiteral("pasta"), pasta))));
}

// A failed request gives an empty text, the same as an empty file.
QString recebetexto(const QString &pasta, const QString &arquivo)
{
    if (!remoto())
        return lertextoarquivo(caminholocal(pasta, arquivo));
    const QString resposta = enviarequisicao(
        requisicao(QStringLiteral("RECTXT"), campo(QStringLiteral("pasta"), pasta) +
                                                 campo(QStringLiteral("arquivo"), arquivo)));
    if (!respostaok(resposta))
        return {};
    return textodoxml(valortag(QStringLiteral("texto"), resposta));
}

bool gravatexto(const QString &texto, const QString &pasta, const QString &arquivo)
{
    if (!remoto())
        return gravatextoarquivo(texto, caminholocal(pasta, arquivo));
    return respostaok(enviarequisicao(
        requisicao(QStringLiteral("ENVIO"), campo(QStringLiteral("pasta"), pasta) +
                                                campo(QStringLiteral("arquivo"), arquivo) +
                                                campo(QStringLiteral("texto"), textoxml(texto)))));
}

// Locally this is a plain copy. Remotely the server IP is found once, the file is offered at that
// IP, the UPLOAD request sends the absolute path, and the offer is then closed whatever the
// answer.
bool enviaarquivo(const QString &pasta, const QString &arquivo, const QString &origem)
{
    if (!remoto())
        return copia(origem, caminholocal(pasta, arquivo));

    const QFileInfo fonte(origem);
    const QString ip = ipservidor();
    if (!fonte.isFile() || ip.isEmpty())
        return false;
    const QString caminho = fonte.absoluteFilePath();
    Tdmacbr &acbr = dmacbr();
    if (!acbr.ofereceArquivo(caminho, QHostAddress(ip)))
        return false; // the offer port cannot be opened: the request is not even sent
    // The server the offer answers is the one asked, found once.
    const QString resposta = enviarequisicao(
        requisicao(QStringLiteral("UPLOAD"), campo(QStringLiteral("pasta"), pasta) +
                                                 campo(QStringLiteral("arquivo"), arquivo) +
                                                 campo(QStringLiteral("origem"), caminho)),
        enderecoservidorarquivos(ip));
    // The server answers only after fetching (or giving up): the offer has no more use.
    acbr.encerraOferta();
    return respostaok(resposta);
}

// A failed local copy returns false. A remote transport failure throws Terro with the reason, an
// empty body returns false, and a failed final write throws.
bool baixaarquivo(const QString &pasta, const QString &arquivo)
{
    QDir().mkpath(pastatemp());
    // Only the name's last part: whatever the name holds, the copy lands in temp and nowhere else.
    const QString destino =
        caminholocal(pastatemp(), QFileInfo(caminholocal({}, arquivo)).fileName());
    if (!remoto()) {
        if (copia(caminholocal(pasta, arquivo), destino))
            return true;
        QFile::remove(destino); // no stale copy of an earlier download is taken for this one
        return false;
    }

    // Written whole or not at all; no copy of an earlier download is left for this one.
    QSaveFile saida(destino);
    if (!saida.open(QIODevice::WriteOnly))
        throw Terro(QStringLiteral("Não foi possível gravar o arquivo ") + destino);
    // Cancels the pending write and removes any file already at destino, so no earlier download is
    // mistaken for this one.
    const auto descarta = [&saida, &destino] {
        saida.cancelWriting();
        QFile::remove(destino);
    };
    const QString endereco = enderecoservidorarquivos();
    const QByteArray consulta =
        tesorel::http::requestLine(
            requisicao(QStringLiteral("DOWNLOAD"), campo(QStringLiteral("pasta"), pasta) +
                                                       campo(QStringLiteral("arquivo"), arquivo)))
            .toPercentEncoding();
    tesorel::http::Answer resposta;
    if (endereco.isEmpty()) {
        // No address goes down the same failure path, and motivofalha reports it as a server
        // address not found.
        resposta.failure = tesorel::http::Failure::HostNotFound;
    } else {
        tesorel::http::Client cliente = criaclientehttp();
        resposta = cliente.get(QUrl::fromEncoded(endereco.toLatin1() + '?' + consulta), &saida);
    }
    if (!resposta.ok()) {
        descarta();
        throw Terro(QStringLiteral("Não foi possível baixar o arquivo ") + arquivo +
                    QStringLiteral(": ") + motivofalha(resposta) + QStringLiteral(" !"));
    }
    // An empty body means the server sent no file, so false is returned instead of throwing.
    if (saida.size() <= 0) {
        descarta();
        return false;
    }
    if (!saida.commit())
        throw Terro(QStringLiteral("Não foi possível gravar o arquivo ") + destino);
    return true;
}
