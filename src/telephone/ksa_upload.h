#pragma once
// BATCHUPLADTELSTOKSA: every active number sent to the number database at once, for the
// administrator ("InsertModify" registers, "Delete" withdraws).
#include "core/context.h"

namespace ktv::telephone {

struct KsaUploadResult {
    bool ran = false; // false: refused, cancelled or the lines could not be read
    int lines = 0;
    int failures = 0; // answers other than "00 - OK"
};

// An administrator confirms the password first; then the question, the lines with a progress
// bar, and the closing message. confirm false skips the question (scheduled runs).
KsaUploadResult BATCHUPLADTELSTOKSA(Context &ctx, const QString &operation, bool confirm = true);

} // namespace ktv::telephone
