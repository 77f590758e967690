#include "ui/core/window_size.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ktv::ui {

namespace {
// Borders left and right; title bar, bottom border and task bar.
const int kFrameWidth = 10;
const int kFrameHeight = 40;
} // namespace

QSize smallScreenWindowLimit() { return QSize(1366 - kFrameWidth, 768 - kFrameHeight); }

void resizeWithinScreen(QWidget *w, int width, int height)
{
    QSize limit = smallScreenWindowLimit();
    // When the window has no screen yet, the primary screen is used. On a 1920x1080 screen with a
    // 40-pixel task bar, 1920x1040 gives 1910x1000, and the fixed 1356x728 still wins.
    if (QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen()) {
        const QSize avail = s->availableGeometry().size();
        limit = limit.boundedTo(QSize(avail.width() - kFrameWidth, avail.height() - kFrameHeight));
    }
    w->resize(std::min(width, limit.width()), std::min(height, limit.height()));
}

} // namespace ktv::ui
