#pragma once

// The bytes of the plain-text documents sent to receipt and document printers: printer commands
// typed as decimal codes, the terminal receipt with the company heading, and the job of a list of
// lines. Pure functions: the tables they read from are the caller's business.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tesorel::rawprint {

// A command typed as decimal byte codes separated by "#" ("27#64", "#27#64#"). Other characters are
// skipped without ending a number, so "27 64" is the single code 2764. A code above 255 fits no
// byte and is left out: sending some other byte in its place could set the printer into a mode
// nobody asked for. Empty text gives no bytes.
QByteArray comandoescpos(const QString &comando);

// The commands and widths of a printer model (one row of the printer-model table), already turned
// into bytes with comandoescpos.
struct PrinterModel {
    QByteArray inicializar;
    QByteArray guilhotina;
    QByteArray gaveta;
    QByteArray ativaNegrito, desativaNegrito;
    QByteArray ativaExpandido, desativaExpandido;
    int largura = 0;     // characters per line; not positive means the default 40
    int avanco = 0;      // blank lines before the cut
    bool qrcode = false; // prints QR codes (GS ( k)
};

// The GS ( k commands that print a QR code (model 2, error correction M) of the data, centred, with
// modules of `moduleDots` dots (1 to 16, clamped); no bytes for empty data or data past what the
// symbol holds (7089 characters), nor for a model that has no QR command.
QByteArray qrCodeCommand(const QByteArray &data, int moduleDots = 6);
QByteArray qrCode(const std::optional<PrinterModel> &model, const QByteArray &data);

// The company heading of a terminal receipt.
struct ReceiptCompany {
    QString fantasia;
    QString razao;
    QString endereco_completo;
    QString bairro;
    QString cidade;
    QString uf;
    QString telefone;
    QString cnpj;
    QString ie;
};

constexpr int defaultPrinterWidth = 40;

// Characters per line of a model: its width when positive, else 40 (also when there is no model).
int printerWidth(const std::optional<PrinterModel> &model);

// The lines of a terminal receipt, in the order they are printed: initialisation, the company
// heading when asked, a rule of "=", the given lines, another rule, the feed lines, the cutter and
// the drawer. Texts are in CP1252; without a model there are no commands and no feed lines.
QList<QByteArray> receiptLines(const ReceiptCompany &company,
                               const std::optional<PrinterModel> &model, bool withHeading,
                               const QStringList &lines);

// A terminal job: every line followed by CR LF.
QByteArray terminalJob(const QList<QByteArray> &lines);
// The same for text lines, which go out in CP1252.
QByteArray terminalJob(const QStringList &lines);

// The job names the shop's spooler has always shown for these documents.
inline QString terminalJobName()
{
    return QStringLiteral("Terminal de atendimento");
}
inline QString documentJobName()
{
    return QStringLiteral("COMPRAS - Documento");
}

} // namespace tesorel::rawprint
