/*
 * Reads and writes the `campaigns` table behind the campaign pages. The name and town lists come
 * from one-column queries. storeCampaignMembers turns a collected selection into member rows
 * inside one unit of work, and all stores wait on a shared counter row in `rendszer`, which
 * ensureStoreRow creates before the unit starts. GRIDFILL_CAMPAIGNTABLE builds a filtered, ordered
 * query, and memberCells turns each of its rows into grid cells in the column order of
 * memberHeaders. The mark functions flip or set to_export_csv, and query failures come back as
 * nullopt or false.
 */
#include "campaigns/campaign_table.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "core/transaction.h"

#include <QRegularExpression>
#include <QSet>

namespace ktv::campaigns {

namespace {

// Rows per INSERT and subscribers per membership look-up while a selection is stored.
constexpr int kStoreBlock = 1000;

// Collects column 1 of every result row as text. Result rows and values are counted from 1 here,
// so the loop runs from 1 to rowCount. An empty result gives an empty list, and an error gives
// nullopt.
std::optional<QStringList> firstColumn(Context &ctx, const QString &statement) {
    Result r = SQL(ctx, statement);
    if (r.error()) return std::nullopt;
    QStringList out;
    for (int i = 1; i <= r.rowCount(); ++i)
        out << r.row(i).value(1).toString();
    return out;
}

// Joins the ids with commas for an IN (...) list, e.g. {7, 12, 40} gives "7,12,40". An empty list
// gives an empty string, so every caller passes at least one id.
QString idText(const QList<qint64> &ids) {
    QStringList out;
    out.reserve(ids.size());
    for (qint64 id : ids)
        out << QString::number(id);
    return out.join(QLatin1Char(','));
}

// The row every store writes: stores run one after the other, and on a cluster two stores
// of different nodes conflict at commit, so the later one runs again and sees the first.
void ensureStoreRow(Context &ctx) {
    // The WHERE NOT EXISTS creates the counter row only the first time. It runs before the unit so
    // that the UPDATE inside the unit always finds a row to lock.
    SQL(ctx, QStringLiteral("INSERT INTO rendszer (Csoport, Azonositonev, Ertek, Leiras) SELECT "
                            "0, 'KampanyMentes', '0', 'Kampány mentések száma' FROM DUAL WHERE "
                            "NOT EXISTS (SELECT 1 FROM rendszer WHERE Azonositonev = "
                            "'KampanyMentes')"));
}

// Builds one parenthesized VALUES tuple in the column order of the INSERT in flush, so the two
// lists must change together. Invalid start or end dates become SQL NULL, and `created` takes the
// server's NOW().
QString valuesOf(const QString &campaign, const Candidate &c) {
    const QString date = QStringLiteral("NULL");
    return QLatin1Char('(') +
           QStringList{sqlStr(campaign),
                       sqlInt(c.subId),
                       sqlStr(c.name),
                       sqlStr(c.irsz),
                       sqlStr(c.city),
                       sqlStr(c.street),
                       sqlStr(c.hsz),
                       sqlStr(c.hszNum),
                       sqlStr(c.phones),
                       sqlStr(c.email),
                       sqlStr(c.promotion),
                       c.start.isValid() ? sqlDate(c.start) : date,
                       c.end.isValid() ? sqlDate(c.end) : date,
                       sqlStr(c.packages),
                       sqlStr(c.type),
                       sqlStr(c.letterType),
                       QStringLiteral("NOW()")}
               .join(QLatin1Char(',')) +
           QLatin1Char(')');
}

} // namespace

// Groups by name and orders by the highest row id of each group, so the campaign stored last comes
// first. Null and empty names are left out.
std::optional<QStringList> campaignNames(Context &ctx) {
    return firstColumn(ctx, QStringLiteral("SELECT campaign_id FROM campaigns WHERE "
                                           "IFNULL(campaign_id, '') <> '' GROUP BY campaign_id "
                                           "ORDER BY MAX(id) DESC"));
}

// Lists only towns that have at least one subscriber with aktiv = 'A'. EXISTS keeps each town to
// one row instead of one row per subscriber.
std::optional<QStringList> activeTowns(Context &ctx) {
    return firstColumn(ctx, QStringLiteral("SELECT DISTINCT c.name FROM cities c WHERE "
                                           "EXISTS (SELECT 1 FROM subs s WHERE s.city_id = c.id "
                                           "AND s.aktiv = 'A') ORDER BY c.name"));
}

// Reads the town names copied into the member rows when they were stored, leaving out blank ones.
std::optional<QStringList> campaignTowns(Context &ctx) {
    return firstColumn(ctx, QStringLiteral("SELECT DISTINCT city_name FROM campaigns WHERE "
                                           "IFNULL(city_name, '') <> '' ORDER BY city_name"));
}

StoreOutcome storeCampaignMembers(Context &ctx, const QString &campaign,
                                  const QList<Candidate> &rows) {
    StoreOutcome out;
    // The trimmed name is what gets stored and compared, so " Tavasz " and "Tavasz" are the same
    // campaign.
    const QString name = campaign.trimmed();
    if (name.isEmpty()) {
        out.error = QStringLiteral("Nem adtál meg kampány nevet!");
        return out;
    }
    ensureStoreRow(ctx);
    // The lambda may run more than once after a commit conflict, so it resets the counters and
    // rebuilds `taken` from scratch on each run.
    const UnitOutcome unit = runUnit(ctx, [&](Transaction &tx) {
        out.stored = out.skipped = 0;
        // Updating the shared counter row first takes its row lock. A second store waits here
        // until the first one commits, and then sees the first store's rows in the look-up below.
        SQL(ctx, QStringLiteral("UPDATE rendszer SET Ertek = Ertek + 1 WHERE Azonositonev = "
                                "'KampanyMentes'"));
        if (!tx.ok()) return false;
        QSet<qint64> taken;
        // Looks up existing members in blocks of kStoreBlock ids, e.g. 2500 candidates give
        // queries of 1000, 1000 and 500 ids. A subscriber counts as taken when it is already in
        // this campaign or has a processed = 0 row in any campaign.
        for (qsizetype from = 0; from < rows.size(); from += kStoreBlock) {
            QList<qint64> ids;
            for (qsizetype i = from; i < std::min(rows.size(), from + kStoreBlock); ++i)
                ids << rows.at(i).subId;
            Result have = SQL(ctx, QStringLiteral("SELECT DISTINCT sub_id FROM campaigns WHERE "
                                                  "sub_id IN (") +
                                       idText(ids) + QStringLiteral(") AND (campaign_id = ") +
                                       sqlStr(name) + QStringLiteral(" OR processed = 0)"));
            if (!tx.ok()) return false;
            for (int i = 1; i <= have.rowCount(); ++i)
                taken.insert(have.row(i).value(1).integer());
        }
        QStringList values;
        // Sends the pending tuples as one multi-row INSERT and empties the list. With nothing
        // pending it does nothing, so the final call is harmless when the count was an exact
        // multiple of kStoreBlock.
        auto flush = [&] {
            if (values.isEmpty()) return;
            SQL(ctx, QStringLiteral("INSERT INTO campaigns (campaign_id, sub_id, sub_name, "
                                    "city_irsz, city_name, street_name, sub_hsz, sub_hsz_num, "
                                    "sub_tel, sub_email, akcio_name, kezdete, lej, "
                                    "meglevo_csomag_neve, sub_tipus, korlevel_tipus, created) "
                                    "VALUES ") +
                         values.join(QLatin1Char(',')));
            values.clear();
        };
        for (const Candidate &c : rows) {
            // A subscriber listed twice in the grid is stored once as well.
            if (taken.contains(c.subId)) {
                ++out.skipped;
                continue;
            }
            taken.insert(c.subId);
            values << valuesOf(name, c);
            ++out.stored;
            // Keeps each INSERT to at most kStoreBlock rows, e.g. 2500 new rows go out as 1000,
            // 1000, and 500 in the final flush.
            if (values.size() >= kStoreBlock) flush();
            // Checked after each candidate, so a failed INSERT stops the loop at once.
            if (!tx.ok()) return false;
        }
        flush();
        return tx.ok();
    });
    out.ok = unit.ok;
    // A failed unit stored nothing, so stored is reset to 0 to match the message that no row was
    // saved. skipped keeps the count from the last run.
    if (!unit.ok) {
        out.error = unit.errorText;
        out.stored = 0;
    }
    return out;
}

std::optional<StoreOutcome> ONCLICK_SAVEQUERYGRIDTOCAMPAIGNTABLE(Context &ctx,
                                                                 const QString &campaign,
                                                                 const QList<Candidate> &rows) {
    // Declining returns nullopt before any database work. A failed store still returns its outcome
    // after the error dialog, so callers must check ok.
    if (!ctx.dialogs().ask(
            QStringLiteral("Indulhat a legyűjtött adatok mentése a KAMPÁNY táblába?")))
        return std::nullopt;
    const StoreOutcome out = storeCampaignMembers(ctx, campaign, rows);
    if (!out.ok) {
        ctx.dialogs().stop(QStringLiteral("A KAMPÁNY tábla mentése nem sikerült, egyetlen sor "
                                          "sem került mentésre!\n") +
                               out.error,
                           QStringLiteral("Hiba"));
        return out;
    }
    QString text = QStringLiteral("Adatok mentése a KAMPÁNY táblába, sikeresen megtörtént! Válts "
                                  "át a következő lapfülre!");
    // The note appears only when subscribers were left out, giving their count.
    if (out.skipped > 0)
        text += QStringLiteral("\n(") + QString::number(out.skipped) +
                QStringLiteral(" előfizető időközben már kampányba került, ők kimaradtak.)");
    ctx.dialogs().message(text, QStringLiteral("Üzenet"));
    return out;
}

std::optional<QList<MemberRow>> GRIDFILL_CAMPAIGNTABLE(Context &ctx, const GridFilter &f) {
    // The three checkbox filters combine with AND, so processed and unprocessed together give no
    // rows. While any checkbox is set, the town, type, letter type, id and name filters are
    // ignored.
    QString where = QStringLiteral(" WHERE campaign_id = ") + sqlStr(f.campaign);
    if (f.onlyMarked) where += QStringLiteral(" AND to_export_csv = 1");
    if (f.processed) where += QStringLiteral(" AND processed = 1");
    if (f.unprocessed) where += QStringLiteral(" AND processed = 0");
    if (!f.onlyMarked && !f.processed && !f.unprocessed) {
        if (!f.town.isEmpty()) where += QStringLiteral(" AND city_name = ") + sqlStr(f.town);
        if (!f.type.isEmpty()) where += QStringLiteral(" AND sub_tipus = ") + sqlStr(f.type);
        if (!f.letterType.isEmpty())
            where += QStringLiteral(" AND korlevel_tipus = ") + sqlStr(f.letterType);
        const QString id = f.subId.trimmed();
        if (!id.isEmpty()) {
            // The id must be 1 to 10 digits, e.g. "0042" matches sub_id 42. Anything else, e.g.
            // "12a", appends 1 = 0, so the grid shows no rows instead of running a bad comparison.
            static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
            where += digits.match(id).hasMatch()
                         ? QStringLiteral(" AND sub_id = ") + sqlInt(id.toLongLong())
                         : QStringLiteral(" AND 1 = 0");
        }
        if (!f.name.trimmed().isEmpty())
            where += QStringLiteral(" AND sub_name LIKE ") +
                     sqlLike(f.name.trimmed(), QStringLiteral("%"));
    }
    // CAST(sub_hsz_num AS UNSIGNED) sorts house numbers as numbers, so 9 comes before 10. The text
    // columns then order equal numbers such as 12 and 12/A, and id makes the order fixed.
    Result r = SQL(ctx, QStringLiteral("SELECT id, processed, to_export_csv, "
                                       "exported_to_csv_datetime, campaign_id, sub_id, sub_name, "
                                       "city_name, street_name, sub_hsz, akcio_name, "
                                       "meglevo_csomag_neve, kezdete, lej, korlevel_tipus, "
                                       "sub_tipus, exported_to_csv, locked, locked_user, "
                                       "processed_datetime FROM campaigns") +
                            where +
                            QStringLiteral(" ORDER BY korlevel_tipus, city_name, street_name, "
                                           "CAST(sub_hsz_num AS UNSIGNED), sub_hsz_num, sub_hsz, "
                                           "id"));
    if (r.error()) return std::nullopt;
    QList<MemberRow> out;
    out.reserve(r.rowCount());
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        MemberRow m;
        m.id = row.integer(QStringLiteral("id"));
        m.processed = int(row.integer(QStringLiteral("processed")));
        m.marked = row.integer(QStringLiteral("to_export_csv")) == 1;
        m.exportedAt = row.str(QStringLiteral("exported_to_csv_datetime"));
        m.campaign = row.str(QStringLiteral("campaign_id"));
        m.subId = row.integer(QStringLiteral("sub_id"));
        m.name = row.str(QStringLiteral("sub_name"));
        m.city = row.str(QStringLiteral("city_name"));
        m.street = row.str(QStringLiteral("street_name"));
        m.hsz = row.str(QStringLiteral("sub_hsz"));
        m.promotion = row.str(QStringLiteral("akcio_name"));
        m.packages = row.str(QStringLiteral("meglevo_csomag_neve"));
        m.start = row.date(QStringLiteral("kezdete"));
        m.end = row.date(QStringLiteral("lej"));
        m.letterType = row.str(QStringLiteral("korlevel_tipus"));
        m.type = row.str(QStringLiteral("sub_tipus"));
        m.exportCount = int(row.integer(QStringLiteral("exported_to_csv")));
        // lockedBy stays empty unless locked is exactly 1, whatever locked_user holds.
        if (row.integer(QStringLiteral("locked")) == 1)
            m.lockedBy = row.str(QStringLiteral("locked_user"));
        m.processedAt = row.str(QStringLiteral("processed_datetime"));
        out << m;
    }
    return out;
}

