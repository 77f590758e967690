/*
 * Runs the ledger rules that ledgerPasses defines and gathers their outcomes into a CheckReport.
 * foldedPass wraps each pass's per-row SELECT into one aggregate row, so one statement gives the
 * count and first labels for every rule of that pass. runLedgerChecks opens one read-only snapshot
 * transaction, runs the passes in order, and matches the columns n1/f1, n2/f2 ... to the pass's
 * rules by position. outcomeLine, summaryLine and exitStatus then turn the report into text and a
 * process status.
 */
#include "checks/ledger_checks.h"

#include "checks/check_rules.h"
#include "core/db_connection.h"
#include "core/sql.h"

namespace ktv::checks {

namespace {

// The pass folded into one row on the server: per rule the summed weight and the labels of
// the first offending rows in key order.
QString foldedPass(const PassDef &pass, const CheckPeriod &period) {
    // With two rules this builds "SELECT ... AS n1, ... AS f1, ... AS n2, ... AS f2 FROM (<pass>)
    // v WHERE v.c1 > 0 OR v.c2 > 0". Column numbers are 1-based and match the rule's position in
    // pass.rules.
    QStringList cols, offends;
    for (qsizetype i = 1; i <= pass.rules.size(); ++i) {
        offends << QStringLiteral("v.c%1 > 0").arg(i);
        // An aggregate without GROUP BY yields one row even when nothing offends: SUM is then
        // NULL, hence IFNULL. SUBSTRING_INDEX keeps only the first kFirstIds labels of the
        // key-ordered list.
        cols << QStringLiteral(
                    "IFNULL(SUM(v.c%1), 0) AS n%1, SUBSTRING_INDEX(GROUP_CONCAT(IF(v.c%1 "
                    "> 0, v.label, NULL) ORDER BY v.k SEPARATOR '|'), '|', %2) AS "
                    "f%1")
                    .arg(i)
                    .arg(kFirstIds);
    }
    // Only the offending rows reach the sums and lists.
    return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") +
           pass.sql(period) + QStringLiteral(") v WHERE ") + offends.join(QStringLiteral(" OR "));
}

RuleOutcome outcomeOf(const RuleDef &d) {
    RuleOutcome r;
    r.code = QString::fromUtf8(d.code);
    r.group = QString::fromUtf8(d.group);
    r.text = QString::fromUtf8(d.text);
    return r;
}

} // namespace

QDate parsePeriodDate(const QString &text) {
    // The dotted form is tried first, and surrounding whitespace is dropped before parsing.
    for (const char *format : {"yyyy.MM.dd", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(text.trimmed(), QLatin1String(format));
        if (d.isValid()) return d;
    }
    return {};
}

qint64 CheckReport::violations() const {
    qint64 n = 0;
    for (const RuleOutcome &r : rules)
        if (r.state == RuleState::Violated) n += r.count;
    return n;
}

int CheckReport::violatedRules() const {
    int n = 0;
    for (const RuleOutcome &r : rules)
        n += r.state == RuleState::Violated;
    return n;
}

int CheckReport::notRun() const {
    int n = 0;
    for (const RuleOutcome &r : rules)
        n += r.state == RuleState::NotRun;
    return n;
}

QList<RuleOutcome> ledgerRules() {
    QList<RuleOutcome> out;
    for (const PassDef &p : ledgerPasses())
        for (const RuleDef &d : p.rules)
            out << outcomeOf(d);
    return out;
}

CheckReport runLedgerChecks(Context &ctx, const CheckPeriod &period,
                            const std::function<void(int, int)> &progress) {
    LongWork longWork(ctx); // a month-end run: statements may take long
    CheckReport report;
    const QList<PassDef> &passes = ledgerPasses();
    int total = 0;
    for (const PassDef &p : passes)
        total += int(p.rules.size());
    Connection *c = ctx.OSERVER.get();
    // No check starts on a missing or closed connection, or inside a transaction already open on
    // the context.
    const bool open = c && c->isOpen() && !ctx.activeTransaction;
    // One snapshot for every rule, no locks: the reads of a read-only transaction are
    // consistent non-locking reads.
    QString failed;
    if (!open) {
        failed = QStringLiteral("nincs adatbázis kapcsolat");
    } else {
        c->setReadTimeout(ctx.statementTimeoutS()); // the checks read past SQL
        // GROUP_CONCAT output is cut at this length on the server before SUBSTRING_INDEX sees it.
        c->query(QStringLiteral("SET SESSION group_concat_max_len = 65536"));
        const Result begin =
            c->query(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY"));
        if (begin.error()) failed = begin.errorText();
    }
    int done = 0;
    for (const PassDef &p : passes) {
        QList<RuleOutcome> rules;
        for (const RuleDef &d : p.rules)
            rules << outcomeOf(d);
        // Once failed is set, no statement is sent. Every pass gets a failure with that text, so
        // every rule ends NotRun with the same reason.
        Result r = failed.isEmpty() ? c->query(foldedPass(p, period)) : Result::failure(0, failed);
        for (qsizetype i = 0; i < rules.size(); ++i) {
            RuleOutcome &o = rules[i];
            // An error or any row count other than one marks every rule of this pass NotRun.
            if (r.error() || r.rowCount() != 1) {
                o.state = RuleState::NotRun;
                o.reason = r.error() ? r.errorText() : QStringLiteral("nincs eredmény");
                continue;
            }
            // Rows are addressed from 1 here.
            const Row row = r.row(1);
            o.count = qint64(row.value(QStringLiteral("n%1").arg(i + 1)).number());
            // A zero count leaves the rule Clean with an empty first list.
            if (o.count > 0) {
                o.state = RuleState::Violated;
                o.first = row.str(QStringLiteral("f%1").arg(i + 1))
                              .split(QLatin1Char('|'), Qt::SkipEmptyParts);
            }
        }
        report.rules += rules;
        done += int(rules.size());
        // Progress counts rules, not passes, so done grows by the size of each pass.
        if (progress) progress(done, total);
    }
    // COMMIT is sent only when START TRANSACTION succeeded, and it ends the snapshot.
    if (open && failed.isEmpty()) c->query(QStringLiteral("COMMIT"));
    return report;
}

QString outcomeLine(const RuleOutcome &r) {
    switch (r.state) {
    case RuleState::Clean:
        return {};
    case RuleState::NotRun:
        return r.code + QStringLiteral(": could not run: ") + r.reason;
    case RuleState::Violated:
        return r.code + QStringLiteral(": ") + QString::number(r.count) + QStringLiteral(" [") +
               r.first.join(QStringLiteral(", ")) + QStringLiteral("] ") + r.text;
    }
    return {};
}

QString summaryLine(const CheckReport &report) {
    QString s = QStringLiteral("check: %1 rules, %2 violations")
                    .arg(report.rules.size())
                    .arg(report.violations());
    if (report.notRun() > 0) s += QStringLiteral(", %1 could not run").arg(report.notRun());
    return s;
}

int exitStatus(const CheckReport &report) {
    // A rule that could not run outranks violations: the status is 2 even when other rules are
    // violated.
    if (report.notRun() > 0) return 2;
    return report.violatedRules() > 0 ? 1 : 0;
}

} // namespace ktv::checks
