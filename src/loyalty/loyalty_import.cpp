/*
 * Walks the *.csv files of one folder in name order, takes the last form line of each, parses it
 * with readForm and writes it into the subscriber's campaign rows through storeForm. storeForm
 * runs in one unit of work and answers with a RowState, and that state alone decides what happens
 * to the file. Open moves it unchanged into kesz/. Missing logs the barcode and moves it under a
 * stamped name into duplicates/. Taken and Failed leave it in the spool folder, so the next run
 * reads it again.
 */
#include "loyalty/loyalty_import.h"

#include "core/logs.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"
#include "documents/payer_ids.h"
#include "loyalty/loyalty_forms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace ktv::loyalty {

namespace {

// A name that is safe inside a file name (the user name becomes part of one).
QString fileNamePart(const QString &text) {
    // Trims the text, then replaces each character other than an ASCII letter, digit, dot,
    // underscore or hyphen with one underscore, e.g. " j.doe@x " gives "j.doe_x"; blank input
    // gives "_" so the built name never has an empty part.
    QString out = text.trimmed();
    static const QRegularExpression bad(QStringLiteral("[^A-Za-z0-9._-]"));
    out.replace(bad, QStringLiteral("_"));
    return out.isEmpty() ? QStringLiteral("_") : out;
}

// Moves `from` into `folder` as `name`; an existing file of that name keeps its place and the
// new one gets a counter. Empty on success, else the reason.
QString moveInto(const QString &from, const QString &folder, const QString &name) {
    if (!QDir().mkpath(folder)) return QStringLiteral("a mappa nem hozható létre: ") + folder;
    QString target = QDir(folder).filePath(name);
    // Keeps the existing file and tries base_1.suffix, base_2.suffix and so on: with a.csv and
    // a_1.csv present the file lands as a_2.csv. completeBaseName drops only the last suffix, so
    // x.y.csv becomes x.y_1.csv.
    for (int n = 1; QFile::exists(target); ++n)
        target = QDir(folder).filePath(QFileInfo(name).completeBaseName() +
                                       QStringLiteral("_%1.").arg(n) + QFileInfo(name).suffix());
    if (!QFile::rename(from, target)) return QStringLiteral("nem mozgatható ide: ") + target;
    return {};
}

// Missing: no row of the campaign prefix for the subscriber; Open: at least one row filled; Taken:
// rows exist but each is processed or held by another operator; Failed: a statement or the unit
// failed.
enum class RowState { Missing, Open, Taken, Failed };

// Fills the subscriber's open rows with the form, in one unit: rows processed meanwhile or
// held by another operator are not touched.
RowState storeForm(Context &ctx, const CampaignSettings &c, const ScannedForm &form,
                   const QString &barcode, const QString &line, const QString &user) {
    // Starts as Failed so a body that returns false without setting it reports a failure.
    RowState state = RowState::Failed;
    const QString rowsOf = QStringLiteral(" FROM campaigns WHERE sub_id=") +
                           sqlInt(form.subId.toLongLong()) +
                           QStringLiteral(" AND campaign_id LIKE ") + sqlLike(c.rowPrefix());
    const UnitOutcome u = runUnit(ctx, [&](Transaction &) {
        // FOR UPDATE keeps the selected rows locked until the unit ends, so no other session can
        // claim or process them between this check and the UPDATE below.
        Result rows = SQL(ctx, QStringLiteral("SELECT id, IFNULL(processed,0) AS processed, "
                                              "IFNULL(locked,0) AS locked, "
                                              "IFNULL(locked_user,'') AS locked_user") +
                                   rowsOf + QStringLiteral(" FOR UPDATE"));
        if (rows.error()) return false;
        if (rows.rowCount() == 0) {
            state = RowState::Missing;
            return true;
        }
        QStringList open;
        for (int i = 1; i <= rows.rowCount(); ++i) {
            const Row r = rows.row(i);
            // A row locked by the importing user counts as open, so that user's own claim does not
            // block a re-import; locked_user is compared after trimming.
            const bool heldByOther = r.integer(QStringLiteral("locked")) != 0 &&
                                     r.str(QStringLiteral("locked_user")).trimmed() != user;
            if (r.integer(QStringLiteral("processed")) == 0 && !heldByOther)
                open << r.str(QStringLiteral("id"));
        }
        if (open.isEmpty()) {
            state = RowState::Taken;
            return true;
        }
        // Each open row gets the new barcode, raw line and check results, is unlocked and left
        // unprocessed, and has its campaign_id rewritten to the variant chosen by form.hkn, so a
        // row of the other variant is switched over.
        QString set = QStringLiteral("UPDATE campaigns SET barcode=") + sqlStr(barcode) +
                      QStringLiteral(", csv=") + sqlStr(line) + QStringLiteral(", Error=") +
                      sqlInt(form.error ? 1 : 0) + QStringLiteral(", cError=") +
                      sqlStr(form.errorText) +
                      QStringLiteral(", processed=0, import_datetime=NOW(), locked=0, "
                                     "locked_user=NULL, campaign_id=") +
                      sqlStr(c.rowId(form.hkn));
        for (const auto &[column, value] : form.columns)
            set += QStringLiteral(", ") + column + QLatin1Char('=') + sqlInt(value);
        set += QStringLiteral(" WHERE id IN (") + open.join(QLatin1Char(',')) + QLatin1Char(')');
        if (SQL(ctx, set).error()) return false;
        state = RowState::Open;
        return true;
    });
    // A unit that did not commit turns any state the body set into Failed.
    return u.ok ? state : RowState::Failed;
}

} // namespace

