#pragma once
// The two documents that leave the office: RDIJCSFALU1 "MKSZ adatszolgáltatás" (the month's
// subscriber counts per town and counted product, and the digital packages) and
// REP_POSTAIFELADOJEGYZEK (the post office's dispatch list of the month's registered letters,
// printed over the picture of its form). nullopt when a statement failed (already reported).
#include "reports/report_common.h"

namespace ktv::reports {

// The period text "yyyy-mm" of a date, and the ledger the month is read from: the archive for
// a year before the year of `now`, else the live ledger.
QString associationPeriod(const QDate &date);
QString associationLedger(const QDate &date, const QDate &today);
QString associationTownStatement(const QString &ledger, const QString &period);
QString associationDigitalStatement(const QString &ledger, const QString &period);
std::optional<ReportOutput> RDIJCSFALU1(Context &ctx, const RunInfo &run, const QDate &date);

// The tariff items of the registered-letter product (163) of active subscribers ending in the
// range, in the order they were last changed.
inline constexpr int kRegisteredLetterProduct = 163;
QString postalListStatement(const QDate &from, const QDate &to);
// `picture`: the form picture of the working folder ("postai_feladojegyzek.png").
std::optional<ReportOutput> REP_POSTAIFELADOJEGYZEK(Context &ctx, const RunInfo &run,
                                                    const QDate &from, const QDate &to,
                                                    const QString &picture);

} // namespace ktv::reports
