#pragma once

class QApplication;
class QWidget;

namespace tesorel::ui {

// One look for every window: Fusion style and one palette, whatever the desktop's theme.
void applyLook(QApplication &app);

// The colours the windows give a field: the window colour while it has the focus, the
// inactive-border grey otherwise.
void markFocusColours(QWidget *field);

// Screens at most this wide get the compact layouts.
constexpr int smallScreenWidth = 1365;

} // namespace tesorel::ui