// Matches memberCells position by position. The third header is empty, and its column shows the
// export mark "x".
QStringList memberHeaders() {
    return {QStringLiteral("#id"),
            QStringLiteral("Proc"),
            QString(),
            QStringLiteral("Exportálva."),
            QStringLiteral("Kampány"),
            QStringLiteral("SubId"),
            QStringLiteral("Neve"),
            QStringLiteral("Város"),
            QStringLiteral("Utca"),
            QStringLiteral("Hsz"),
            QStringLiteral("Akció"),
            QStringLiteral("Jelenlegi csomag"),
            QStringLiteral("Kezdete"),
            QStringLiteral("Lej"),
            QStringLiteral("Körlev.tip"),
            QStringLiteral("Tipus"),
            QStringLiteral("Exp.cnt."),
            QStringLiteral("Épp zárolva"),
            QStringLiteral("Feldolgozva")};
}

QStringList memberCells(const MemberRow &r) {
    // Both processed values 1 and 2 show "OK" (setProcessedByHand writes 2); any other value shows
    // an empty cell.
    return {QString::number(r.id),
            r.processed == 1 || r.processed == 2 ? QStringLiteral("OK") : QString(),
            r.marked ? QStringLiteral("x") : QString(),
            r.exportedAt,
            r.campaign,
            QString::number(r.subId),
            r.name,
            r.city,
            r.street,
            r.hsz,
            r.promotion,
            r.packages,
            dottedDate(r.start),
            dottedDate(r.end),
            r.letterType,
            r.type,
            QString::number(r.exportCount),
            r.lockedBy,
            r.processedAt};
}

