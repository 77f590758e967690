#pragma once
// The lists of subscribers and tariff items: RDIJLEJAR, RPROGCSOM, RUGYFDIJCSOM and RSZOLGVAL.
// nullopt when a statement failed (already reported): nothing is printed then.
#include "reports/report_common.h"

namespace ktv::reports {

// The shared conditions of the subscriber filter window: subscriber type (empty: any), town
// name matched with LIKE as typed (empty: every town), and the ticked states in the order
// A, S, M, L (none ticked: no subscriber).
struct SubscriberFilter {
    QString type;
    QString town;
    QStringList states = {QStringLiteral("A"), QStringLiteral("S"), QStringLiteral("M")};
};
// The WHERE part on aliases s (subs) and c (the subscriber's town).
QString subscriberConditions(const SubscriberFilter &f);

// RDIJLEJAR "Lejáró díjtételek": tariff items whose end lies in the period.
QString rdijlejarStatement(const QDate &from, const QDate &to);
std::optional<ReportOutput> RDIJLEJAR(Context &ctx, const RunInfo &run, const QDate &from,
                                      const QDate &to);

// RPROGCSOM "Program csomagok": current tariff-item quantities per product, of active and of
// suspended subscribers.
QString rprogcsomStatement(const SubscriberFilter &f);
std::optional<ReportOutput> RPROGCSOM(Context &ctx, const RunInfo &run, const SubscriberFilter &f);

// RUGYFDIJCSOM "Előfizetők": subscribers with their current fee lines; optionally only those
// in debt over an amount or over a number of monthly fees.
struct DebtorFilter {
    bool onlyDebtors = false;
    double over = 0; // forints, or months with byMonths
    bool byMonths = false;
    bool orderByAddress = false;
};
QString rugyfdijcsomStatement(const SubscriberFilter &f, const DebtorFilter &d);
std::optional<ReportOutput> RUGYFDIJCSOM(Context &ctx, const RunInfo &run,
                                         const SubscriberFilter &f, const DebtorFilter &d);

// RSZOLGVAL "Adott szolgáltatást kik vesznek igénybe": the current tariff items of the named
// products.
QString rszolgvalStatement(const QStringList &products);
std::optional<ReportOutput> RSZOLGVAL(Context &ctx, const RunInfo &run,
                                      const QStringList &products);

} // namespace ktv::reports
