#pragma once

// Where a report goes: a PDF file, the print preview, or straight to a printer. Each lays the
// report out first, so nothing is output when something in it cannot be drawn.
#include <QString>

class QWidget;

namespace tesorel::report {

class Report;

struct OutputResult {
    bool ok = false;
    QString error; // for the user
    int pages = 0;
};

// Writes the whole file or, on any failure, leaves what was there before.
OutputResult writePdf(const Report &report, const QString &path);

// The print preview (modal); from there the user may print.
OutputResult showPreview(const Report &report, QWidget *parent = nullptr);

// Straight to the printer of that name, or to the default printer when the name is empty.
OutputResult printReport(const Report &report, const QString &printerName = {});

} // namespace tesorel::report
