/*
 * Exports a campaign's stored members from the campaigns table. Each row becomes an ExportRow of
 * fourteen display fields, in the order of exportHeaders. The rows are written either as a
 * semicolon-separated CP1250 CSV or as a spreadsheet through writeGridXlsx. Rows are marked as
 * exported only after the file was written. A CSV export adds one to the export count, while the
 * spreadsheet paths set the count to one. The two click handlers add the file-name rule, the
 * dialogs and, for the spreadsheet, the opening of the file before marking.
 */
#include "campaigns/campaign_export.h"

#include "core/grid_export.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"

#include <QSaveFile>

namespace ktv::campaigns {

namespace {

// Pads to at least six digits: 42 gives "000042", while a seven-digit id stays unchanged.
QString zeroFilled(qint64 n) {
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

// Doubles each inner quote, so a"b becomes "a""b" and a field may hold semicolons and quotes.
QString quoted(const QString &field) {
    QString q = field;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString idText(const QList<ExportRow> &rows) {
    QStringList out;
    out.reserve(rows.size());
    for (const ExportRow &r : rows)
        out << QString::number(r.id);
    return out.join(QLatin1Char(','));
}

} // namespace

// The flag only changes the first title, "ID" for the spreadsheet and "id" for the CSV.
QStringList exportHeaders(bool spreadsheet) {
    return {spreadsheet ? QStringLiteral("ID") : QStringLiteral("id"),
            QStringLiteral("KampanyID"),
            QStringLiteral("KorlevelTipus"),
            QStringLiteral("ElofizetoTipus"),
            QStringLiteral("sub"),
            QStringLiteral("Neve"),
            QStringLiteral("IrSzam"),
            QStringLiteral("Varos"),
            QStringLiteral("Utca"),
            QStringLiteral("Hsz"),
            QStringLiteral("Tel"),
            QStringLiteral("Email"),
            QStringLiteral("JelenlegiCsomag"),
            QStringLiteral("DocTypeIdForXML")};
}

// With onlyMarked, only rows flagged to_export_csv = 1 are read. A missing document type is read
// as an empty text rather than NULL.
std::optional<QList<ExportRow>> exportRows(Context &ctx, const QString &campaign, bool onlyMarked) {
    Result r = SQL(ctx, QStringLiteral("SELECT id, campaign_id, korlevel_tipus, sub_tipus, sub_id, "
                                       "sub_name, city_irsz, city_name, street_name, sub_hsz, "
                                       "sub_tel, sub_email, meglevo_csomag_neve, "
                                       "IFNULL(CAST(document_type_id AS CHAR), '') AS "
                                       "document_type_id FROM campaigns WHERE campaign_id = ") +
                            sqlStr(campaign) +
                            (onlyMarked ? QStringLiteral(" AND to_export_csv = 1") : QString()) +
                            QStringLiteral(" ORDER BY korlevel_tipus, sub_tipus, city_name, "
                                           "street_name, CAST(sub_hsz_num AS UNSIGNED), "
                                           "sub_hsz_num, sub_hsz, id"));
    if (r.error()) return std::nullopt;
    QList<ExportRow> out;
    out.reserve(r.rowCount());
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        ExportRow e;
        e.id = row.integer(QStringLiteral("id"));
        // The sub field is "ID" plus the zero-filled subscriber id: 1234 gives "ID001234".
        e.fields = {zeroFilled(e.id),
                    row.str(QStringLiteral("campaign_id")),
                    row.str(QStringLiteral("korlevel_tipus")),
                    row.str(QStringLiteral("sub_tipus")),
                    QStringLiteral("ID") + zeroFilled(row.integer(QStringLiteral("sub_id"))),
                    row.str(QStringLiteral("sub_name")),
                    row.str(QStringLiteral("city_irsz")),
                    row.str(QStringLiteral("city_name")),
                    row.str(QStringLiteral("street_name")),
                    row.str(QStringLiteral("sub_hsz")),
                    row.str(QStringLiteral("sub_tel")),
                    row.str(QStringLiteral("sub_email")),
                    row.str(QStringLiteral("meglevo_csomag_neve")),
                    row.str(QStringLiteral("document_type_id"))};
        out << e;
    }
    return out;
}

// Every line, the title line included, is quoted, joined by ';', converted to CP1250 and ended
// with CRLF. With no rows the result is the title line alone.
QByteArray campaignCsv(const QList<ExportRow> &rows) {
    auto line = [](const QStringList &fields) {
        QStringList q;
        q.reserve(fields.size());
        for (const QString &f : fields)
            q << quoted(f);
        return toCp1250(q.join(QLatin1Char(';'))) + QByteArrayLiteral("\r\n");
    };
    QByteArray out = line(exportHeaders());
    for (const ExportRow &r : rows)
        out += line(r.fields);
    return out;
}

bool writeCampaignCsv(const QList<ExportRow> &rows, const QString &file, QString *error) {
    // QSaveFile writes beside the target and renames on commit: a failed or cut-off write
    // leaves no half file under the name the mail merge reads.
    QSaveFile f(file);
    // A failure at opening, writing or committing gives one message that names the file and the
    // reason.
    if (!f.open(QIODevice::WriteOnly) || f.write(campaignCsv(rows)) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("A fájl nem írható: ") + file + QStringLiteral(" (") +
                     f.errorString() + QLatin1Char(')');
        return false;
    }
    return true;
}

// The first grid row holds the titles with "ID", followed by the rows' fields unchanged.
bool writeCampaignXlsx(const QList<ExportRow> &rows, const QString &file, QString *error) {
    GridTable grid;
    grid.rows.reserve(rows.size() + 1);
    grid.rows << exportHeaders(true);
    for (const ExportRow &r : rows)
        grid.rows << r.fields;
    return writeGridXlsx(grid, file, SpreadsheetKind::OpenOffice, error);
}

// An empty list runs no statement and counts as success. Increment treats a NULL count as 0 and
// adds one, while SetOne writes 1. Both stamp the current time.
bool markExported(Context &ctx, const QList<ExportRow> &rows, CountMode mode) {
    if (rows.isEmpty()) return true;
    return !SQL(ctx,
                QStringLiteral("UPDATE campaigns SET exported_to_csv_datetime = NOW(), "
                               "exported_to_csv = ") +
                    (mode == CountMode::Increment ? QStringLiteral("IFNULL(exported_to_csv, 0) + 1")
                                                  : QStringLiteral("1")) +
                    QStringLiteral(" WHERE id IN (") + idText(rows) + QLatin1Char(')'))
                .error();
}

// Runs read, write and mark in that order, and stops at the first failure. Database failures take
// ctx.lastErrorText, while write failures take the writer's own message. If only the marking
// fails, the file is already on disk.
ExportOutcome exportCampaign(Context &ctx, const QString &campaign, const QString &file,
                             ExportFormat format, bool onlyMarked) {
    ExportOutcome out;
    const std::optional<QList<ExportRow>> rows = exportRows(ctx, campaign, onlyMarked);
    if (!rows) {
        out.error = ctx.lastErrorText;
        return out;
    }
    const bool written = format == ExportFormat::Csv ? writeCampaignCsv(*rows, file, &out.error)
                                                     : writeCampaignXlsx(*rows, file, &out.error);
    if (!written) return out;
    if (!markExported(ctx, *rows,
                      format == ExportFormat::Csv ? CountMode::Increment : CountMode::SetOne)) {
        out.error = ctx.lastErrorText;
        return out;
    }
    out.ok = true;
    out.rows = int(rows->size());
    return out;
}

// Leaves an empty choice empty and keeps a name already ending in ".csv" in any case. "lista"
// becomes "lista.csv" and "lista.txt" becomes "lista.txt.csv".
QString csvFileName(const QString &chosen) {
    if (chosen.isEmpty() || chosen.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".csv");
}

std::optional<int> ONCLICK_EXPORTTOCSV(Context &ctx, const QString &campaign,
                                       const QString &chosen) {
    const QString file = csvFileName(chosen);
    // An empty choice returns with no dialog.
    if (file.isEmpty()) return std::nullopt;
    // Exports only the rows flagged for export.
    const ExportOutcome out = exportCampaign(ctx, campaign, file, ExportFormat::Csv, true);
    if (!out.ok) {
        ctx.dialogs().stop(out.error, QStringLiteral("CSV Export"));
        return std::nullopt;
    }
    ctx.dialogs().message(QString::number(out.rows) + QStringLiteral(" rekord exportálva ") + file +
                          QStringLiteral(" file-ba."));
    return out.rows;
}

std::optional<int>
ONCLICK_EXPORTTOLIBREOFFICECALC(Context &ctx, const QString &campaign, const QString &file,
                                const std::function<bool(const QString &)> &open) {
    // Declining the question returns nullopt before anything is read or written.
    if (!ctx.dialogs().ask(QStringLiteral("Indulhat az export Libre Office Calc-ba?!"),
                           QStringLiteral("Kérdés")))
        return std::nullopt;
    const std::optional<QList<ExportRow>> rows = exportRows(ctx, campaign, true);
    if (!rows) return std::nullopt;
    QString error;
    if (!writeCampaignXlsx(*rows, file, &error)) {
        ctx.dialogs().stop(error);
        return std::nullopt;
    }
    // Rows count as exported once the spreadsheet program has them.
    if (!open || !open(file)) {
        ctx.dialogs().stop(QStringLiteral("A táblázatkezelő nem indítható, a sorok nem lettek "
                                          "exportáltnak jelölve. A fájl: ") +
                           file);
        return std::nullopt;
    }
    // Marking sets the export count to one, as in the spreadsheet branch of exportCampaign.
    if (!markExported(ctx, *rows, CountMode::SetOne)) return std::nullopt;
    return int(rows->size());
}

} // namespace ktv::campaigns
