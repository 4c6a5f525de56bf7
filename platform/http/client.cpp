/*
 * Carries out HTTP/1.1 GET and POST requests over blocking Qt sockets, with TLS for https
 * addresses. exchange loops over redirects and calls once for each hop. once builds a Troca and
 * runs its steps in a fixed order: conecta, envia, lecabecalho, then lecorpo. Each step either
 * fills in the shared Answer or returns the failure that ends the exchange. m_buffer carries any
 * bytes read past the headers over to the body step, and BodyReader works out from the headers
 * where the body ends.
 */
#include "platform/http/client.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <functional>
#include <memory>
#include <optional>

namespace tesorel::http {

namespace {

// The body of an answer as it arrives: of a declared length, in chunks, or up to the close.
class BodyReader {
public:
    // None is used for 204, Length when Content-Length is given, Chunked when Transfer-Encoding
    // names chunked, and UntilClose otherwise, where the body ends when the server closes the
    // connection.
    enum class Mode { None, Length, Chunked, UntilClose };

    // length only matters in Length mode; in Chunked mode m_remaining is overwritten by each
    // chunk's size line.
    BodyReader(Mode mode, qint64 length)
        : m_mode(mode)
        , m_remaining(length)
    {
    }

    // UntilClose never reports done, so its caller ends the body when the connection closes.
    bool done() const
    {
        return m_mode == Mode::None || (m_mode == Mode::Length && m_remaining == 0) ||
               (m_mode == Mode::Chunked && m_chunk == Chunk::Done);
    }
    bool untilClose() const { return m_mode == Mode::UntilClose; }

    // Takes what it can from the buffer; false when the bytes are not a valid body.
    bool consume(QByteArray &buffer, const std::function<bool(QByteArrayView)> &out)
    {
        // Each call takes from the buffer what the current mode can use. The result is false as
        // soon as out refuses bytes, for example over the size limit or on a failed write.
        switch (m_mode) {
        case Mode::None:
            return true;
        case Mode::UntilClose: {
            // An empty buffer is not passed on, so out is never called with nothing.
            const bool ok = buffer.isEmpty() || out(buffer);
            buffer.clear();
            return ok;
        }
        case Mode::Length: {
            // Example: with 10 bytes left and 25 in the buffer, 10 go to out, m_remaining becomes
            // 0 and the other 15 are dropped.
            const qint64 n = std::min<qint64>(m_remaining, buffer.size());
            if (n > 0 && !out(QByteArrayView(buffer).first(n)))
                return false;
            m_remaining -= n;
            buffer.clear(); // anything after the declared length is not ours
            return true;
        }
        case Mode::Chunked:
            return consumeChunked(buffer, out);
        }
        return false;
    }

private:
    // Size expects a hex size line, Data passes m_remaining bytes on, DataEnd expects the empty
    // line after the data, and Trailer skips lines until an empty one.
    enum class Chunk { Size, Data, DataEnd, Trailer, Done };

