#pragma once
// BIZSTORNO: voids a live receipt or revives a void one, carrying along the bank deposit the
// receipt was made from.
#include "ledger/invoice_records.h"

namespace ktv::payments {

// The message for a receipt whose bank deposit was given to another payment ("Frozen").
QString frozenReceiptText();
// True when a receipt's remark marks it frozen.
bool isFrozenRemark(const QString &megj);

// The bank deposit states whose receipt may be voided and revived.
QStringList toggleableDepositStates();

// For the receipt `biz` selected on the desk ("" for none): the checks and the question, then
// in one unit of work the receipt's flag and remark and the linked deposit's status.
billing::ToggleResult BIZSTORNO(Context &ctx, const QString &biz,
                                const QDate &today = QDate::currentDate());

} // namespace ktv::payments
