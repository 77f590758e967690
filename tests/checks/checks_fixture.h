#pragma once
// A demo database for the ledger checks, and helpers to run them and read the outcome.
#include "checks/ledger_checks.h"
#include "demo/demo_data.h"
#include "core/sql.h"
#include "support/batch_run.h"
#include "support/test_schema.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace ktv::test {

struct CheckDemo {
    TestEnv env;
    Context &ctx = *env.ctx;
    QDate today;

    CheckDemo(const QString &tag, int subscribers, int months) : env(tag) {
        loadSchema(env);
        env.setUser(QStringLiteral("ellenor"), 1);
        DemoOptions opt;
        opt.subscribers = subscribers;
        opt.seed = 11;
        opt.months = months;
        QString error;
        EXPECT_TRUE(generateDemoData(ctx, opt, nullptr, &error)) << error.toStdString();
        today = SQL(ctx, QStringLiteral("SELECT CURDATE()")).row(1).value(1).date();
    }
    qint64 count(const QString &sql) { return SQL(ctx, sql).row(1).value(1).integer(); }
    QString scalar(const QString &sql) { return SQL(ctx, sql).row(1).value(1).toString(); }

    checks::CheckReport check(const checks::CheckPeriod &p = {}) {
        return checks::runLedgerChecks(ctx, p);
    }
};

// The lines of the rules that did not come out clean, for a failure message.
inline std::string notClean(const checks::CheckReport &r) {
    QStringList out;
    for (const checks::RuleOutcome &o : r.rules)
        if (o.state != checks::RuleState::Clean) out << checks::outcomeLine(o);
    return out.join(QLatin1Char('\n')).toStdString();
}

// ktv-batch with the test server's connection and the demo's database.
inline BatchRun ktvBatch(CheckDemo &d, const QStringList &args) {
    return runKtvBatch(d.env.db.name(), d.env.dir.path(), args, 300000);
}

} // namespace ktv::test