    bool consumeChunked(QByteArray &buffer, const std::function<bool(QByteArrayView)> &out)
    {
        // Only the bytes before pos are removed at the end, so a partial line stays in the buffer
        // for the next call.
        qsizetype pos = 0;
        bool ok = true;
        // The loop stops on bad input, at Done, or when the buffer holds nothing more for the
        // current state.
        while (ok && m_chunk != Chunk::Done) {
            if (m_chunk == Chunk::Data) {
                // A chunk's data may span several calls; m_remaining carries the count left
                // between them.
                const qint64 n = std::min<qint64>(m_remaining, buffer.size() - pos);
                if (n == 0)
                    break;
                // Clearing ok ends the loop at its next test, while the bytes still count as
                // consumed.
                if (!out(QByteArrayView(buffer).sliced(pos, n)))
                    ok = false;
                pos += n;
                m_remaining -= n;
                if (m_remaining == 0)
                    m_chunk = Chunk::DataEnd;
                continue;
            }
            const qsizetype eol = buffer.indexOf('\n', pos);
            if (eol < 0) {
                // A size or trailer line longer than 4096 bytes without a newline is refused, so
                // the buffer cannot grow without end while waiting for one.
                if (buffer.size() - pos > 4096)
                    ok = false;
                break;
            }
            QByteArrayView line = QByteArrayView(buffer).sliced(pos, eol - pos);
            pos = eol + 1;
            // Lines ending in a bare LF are accepted as well as CRLF.
            if (line.endsWith('\r'))
                line.chop(1);
            if (m_chunk == Chunk::DataEnd) {
                // Any bytes between a chunk's data and its line end make the body bad.
                ok = line.isEmpty();
                m_chunk = Chunk::Size;
            } else if (m_chunk == Chunk::Size) {
                // Chunk extensions after ';' are ignored.
                const qsizetype semi = line.indexOf(';');
                if (semi >= 0)
                    line = line.first(semi);
                bool isHex = false;
                // Example: "1A;x=y" becomes "1A", so 26 bytes of data follow; "0" moves on to the
                // trailer.
                m_remaining = line.toByteArray().trimmed().toLongLong(&isHex, 16);
                if (!isHex || m_remaining < 0)
                    ok = false;
                else
                    m_chunk = m_remaining == 0 ? Chunk::Trailer : Chunk::Data;
            } else if (line.isEmpty()) { // the trailer ends with an empty line
                // Trailer lines that are not empty are read and discarded.
                m_chunk = Chunk::Done;
            }
        }
        buffer.remove(0, pos);
        return ok;
    }

    Mode m_mode;
    qint64 m_remaining;
    // A chunked body opens with a size line.
    Chunk m_chunk = Chunk::Size;
};

// 304 is not in this list, so once turns it into an HttpStatus failure like any other status of
// 300 or more.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Returns the given answer with the failure set, so each step can hand back the partly filled
// Answer.
Answer failed(Answer a, Failure f, const QString &message)
{
    a.failure = f;
    a.errorString = message;
    return a;
}

bool isHttps(const QUrl &url)
{
    return url.scheme() == QLatin1String("https");
}

int defaultPort(const QUrl &url)
{
    return isHttps(url) ? 443 : 80;
}

QByteArray hostHeader(const QUrl &url)
{
    QByteArray h = url.host(QUrl::FullyEncoded).toLatin1();
    if (h.contains(':'))
        h = '[' + h + ']';
    if (url.port(defaultPort(url)) != defaultPort(url))
        h += ':' + QByteArray::number(url.port());
    return h;
}

QByteArray requestTarget(const QUrl &url)
{
    QByteArray t = url.path(QUrl::FullyEncoded).toLatin1();
    if (t.isEmpty())
        t = "/";
    if (url.hasQuery())
        t += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    return t;
}

} // namespace

// Each non-ASCII character becomes one '?'; a surrogate pair counts as one character, so it also
// yields a single '?'.
QByteArray toAscii7(const QString &text)
{
    QByteArray r;
    r.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 128) {
            r += char(c.unicode());
        } else {
            r += '?';
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
        }
    }
    return r;
}

// Dropping CR and LF keeps the text from ending a header line early or adding a line of its own.
QByteArray requestLine(const QString &text)
{
    QByteArray r = toAscii7(text.trimmed());
    r.removeIf([](char c) { return c == '\r' || c == '\n'; });
    return r;
}

// With a sink the body is written to it; without one it is collected in Answer::body.
Answer Client::get(const QUrl &url, QIODevice *sink)
{
    return exchange("GET", url, {}, sink);
}

Answer Client::post(const QUrl &url, const QByteArray &body)
{
    return exchange("POST", url, body, nullptr);
}