QString ImportSummary::line() const {
    return QStringLiteral("loyalty import: %1 imported, %2 to duplicates, %3 skipped")
        .arg(imported)
        .arg(duplicates)
        .arg(skipped);
}

QString lastFormLine(const QByteArray &bytes) {
    QByteArray b = bytes;
    // Everything from the first 0x1A byte on is dropped, then trailing line feeds, carriage
    // returns and spaces; one line feed is appended so lastCsvLine always sees a closed last line,
    // e.g. "a\r\nb\r\n \x1A junk" becomes "a\r\nb\n".
    const int eof = b.indexOf(char(0x1A));
    if (eof >= 0) b.truncate(eof);
    while (!b.isEmpty() && (b.endsWith('\n') || b.endsWith('\r') || b.endsWith(' ')))
        b.chop(1);
    return payments::lastCsvLine(b + '\n');
}

ImportSummary IMPORT_CSVS(Context &ctx, const CampaignSettings &campaign, const QString &user,
                          const QString &dir, const QDateTime &start) {
    ImportSummary s;
    const QString folder = dir.isEmpty() ? ctx.path(QStringLiteral("Spool/csv")) : dir;
    const QString done = QDir(folder).filePath(QStringLiteral("kesz"));
    const QString dupes = QDir(folder).filePath(QStringLiteral("duplicates"));
    QDir().mkpath(folder);
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    const QString stamp = start.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    for (const QString &name : files) {
        const QString path = QDir(folder).filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            s.problems << name + QStringLiteral(": nem olvasható");
            continue;
        }
        const QString line = lastFormLine(f.readAll());
        f.close();
        const bool hkn = isHknFileName(name);
        const ScannedForm form = readForm(payments::EXTRACTCSVRECORD(line), hkn);
        // The barcode is the file name without its last six characters ("-0.csv").
        const QString barcode = name.left(qMax(0, name.size() - 6));
        const QString suffix = hkn ? QStringLiteral("-HKN-0.csv") : QStringLiteral("-H-0.csv");
        RowState state = RowState::Missing;
        // An invalid subscriber id skips the database entirely; the state stays Missing, so the
        // file goes to duplicates/.
        if (validSubId(form.subId)) {
            state = storeForm(ctx, campaign, form, barcode, line, user);
        }
        if (state == RowState::Failed) {
            s.problems << name + QStringLiteral(": adatbázis hiba: ") + ctx.lastErrorText;
            continue;
        }
        // Taken files, like Failed ones, stay where they are and are tried again on the next run.
        if (state == RowState::Taken) {
            ++s.skipped;
            continue;
        }
        QString moveError;
        if (state == RowState::Missing) {
            ERRORLOG(ctx, QStringLiteral("Hiányzó Kampány rekord! barcode=") + barcode);
            // The name is the run stamp, the sanitised user, the campaignId, the sanitised id6 of
            // subId and the variant suffix, e.g. user "a b" and campaign "12" give
            // "<stamp>_a_b_12-<id6>-H-0.csv".
            const QString target = stamp + QLatin1Char('_') + fileNamePart(user) +
                                   QLatin1Char('_') + campaign.campaignId + QLatin1Char('-') +
                                   fileNamePart(id6(form.subId)) + suffix;
            moveError = moveInto(path, dupes, target);
            // The counters follow the row state, not the move: a file that could not be moved is
            // still counted and is also listed in problems.
            ++s.duplicates;
        } else {
            moveError = moveInto(path, done, name);
            ++s.imported;
        }
        if (!moveError.isEmpty()) s.problems << name + QStringLiteral(": ") + moveError;
    }
    return s;
}

} // namespace ktv::loyalty
