// ktv-batch demo-data: fills an empty working database with generated subscribers.
#include "batch/batch.h"

#include "demo/demo_data.h"
#include "core/text_conv.h"

#include <QElapsedTimer>
#include <cstdio>

namespace ktv::batch {

// Every option is checked before connecting, so a bad argument exits 2 without touching the
// database. Defaults are 1000 subscribers, seed 1 and 3 months.
static int demoData(Env &env)
{
    DemoOptions opt;
    bool ok = true;
    // toInt fails on text that is not a number. The lower bound then rejects 0 and negative
    // counts.
    opt.subscribers = env.opt(QStringLiteral("subscribers"), QStringLiteral("1000")).toInt(&ok);
    if (!ok || opt.subscribers < 1) {
        std::fprintf(stderr, "demo-data: --subscribers must be a positive number\n");
        return 2;
    }
    // Any unsigned number, 0 included, is accepted as a seed; only a failed parse stops the run.
    opt.seed = env.opt(QStringLiteral("seed"), QStringLiteral("1")).toULongLong(&ok);
    if (!ok) {
        std::fprintf(stderr, "demo-data: --seed must be a number\n");
        return 2;
    }
    // Set on every run, whatever the options.
    opt.reportRows = true;
    // 0 months is allowed; only negative or non-numeric values are rejected.
    opt.months = env.opt(QStringLiteral("months"), QStringLiteral("3")).toInt(&ok);
    if (!ok || opt.months < 0) {
        std::fprintf(stderr, "demo-data: --months must be 0 or more\n");
        return 2;
    }
    // Only the dotted yyyy.MM.dd form is accepted here. Without --today, opt.today keeps the value
    // DemoOptions gives it.
    if (env.options.contains(QStringLiteral("today"))) {
        opt.today = QDate::fromString(env.opt(QStringLiteral("today")), QStringLiteral("yyyy.MM.dd"));
        if (!opt.today.isValid()) {
            std::fprintf(stderr, "demo-data: --today must be yyyy.mm.dd\n");
            return 2;
        }
    }
    // Unlike the other commands, this one calls connect with true. A failed connection returns 1.
    if (!env.connect(true))
        return 1;
    QElapsedTimer t;
    t.start();
    DemoSummary s;
    QString error;
    // On failure only the error text is printed; none of the partial counts in s are shown.
    if (!generateDemoData(env.ctx, opt, &s, &error)) {
        std::fprintf(stderr, "demo-data: failed: %s\n", error.toUtf8().constData());
        return 1;
    }
    // The elapsed time covers generateDemoData alone, not option parsing or connecting.
    std::printf("demo-data: %d subscribers, %d locations, %d rates, %d invoices (%d lines), "
                "%d payments, %d phone numbers, %d devices in %.1f s\n",
                s.subscribers, s.locations, s.rates, s.invoices, s.invoiceLines, s.payments,
                s.phones, s.devices, double(t.elapsed()) / 1000.0);
    return 0;
}

void addDemoCommands(QList<Command> &out)
{
    out.append({QStringLiteral("demo-data"),
                QStringLiteral("demo-data --subscribers N --seed S [--months M] [--today yyyy.mm.dd]"
                               "    fills an empty database with generated data"),
                demoData});
}

} // namespace ktv::batch
