#pragma once

// A blocking HTTP/1.1 client for the user-interface thread, as the suite's requests have always
// behaved: the caller waits for the answer or the time-out, nothing else runs meanwhile.
//
// It is written on a plain QTcpSocket and its waitFor... calls rather than QNetworkAccessManager:
// the two time-outs are then exactly the suite's own (connecting, and silence while
// reading, the latter restarting on every byte received), and no local event loop runs while the
// user-interface thread waits, so no timer, paint or queued call re-enters the window that asked.
// Every failure comes back in the Answer, never as an exception.
#include "platform/http/message.h"

#include <QByteArray>
#include <QIODevice>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <optional>

namespace tesorel::http {

struct ClientSettings {
    int connectTimeoutMs = 5000;
    // Silence allowed while sending or waiting for the answer; it restarts on every byte.
    int readTimeoutMs = 5000;
    QByteArray accept = "text/html, */*";
    QByteArray userAgent =
        "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0";
    QByteArray postContentType = "application/x-www-form-urlencoded";
    int maxRedirects = 15;
    qint64 maxBodyBytes = 0; // 0: any size
    // For https:// addresses: the authorities trusted and, when the server asks for one, the
    // client's certificate and key (the system's authorities alone when not set). The server's
    // certificate and name are always checked.
    std::optional<QSslConfiguration> tls;
};

enum class Failure {
    None,
    InvalidUrl,       // not an http:// or https:// address with a host
    HostNotFound,     // the name does not resolve
    NoConnection,     // refused, unreachable
    Timeout,          // connecting, or silence while sending or reading
    HttpStatus,       // the server answered with an error status (4xx, 5xx)
    BadAnswer,        // not HTTP, or cut short
    TooLarge,         // the body passed maxBodyBytes
    WriteFailed,      // the body could not be written where the caller asked
    TooManyRedirects, // or a redirect without a usable address
    Tls,              // the secure channel failed: an untrusted server, our certificate refused
};

struct Answer {
    Failure failure = Failure::None;
    QString errorString; // for logs and messages; empty on success
    int status = 0;      // the final status, 0 when no answer came
    QList<Header> headers;
    QByteArray body; // empty when it went to a device
    QUrl url;        // the address that gave the final answer

    bool ok() const { return failure == Failure::None; }
    QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }
    // The body as text, in the charset the answer declares (CP1252 when none).
    QString text() const { return decodeText(body, header("Content-Type")); }
};

class Client {
public:
    explicit Client(ClientSettings settings = {})
        : m_settings(std::move(settings))
    {
    }

    // A GET; with a device the body of a successful answer is written there as it arrives.
    Answer get(const QUrl &url, QIODevice *sink = nullptr);
    // A POST of the bytes as they are, with the settings' content type.
    Answer post(const QUrl &url, const QByteArray &body);

    const ClientSettings &settings() const { return m_settings; }

private:
    Answer exchange(QByteArray method, QUrl url, QByteArray body, QIODevice *sink);
    Answer once(const QByteArray &method, const QUrl &url, const QByteArray &body, QIODevice *sink);

    ClientSettings m_settings;
};

// Each character outside 7-bit ASCII becomes "?" (one per character, as the Windows conversion
// did it).
QByteArray toAscii7(const QString &text);

// A request text as the suite's servers receive it: trimmed, on one line (line breaks dropped),
// 7-bit ASCII.
QByteArray requestLine(const QString &text);

} // namespace tesorel::http
