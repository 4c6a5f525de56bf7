/*
 * Shows a report in a print preview dialog or sends it to a printer by name. Both lay the report
 * out first, prepare a QPrinter the same way, and paint every page through paintPages.
 */
#include "platform/report/printer.h"

#include "platform/report/report.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace tesorel::report {

namespace {

// The report places its own margins: the printer's page has none.
void preparePrinter(QPrinter &printer, const Report &report)
{
    // Full page puts the device origin at the paper's corner, which is where paintPage measures
    // the report's margins from.
    printer.setFullPage(true);
    printer.setPageLayout(report.pageSetup().pageLayout());
    printer.setDocName(report.title());
}

} // namespace

OutputResult showPreview(const Report &report, QWidget *parent)
{
    const Layout layout = report.layout();
    if (!layout.ok())
        return {false, layout.error, 0};

    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, report);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(report.title().isEmpty() ? QStringLiteral("Visualização")
                                                   : report.title());
    // The layout is computed once, before the dialog opens, and captured by reference; each time
    // the dialog asks for pages they are repainted from it.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *target) {
        target->setFullPage(true);
        paintPages(report, layout, *target);
    });
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
    // The result is ok even when the user closes the dialog without printing.
    return {true, {}, layout.pageCount()};
}

OutputResult printReport(const Report &report, const QString &printerName)
{
    const Layout layout = report.layout();
    if (!layout.ok())
        return {false, layout.error, 0};

    // An empty name means the system default; an unknown name gives a null info and no job.
    const QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                    : QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        return {false, QStringLiteral("Impressora não encontrada"), 0};
    QPrinter printer(info, QPrinter::HighResolution);
    preparePrinter(printer, report);
    if (!printer.isValid() || !paintPages(report, layout, printer))
        return {false, QStringLiteral("Não foi possível imprimir o relatório !"), 0};
    return {true, {}, layout.pageCount()};
}

} // namespace tesorel::report
