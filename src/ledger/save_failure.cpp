#include "ledger/save_failure.h"

#include "core/sql.h"

namespace ktv::billing {

QString saveFailureText(const UnitOutcome &outcome, const QString &document)
{
    if (isConnectionError(outcome.errorCode))
        return document + QStringLiteral(" mentése nem sikerült: megszakadt a kapcsolat az "
                                         "adatbázissal.\nFrissítse a listát, és nézze meg, "
                                         "elkészült-e, mielőtt újra próbálja.");
    return document + QStringLiteral(" mentése nem sikerült: ") + outcome.errorText;
}

} // namespace ktv::billing
