#pragma once

// RAW print jobs: bytes that reach the printer exactly as given, through the CUPS spooler by queue
// name, or straight over TCP to a network receipt printer named "socket://host:port".
#include <QByteArray>
#include <QString>

namespace tesorel::rawprint {

struct SendResult {
    enum class Status {
        Sent,
        PrinterNotFound, // the printer cannot be opened: unknown queue, spooler or printer down
        Failed,          // it was opened but the job did not go through
    };
    Status status = Status::Failed;
    QString message; // for the user; "Impressora não encontrada" when the printer cannot be opened
    int jobId = 0;   // the spooler's job number (CUPS only)

    bool ok() const { return status == Status::Sent; }
};

// How long a network printer may take to accept the connection and each write.
constexpr int socketTimeoutMs = 5000;

// Sends one RAW job. A printer that cannot be opened creates no job; a job that fails half way is
// cancelled so that no partial document is printed later.
SendResult sendRaw(const QString &printer, const QString &jobName, const QByteArray &bytes);

inline QString printerNotFoundMessage()
{
    return QStringLiteral("Impressora não encontrada");
}

} // namespace tesorel::rawprint
