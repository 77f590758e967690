#pragma once
// JOVAIR: a credit note that repeats an invoice's lines with negated quantities, so that its
// amount cancels the invoice in the balance. It shares the invoice number sequence.
#include "core/context.h"
#include "core/transaction.h"

#include <QDate>

namespace ktv::payments {

// Credits invoice `biz` (taken as given: the mass credit's pieces keep their blanks) without
// asking. In one unit of work: the credited invoice's lines are read; when it has none, "0"
// comes back and no number is taken (the sequence keeps no gap); otherwise a new invoice
// number is taken and every line and the header are copied column by column with the number,
// today's date, negated quantities and totals, type "JOVAIR" and the remark
// "<biz> sz. számla jóváírása". Returns the credit note's number, "0" for an invoice without
// lines, or "" when the unit failed (LSQLERROR set; `outcome` tells why).
// A cancelled invoice, or one that a live credit note already cancels, is not credited again:
// "0" comes back and `refused` gets the reason. The check runs inside the unit with the
// invoice's lines locked, so two clerks crediting one invoice at once make one credit note.
QString JOVAIR(Context &ctx, const QString &biz, const QDate &today = QDate::currentDate(),
               UnitOutcome *outcome = nullptr, QString *refused = nullptr);

// The desk's "Jóváírás" on the invoice selected there ("" for none): "Válassz számlát!",
// "Az ARCHIVBAN nem javíthat!", the question, then JOVAIR (its refusal shown in an error box).
// Returns the new number, "0" when nothing was made (refused, declined, no lines) or "" when
// the save failed (an error box was shown).
QString creditSelectedInvoice(Context &ctx, const QString &biz,
                              const QDate &today = QDate::currentDate());

} // namespace ktv::payments