std::optional<int> markedCount(Context &ctx, const QString &campaign) {
    Result r = SQL(ctx, QStringLiteral("SELECT COUNT(*) FROM campaigns WHERE campaign_id = ") +
                            sqlStr(campaign) + QStringLiteral(" AND to_export_csv = 1"));
    if (r.error()) return std::nullopt;
    // COUNT(*) always yields one row, so row 1 is read without checking rowCount.
    return int(r.row(1).value(1).integer());
}

std::optional<bool> toggleExportMark(Context &ctx, qint64 id) {
    std::optional<bool> now;
    // Flips the mark and reads it back in one unit, so the returned mark is the value the update
    // left. If there is no row with that id, the read finds no row, the unit fails, and the result
    // is nullopt.
    const UnitOutcome u = runUnit(ctx, [&](Transaction &tx) {
        SQL(ctx, QStringLiteral("UPDATE campaigns SET to_export_csv = IF(to_export_csv = 1, 0, 1) "
                                "WHERE id = ") +
                     sqlInt(id));
        Result r = SQL(ctx, QStringLiteral("SELECT to_export_csv FROM campaigns WHERE id = ") +
                                sqlInt(id));
        if (!tx.ok() || r.rowCount() != 1) return false;
        now = r.row(1).value(1).integer() == 1;
        return true;
    });
    if (!u.ok) return std::nullopt;
    return now;
}

