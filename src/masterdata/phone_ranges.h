#pragma once
// "Új Tartomány" of the telephone-number editor: every number of a range that is not in the
// stock yet is added as a non-ported number.
#include "core/context.h"

namespace ktv::masterdata {

// Checks both ends ("Töltse ki a kezdőértéket !", "Töltse ki a záróértéket !", title "HIBA"),
// inserts the missing numbers from start to end (both included) with szamhordoz "N" and shows
// "Feladat végrehajtva!". Returns the number of inserted numbers, -1 when a check failed.
int addPhoneRange(Context &ctx, const QString &start, const QString &end);

} // namespace ktv::masterdata
