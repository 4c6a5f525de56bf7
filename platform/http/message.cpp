/*
 * Builds and parses the HTTP/1.1 messages the small servers exchange. RequestParser gathers a
 * connection's bytes until it has a whole head and a body of the declared length, using parseHead
 * and parseHeaderLines to split the head. Response writes a status line, its headers, a fixed
 * Content-Length and "Connection: close". Header lookups go through headerValue, which returns the
 * first match in any case. charsetOf and decodeText turn answer bytes into text, falling back to
 * CP1252 when the charset is missing, is a Latin-1 or ASCII label, or is unknown to
 * QStringDecoder.
 */
#include "platform/http/message.h"

#include "platform/text/cp1252.h"

#include <QStringDecoder>
#include <algorithm>

namespace tesorel::http {

namespace {

// The most the head may take up before its blank line; past this the request is refused with 431.
constexpr qsizetype maxHeadBytes = 16 * 1024;

// Spaces and tabs go from both ends, and carriage returns from the end only, so " text/html \r"
// gives "text/html".
QByteArrayView trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r'))
        v.chop(1);
    return v;
}

// Serves for both methods and header names: non-empty, with no control byte, space, DEL, byte
// above 127 or colon.
bool isToken(QByteArrayView v)
{
    if (v.isEmpty())
        return false;
    for (char c : v)
        if (c <= ' ' || c >= 127 || c == ':')
            return false;
    return true;
}

} // namespace

QByteArray headerValue(const QList<Header> &headers, QByteArrayView name)
{
    for (const Header &h : headers)
        if (h.name.compare(name, Qt::CaseInsensitive) == 0)
            return h.value;
    return {};
}

QByteArray Request::path() const
{
    // Only the first "?" splits the target, so "/a?b?c" gives the path "/a" and the query "b?c".
    const qsizetype q = target.indexOf('?');
    return q < 0 ? target : target.left(q);
}

QByteArray Request::rawQuery() const
{
    const qsizetype q = target.indexOf('?');
    return q < 0 ? QByteArray() : target.mid(q + 1);
}

QByteArray Request::parameters() const
{
    // A POST with an empty body reads its query too, so "POST /x?a=1" without a body gives "a=1".
    if (method == "GET" || body.isEmpty())
        return QByteArray::fromPercentEncoding(rawQuery());
    return body;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 411:
        return "Length Required";
    case 413:
        return "Content Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    // Any status not listed gets a generic phrase, so 418 gives the line "HTTP/1.1 418 Status".
    default:
        return "Status";
    }
}

QByteArray Response::toBytes() const
{
    QByteArray r = head(body.size());
    r += body;
    return r;
}

QByteArray Response::head(qint64 bodyLength) const
{
    QByteArray r;
    r.reserve(body.size() + 160);
    r += "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (!contentType.isEmpty())
        r += "Content-Type: " + contentType + "\r\n";
    for (const Header &h : headers)
        r += h.name + ": " + h.value + "\r\n";
    // The length is the one passed in, not body.size(), so head() can announce a file sent apart;
    // toBytes passes body.size().
    r += "Content-Length: " + QByteArray::number(bodyLength) + "\r\n";
    r += "Connection: close\r\n\r\n";
    return r;
}

bool parseHeaderLines(QByteArrayView block, QList<Header> &headers)
{
    // Lines end at "\n" with an optional "\r" and blank lines are skipped. A line with no name
    // before its colon, or a name that is not a token (": x", "Bad Name: x"), rejects the whole
    // block. Headers are appended in order, with duplicates kept.
    while (!block.isEmpty()) {
        qsizetype end = block.indexOf('\n');
        QByteArrayView line = end < 0 ? block : block.first(end);
        block = end < 0 ? QByteArrayView() : block.sliced(end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || !isToken(line.first(colon)))
            return false;
        headers.append(
            {line.first(colon).toByteArray(), trimmed(line.sliced(colon + 1)).toByteArray()});
    }
    return true;
}

RequestParser::RequestParser(qint64 maxBodyBytes)
    : m_maxBody(maxBodyBytes)
{
}

// Invalid is final: every later feed returns it at once, and the buffered bytes are dropped.
RequestParser::State RequestParser::fail(int status)
{
    m_errorStatus = status;
    m_state = State::Invalid;
    m_buffer.clear();
    return m_state;
}

