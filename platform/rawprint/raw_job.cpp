#include "platform/rawprint/raw_job.h"

#include <QTcpSocket>
#include <QUrl>
#include <cups/cups.h>
#include <memory>

namespace tesorel::rawprint {

namespace {

SendResult notFound()
{
    return {SendResult::Status::PrinterNotFound, printerNotFoundMessage(), 0};
}

SendResult failed(const QString &why)
{
    return {SendResult::Status::Failed, why, 0};
}

QString cupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

SendResult sendToSocket(const QString &printer, const QByteArray &bytes)
{
    const QUrl url(printer);
    const QString host = url.host();
    // A URL without a port connects to 9100; an unparsable URL or one without a host counts as a
    // printer not found.
    const int port = url.port(9100);
    if (!url.isValid() || host.isEmpty() || port <= 0)
        return notFound();

    QTcpSocket socket;
    socket.connectToHost(host, static_cast<quint16>(port));
    if (!socket.waitForConnected(socketTimeoutMs))
        return notFound();

    // Each write is waited out before the next one, so a printer that stops accepting bytes fails
    // after socketTimeoutMs; a partial write carries on from `written`. Empty bytes still open and
    // close the connection.
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = socket.write(bytes.constData() + written, bytes.size() - written);
        if (n < 0)
            return failed(socket.errorString());
        written += n;
        while (socket.bytesToWrite() > 0)
            if (!socket.waitForBytesWritten(socketTimeoutMs))
                return failed(socket.errorString());
    }
    // Sent is reported only after the connection has closed; a socket already unconnected skips
    // the wait.
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState &&
        !socket.waitForDisconnected(socketTimeoutMs))
        return failed(socket.errorString());
    return {SendResult::Status::Sent, {}, 0};
}

SendResult sendToCups(const QString &printer, const QString &jobName, const QByteArray &bytes)
{
    const QByteArray name = printer.toUtf8();
    const QByteArray title = jobName.toUtf8();

    // Asking for the queue first is what tells "no such printer" (or no spooler) apart from a
    // failed job, and it creates nothing on the server.
    std::unique_ptr<cups_dest_t, void (*)(cups_dest_t *)> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr),
        [](cups_dest_t *d) { cupsFreeDests(1, d); });
    if (!dest)
        return notFound();

    const int job =
        cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(), 0, nullptr);
    // A job number of zero or less means the queue would not create a job, which is reported as
    // the printer not being open.
    if (job <= 0)
        return notFound();

    // From here on a job exists on the server, so every failure cancels it with purge set and
    // still reports its number.
    auto abandon = [&](const QString &why) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 1);
        SendResult r = failed(why);
        r.jobId = job;
        return r;
    };

    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(),
                          CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE)
        return abandon(cupsError());
    // Large documents go in pieces so that a slow spooler is never handed one huge buffer.
    constexpr qsizetype piece = 64 * 1024;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        const qsizetype n = std::min(piece, bytes.size() - at);
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData() + at, size_t(n)) !=
            HTTP_STATUS_CONTINUE)
            return abandon(cupsError());
    }
    // Statuses above IPP_STATUS_OK_EVENTS_COMPLETE lie outside the successful range and count as a
    // failed document.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return abandon(cupsError());
    return {SendResult::Status::Sent, {}, job};
}

} // namespace

SendResult sendRaw(const QString &printer, const QString &jobName, const QByteArray &bytes)
{
    // Blanks are trimmed before the path is chosen, so a blank name is PrinterNotFound without
    // touching the network or the spooler; the scheme test ignores case.
    const QString p = printer.trimmed();
    if (p.isEmpty())
        return notFound();
    if (p.startsWith(QLatin1String("socket://"), Qt::CaseInsensitive))
        return sendToSocket(p, bytes);
    return sendToCups(p, jobName, bytes);
}

} // namespace tesorel::rawprint
