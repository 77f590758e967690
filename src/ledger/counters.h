#pragma once
// The document counters of table `rendszer` ("SzamlaSzam", "BizSzam", "KSA_req_id").
#include "core/context.h"

namespace ktv {

// The counter's stored text read as a number the way the settings have always been read:
// leading blanks skipped, the leading digits taken, anything else ignored; an empty or
// non-numeric value is 0 (so the first number of an empty counter is 1) and "1041.0" is 1041.
// `column` is an SQL expression; the result is an SQL expression of type UNSIGNED.
QString counterNumberSql(const QString &column);

// Takes the next value of a counter with one atomic statement
//     UPDATE rendszer SET Ertek = LAST_INSERT_ID(Ertek + 1) WHERE Azonositonev = name
// and returns the value that UPDATE produced (its own insert id). Called inside a unit of
// work, the counter row stays locked until the unit ends, so numbers are unique across
// workstations and a unit that rolls back gives its number back: the sequence has no gaps.
// Returns 0 when the counter could not be taken (the open unit is then failed).
qint64 nextCounterValue(Context &ctx, const QString &name);

// Takes a block of `count` consecutive values with the same single statement
// (Ertek + count) and returns the last one; the block is last - count + 1 .. last. Inside a
// unit of work the block is as gapless as a single number: a unit that rolls back gives the
// whole block back. Returns 0 on failure (the open unit is then failed).
qint64 nextCounterBlock(Context &ctx, const QString &name, qint64 count);

} // namespace ktv
