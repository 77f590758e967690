#pragma once
// The invoice lists: RSZLALISTA "Számlák listája" (every invoice of a period per VAT rate, with
// the VAT summary), RSZLANONYOMTATVA "Ki nem nyomtatott számlák listája" and RNINCSSZLA "Kinek
// nem készült számla". Both ledgers are read together. nullopt when a statement failed
// (already reported): nothing is printed then.
#include "reports/report_common.h"
#include "reports/statistics.h"
#include "reports/tariff_lists.h"

namespace ktv::reports {

// One row per invoice number and VAT rate; net rounded to forints by the database.
QString rszlalistaStatement(PeriodBy by, const QDate &from, const QDate &to);
std::optional<ReportOutput> RSZLALISTA(Context &ctx, const RunInfo &run, PeriodBy by,
                                       const QDate &from, const QDate &to);

// One row per invoice number of the period never printed (print count 0 or empty).
QString rszlanonyomtatvaStatement(const QDate &from, const QDate &to);
std::optional<ReportOutput> RSZLANONYOMTATVA(Context &ctx, const RunInfo &run, const QDate &from,
                                             const QDate &to);

// Active subscribers (of the type and town of `f`; its states are not read) without an invoice
// line issued in the period in either ledger.
QString rnincsszlaStatement(const SubscriberFilter &f, const QDate &from, const QDate &to);
std::optional<ReportOutput> RNINCSSZLA(Context &ctx, const RunInfo &run, const SubscriberFilter &f,
                                       const QDate &from, const QDate &to);

} // namespace ktv::reports
