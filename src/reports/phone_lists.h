#pragma once
// The telephone lists: RTELLIMIT (lines over their limit) and RTELSZLARESZLETES (the calls of
// one or more numbers, each number on its own run of pages). nullopt when a statement failed.
#include "reports/report_common.h"

namespace ktv::reports {

QString rtellimitStatement(Context &ctx);
std::optional<ReportOutput> RTELLIMIT(Context &ctx, const RunInfo &run);

struct PhoneCall {
    QString caller, called, date, time, callType, currency, period;
    int minutes = 0, seconds = 0;
    double net = 0;
};
// F_PHONECDR: the calls of the number in the period (both days included), ordered by time.
QString phoneCdrStatement(Context &ctx, const QString &number, const QDate &from, const QDate &to);
std::optional<QList<PhoneCall>> F_PHONECDR(Context &ctx, const QString &number, const QDate &from,
                                           const QDate &to);
// F_PHONECDR_SUM: the sum of the calls' net amounts.
std::optional<double> F_PHONECDR_SUM(Context &ctx, const QString &number, const QDate &from,
                                     const QDate &to);
// F_CSOPORTOSPHONECDR: the numbers of the subscribers holding a tariff item of the product
// (current or not), one per item and line.
std::optional<QStringList> F_CSOPORTOSPHONECDR(Context &ctx, const QString &productCode);
// The called number with its last three characters hidden.
QString maskedNumber(const QString &called);

// RTELSZLARESZLETES "Részletes telefon számla" for the numbers in order (LIST_CDR per number).
std::optional<ReportOutput> RTELSZLARESZLETES(Context &ctx, const RunInfo &run,
                                              const QStringList &numbers, const QDate &from,
                                              const QDate &to);

} // namespace ktv::reports
