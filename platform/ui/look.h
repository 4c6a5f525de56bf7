#pragma once

class QApplication;
class QWidget;

namespace tesorel::ui {

// One look for every window: Fusion style and one palette, whatever the desktop's theme.
void applyLook(QApplication &app);

// The colours the windows give a field: the window colour while it has the focus, the
// inactive-border grey otherwise; a box that is only read (read-only or disabled) its own pale
// colour under dark text, whether it has the focus or not.
void markFocusColours(QWidget *field);
// The field wears the colours of a box that is only read.
bool looksReadOnly(const QWidget *field);

// Screens at most this wide get the compact layouts.
constexpr int smallScreenWidth = 1365;

} // namespace tesorel::ui
