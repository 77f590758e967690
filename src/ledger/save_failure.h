#pragma once
// The one message a clerk sees when a document could not be written.
#include "core/transaction.h"

namespace ktv::billing {

// "<document> mentése nem sikerült: <reason>". A lost connection says so plainly: the
// document may not be assumed written, the clerk looks at the list before trying again.
QString saveFailureText(const UnitOutcome &outcome, const QString &document);

} // namespace ktv::billing
