#include "platform/report/output.h"

#include "platform/core/terro.h"
#include "platform/report/report.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

namespace tesorel::report {

namespace {

// Paints every page; false when the painter could not start on the device.
bool paintAll(const Report &report, const Layout &layout, QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int p = 0; p < layout.pageCount(); ++p) {
        if (p > 0)
            device.newPage();
        report.paintPage(painter, layout, p);
    }
    return painter.end();
}

OutputResult refused(const QString &error)
{
    return {false, error, 0};
}

} // namespace

OutputResult writePdf(const Report &report, const QString &path)
{
    const Layout layout = report.layout();
    if (!layout.ok())
        return refused(layout.error);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return refused(naogravou(path));
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(report.pageSetup().pageLayout());
        writer.setResolution(600);
        writer.setTitle(report.title());
        writer.setCreator(QStringLiteral("Tesorel"));
        if (!paintAll(report, layout, writer)) {
            file.cancelWriting();
            return refused(naogravou(path));
        }
    }
    if (!file.commit())
        return refused(naogravou(path));
    return {true, {}, layout.pageCount()};
}

OutputResult showPreview(const Report &report, QWidget *parent)
{
    const Layout layout = report.layout();
    if (!layout.ok())
        return refused(layout.error);

    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true); // the report places its own margins
    printer.setPageLayout(report.pageSetup().pageLayout());
    printer.setDocName(report.title());
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(report.title().isEmpty() ? QStringLiteral("Visualização")
                                                   : report.title());
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *target) {
        target->setFullPage(true);
        paintAll(report, layout, *target);
    });
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
    return {true, {}, layout.pageCount()};
}

OutputResult printReport(const Report &report, const QString &printerName)
{
    const Layout layout = report.layout();
    if (!layout.ok())
        return refused(layout.error);

    const QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                    : QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        return refused(QStringLiteral("Impressora não encontrada"));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(report.pageSetup().pageLayout());
    printer.setDocName(report.title());
    if (!printer.isValid() || !paintAll(report, layout, printer))
        return refused(QStringLiteral("Não foi possível imprimir o relatório !"));
    return {true, {}, layout.pageCount()};
}

} // namespace tesorel::report
