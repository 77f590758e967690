#pragma once
// The mail-merge exports of a campaign: the Windows-1250 CSV file and the spreadsheet, with
// the export counters of the rows written.
#include "core/context.h"

#include <functional>
#include <optional>

namespace ktv::campaigns {

// One exported member: its row id and the fourteen fields of the file.
struct ExportRow {
    qint64 id = 0;
    QStringList fields;
};

// "id";"KampanyID";...;"DocTypeIdForXML" (the spreadsheet says "ID" in the first column).
QStringList exportHeaders(bool spreadsheet = false);
// The rows of a campaign (only the marked ones when onlyMarked) in letter type, subscriber
// type, town, street and house number order.
std::optional<QList<ExportRow>> exportRows(Context &ctx, const QString &campaign, bool onlyMarked);
// The file's bytes: Windows-1250, every field in double quotes (quotes inside doubled),
// ";" between fields, CR LF after every line.
QByteArray campaignCsv(const QList<ExportRow> &rows);
// Writes the CSV under a temporary name and renames it when complete; false with *error.
bool writeCampaignCsv(const QList<ExportRow> &rows, const QString &file, QString *error);
// The headers in row 1 and every value as text from row 2, on the first sheet.
bool writeCampaignXlsx(const QList<ExportRow> &rows, const QString &file, QString *error);

// How the export counter of a row changes: the CSV counts exports, the spreadsheet sets 1.
enum class CountMode { Increment, SetOne };
// Stamps the rows exported now, in one statement.
bool markExported(Context &ctx, const QList<ExportRow> &rows, CountMode mode);

enum class ExportFormat { Csv, Xlsx };
struct ExportOutcome {
    bool ok = false;
    int rows = 0;
    QString error;
};
// Writes the file and, once it is complete, stamps the rows written.
ExportOutcome exportCampaign(Context &ctx, const QString &campaign, const QString &file,
                             ExportFormat format, bool onlyMarked);

// The file name of the CSV save dialog with ".csv" added when it does not end so.
QString csvFileName(const QString &chosen);
// ONCLICK_EXPORTTOCSV with the file chosen (empty: nothing happens): the marked rows of the
// campaign, then "<n> rekord exportálva <file> file-ba.". The rows written, nullopt when
// nothing was done.
std::optional<int> ONCLICK_EXPORTTOCSV(Context &ctx, const QString &campaign,
                                       const QString &chosen);
// ONCLICK_EXPORTTOLIBREOFFICECALC: asks, writes the marked rows to `file`, opens it with
// `open`; only when it opened are the rows stamped (counter set to 1).
std::optional<int>
ONCLICK_EXPORTTOLIBREOFFICECALC(Context &ctx, const QString &campaign, const QString &file,
                                const std::function<bool(const QString &)> &open);

} // namespace ktv::campaigns
