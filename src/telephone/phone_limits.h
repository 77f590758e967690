#pragma once
// LIMITVALT: changing a line's one-off and fixed spending limits (given gross, stored net).
#include "core/context.h"

namespace ktv::telephone {

// true when the limits were changed (the window reloads the line). A barred line is released
// first (CB-ALL withdrawn, the exchange's limit entries removed); the SER order carries the
// new one-off limit and the limits are stored only once it could be queued.
bool LIMITVALT(Context &ctx, const QString &lineId, qint64 grossHot, qint64 grossFix);

} // namespace ktv::telephone
