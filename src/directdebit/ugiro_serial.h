#pragma once
// NAPISORSZ: the daily serial number of the collection files, kept in ktv.ini, section "Info",
// key "Napisorsz" (two digits). The sequence runs 01, 02 ... 98, 00, 01 ...; it is not reset
// by date.
#include "core/context.h"

namespace ktv::directdebit {

// Reads n (1 when missing), uses 0 when n is above 98, stores n + 1 as two digits and
// returns the number to use (0..98). The ini file is created on first use.
int NAPISORSZ(Context &ctx);

} // namespace ktv::directdebit
