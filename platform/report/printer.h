#pragma once

// The report on screen and on paper: the two outputs that need widgets (the preview dialog, and
// QPrinter, which lives in the widgets part of Qt).
#include "platform/report/output.h"

#include <QString>

class QWidget;

namespace tesorel::report {

// The print preview (modal); from there the user may print.
OutputResult showPreview(const Report &report, QWidget *parent = nullptr);

// Straight to the printer of that name, or to the default printer when the name is empty.
OutputResult printReport(const Report &report, const QString &printerName = {});

} // namespace tesorel::report
