#pragma once
// Workstations issuing desk invoices, credit notes and receipts as fast as they can, and the
// check that both number sequences came out whole: every number taken once, no gap (failed
// documents give their numbers back), what each workstation was told is what the database
// holds, and the balances add up. The payments suite runs it on one server, the cluster suite
// with the workstations on different nodes.
#include "core/context.h"
#include "core/db_connection.h"
#include "support/ledger_fixture.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <functional>
#include <vector>

namespace ktv::test {

struct Workstation {
    QSet<qint64> invoices;       // numbers of invoices and credit notes it was told were written
    QSet<QString> receipts;      // receipt numbers it was told were written
    QMap<qint64, qint64> ledger; // expected movement per subscriber, fillér (paid - invoiced)
    int failedOnPurpose = 0;
    QStringList errors;
    // Documents refused because a cluster node kept handing out a table copy whose triggers it
    // could not read, even after the unit was repeated on new connections (a server fault, see
    // the README): nothing of them was written, so the sequences stay whole without them.
    QStringList nodeFaults;
    QStringList messages; // what the workstation was told in messages
};

// One workstation working for `millis` ms on `database` of `server` (subscribers 1, 2 and 4 of
// the LedgerFixture).
void deskWork(const ConnectionSettings &server, const QString &database, int seed, int millis,
              Workstation &out);
// The same, with setUp adjusting the context before it connects (further nodes, time-outs).
void deskWorkSetUp(const ConnectionSettings &server, const QString &database, int seed, int millis,
                   Workstation &out, const std::function<void(Context &)> &setUp);

// The checks on the fixture's database after the workstations have finished.
void expectWholeSequences(LedgerFixture &f, const std::vector<Workstation> &stations);

} // namespace ktv::test