// The parameters are taken by value because redirects change the method, the address and the body
// between rounds.
Answer Client::exchange(QByteArray method, QUrl url, QByteArray body, QIODevice *sink)
{
    for (int redirects = 0;; ++redirects) {
        // The address is checked on every round, so a Location that leads to a scheme other than
        // http or https ends as InvalidUrl.
        if (!url.isValid() || (url.scheme() != QLatin1String("http") && !isHttps(url)) ||
            url.host().isEmpty()) {
            Answer a;
            a.url = url;
            return failed(a, Failure::InvalidUrl,
                          QStringLiteral("not an http address: ") + url.toString());
        }
        Answer a = once(method, url, body, sink);
        // Failures, and every status that is not a redirect, go back to the caller unchanged.
        if (!a.ok() || !isRedirect(a.status))
            return a;
        const QByteArray location = a.header("Location");
        // redirects counts the hops already followed. With maxRedirects 2, two redirects are
        // followed and the third fails. A redirect without a Location is reported the same way.
        if (redirects >= m_settings.maxRedirects || location.isEmpty())
            return failed(a, Failure::TooManyRedirects,
                          QStringLiteral("redirect %1 not followed").arg(a.status));
        // A relative Location is resolved against the current address.
        url = url.resolved(QUrl::fromEncoded(location));
        // As browsers do: 303 always, and 301/302 after a POST, continue with a GET.
        if (a.status == 303 || ((a.status == 301 || a.status == 302) && method == "POST")) {
            // Clearing the body also keeps the Content-Type and Content-Length headers off the
            // GET.
            method = "GET";
            body.clear();
        }
    }
}

namespace {

// One request on one connection, in its steps: connect (and the secure channel), send, read the
// status and headers, read the body. Each step answers the failure that ends the exchange, or
// nothing to go on.
class Troca {
public:
    // Only references are kept: the settings and the answer must outlive the Troca, which once
    // ensures by keeping both on its stack.
    Troca(const ClientSettings &settings, Answer &answer)
        : m_settings(settings)
        , m_a(answer)
    {
    }

    std::optional<Answer> conecta(const QUrl &url)
    {
        if (isHttps(url)) {
            auto tls = std::make_unique<QSslSocket>();
            tls->setSslConfiguration(m_settings.tls ? *m_settings.tls
                                                    : QSslConfiguration::defaultConfiguration());
            tls->setPeerVerifyMode(QSslSocket::VerifyPeer);
            tls->connectToHostEncrypted(url.host(), quint16(url.port(443)));
            m_socket = std::move(tls);
        } else {
            m_socket = std::make_unique<QTcpSocket>();
            m_socket->connectToHost(url.host(), quint16(url.port(80)));
        }
        QTcpSocket &s = *m_socket;
        if (!s.waitForConnected(m_settings.connectTimeoutMs)) {
            const auto error = s.error();
            // A socket still looking up the host or still connecting after the wait means the time
            // limit ran out, and it is reported as Timeout whatever error code the socket gives.
            const bool pending = s.state() == QAbstractSocket::ConnectingState ||
                                 s.state() == QAbstractSocket::HostLookupState;
            const QString message = s.errorString();
            s.abort();
            if (error == QAbstractSocket::HostNotFoundError)
                return failed(m_a, Failure::HostNotFound, message);
            if (pending || error == QAbstractSocket::SocketTimeoutError)
                return failed(m_a, Failure::Timeout, QStringLiteral("connection timed out"));
            return failed(m_a, Failure::NoConnection, message);
        }
        // The TLS handshake runs after the TCP connection and gets its own connectTimeoutMs.
        if (auto *tls = qobject_cast<QSslSocket *>(&s))
            return canalseguro(*tls);
        return std::nullopt;
    }

    std::optional<Answer> envia(const QByteArray &method, const QUrl &url, const QByteArray &body)
    {
        QTcpSocket &s = *m_socket;
        // Requires conecta to have succeeded, since m_socket is set only there.
        QByteArray head = method + ' ' + requestTarget(url) + " HTTP/1.1\r\n";
        head += "Host: " + hostHeader(url) + "\r\n";
        head += "Accept: " + m_settings.accept + "\r\n";
        head += "User-Agent: " + m_settings.userAgent + "\r\n";
        head += "Connection: close\r\n";
        // Content-Length is sent for every POST, even with an empty body, and for any other
        // request that has a body.
        if (method == "POST" || !body.isEmpty()) {
            head += "Content-Type: " + m_settings.postContentType + "\r\n";
            head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        }
        head += "\r\n";
        s.write(head);
        if (!body.isEmpty())
            s.write(body);
        // Blocks until everything is written. The state is checked first, so a dropped connection
        // fails as NoConnection rather than waiting for the time-out.
        while (s.bytesToWrite() > 0) {
            if (s.state() != QAbstractSocket::ConnectedState)
                return failed(m_a, Failure::NoConnection, s.errorString());
            if (!s.waitForBytesWritten(m_settings.readTimeoutMs)) {
                if (s.state() == QAbstractSocket::ConnectedState)
                    return failed(m_a, Failure::Timeout, QStringLiteral("sending timed out"));
                return failed(m_a, Failure::NoConnection, s.errorString());
            }
        }
        return std::nullopt;
    }

