// The HTTP layer under the suite's requests: what goes on the wire, how answers of every shape are
// read, the time-outs, and the one-shot listener.
#include "platform/http/client.h"
#include "platform/http/one_shot_listener.h"
#include "platform/text/cp1252.h"
#include "tests/suite/rede.h"
#include "tests/support/qt_gtest.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace tesorel::http;
using teste::ServidorCru;

namespace {

QUrl local(quint16 porta, const char *alvo = "/")
{
    // The URL is built from encoded bytes, so escapes in alvo reach the wire unchanged, as the
    // Corpo test checks on the target.
    return QUrl::fromEncoded("http://127.0.0.1:" + QByteArray::number(porta) + alvo);
}

QByteArray resposta200(const QByteArray &corpo, const QByteArray &tipo = "text/html")
{
    // Content-Length is counted from corpo, so the body may hold any bytes.
    return "HTTP/1.1 200 OK\r\nContent-Type: " + tipo +
           "\r\nContent-Length: " + QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo;
}

} // namespace

TEST(HttpClient, PostCarriesTheSuiteHeadersAndATrimmedOneLineAsciiBody)
{
    ServidorCru servidor(
        {{0, resposta200(QStringLiteral("<ok>ação</ok>").toUtf8(), "text/xml; charset=utf-8")}});
    Client cliente;
    const Answer a = cliente.post(
        local(servidor.porta()),
        requestLine(QStringLiteral("  <qel><req><x>ação</x>\r\n<y>😀</y></req></qel> \r\n")));
    ASSERT_TRUE(a.ok()) << a.errorString.toStdString();

    // pedido() waits until the server has read the request, so its headers can be checked after
    // post() has returned.
    const Request r = servidor.pedido();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/");
    EXPECT_EQ(r.header("Accept"), "text/html, */*");
    EXPECT_EQ(r.header("User-Agent"),
              "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0");
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(r.header("Connection"), "close");
    // One "?" per character outside ASCII, the line breaks and the outer blanks gone.
    EXPECT_EQ(r.body, "<qel><req><x>a??o</x><y>?</y></req></qel>");
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.text(), QStringLiteral("<ok>ação</ok>"));
}

struct CasoCharset {
    const char *tipo;
    QByteArray corpo;
    QString texto;
};

class Charset : public ::testing::TestWithParam<CasoCharset> {};

TEST_P(Charset, AnswersAreReadInTheCharsetTheyDeclare)
{
    // decodeText() chooses the decoder from the Content-Type's charset, quoted or not.
    EXPECT_EQ(decodeText(GetParam().corpo, GetParam().tipo), GetParam().texto);
}

// An ISO-8859-1 label still reads 0x80 as the euro sign, and an unknown charset falls back to the
// Windows code page, where 0xE9 is "é".
INSTANTIATE_TEST_SUITE_P(
    Tipos, Charset,
    ::testing::Values(
        CasoCharset{"text/xml; charset=utf-8", "a\xC3\xA7\xC3\xA3o", QStringLiteral("ação")},
        CasoCharset{"text/xml; charset=\"UTF-8\"", "\xE2\x82\xAC", QStringLiteral("€")},
        // No charset: the Windows code page, where 0x80 is the euro sign.
        CasoCharset{"text/html", "a\xE7\xE3o \x80", QStringLiteral("ação €")},
        CasoCharset{"", "\xE9", QStringLiteral("é")},
        CasoCharset{"text/plain; charset=ISO-8859-1", "\xE9\x80", QStringLiteral("é€")},
        CasoCharset{"text/plain; charset=utf-16le", QByteArray("\xE9\x00", 2), QStringLiteral("é")},
        CasoCharset{"text/plain; charset=nao-existe", "\xE9", QStringLiteral("é")}));

struct CasoCorpo {
    const char *nome;
    QList<ServidorCru::Passo> roteiro;
    QByteArray corpo;
};

class Corpo : public ::testing::TestWithParam<CasoCorpo> {};

TEST_P(Corpo, EveryShapeOfBodyArrivesWhole)
{
    // Each script sends one answer in a shape the client must put back together. The body goes to
    // the device passed to get(), so a.body stays empty.
    ServidorCru servidor(GetParam().roteiro);
    Client cliente;
    QBuffer destino;
    destino.open(QIODevice::WriteOnly);
    const Answer a = cliente.get(local(servidor.porta(), "/?x=%3Cqel%3E"), &destino);
    ASSERT_TRUE(a.ok()) << a.errorString.toStdString();
    EXPECT_EQ(destino.data(), GetParam().corpo);
    EXPECT_TRUE(a.body.isEmpty()); // it went to the device
    EXPECT_EQ(servidor.pedido().target, "/?x=%3Cqel%3E");
}

