#pragma once
#include "core/context.h"

namespace ktv {

// Opens the manual "SUGO.HLP" of the working folder with the desktop's associated program.
void HELP(Context &ctx);
// Flips LGLOBALSQLDEBUG (statements are then logged to sql.log) and reports it.
void SWITCHSQLDEBUG(Context &ctx);

} // namespace ktv
