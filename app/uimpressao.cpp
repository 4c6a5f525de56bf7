/*
 * Sends plain text and files to the shop's printers as raw jobs, and sends reports to the preview
 * or to the printer. Each entry point reads its printer name from the "path" table when it needs
 * one, builds the bytes and hands them to sendRaw through envia. Any failure is shown to the user
 * through recusa and becomes false, so callers only have to test the result.
 */
#include "app/uimpressao.h"

#include "app/ualerta.h"
#include "app/uformulario.h"
#include "data/udm.h"
#include "data/uescpos.h"
#include "platform/rawprint/escpos.h"
#include "platform/rawprint/raw_job.h"
#include "platform/report/printer.h"

#include <QApplication>
#include <QFile>

using namespace tesorel::rawprint;

namespace {

// Closes and reopens tblpath before each read, so the field is taken from a fresh open of the
// table rather than from a row held earlier.
QString campoDoPath(const char *campo)
{
    Tdm &d = dm();
    d.tblpath->close();
    d.tblpath->open();
    return d.tblpath->text(QString::fromLatin1(campo));
}

// Says why nothing was printed; false, for the caller to give back.
bool avisa(const QString &texto)
{
    recusa(texto);
    return false;
}

bool envia(const QString &impressora, const QString &trabalho, const QByteArray &bytes)
{
    const SendResult r = sendRaw(impressora, trabalho, bytes);
    // Short-circuit: on success avisa never runs; on failure the message is shown and avisa's
    // false becomes the result.
    return r.ok() || avisa(r.message);
}

QString impressoraTerminal(const QString &impressora)
{
    // An empty name falls back to the 80mm printer stored in the path table; any other name is
    // used as given.
    return impressora.isEmpty() ? campoDoPath("TA_Nome_Impressora_80mm") : impressora;
}

} // namespace

bool imprimeraw(const QString &arquivo)
{
    const QString impressora = campoDoPath("porta_etiquetadora");
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return avisa(QStringLiteral("Não foi possível ler o arquivo ") + arquivo +
                     QStringLiteral(" !"));
    // The whole file is read into memory and sent unchanged under the document job name.
    return envia(impressora, documentJobName(), f.readAll());
}

bool imprimeterminal(const QList<QByteArray> &linhas, const QString &impressora)
{
    return envia(impressoraTerminal(impressora), terminalJobName(), terminalJob(linhas));
}

bool imprimeterminal(const QStringList &linhas, const QString &impressora)
{
    return envia(impressoraTerminal(impressora), terminalJobName(), terminalJob(linhas));
}

bool imprimecupom(const QStringList &linhas, const QString &impressora, const QString &modelo,
                  bool comCabecalho)
{
    const ReceiptCompany empresa = empresarecibo();
    // The receipt is turned into lines and printed through imprimeterminal, so the same printer
    // fallback applies.
    return imprimeterminal(receiptLines(empresa, modeloimpressora(modelo), comCabecalho, linhas),
                           impressora);
}

bool imprimerelatorio(const Trelatorio &relatorio, Tdestino destino)
{
    const tesorel::report::Report pronto = relatoriopronto(relatorio);
    // conforme follows the workstation's preview setting, visualizacao always previews, and
    // impressora always prints.
    const bool naTela =
        destino == Tdestino::visualizacao || (destino == Tdestino::conforme && usapreview());
    const tesorel::report::OutputResult r =
        naTela ? tesorel::report::showPreview(pronto, janelaativa())
               : tesorel::report::printReport(pronto);
    return r.ok || avisa(r.error);
}
