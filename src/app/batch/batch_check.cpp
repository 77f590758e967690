// ktv-batch check: the ledger checks of "Adatellenőrzés" from the command line.
#include "batch/batch.h"

#include "checks/ledger_checks.h"

#include <QElapsedTimer>
#include <cstdio>

namespace ktv::batch {

namespace {

int check(Env &env) {
    checks::CheckPeriod period;
    // Each pair binds an option name to the period field it fills, so one loop handles both
    // bounds. An option that is not given leaves its field as CheckPeriod sets it.
    for (const auto &[name, out] : {std::pair{QStringLiteral("from"), &period.from},
                                    std::pair{QStringLiteral("to"), &period.to}}) {
        if (!env.flag(name)) continue;
        *out = checks::parsePeriodDate(env.opt(name));
        // A text that parsePeriodDate cannot read comes back as an invalid date. The run stops
        // with 2 before any database work.
        if (!out->isValid()) {
            std::fprintf(stderr, "ktv-batch: --%s needs a date (yyyy.mm.dd or yyyy-mm-dd)\n",
                         name.toUtf8().constData());
            return 2;
        }
    }
    // Without a database none of the rules can run.
    if (!env.connect()) return 2;
    // Only the rules and the printing of their lines are timed, not argument parsing or
    // connecting. The timing goes to stderr, so stdout holds only rule lines and the summary.
    QElapsedTimer clock;
    clock.start();
    const checks::CheckReport report = checks::runLedgerChecks(env.ctx, period);
    for (const checks::RuleOutcome &r : report.rules) {
        const QString line = checks::outcomeLine(r);
        // Rules whose outcome line is empty print nothing, so stdout lists only the rules that
        // have something to report.
        if (!line.isEmpty()) std::printf("%s\n", line.toUtf8().constData());
    }
    std::fprintf(stderr, "check: %.1f s\n", double(clock.elapsed()) / 1000.0);
    const QString xlsx = env.opt(QStringLiteral("xlsx"));
    if (!xlsx.isEmpty()) {
        QString error;
        // When the xlsx write fails, the summary still goes to stdout before exit 2. The results
        // stay visible, but the report's own exit status is replaced by 2.
        if (!checks::writeReportXlsx(report, xlsx, &error)) {
            std::fprintf(stderr, "ktv-batch: %s\n", error.toUtf8().constData());
            std::printf("%s\n", checks::summaryLine(report).toUtf8().constData());
            return 2;
        }
    }
    std::printf("%s\n", checks::summaryLine(report).toUtf8().constData());
    // Reached only when no xlsx was asked for or the write succeeded. exitStatus maps the report
    // to 0, 1 (a rule violated) or 2 (a rule could not run).
    return checks::exitStatus(report);
}

} // namespace

void addCheckCommands(QList<Command> &out) {
    out.append({QStringLiteral("check"),
                QStringLiteral("check [--from D] [--to D] [--xlsx FILE]   proves the ledger is "
                               "whole (exit 1: a rule is violated, 2: a rule could not run)"),
                check});
}

} // namespace ktv::batch
