/*
 * A local HTTP or HTTPS server for tests, running on its own thread. The constructor starts roda
 * on a QThread and blocks until roda reports its port, which is 0 if listening failed. roda serves
 * one connection at a time: it does the TLS handshake when configured, reads until RequestParser
 * has a whole request, and records that request under m_mutex. It then writes the reply built by
 * m_atende and closes the connection. The destructor sets m_parar and waits for the thread.
 * geracertificados builds TLS files with a script, and Variavel sets an environment variable for
 * its lifetime.
 */
#include "tests/suite/fakeservico.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QUuid>
#include <gtest/gtest.h>

using tesorel::http::RequestParser;

namespace teste {

namespace {

// Hands out QSslSockets, so that the server can start the secure channel on each.
class ServidorTls : public QTcpServer {
protected:
    // Each accepted descriptor is wrapped in a QSslSocket so that TLS can be started on it. If the
    // descriptor cannot be taken, the socket is deleted and that connection is dropped.
    void incomingConnection(qintptr descritor) override
    {
        auto *s = new QSslSocket(this);
        if (s->setSocketDescriptor(descritor))
            addPendingConnection(s);
        else
            delete s;
    }
};

} // namespace

FakeServico::FakeServico(Atende atende, std::optional<QSslConfiguration> tls)
    : m_atende(std::move(atende))
    , m_tls(std::move(tls))
{
    // The lambda holds its own copy of the shared promise, so the promise stays alive for as long
    // as the thread needs it. porta.get() blocks the constructor until roda sets the value, so
    // m_porta is known once construction ends.
    auto aberta = std::make_shared<std::promise<quint16>>();
    std::future<quint16> porta = aberta->get_future();
    m_thread.reset(QThread::create([this, aberta] { roda(aberta); }));
    m_thread->start();
    m_porta = porta.get();
}

FakeServico::~FakeServico()
{
    // roda checks m_parar at least every 20 ms while it waits, so wait() returns soon after,
    // unless a handshake or write wait is in progress.
    m_parar = true;
    m_thread->wait();
}

QString FakeServico::endereco() const
{
    return (m_tls ? QStringLiteral("https://127.0.0.1:") : QStringLiteral("http://127.0.0.1:")) +
           QString::number(m_porta);
}

QList<tesorel::http::Request> FakeServico::pedidos() const
{
    // A copy is returned under the lock because roda appends to the list from its own thread.
    std::lock_guard trava(m_mutex);
    return m_pedidos;
}

void FakeServico::roda(std::shared_ptr<std::promise<quint16>> aberta)
{
    ServidorTls servidor;
    // Port 0 lets the system choose a free port. On failure, 0 is reported so the constructor does
    // not block forever.
    if (!servidor.listen(QHostAddress::LocalHost, 0)) {
        aberta->set_value(0);
        return;
    }
    aberta->set_value(servidor.serverPort());
    while (!m_parar) {
        // The short timeout lets the loop notice m_parar between connections.
        if (!servidor.waitForNewConnection(20))
            continue;
        std::unique_ptr<QSslSocket> s(qobject_cast<QSslSocket *>(servidor.nextPendingConnection()));
        if (!s)
            continue;
        // Clearing the parent leaves the unique_ptr as the only owner, so the server does not
        // delete the socket a second time.
        s->setParent(nullptr);
        if (m_tls) {
            s->setSslConfiguration(*m_tls);
            s->startServerEncryption();
            // A failed handshake, for example a client whose certificate the CA does not accept,
            // is counted in m_recusados and the connection is dropped.
            if (!s->waitForEncrypted(10000)) {
                ++m_recusados;
                s->abort();
                continue;
            }
        }
        RequestParser parser;
        // Reading continues while the request is incomplete and data is buffered, or arrives
        // within 20 ms, or the peer is still connected. It ends when the request is complete, when
        // a stop is asked for, or when the peer is gone with nothing left to read.
        while (!m_parar && parser.state() == RequestParser::State::Incomplete &&
               (s->bytesAvailable() > 0 || s->waitForReadyRead(20) ||
                s->state() == QAbstractSocket::ConnectedState))
            parser.feed(s->readAll());
        // An incomplete request is neither recorded nor answered.
        if (parser.state() != RequestParser::State::Complete)
            continue;
        {
            // The request is recorded before the reply is written, so a client that has received
            // the reply already finds its request in pedidos().
            std::lock_guard trava(m_mutex);
            m_pedidos.append(parser.request());
        }
        s->write(m_atende(parser.request()).toBytes());
        // Each pass waits up to 5 s for the reply to drain before disconnecting.
        while (s->bytesToWrite() > 0 && s->waitForBytesWritten(5000)) {
        }
        s->disconnectFromHost();
        if (s->state() != QAbstractSocket::UnconnectedState)
            s->waitForDisconnected(1000);
    }
}

QSslConfiguration Certificados::servidor() const
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    // Only the first certificate found in servidor.pem is used.
    c.setLocalCertificate(
        QSslCertificate::fromPath(pasta + QStringLiteral("/servidor.pem")).value(0));
    QFile chave(pasta + QStringLiteral("/servidor.key"));
    chave.open(QIODevice::ReadOnly);
    c.setPrivateKey(QSslKey(&chave, QSsl::Rsa));
    c.setCaCertificates(QSslCertificate::fromPath(ca));
    // VerifyPeer makes the handshake demand a client certificate that chains to the given CA.
    c.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return c;
}

std::optional<Certificados> geracertificados(const QString &pasta)
{
    Certificados c;
    c.pasta = pasta;
    // A fresh random password is passed to the script on each call.
    c.senha = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString script =
        qEnvironmentVariable("TESOREL_FONTES") + QStringLiteral("/tests/suite/certificados.sh");
    QProcess p;
    p.start(QStringLiteral("bash"), {script, pasta, c.senha});
    // The run fails if the script does not finish within 120 s, crashes, or exits with a non-zero
    // code. Its stderr is shown in the failure.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "certificados.sh failed (openssl: scripts/deps --test): "
                      << p.readAllStandardError().toStdString();
        return std::nullopt;
    }
    // These paths are the files that certificados.sh leaves in the folder.
    c.ca = pasta + QStringLiteral("/ca.pem");
    c.clientep12 = pasta + QStringLiteral("/cliente.p12");
    c.estranhop12 = pasta + QStringLiteral("/estranho.p12");
    QFile serie(pasta + QStringLiteral("/cliente.serie"));
    serie.open(QIODevice::ReadOnly);
    c.seriecliente = QString::fromLatin1(serie.readAll()).trimmed();
    return c;
}

Variavel::Variavel(const char *nome, const QByteArray &valor)
    : m_nome(nome)
{
    // The earlier value is remembered only if the variable was set, so the destructor can tell
    // unset apart from empty.
    if (qEnvironmentVariableIsSet(nome))
        m_antes = qgetenv(nome);
    qputenv(nome, valor);
}

Variavel::~Variavel()
{
    // This puts back the earlier value, or removes a variable that did not exist before.
    if (m_antes)
        qputenv(m_nome, *m_antes);
    else
        qunsetenv(m_nome);
}

} // namespace teste