bool RequestParser::parseHead(QByteArrayView head)
{
    const qsizetype eol = head.indexOf('\n');
    QByteArrayView first = eol < 0 ? head : head.first(eol);
    if (first.endsWith('\r'))
        first.chop(1);
    // The first line is split at its first and last spaces, so "GET /a b HTTP/1.1" yields the
    // target "/a b", which the space check below then rejects.
    const qsizetype a = first.indexOf(' ');
    const qsizetype b = first.lastIndexOf(' ');
    if (a <= 0 || b <= a)
        return false;
    const QByteArrayView version = first.sliced(b + 1);
    if (!version.startsWith("HTTP/1."))
        return false;
    m_request.method = first.first(a).toByteArray();
    m_request.target = first.sliced(a + 1, b - a - 1).toByteArray();
    if (!isToken(m_request.method) || m_request.target.isEmpty() || m_request.target.contains(' '))
        return false;
    return parseHeaderLines(eol < 0 ? QByteArrayView() : head.sliced(eol + 1), m_request.headers);
}

RequestParser::State RequestParser::feed(QByteArrayView bytes)
{
    // Once the request is Complete or Invalid, further bytes are ignored.
    if (m_state != State::Incomplete)
        return m_state;
    m_buffer.append(bytes);
    if (!m_headDone) {
        // The head ends at the first blank line, written as CRLF or as bare LF, whichever comes
        // first, and skip counts the separator bytes. For "GET / HTTP/1.1\n\nabc" end is 14 and
        // skip is 2, which leaves "abc" in the buffer as body.
        qsizetype end = m_buffer.indexOf("\r\n\r\n");
        qsizetype skip = 4;
        const qsizetype lf = m_buffer.indexOf("\n\n");
        if (lf >= 0 && (end < 0 || lf < end)) {
            end = lf;
            skip = 2;
        }
        // With no blank line yet, the parser waits for more bytes unless the buffer has already
        // passed the head limit.
        if (end < 0)
            return m_buffer.size() > maxHeadBytes ? fail(431) : m_state;
        if (end > maxHeadBytes)
            return fail(431);
        if (!parseHead(QByteArrayView(m_buffer).first(end)))
            return fail(400);
        m_buffer.remove(0, end + skip);
        m_headDone = true;

        // A body comes with its length: these small servers never need a chunked one.
        if (!m_request.header("Transfer-Encoding").isEmpty())
            return fail(501);
        // One length, in plain digits: two of them (or "5, 7") would let this server and a proxy in
        // front of it see different requests in the same bytes.
        int lengths = 0;
        for (const Header &h : m_request.headers)
            if (h.name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                ++lengths;
        if (lengths > 1)
            return fail(400);
        const QByteArray length = m_request.header("Content-Length");
        if (lengths == 1) {
            // Allowing at most 18 digits keeps toLongLong inside qint64, so an enormous length
            // fails with 400 instead of overflowing.
            if (length.isEmpty() || length.size() > 18 ||
                !std::all_of(length.begin(), length.end(),
                             [](char c) { return c >= '0' && c <= '9'; }))
                return fail(400);
            m_bodyLength = length.toLongLong();
            if (m_bodyLength > m_maxBody)
                return fail(413);
        }
    }
    // Without Content-Length m_bodyLength stays 0, so the request completes with the head. Bytes
    // beyond the declared length are discarded along with the buffer.
    if (m_buffer.size() < m_bodyLength)
        return m_state;
    m_request.body = m_buffer.left(m_bodyLength);
    m_buffer.clear();
    m_state = State::Complete;
    return m_state;
}

QByteArray charsetOf(QByteArrayView contentType)
{
    const QByteArray lower = contentType.toByteArray().toLower();
    qsizetype i = lower.indexOf("charset=");
    if (i < 0)
        return {};
    // 8 is the length of "charset=". Because the search runs on the lower-cased copy, 'text/html;
    // Charset="UTF-8"' yields "utf-8".
    QByteArray v = lower.mid(i + 8);
    const qsizetype semi = v.indexOf(';');
    if (semi >= 0)
        v.truncate(semi);
    v = v.trimmed();
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v.trimmed();
}

QString decodeText(const QByteArray &bytes, QByteArrayView contentType)
{
    const QByteArray charset = charsetOf(contentType);
    if (charset == "utf-8" || charset == "utf8")
        return QString::fromUtf8(bytes);
    // Web practice reads these labels as the Windows code page, which is what the suite means.
    if (charset.isEmpty() || charset == "windows-1252" || charset == "cp1252" ||
        charset == "iso-8859-1" || charset == "latin1" || charset == "us-ascii" ||
        charset == "ascii")
        return tesorel::text::fromCp1252(bytes);
    // Any other label goes to QStringDecoder; a name it does not know falls back to CP1252 rather
    // than failing.
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return tesorel::text::fromCp1252(bytes);
    return decoder.decode(bytes);
}

} // namespace tesorel::http
