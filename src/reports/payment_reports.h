#pragma once
// RBEFIZNEW "Befizetések - ver:2.0": the payments (jel "B") of a date range from both ledgers,
// either as summaries (per day or month and type, per type, and the bank deposits per month,
// channel and status) or as the daily journal of every payment line. nullopt when a statement
// failed (reported through the context's dialogs): nothing is printed then.
#include "reports/report_common.h"

namespace ktv::reports {

// A type box of the filter window: object name, caption and the payment type it selects.
struct PaymentTypeBox {
    QString box, caption, tipus;
};
// The eighteen boxes c1 ... C18, then "Egyéb" (C19): the payments whose type no other box
// names (desk payments booked with a bank's name, e.g. "OTP BA"), which would otherwise be
// in no payment report at all.
const QList<PaymentTypeBox> &paymentTypeBoxes();
inline const QString kOtherPaymentsBox = QStringLiteral("C19");

struct PaymentFilter {
    QDate from, to;
    QStringList boxes;    // ticked box names (c1 ... C19)
    bool summary = true;  // "Napi összesítés"; false: the detail journal
    bool monthly = false; // "Havi összesítés" (with the summary only)
};

// The condition on the payment rows of one ledger (alias i); empty when no box is ticked.
QString paymentCondition(const PaymentFilter &f, const QString &alias = QStringLiteral("i"));
// The printed text of a bank deposit status ("identified" -> "Azonosított befizetés", the
// direct-debit rejections by their answer text; any other status as stored).
QString bankStatusText(const QString &status);

std::optional<ReportOutput> RBEFIZNEW(Context &ctx, const RunInfo &run, const PaymentFilter &f);

} // namespace ktv::reports
