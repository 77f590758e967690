#pragma once
// The rules of the ledger check as data: each pass is one SELECT over the rows several rules
// read, giving one row per offending document with a sort key `k`, a label and one weight
// column per rule (`c1`, `c2` ...; 0 when the row does not offend that rule). The runner
// folds it into counts and first labels on the server.
#include "checks/ledger_checks.h"

namespace ktv::checks {

struct RuleDef {
    const char *code;
    const char *group;
    const char *text;
};

struct PassDef {
    QList<RuleDef> rules;
    std::function<QString(const CheckPeriod &)> sql;
};

const QList<PassDef> &ledgerPasses();

// Posting statuses of bank_deposits: rows that carry a payment of their own.
QString postedDepositStatuses();

} // namespace ktv::checks
