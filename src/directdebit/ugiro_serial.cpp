/*
 * Hands out the next daily serial and stores its successor in the ini file.
 */
#include "directdebit/ugiro_serial.h"

#include <QSettings>

namespace ktv::directdebit {

int NAPISORSZ(Context &ctx)
{
    auto ini = ctx.ini();
    const QString key = QStringLiteral("Info/Napisorsz");
    bool ok = false;
    int n = ini->value(key).toString().trimmed().toInt(&ok);
    if (!ok)
        n = 1;
    // A stored "99" returns 0 and stores "01".
    if (n > 98 || n < 0)
        n = 0;
    ini->setValue(key, QString::number(n + 1).rightJustified(2, QLatin1Char('0')));
    ini->sync();
    return n;
}

} // namespace ktv::directdebit
