#pragma once
// Writers that add many ledger rows at once (the posting of bank deposits) switch off the
// per-row upkeep of the invoices triggers (@ktv_bulk_load) for their INSERT and bring the
// touched subscribers' debt state and recovery cases up to date once, set-based: the same
// result as the triggers, one statement instead of one procedure call per row.
#include "core/context.h"

#include <QSet>

namespace ktv::payments {

// Sends the INSERT with the per-row upkeep switched off for it alone.
Result insertLedgerRows(Context &ctx, const QString &insert);
// subs.ft_status of the subscribers in idList (comma-separated ids) from their opening balance
// and ledger, as P_ft_status_frissites computes it; `only` (statement text over `s`, may be
// empty) narrows which of them are written.
bool updateBalanceStates(Context &ctx, const QString &idList, const QString &only = {});
// What P_ledger_changed does for one subscriber, for all of them. When the new rows only raise
// the balances (payments), an overpaid subscriber stays overpaid and is left alone.
bool refreshLedgerStates(Context &ctx, const QSet<qint64> &subIds, bool balancesRose = false);

} // namespace ktv::payments