std::optional<int> setExportMarks(Context &ctx, const QList<qint64> &ids, bool on) {
    // Returns 0 before building any SQL, because idText of an empty list would leave "IN ()". Rows
    // with processed other than 0 keep their mark.
    if (ids.isEmpty()) return 0;
    Result r =
        SQL(ctx, QStringLiteral("UPDATE campaigns SET to_export_csv = ") + sqlInt(on ? 1 : 0) +
                     QStringLiteral(" WHERE processed = 0 AND id IN (") + idText(ids) +
                     QLatin1Char(')'));
    if (r.error()) return std::nullopt;
    return int(r.affectedRows());
}

std::optional<int> setCampaignMarks(Context &ctx, const QString &campaign, bool on) {
    Result r =
        SQL(ctx, QStringLiteral("UPDATE campaigns SET to_export_csv = ") + sqlInt(on ? 1 : 0) +
                     QStringLiteral(" WHERE processed = 0 AND campaign_id = ") + sqlStr(campaign));
    if (r.error()) return std::nullopt;
    return int(r.affectedRows());
}

std::optional<int> clearCampaignMarks(Context &ctx, const QString &campaign) {
    // Unlike setCampaignMarks, there is no processed condition. `to_export_csv <> 0` restricts the
    // update to rows that carry a mark.
    Result r = SQL(ctx, QStringLiteral("UPDATE campaigns SET to_export_csv = 0 WHERE "
                                       "to_export_csv <> 0 AND campaign_id = ") +
                            sqlStr(campaign));
    if (r.error()) return std::nullopt;
    return int(r.affectedRows());
}

bool clearAllExportMarks(Context &ctx) {
    // Applies across all campaigns, with no campaign condition.
    return !SQL(ctx, QStringLiteral("UPDATE campaigns SET to_export_csv = 0 WHERE "
                                    "to_export_csv <> 0"))
                .error();
}

bool setProcessedByHand(Context &ctx, qint64 id) {
    // Records the operator's name from ctx.st.AUSER and the server time. An id that matches no row
    // is not an error, so the result is still true.
    return !SQL(ctx, QStringLiteral("UPDATE campaigns SET processed = 2, processed_datetime = "
                                    "NOW(), processed_user = ") +
                         sqlStr(ctx.st.AUSER.name) + QStringLiteral(" WHERE id = ") + sqlInt(id))
                .error();
}

} // namespace ktv::campaigns
