#pragma once
// The part of the demo data that makes every printed list show something: cancelled invoices,
// tariff items ending in the coming months, telephone calls and limit consumption, the
// products with the service codes the reports key on, registered-letter items, void receipts,
// bank deposits, and the closed years' lines in the archive. Runs after the main demo data, in a
// transaction of its own, from what that wrote.
#include "core/context.h"
#include "demo/demo_data.h"

namespace ktv {

bool addReportDemoData(Context &ctx, const DemoOptions &opt, QString *error);

// Runs the statements in one transaction; false with *error when one failed (nothing kept).
bool runDemoStatements(Context &ctx, const QStringList &statements, QString *error);

} // namespace ktv
