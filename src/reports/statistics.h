#pragma once
// The statistics of invoiced amounts and tariff items: RSZLAKSZAMA, RDIJCSOM, RFOGYSTAT and
// RDIJCSFALU. Each is a statement (or two), fetched whole, and a layout on the list page; each
// also fills the rows of its spreadsheet. nullopt when a statement failed (already reported
// through the context's dialogs): nothing is printed then.
#include "reports/report_common.h"

namespace ktv::reports {

// RSZLAKSZAMA "Számlák száma, csomagok szerint": invoice lines per month, product group and
// itj of the current invoices, archived lines added to the first entry of the same group and
// itj.
struct RszlakszamaEntry {
    QString name, itj;
    double gross = 0, net = 0, vat = 0;
    qint64 count = 0;
};
// The statement over `table` ("invoices" or "invoices_archive").
QString rszlakszamaStatement(const QString &table, const QDate &from, const QDate &to);
std::optional<QList<RszlakszamaEntry>> rszlakszamaEntries(Context &ctx, const QDate &from,
                                                          const QDate &to);
ReportOutput rszlakszamaReport(const RunInfo &run, const QDate &from, const QDate &to,
                               const QList<RszlakszamaEntry> &entries);
std::optional<ReportOutput> RSZLAKSZAMA(Context &ctx, const RunInfo &run, const QDate &from,
                                        const QDate &to);

// RDIJCSOM "Díjcsomag tábla": invoice lines of the current invoices per product and VAT rate.
struct RdijcsomRow {
    QString name; // "TELEFON" without a product
    QString itj;
    double quantity = 0, gross = 0;
    int rate = 0;
};
QString rdijcsomStatement(const QDate &from, const QDate &to);
std::optional<ReportOutput> RDIJCSOM(Context &ctx, const RunInfo &run, const QDate &from,
                                     const QDate &to);

// RFOGYSTAT "Fogyasztási statisztika": invoice lines of both ledgers per town, subscriber type
// and product group; net and VAT computed per VAT rate of the lines.
enum class PeriodBy { Performance, Issue };
QString rfogystatStatement(PeriodBy by, const QDate &from, const QDate &to);
std::optional<ReportOutput> RFOGYSTAT(Context &ctx, const RunInfo &run, PeriodBy by,
                                      const QDate &from, const QDate &to);

// RDIJCSFALU "Településenkénti díjcsomagok": current tariff items of active subscribers in the
// chosen product groups (1-based CIKKCSOP positions), per town and product. The dates only
// appear in the title.
QString rdijcsfaluStatement(const QList<int> &groups);
std::optional<ReportOutput> RDIJCSFALU(Context &ctx, const RunInfo &run, const QList<int> &groups,
                                       const QDate &from, const QDate &to);

} // namespace ktv::reports
