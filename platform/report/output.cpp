/*
 * Paints a laid-out report onto any paged device and, through that, writes a PDF file that
 * replaces the target only when every step has succeeded.
 */
#include "platform/report/output.h"

#include "platform/core/terro.h"
#include "platform/report/report.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace tesorel::report {

bool paintPages(const Report &report, const Layout &layout, QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int p = 0; p < layout.pageCount(); ++p) {
        // A new page goes before every page after the first, since the device begins with a blank
        // first page.
        if (p > 0)
            device.newPage();
        report.paintPage(painter, layout, p);
    }
    return painter.end();
}

OutputResult writePdf(const Report &report, const QString &path)
{
    const Layout layout = report.layout();
    if (!layout.ok())
        return {false, layout.error, 0};

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, naogravou(path), 0};
    {
        // The writer lives in its own block, so it is gone before the file is committed;
        // cancelWriting leaves the earlier file as it was.
        QPdfWriter writer(&file);
        writer.setPageLayout(report.pageSetup().pageLayout());
        // At 600 dpi, paintPage works with about 23.6 device units per millimetre.
        writer.setResolution(600);
        writer.setTitle(report.title());
        writer.setCreator(QStringLiteral("Tesorel"));
        if (!paintPages(report, layout, writer)) {
            file.cancelWriting();
            return {false, naogravou(path), 0};
        }
    }
    if (!file.commit())
        return {false, naogravou(path), 0};
    return {true, {}, layout.pageCount()};
}

} // namespace tesorel::report
