#pragma once
// Pictures of windows under test, for looking at them by eye.
#include <QString>
#include <QWidget>

namespace ktv::test {

// Saves a picture of the window as <name>.png when KTV_SHOT_DIR is set.
inline void shot(QWidget *w, const char *name) {
    const QString dir = qEnvironmentVariable("KTV_SHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

} // namespace ktv::test
