#pragma once
// Adatellenőrzés: set-based checks that the ledger is whole. Every rule is one read-only
// statement (or shares one with the rules that read the same rows); all of them run inside one
// read-only transaction with a consistent snapshot, so they see one moment of the database,
// take no row locks and create nothing (no temporary tables, no LOCK TABLES), and are safe
// beside working clerks and on a cluster node. A rule whose table or column the database
// lacks is reported as "could not run", never as clean.
#include "core/context.h"
#include "core/grid_export.h"

#include <QDate>
#include <QStringList>
#include <functional>

namespace ktv::checks {

// The documents checked: dated on or after `from` and on or before `to` (either may be
// invalid: open). Rules about the present state (balances, devices, lines) ignore it.
struct CheckPeriod {
    QDate from, to;
    bool limited() const { return from.isValid() || to.isValid(); }
};

// "yyyy.mm.dd" or "yyyy-mm-dd"; invalid otherwise.
QDate parsePeriodDate(const QString &text);

enum class RuleState { Clean, Violated, NotRun };

struct RuleOutcome {
    QString code;  // e.g. "szamlaszam.hezag"
    QString group; // e.g. "1. Sorszámok"
    QString text;  // what the rule requires
    RuleState state = RuleState::Clean;
    qint64 count = 0;  // violations (missing numbers for a gap rule)
    QStringList first; // the first few ids in order
    QString reason;    // why the rule could not run
};

struct CheckReport {
    QList<RuleOutcome> rules;
    qint64 violations() const;
    int violatedRules() const;
    int notRun() const;
};

// How many ids a rule lists.
inline constexpr int kFirstIds = 5;

// The rules in the order they run: code, group and text, as the report names them.
QList<RuleOutcome> ledgerRules();

// Runs every rule on ctx.OSERVER. `progress` hears (rules done, rules in all) after each
// statement. Never inside a unit of work.
CheckReport runLedgerChecks(Context &ctx, const CheckPeriod &period,
                            const std::function<void(int done, int total)> &progress = {});

// "<code>: <count> [id, id, ...] <text>" for a violated rule, "<code>: could not run:
// <reason>" for one that could not run, "" for a clean one.
QString outcomeLine(const RuleOutcome &r);
// "check: <rules> rules, <violations> violations" (", <n> could not run" when any).
QString summaryLine(const CheckReport &report);
// 0 clean, 1 a rule is violated, 2 a rule could not run (the proof is incomplete).
int exitStatus(const CheckReport &report);

// The report as the window shows it: one row per rule.
GridTable reportGrid(const CheckReport &report);
// The same grid with its headings in the first row, bold, columns fitted. false with *error.
bool writeReportXlsx(const CheckReport &report, const QString &file, QString *error = nullptr);

} // namespace ktv::checks
