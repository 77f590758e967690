// check: how long the ledger checks take on a database filled by `ktv-batch demo-data`
// (scripts/bench check: 50,000 subscribers with twelve months of invoices and payments). The
// rules that do not hold are listed on stderr; the last line is the time of the whole check.
//   bench_check --host H --port P --user U --database D
// The password comes from KTV_DB_PASSWORD.
#include "bench_support.h"
#include "checks/ledger_checks.h"
#include "core/scripted_dialogs.h"
#include "core/sql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace ktv;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QHash<QString, QString> opt = bench::options(app.arguments());
    ConsoleDialogs dialogs(true);
    QTemporaryDir work;
    Context ctx(dialogs, work.path());
    bench::setServer(ctx, opt);
    if (!SQL_CONNECT(ctx)) {
        std::fprintf(stderr, "check: cannot connect\n");
        return 1;
    }
    SQL_DATABASE_CONNECT(ctx);
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    const checks::CheckReport report = checks::runLedgerChecks(ctx, {}, [&](int done, int total) {
        const qint64 now = clock.elapsed();
        std::fprintf(stderr, "check: %d/%d rules, %lld ms\n", done, total, now - last);
        last = now;
    });
    const double seconds = double(clock.elapsed()) / 1000.0;
    for (const checks::RuleOutcome &r : report.rules)
        if (r.state != checks::RuleState::Clean)
            std::fprintf(stderr, "%s\n", checks::outcomeLine(r).toUtf8().constData());
    std::fprintf(stderr, "%s\n", checks::summaryLine(report).toUtf8().constData());
    std::printf("check: %.1f s\n", seconds);
    return checks::exitStatus(report) == 2 ? 1 : 0;
}