    // The status line and headers; interim 1xx answers are skipped.
    std::optional<Answer> lecabecalho()
    {
        for (;;) {
            // The headers end at whichever comes first, CRLF CRLF or LF LF, and skip is that
            // separator's length.
            qsizetype end = m_buffer.indexOf("\r\n\r\n");
            qsizetype skip = 4;
            const qsizetype lf = m_buffer.indexOf("\n\n");
            if (lf >= 0 && (end < 0 || lf < end)) {
                end = lf;
                skip = 2;
            }
            if (end < 0) {
                // The 64 KiB limit applies only while no header end has been found.
                if (m_buffer.size() > 64 * 1024)
                    return failed(m_a, Failure::BadAnswer,
                                  QStringLiteral("answer header too large"));
                const Leitura r = maisbytes();
                if (r == Leitura::TimedOut)
                    return failed(m_a, Failure::Timeout,
                                  QStringLiteral("no answer within the time-out"));
                if (r == Leitura::Closed)
                    return failed(m_a, Failure::BadAnswer,
                                  QStringLiteral("connection closed before the answer"));
                continue;
            }
            const QByteArrayView block = QByteArrayView(m_buffer).first(end);
            const qsizetype eol = block.indexOf('\n');
            QByteArray statusLine = (eol < 0 ? block : block.first(eol)).toByteArray().trimmed();
            const QList<QByteArray> parts = statusLine.split(' ');
            bool isNumber = false;
            // For "HTTP/1.1 200 OK" the second field is "200".
            const int status = parts.size() >= 2 ? parts.at(1).toInt(&isNumber) : 0;
            // The headers are cleared before each parse, so those of a 1xx answer do not mix with
            // the final ones.
            m_a.headers.clear();
            if (!statusLine.startsWith("HTTP/1.") || !isNumber || status < 100 || status > 999 ||
                !parseHeaderLines(eol < 0 ? QByteArrayView() : block.sliced(eol + 1),
                                  m_a.headers))
                return failed(m_a, Failure::BadAnswer, QStringLiteral("not an HTTP answer"));
            // Whatever follows the header block is the start of the body and stays in m_buffer for
            // lecorpo.
            m_buffer.remove(0, end + skip);
            if (status >= 100 && status < 200)
                continue;
            m_a.status = status;
            return std::nullopt;
        }
    }

    // The body, into the answer or the device, within the size allowed.
    std::optional<Answer> lecorpo(QIODevice *sink)
    {
        // 204 comes first, then chunked takes precedence over Content-Length; with neither, the
        // body runs until the connection closes.
        BodyReader::Mode mode = BodyReader::Mode::UntilClose;
        qint64 length = 0;
        if (m_a.status == 204)
            mode = BodyReader::Mode::None;
        else if (m_a.header("Transfer-Encoding").toLower().contains("chunked"))
            mode = BodyReader::Mode::Chunked;
        else if (!m_a.header("Content-Length").isEmpty()) {
            bool isNumber = false;
            length = m_a.header("Content-Length").trimmed().toLongLong(&isNumber);
            if (!isNumber || length < 0)
                return failed(m_a, Failure::BadAnswer, QStringLiteral("bad Content-Length"));
            mode = BodyReader::Mode::Length;
        }

        qint64 received = 0;
        Failure outFailure = Failure::None;
        const auto out = [&](QByteArrayView bytes) {
            received += bytes.size();
            // maxBodyBytes of 0 or less means no limit. Example: with a limit of 1000 and 900
            // bytes received, a 200-byte piece makes 1100 and fails before any of it is stored.
            if (m_settings.maxBodyBytes > 0 && received > m_settings.maxBodyBytes) {
                outFailure = Failure::TooLarge;
                return false;
            }
            if (sink == nullptr) {
                m_a.body.append(bytes);
                return true;
            }
            if (sink->write(bytes.data(), bytes.size()) != bytes.size()) {
                outFailure = Failure::WriteFailed;
                return false;
            }
            return true;
        };

        BodyReader reader(mode, length);
        for (;;) {
            // consume runs before any read, because lecabecalho may already have left body bytes
            // in m_buffer.
            if (!reader.consume(m_buffer, out)) {
                if (outFailure == Failure::TooLarge)
                    return failed(m_a, outFailure, QStringLiteral("answer larger than allowed"));
                if (outFailure == Failure::WriteFailed)
                    return failed(m_a, outFailure, sink->errorString());
                // In every other mode consume fails only through out, so this failure can only
                // come from the chunked parser.
                return failed(m_a, Failure::BadAnswer, QStringLiteral("bad chunked body"));
            }
            if (reader.done())
                return std::nullopt;
            const Leitura r = maisbytes();
            if (r == Leitura::TimedOut)
                return failed(m_a, Failure::Timeout,
                              QStringLiteral("answer stalled past the time-out"));
            if (r == Leitura::Closed) {
                // In UntilClose mode a close is the normal end of the body.
                if (reader.untilClose())
                    return std::nullopt;
                return failed(m_a, Failure::BadAnswer, QStringLiteral("answer cut short"));
            }
        }
    }

