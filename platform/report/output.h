#pragma once

// Where a report goes without a screen: a PDF file. Each output lays the report out first, so
// nothing is output when something in it cannot be drawn. The preview and the printer are in
// printer.h, in the widgets library.
#include <QString>

class QPagedPaintDevice;

namespace tesorel::report {

class Report;
struct Layout;

struct OutputResult {
    bool ok = false;
    QString error; // for the user
    int pages = 0;
};

// Writes the whole file or, on any failure, leaves what was there before.
OutputResult writePdf(const Report &report, const QString &path);

// Paints every page of the layout on a device whose painter has not begun; false when the painter
// could not start on it. Every output shares it, so a PDF shows what the printer gets.
bool paintPages(const Report &report, const Layout &layout, QPagedPaintDevice &device);

} // namespace tesorel::report
