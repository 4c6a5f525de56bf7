#pragma once

// HTTP/1.1 messages as the suite's small servers and listeners see them: one request per
// connection, a body of declared length, and an answer that closes the connection.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace tesorel::http {

struct Header {
    QByteArray name;
    QByteArray value;
};

// The value of the first header of that name (any case); empty when there is none.
QByteArray headerValue(const QList<Header> &headers, QByteArrayView name);

struct Request {
    QByteArray method; // as sent: "GET", "POST"
    QByteArray target; // path and query, still percent-encoded
    QList<Header> headers;
    QByteArray body;

    QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }
    QByteArray path() const;     // the target before "?"
    QByteArray rawQuery() const; // the target after "?", still encoded
    // The request's parameters in one piece: the percent-decoded query of a GET (or of any request
    // without a body), the body as sent otherwise. "+" stays "+": the suite's clients encode
    // everything they send.
    QByteArray parameters() const;
};

struct Response {
    Response() = default;
    Response(int status_, QByteArray contentType_ = {}, QByteArray body_ = {},
             QList<Header> headers_ = {})
        : status(status_)
        , contentType(std::move(contentType_))
        , body(std::move(body_))
        , headers(std::move(headers_))
    {
    }

    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<Header> headers; // any others (Location)

    // Status line, Content-Type, the other headers, Content-Length, "Connection: close", the body.
    QByteArray toBytes() const;
    // The same up to the blank line, for a body of that length sent apart (a file, in pieces).
    QByteArray head(qint64 bodyLength) const;
};

QByteArray reasonPhrase(int status);

// Collects one request from the bytes of a connection, however they are split.
class RequestParser {
public:
    enum class State { Incomplete, Complete, Invalid };

    explicit RequestParser(qint64 maxBodyBytes = 16 * 1024 * 1024);

    State feed(QByteArrayView bytes);
    State state() const { return m_state; }
    const Request &request() const { return m_request; }
    // The status to answer an invalid request with (400, 413, 431, 501).
    int errorStatus() const { return m_errorStatus; }

private:
    State fail(int status);
    bool parseHead(QByteArrayView head);

    qint64 m_maxBody;
    QByteArray m_buffer;
    bool m_headDone = false;
    qint64 m_bodyLength = 0;
    int m_errorStatus = 0;
    State m_state = State::Incomplete;
    Request m_request;
};

// Splits the header block of a message (after its first line) into headers; false when a line
// is not "name: value".
bool parseHeaderLines(QByteArrayView block, QList<Header> &headers);

// The charset a Content-Type declares, lower-case and unquoted; empty when it declares none.
QByteArray charsetOf(QByteArrayView contentType);

// Bytes of an answer as text: in the charset the answer declares, or in CP1252 (the suite's
// Windows code page) when it declares none or one we do not know.
QString decodeText(const QByteArray &bytes, QByteArrayView contentType);

} // namespace tesorel::http
