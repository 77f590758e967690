#pragma once
// The audit and alert log (system_events).
#include "core/context.h"

namespace ktv {

// Writes one event row: server time, source, message, the logged-in user's name, the
// subscriber id ("" when none) and the type ("default" when none). Never reports failure.
void ESEMENYNAPLO(Context &ctx, const QString &modul, const QString &msg,
                  const QString &subId = {}, const QString &type = {});
QString eventInsertStatement(const QString &modul, const QString &msg, const QString &user,
                             const QString &subId, const QString &type);

} // namespace ktv
