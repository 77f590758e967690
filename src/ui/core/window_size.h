#pragma once
// Window sizes for the office's smallest screen, 1366x768: a window with its title bar and
// borders, above the task bar, must fit on it whole.
#include <QSize>

class QWidget;

namespace ktv::ui {

// The largest client area of a window: 1366x768 less the borders, the title bar and a task bar.
QSize smallScreenWindowLimit();
// Resizes a top-level window to width x height, but no larger than the limit above nor the
// available area of its screen.
void resizeWithinScreen(QWidget *w, int width, int height);

} // namespace ktv::ui
