#pragma once
// TELTOROL: the desk's "Telefon törlés" gives a line's number back to the pool.
#include "core/context.h"

namespace ktv::telephone {

// The selected service-tree line must be a "P" line of an inactive line; after the question
// the number loses its subscriber and location. true when it was given back.
bool TELTOROL(Context &ctx, const QString &treeLine);

} // namespace ktv::telephone