// The five scripts are headers split mid-name, chunks with an extension and a trailer, a body
// ended only by the close, an interim 100 before the real answer, and binary bytes. Each must
// arrive as the same whole body.
INSTANTIATE_TEST_SUITE_P(
    Formas, Corpo,
    ::testing::Values(
        CasoCorpo{"length_in_pieces",
                  {{0, "HTTP/1.1 200 OK\r\nContent-Le"}, {30, "ngth: 6\r\n\r\nabc"}, {30, "def"}},
                  "abcdef"},
        CasoCorpo{"chunked",
                  {{0, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nab"},
                   {30, "cd\r\n3;x=1\r\nefg\r"},
                   {30, "\n0\r\nX-Fim: 1\r\n\r\n"}},
                  "abcdefg"},
        CasoCorpo{
            "until_close", {{0, "HTTP/1.1 200 OK\r\n\r\nsem"}, {30, " tamanho"}}, "sem tamanho"},
        CasoCorpo{"after_100_continue",
                  {{0, "HTTP/1.1 100 Continue\r\n\r\n"}, {0, resposta200("zz")}},
                  "zz"},
        CasoCorpo{"binary",
                  {{0, resposta200(QByteArray("\x00\xFF\r\n\x01", 5))}},
                  QByteArray("\x00\xFF\r\n\x01", 5)}),
    [](const auto &info) { return std::string(info.param.nome); });

struct CasoFalha {
    const char *nome;
    QList<ServidorCru::Passo> roteiro;
    Failure falha;
};

class Falha : public ::testing::TestWithParam<CasoFalha> {};

TEST_P(Falha, BecomesAFailureValue)
{
    ServidorCru servidor(GetParam().roteiro);
    ClientSettings ajustes;
    // With a limit of 8 bytes, the nine-byte body of too_large is one byte over.
    ajustes.maxBodyBytes = 8;
    Client cliente(ajustes);
    const Answer a = cliente.post(local(servidor.porta()), "<qel/>");
    EXPECT_EQ(a.failure, GetParam().falha) << a.errorString.toStdString();
    EXPECT_FALSE(a.ok());
}

// Error statuses give HttpStatus. A non-HTTP answer, a close before any answer, a body shorter
// than its length and a bad chunk size give BadAnswer. A 302 with no Location gives
// TooManyRedirects.
INSTANTIATE_TEST_SUITE_P(
    Respostas, Falha,
    ::testing::Values(
        CasoFalha{"server_error",
                  {{0, "HTTP/1.1 500 Erro\r\nContent-Length: 0\r\n\r\n"}},
                  Failure::HttpStatus},
        CasoFalha{"not_found", {{0, "HTTP/1.0 404 Nao\r\n\r\n"}}, Failure::HttpStatus},
        CasoFalha{"not_http", {{0, "OLA\r\n\r\n"}}, Failure::BadAnswer},
        CasoFalha{"closed_before_answer", {}, Failure::BadAnswer},
        CasoFalha{"cut_short",
                  {{0, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"}},
                  Failure::BadAnswer},
        CasoFalha{"bad_chunk",
                  {{0, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"}},
                  Failure::BadAnswer},
        CasoFalha{"too_large", {{0, resposta200("123456789")}}, Failure::TooLarge},
        CasoFalha{"redirect_without_location",
                  {{0, "HTTP/1.1 302 Found\r\n\r\n"}},
                  Failure::TooManyRedirects}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(HttpClient, NoServerAndBadAddressesFailAtOnce)
{
    Client cliente;
    QElapsedTimer relogio;
    relogio.start();
    // Nothing listens on the port from portaLivre(), so the connection is refused at once.
    EXPECT_EQ(cliente.post(local(teste::portaLivre()), "x").failure, Failure::NoConnection);
    // Only http URLs are accepted, and a URL without a host is invalid.
    EXPECT_EQ(cliente.get(QUrl(QStringLiteral("ftp://127.0.0.1/"))).failure, Failure::InvalidUrl);
    EXPECT_EQ(cliente.get(QUrl(QStringLiteral("http://:12003"))).failure, Failure::InvalidUrl);
    // The three failures together must take under 3 s, so none of them waited for a time-out.
    EXPECT_LT(relogio.elapsed(), 3000);
}

namespace {

OneShotListener::Options soLocal()
{
    OneShotListener::Options o;
    o.address = QHostAddress::LocalHost;
    return o;
}

OneShotListener::Reply redireciona(const char *para, int status = 302)
{
    // A reply with only a Location header. false keeps the listener serving, so the next hop
    // reaches it too.
    return {Response{status, {}, {}, {{"Location", para}}}, false};
}

} // namespace

TEST(HttpClient, RedirectsAreFollowedAndAPostAfter302BecomesAGet)
{
    OneShotListener servidor;
    QList<QByteArray> vistos;
    ASSERT_TRUE(servidor.start(soLocal(), [&vistos](const Request &r, const QHostAddress &) {
        vistos.append(r.method + ' ' + r.target + ' ' + r.body);
        if (r.path() == "/primeiro")
            return redireciona("/segundo?a=1", 307);
        if (r.path() == "/segundo")
            return redireciona("terceiro");
        // true ends the listener after this reply.
        return OneShotListener::Reply{{200, "text/plain", "chegou", {}}, true};
    }));
    Client cliente;
    const Answer a = cliente.post(local(servidor.port(), "/primeiro"), "corpo");
    ASSERT_TRUE(a.ok()) << a.errorString.toStdString();
    EXPECT_EQ(a.body, "chegou");
    EXPECT_EQ(a.url.path(), QStringLiteral("/terceiro"));
    // 307 keeps the method and body; 302 after a POST goes on as a GET.
    EXPECT_EQ(vistos, (QList<QByteArray>{"POST /primeiro corpo", "POST /segundo?a=1 corpo",
                                         "GET /terceiro "}));
}

TEST(HttpClient, ARedirectLoopEnds)
{
    OneShotListener servidor;
    ASSERT_TRUE(servidor.start(
        soLocal(), [](const Request &, const QHostAddress &) { return redireciona("/de-novo"); }));
    ClientSettings ajustes;
    ajustes.maxRedirects = 3;
    // Every answer redirects again, so the client gives up once it has followed maxRedirects (3)
    // of them.
    EXPECT_EQ(Client(ajustes).get(local(servidor.port())).failure, Failure::TooManyRedirects);
}

TEST(HttpClient, TheReadTimeOutRestartsOnEveryByte)
{
    ClientSettings ajustes;
    ajustes.readTimeoutMs = 400;

    // A trickle much longer than the time-out, with no gap as long as it.
    QList<ServidorCru::Passo> pingando{{0, "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n"}};
    // Six one-byte steps 150 ms apart take 900 ms in all. That is longer than the 400 ms time-out,
    // but every single gap is shorter.
    for (char c : QByteArray("abcdef"))
        pingando.append({150, QByteArray(1, c)});
    ServidorCru lento(pingando);
    const Answer a = Client(ajustes).get(local(lento.porta()));
    ASSERT_TRUE(a.ok()) << a.errorString.toStdString();
    EXPECT_EQ(a.body, "abcdef");

    // One gap past it ends the exchange.
    ServidorCru parado({{0, "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nabc"}, {1200, "def"}});
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_EQ(Client(ajustes).get(local(parado.porta())).failure, Failure::Timeout);
    // The 1100 ms bound is below the 1200 ms gap, so the client must have stopped at its time-out
    // rather than waited for "def".
    EXPECT_LT(relogio.elapsed(), 1100);
}

TEST(HttpClient, ASilentServerEndsTheRequestAfterTheFiveSecondReadTimeOut)
{
    // Accepts (the system completes the connection) and never answers.
    QTcpServer mudo;
    // nextPendingConnection() is never called, so no byte is ever sent back.
    ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost, 0));
    QElapsedTimer relogio;
    relogio.start();
    const Answer a = Client().post(local(mudo.serverPort()), "<qel/>");
    const qint64 ms = relogio.elapsed();
    EXPECT_EQ(a.failure, Failure::Timeout);
    // These are the default client settings, so the time-out must be about 5000 ms; the bounds
    // allow for scheduling delays.
    EXPECT_GE(ms, 4900);
    EXPECT_LT(ms, 7000);
}

TEST(OneShotListener, ServesUntilTheHandlerIsDoneThenClosesThePort)
{
    OneShotListener ouvinte;
    ASSERT_TRUE(ouvinte.start(soLocal(), [](const Request &r, const QHostAddress &peer) {
        // Parameters are compared after percent-decoding, so "%63erto" below reads as "certo". A
        // reply with false keeps the listener active for the next request.
        if (r.parameters() != "certo")
            return OneShotListener::Reply{{404, {}, {}, {}}, false};
        // The body is the peer address, so the test sees the handler was given 127.0.0.1.
        return OneShotListener::Reply{{200, "text/plain", peer.toString().toLatin1(), {}}, true};
    }));
    const quint16 porta = ouvinte.port();
    ASSERT_NE(porta, 0);
    Client cliente;
    EXPECT_EQ(cliente.get(local(porta, "/?errado")).status, 404);
    EXPECT_TRUE(ouvinte.isActive());
    const Answer a = cliente.get(local(porta, "/?%63erto"));
    EXPECT_EQ(a.body, "127.0.0.1");
    // wait() returns true once the listener has stopped after the finishing reply.
    EXPECT_TRUE(ouvinte.wait(2000));
    EXPECT_FALSE(ouvinte.isActive());
    // The port is closed now, so a new connection is refused.
    EXPECT_EQ(cliente.get(local(porta)).failure, Failure::NoConnection);
}

TEST(OneShotListener, RefusesOtherPeersBeforeReadingAndStopsAtTheEndOfItsLifetime)
{
    OneShotListener ouvinte;
    OneShotListener::Options o;
    o.onlyPeer = QHostAddress(QStringLiteral("127.0.0.1"));
    o.lifetimeMs = 1500;
    bool chamado = false;
    ASSERT_TRUE(ouvinte.start(o, [&chamado](const Request &, const QHostAddress &) {
        chamado = true;
        return OneShotListener::Reply{{200, {}, "x", {}}, true};
    }));
    const QByteArray r =
        teste::pedidoDe(QHostAddress(QStringLiteral("127.0.0.2")), ouvinte.port(), "/");
    EXPECT_EQ(teste::statusDe(r), 403);
    EXPECT_FALSE(chamado);
    EXPECT_TRUE(ouvinte.isActive());
    // No reply finished the listener; it stops when its 1500 ms lifetime ends, well within the
    // 5000 ms wait.
    EXPECT_TRUE(ouvinte.wait(5000));
    EXPECT_FALSE(ouvinte.isActive());
}

TEST(OneShotListener, APortInUseIsReportedAtStart)
{
    QTcpServer ocupante;
    // Holds the port on every IPv4 address, so the listener cannot bind it.
    ASSERT_TRUE(ocupante.listen(QHostAddress::AnyIPv4, 0));
    OneShotListener ouvinte;
    OneShotListener::Options o;
    o.port = ocupante.serverPort();
    // start() reports the failure by returning false, leaving the listener inactive with an error
    // message set.
    EXPECT_FALSE(ouvinte.start(
        o, [](const Request &, const QHostAddress &) { return OneShotListener::Reply{}; }));
    EXPECT_FALSE(ouvinte.isActive());
    EXPECT_FALSE(ouvinte.errorString().isEmpty());
}

// How a request's body is framed: one length in plain digits, or none.
TEST(RequestParser, TheBodyIsFramedByOneLengthInPlainDigits)
{
    struct Caso {
        const char *nome;
        QByteArray cabecalhos;
        RequestParser::State estado;
        int status;
        QByteArray corpo;
    };
    using S = RequestParser::State;
    // Only one length in plain digits is accepted. A repeated length (even an equal one), a list,
    // a sign or an empty value gives 400; a length over 10 gives 413; chunked gives 501.
    const Caso casos[] = {
        {"one_length", "Content-Length: 5\r\n", S::Complete, 0, "abcde"},
        {"no_length", "", S::Complete, 0, ""},
        {"two_equal", "Content-Length: 5\r\nContent-Length: 5\r\n", S::Invalid, 400, ""},
        {"two_differing", "Content-Length: 5\r\ncontent-length: 3\r\n", S::Invalid, 400, ""},
        {"a_list", "Content-Length: 5, 5\r\n", S::Invalid, 400, ""},
        {"a_sign", "Content-Length: +5\r\n", S::Invalid, 400, ""},
        {"empty", "Content-Length:\r\n", S::Invalid, 400, ""},
        {"too_large", "Content-Length: 11\r\n", S::Invalid, 413, ""},
        {"chunked", "Transfer-Encoding: chunked\r\n", S::Invalid, 501, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The argument is the largest body length accepted, as the too_large case with 11 shows.
        RequestParser parser(10);
        // The blank line ends the headers and "abcde" follows; with no length the body is empty
        // and those bytes are not taken as body.
        parser.feed(QByteArray("POST / HTTP/1.1\r\nHost: x\r\n" + c.cabecalhos + "\r\nabcde"));
        EXPECT_EQ(parser.state(), c.estado);
        // errorStatus() is 0 when parsing succeeded.
        EXPECT_EQ(parser.errorStatus(), c.status);
        if (c.estado == S::Complete) {
            EXPECT_EQ(parser.request().body, c.corpo);
        }
    }
}
