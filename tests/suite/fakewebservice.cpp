#include "tests/suite/fakewebservice.h"

#include "common/ufuncoes.h"
#include "platform/http/message.h"
#include "platform/text/cp1252.h"
#include "suite/uenvelope.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

using tesorel::http::RequestParser;

namespace teste {

namespace {

// Returns the earlier value, or nothing when the variable was unset, so that restaura() can tell
// "unset" from "set to empty" and put back exactly what was there.
std::optional<QByteArray> trocavariavel(const char *nome, const QByteArray &valor)
{
    std::optional<QByteArray> antes;
    if (qEnvironmentVariableIsSet(nome))
        antes = qgetenv(nome);
    qputenv(nome, valor);
    return antes;
}

// Undoes trocavariavel(): with no earlier value the variable is removed rather than set to an
// empty string.
void restaura(const char *nome, const std::optional<QByteArray> &antes)
{
    if (antes)
        qputenv(nome, *antes);
    else
        qunsetenv(nome);
}

// The service's own escaping of what it sends back.
QString escapa(const QString &valor)
{
    QString r = valor;
    // The ampersand goes first, because replacing it after the others would turn the "&lt;" made
    // from "<" into "&amp;lt;". For example, "a<b&c" becomes "a&lt;b&amp;c".
    r.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    r.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    r.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return r;
}

// Builds one element with its value escaped but the tag name as given, e.g. campo("UF", "SP")
// gives "<UF>SP</UF>".
QString campo(const QString &nome, const QString &valor)
{
    return QLatin1Char('<') + nome + QLatin1Char('>') + escapa(valor) + QStringLiteral("</") +
           nome + QLatin1Char('>');
}

// Wraps a status and already-built fields in the answer envelope, e.g. resp("FALHA") gives
// "<qel><resp><status>FALHA</status></resp></qel>".
QString resp(const QString &status, const QString &campos = {})
{
    return QStringLiteral("<qel><resp><status>") + status + QStringLiteral("</status>") + campos +
           QStringLiteral("</resp></qel>");
}

// valortag() alone returns the raw text between the tags, so textodoxml() is needed to decode the
// request's character references.
QString lido(const QString &texto, const QString &tag)
{
    return textodoxml(valortag(tag, texto));
}

bool sodigitos(QStringView texto)
{
    // An empty view counts as all digits.
    for (const QChar c : texto)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

FakeWebService::FakeWebService(quint16 porta, QString segredo)
    : m_segredo(std::move(segredo))
    , m_porta(porta)
{
    // liga() runs first so that, when port 0 was asked for, m_porta already holds the bound port
    // before it goes into the environment. If listening fails, m_porta keeps the requested value.
    liga();
    m_hostantes = trocavariavel("TESOREL_WEBSERVICE_HOST", "127.0.0.1");
    m_portaantes = trocavariavel("TESOREL_WEBSERVICE_PORTA", QByteArray::number(m_porta));
}

FakeWebService::~FakeWebService()
{
    // Stops the serving thread first, then puts each variable back as it was before construction.
    desliga();
    restaura("TESOREL_WEBSERVICE_HOST", m_hostantes);
    restaura("TESOREL_WEBSERVICE_PORTA", m_portaantes);
}

bool FakeWebService::liga()
{
    if (m_thread)
        return true;
    // desliga() leaves the flag set, so it must be cleared here or roda() would stop at once.
    m_parar = false;
    auto aberta = std::make_shared<std::promise<quint16>>();
    std::future<quint16> porta = aberta->get_future();
    // On a restart after desliga() this is the port bound the first time, so the port in the
    // environment stays right.
    const quint16 pedida = m_porta;
    m_thread.reset(QThread::create([this, pedida, aberta] { roda(pedida, aberta); }));
    m_thread->start();
    // Blocks until roda() reports either the bound port or 0. On 0, roda() has already returned
    // and the thread only needs joining.
    const quint16 obtida = porta.get();
    if (obtida == 0) {
        m_thread->wait();
        m_thread.reset();
        return false;
    }
    m_porta = obtida;
    return true;
}

void FakeWebService::desliga()
{
    if (!m_thread)
        return;
    // roda() checks this flag between 20 ms waits, so the join takes about that long. It can take
    // longer while an answer is being written, up to 5000 ms per wait.
    m_parar = true;
    m_thread->wait();
    m_thread.reset();
}

void FakeWebService::roda(quint16 porta, std::shared_ptr<std::promise<quint16>> aberta)
{
    QTcpServer servidor;
    // Any failure to listen, such as a port in use, is reported as port 0, which liga() treats as
    // failure.
    if (!servidor.listen(QHostAddress::LocalHost, porta)) {
        aberta->set_value(0);
        return;
    }
    aberta->set_value(servidor.serverPort());
    while (!m_parar) {
        // The short wait means m_parar is checked about every 20 ms while no client comes.
        if (!servidor.waitForNewConnection(20))
            continue;
        std::unique_ptr<QTcpSocket> s(servidor.nextPendingConnection());
        // Each connection gets a fresh parser, because each connection carries exactly one
        // request.
        RequestParser parser;
        // Keeps polling in 20 ms slices while the request is incomplete and the client stays
        // connected. It ends when the request is complete or invalid, the client hangs up, or the
        // service is stopping.
        while (!m_parar && parser.state() == RequestParser::State::Incomplete &&
               (s->bytesAvailable() > 0 || s->waitForReadyRead(20) ||
                s->state() == QAbstractSocket::ConnectedState))
            parser.feed(s->readAll());
        // An invalid or unfinished request is dropped, unanswered and unrecorded; its socket is
        // closed when the unique_ptr goes out of scope.
        if (parser.state() != RequestParser::State::Complete)
            continue;
        bool mudo = false;
        {
            std::lock_guard trava(m_mutex);
            // The body is recorded before the mute and fixed-answer checks, so pedidos() also
            // lists requests that got no answer or a fixed one.
            m_pedidos.append(parser.request().body);
            mudo = m_mudo;
        }
        // While a connection is held here, no other client is accepted until this one disconnects
        // or desliga() is called.
        if (mudo) {
            // Hold the connection, saying nothing, until the client gives up.
            while (!m_parar && s->state() == QAbstractSocket::ConnectedState) {
                if (s->waitForReadyRead(20))
                    s->readAll();
            }
            continue;
        }
        int status = 200;
        // resposta() overwrites status only with the fixed status; otherwise it stays 200, even
        // for a "FALHA" answer.
        const QByteArray corpo = resposta(parser.request().parameters(), status);
        s->write(tesorel::http::Response(status, "text/xml", corpo).toBytes());
        // The thread has no event loop, so the write is flushed by waiting. The empty loop ends
        // when every byte has gone or a 5000 ms wait times out.
        while (s->bytesToWrite() > 0 && s->waitForBytesWritten(5000)) {
        }
        s->disconnectFromHost();
        if (s->state() != QAbstractSocket::UnconnectedState)
            s->waitForDisconnected(5000);
    }
}

QByteArray FakeWebService::resposta(const QByteArray &corpo, int &status)
{
    // The lock is held for the whole answer because atende() reads and changes the register and
    // postcode table that the test thread also uses.
    std::lock_guard trava(m_mutex);
    if (m_fixa) {
        status = m_statusfixo;
        return *m_fixa;
    }
    // What the service says goes out in the Windows code page, as the suite's service speaks it.
    return tesorel::text::toCp1252(atende(textorecebido(corpo)));
}

bool FakeWebService::chavevalida(const QString &chave) const
{
    // A valid key is 32 Base64 characters that decode to 22 Latin-1 characters: 9 digits, the 5
    // characters of m_segredo, then 8 digits. Since 22 bytes encode to exactly 32 characters (8
    // groups of 4, the last padded with "=="), the size check comes first. A decoding error gives
    // an empty array, which fails the size check below, and an m_segredo that is not 5 characters
    // long never matches.
    if (chave.size() != 32)
        return false;
    const QByteArray bytes =
        QByteArray::fromBase64(chave.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QString texto = QString::fromLatin1(bytes);
    return texto.size() == 22 && sodigitos(QStringView(texto).left(9)) &&
           QStringView(texto).sliced(9, 5) == m_segredo && sodigitos(QStringView(texto).sliced(14));
}

QString FakeWebService::atende(const QString &texto)
{
    // Text outside the request envelope, or with a bad key, gets "FALHA" before the request type
    // is looked at.
    if (!texto.startsWith(QLatin1String("<qel><req>")) ||
        !texto.endsWith(QLatin1String("</req></qel>")) ||
        !chavevalida(valortag(QStringLiteral("chave"), texto)))
        return resp(QStringLiteral("FALHA"));

    // tpreq is read raw, without decoding references, so it must match exactly.
    const QString tipo = valortag(QStringLiteral("tpreq"), texto);
    if (tipo == QLatin1String("PART")) {
        // The CNPJ is looked up exactly as sent, with no digits-only step, unlike the postcode
        // lookup below.
        const auto p = m_registro.constFind(lido(texto, QStringLiteral("cnpj")));
        if (p == m_registro.cend())
            return resp(QStringLiteral("NAOCADASTRADO"));
        return resp(
            QStringLiteral("OK"),
            campo(QStringLiteral("codigo"), p->codigo) + campo(QStringLiteral("cnpj"), p->cnpj) +
                campo(QStringLiteral("xNome"), p->nome) +
                campo(QStringLiteral("xFant"), p->fantasia) +
                campo(QStringLiteral("xLgr"), p->endereco) +
                campo(QStringLiteral("nro"), p->numero) +
                campo(QStringLiteral("xCpl"), p->complemento) +
                campo(QStringLiteral("xBairro"), p->bairro) +
                campo(QStringLiteral("xMun"), p->cidade) + campo(QStringLiteral("UF"), p->uf) +
                campo(QStringLiteral("CEP"), p->cep) + campo(QStringLiteral("fone"), p->fone) +
                campo(QStringLiteral("IE"), p->ie));
    }
    if (tipo == QLatin1String("CADPART")) {
        Participante p;
        p.cnpj = lido(texto, QStringLiteral("cnpj"));
        // A request without a CNPJ is refused, since the CNPJ is the register's key.
        if (p.cnpj.isEmpty())
            return resp(QStringLiteral("FALHA"));
        p.nome = lido(texto, QStringLiteral("xNome"));
        p.fantasia = lido(texto, QStringLiteral("xFant"));
        p.endereco = lido(texto, QStringLiteral("xLgr"));
        p.numero = lido(texto, QStringLiteral("nro"));
        p.complemento = lido(texto, QStringLiteral("xCpl"));
        p.bairro = lido(texto, QStringLiteral("xBairro"));
        p.cidade = lido(texto, QStringLiteral("xMun"));
        p.uf = lido(texto, QStringLiteral("UF"));
        p.cep = lido(texto, QStringLiteral("CEP"));
        p.fone = lido(texto, QStringLiteral("fone"));
        p.ie = lido(texto, QStringLiteral("IE"));
        // Registering an existing CNPJ again replaces every field but keeps its code. A new CNPJ
        // gets the next number after m_ultimocodigo, so the first is "1001", then "1002".
        const auto existente = m_registro.constFind(p.cnpj);
        p.codigo =
            existente != m_registro.cend() ? existente->codigo : QString::number(++m_ultimocodigo);
        m_registro.insert(p.cnpj, p);
        return resp(QStringLiteral("OK"), campo(QStringLiteral("codigo"), p.codigo));
    }
    if (tipo == QLatin1String("CEP")) {
        // Only the postcode's digits are used, as in cadastraCep(), so "01310-100" and "01310100"
        // find the same entry.
        const auto e = m_ceps.constFind(apenasdigitos(lido(texto, QStringLiteral("cep"))));
        const QString uf = lido(texto, QStringLiteral("uf"));
        // An empty uf matches any state; a non-empty one must equal the stored uf exactly.
        if (e == m_ceps.cend() || (!uf.isEmpty() && uf != e->uf))
            return resp(QStringLiteral("NAOENCONTRADO"));
        return resp(QStringLiteral("OK"), campo(QStringLiteral("xLgr"), e->logradouro) +
                                              campo(QStringLiteral("nro"), e->numero) +
                                              campo(QStringLiteral("xCpl"), e->complemento) +
                                              campo(QStringLiteral("xBairro"), e->bairro) +
                                              campo(QStringLiteral("xMun"), e->cidade) +
                                              campo(QStringLiteral("UF"), e->uf) +
                                              campo(QStringLiteral("CEP"), e->cep) +
                                              campo(QStringLiteral("longitude"), e->longitude) +
                                              campo(QStringLiteral("latitude"), e->latitude));
    }
    // Any other request type fails.
    return resp(QStringLiteral("FALHA"));
}

void FakeWebService::cadastra(const Participante &participante)
{
    std::lock_guard trava(m_mutex);
    // Stored under the CNPJ as given, replacing any earlier entry. The code is kept as the test
    // set it, and m_ultimocodigo does not advance.
    m_registro.insert(participante.cnpj, participante);
}

std::optional<FakeWebService::Participante> FakeWebService::participante(const QString &cnpj) const
{
    std::lock_guard trava(m_mutex);
    const auto p = m_registro.constFind(cnpj);
    if (p == m_registro.cend())
        return std::nullopt;
    return *p;
}

void FakeWebService::cadastraCep(const TEndereco &endereco)
{
    std::lock_guard trava(m_mutex);
    // Keyed by the postcode's digits only, the same form atende() looks up.
    m_ceps.insert(apenasdigitos(endereco.cep), endereco);
}

QList<QByteArray> FakeWebService::pedidos() const
{
    std::lock_guard trava(m_mutex);
    // Returns a copy taken under the lock, while the serving thread may keep appending.
    return m_pedidos;
}

void FakeWebService::limpaPedidos()
{
    std::lock_guard trava(m_mutex);
    m_pedidos.clear();
}

void FakeWebService::respondeSempre(const QByteArray &corpo, int status)
{
    std::lock_guard trava(m_mutex);
    // Takes effect from the next answer resposta() builds; requests are still recorded.
    m_fixa = corpo;
    m_statusfixo = status;
}

void FakeWebService::respondeNormalmente()
{
    std::lock_guard trava(m_mutex);
    // Only the fixed body is cleared; m_statusfixo keeps its value but goes unused until
    // respondeSempre() sets it again.
    m_fixa.reset();
}

void FakeWebService::emudece(bool mudo)
{
    std::lock_guard trava(m_mutex);
    // Read once per request, after the request has been read. A connection already being held
    // stays held until its client gives up, even if this is turned off.
    m_mudo = mudo;
}

} // namespace teste
