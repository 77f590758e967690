#pragma once
// Demo data: a realistic, deterministic working database for trying the program and for
// benchmarks. The same seed, subscriber count and reference date always give the same rows.
#include "core/context.h"

#include <QDate>
#include <QString>

namespace ktv {

struct DemoOptions {
    int subscribers = 1000;
    quint64 seed = 1;
    int months = 3;                        // invoiced months before the reference month
    QDate today = QDate::currentDate();    // reference date ("today" of the data)
    // The rows the payment, invoice and association lists show: digital packages and what
    // they are counted under, registered-letter items, void receipts, bank deposits, unprinted
    // invoices and the closed years in the archive. ktv-batch demo-data writes them; tests
    // that need a ledger of the current year only leave them out.
    bool reportRows = false;
};

struct DemoSummary {
    int subscribers = 0;
    int locations = 0;
    int rates = 0;
    int invoices = 0;      // invoice headers
    int invoiceLines = 0;
    int payments = 0;
    int phones = 0;
    int devices = 0;
    qint64 lastInvoiceNumber = 0;
    qint64 lastReceiptNumber = 0;
};

// Fills an empty working database (schema applied) over ctx.OSERVER in one transaction:
// towns, streets, public-space types, banks, products and bundles, device types and devices,
// phone numbers, subscribers with locations, tariff items, phone lines, charge records,
// invoices with headers, payments, fault tickets, and the company rows of `rendszer` with
// counters matching the generated numbers. false with error when the database already holds
// subscribers or a statement fails (nothing is left behind then).
bool generateDemoData(Context &ctx, const DemoOptions &opt, DemoSummary *summary, QString *error);

// splitmix64: a small generator whose output does not depend on the standard library.
class DemoRandom {
public:
    explicit DemoRandom(quint64 seed) : state_(seed) {}
    quint64 next();
    // 0 <= x < n (n > 0)
    int below(int n) { return int(next() % quint64(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); } // inclusive
    bool chance(int percent) { return below(100) < percent; }

private:
    quint64 state_;
};

} // namespace ktv
