#pragma once
// "Új Tartomány" of the telephone-number editor: every number of a range that is not in the
// stock yet is added as a non-ported number.
#include "core/context.h"

namespace ktv::masterdata {

// Checks both ends ("Töltse ki a kezdőértéket !", "Töltse ki a záróértéket !", title "HIBA")
// and the size of the range (at most phoneRangeLimit numbers), inserts the missing numbers
// from start to end (both included) with szamhordoz "N" in one transaction and shows
// "Feladat végrehajtva!". Returns the number of inserted numbers, -1 when a check failed or
// nothing could be written (the failure was shown).
int addPhoneRange(Context &ctx, const QString &start, const QString &end);
// The most numbers one range may hold: ktv.ini [Telefon] TartomanyMax, default 100000.
qint64 phoneRangeLimit(const Context &ctx);

} // namespace ktv::masterdata
