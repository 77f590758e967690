#pragma once
// Reading single entries of ktv.ini (inside the group the caller has opened) with a default:
// an entry that is missing, blank or not usable keeps the default.
#include <QString>

class QSettings;

namespace ktv {

// The entry's text, trimmed; def when it is blank.
QString iniText(const QSettings &ini, const char *key, const QString &def);
// The entry as a whole number of at least min; def when it is not one.
int iniNumber(const QSettings &ini, const char *key, int def, int min);

} // namespace ktv
