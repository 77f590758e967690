/*
 * Reads one ini entry as trimmed text, and falls back to def when it is blank or, for numbers,
 * when it is not an integer of at least min.
 */
#include "core/ini_values.h"

#include <QSettings>

namespace ktv {

QString iniText(const QSettings &ini, const char *key, const QString &def) {
    const QString v = ini.value(QLatin1String(key)).toString().trimmed();
    return v.isEmpty() ? def : v;
}

int iniNumber(const QSettings &ini, const char *key, int def, int min) {
    bool ok = false;
    const int v = ini.value(QLatin1String(key)).toString().trimmed().toInt(&ok);
    return ok && v >= min ? v : def;
}

} // namespace ktv
