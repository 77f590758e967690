#pragma once
// The debtors of the demo data: former subscribers who left owing an older debt, and earlier
// debt-recovery cases in every state for most of them (the rest, and those whose case was
// recovered, get a new case at the next import). Runs after the report data, from what the
// earlier steps wrote, in a transaction of its own.
#include "core/context.h"
#include "demo/demo_data.h"

namespace ktv {

bool addRecoveryDemoData(Context &ctx, const DemoOptions &opt, QString *error);

} // namespace ktv