    // abort drops the connection at once, without a graceful close.
    void fecha() { m_socket->abort(); }

private:
    enum class Leitura { Got, Closed, TimedOut };

    std::optional<Answer> canalseguro(QSslSocket &tls)
    {
        if (tls.waitForEncrypted(m_settings.connectTimeoutMs))
            return std::nullopt;
        QString message = tls.errorString();
        for (const QSslError &e : tls.sslHandshakeErrors())
            message += QStringLiteral("; ") + e.errorString();
        // A connected socket with a time-out error means the handshake did not finish in time; any
        // other case is reported as a TLS failure together with the handshake errors.
        const bool pending = tls.state() == QAbstractSocket::ConnectedState &&
                             tls.error() == QAbstractSocket::SocketTimeoutError;
        tls.abort();
        if (pending)
            return failed(m_a, Failure::Timeout, QStringLiteral("secure channel timed out"));
        return failed(m_a, Failure::Tls, message);
    }

    // Waits for more bytes: the read time-out starts again whenever something arrives.
    Leitura maisbytes()
    {
        // Bytes already waiting are read without blocking; the method waits only when none are
        // there.
        QTcpSocket &s = *m_socket;
        if (s.bytesAvailable() == 0) {
            if (s.state() != QAbstractSocket::ConnectedState)
                return Leitura::Closed;
            // A failed wait that still left bytes behind counts as Got.
            if (!s.waitForReadyRead(m_settings.readTimeoutMs) && s.bytesAvailable() == 0)
                return s.state() == QAbstractSocket::ConnectedState ? Leitura::TimedOut
                                                                     : Leitura::Closed;
        }
        m_buffer += s.readAll();
        return Leitura::Got;
    }

    const ClientSettings &m_settings;
    Answer &m_a;
    // conecta creates this socket, a QSslSocket for https and a QTcpSocket otherwise; every later
    // step dereferences it.
    std::unique_ptr<QTcpSocket> m_socket;
    // Bytes read but not yet consumed, shared by lecabecalho and lecorpo.
    QByteArray m_buffer;
};

} // namespace

Answer Client::once(const QByteArray &method, const QUrl &url, const QByteArray &body,
                    QIODevice *sink)
{
    Answer a;
    a.url = url;
    Troca t(m_settings, a);
    if (auto f = t.conecta(url))
        return *f;
    if (auto f = t.envia(method, url, body))
        return *f;
    if (auto f = t.lecabecalho())
        return *f;
    // A redirect goes back with its status and headers, and its body is never read.
    if (isRedirect(a.status))
        return a; // the caller follows it; its body does not matter
    if (a.status >= 300)
        return failed(a, Failure::HttpStatus,
                      QStringLiteral("HTTP %1 %2")
                          .arg(a.status)
                          .arg(QString::fromLatin1(reasonPhrase(a.status))));
    if (auto f = t.lecorpo(sink))
        return *f;
    // Only the success path aborts the connection here; on earlier returns the socket is released
    // when t goes out of scope.
    t.fecha();
    return a;
}

} // namespace tesorel::http
