/*
 * Sends a location's digital packages to the middleware and records each package's state in
 * digit_states. packageRows builds one row per middleware package id from rates, products, smart
 * cards and the location's node. authorizePackages walks those rows in order and calls
 * authorizeNode, or deauthorizeNode when forced with "DeActivate". Each success writes state "1"
 * (or deletes the state row on deauthorization); each failure writes state "3" and logs an error
 * event. retryFailedAuthorizations reruns authorizePackages on every location holding state "3",
 * and authorizeAfterSave runs it once and stops with a dialog on any failure.
 */
#include "digitaltv/package_authorization.h"

#include "core/event_log.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "core/transaction.h"
#include "digitaltv/middleware_settings.h"
#include "digitaltv/nodes.h"
#include "digitaltv/package_lookups.h"
#include "core/run_control.h"
#include "digitaltv/soap_answer.h"
#include "digitaltv/soap_client.h"

#include <QSet>
#include <QThread>

namespace ktv::digitaltv {

namespace {

// The key of a digit_states row is location, card row and product. Deletion, lookup and update all
// use it, so they touch the same row.
QString stateKey(const PackageRow &row) {
    return QStringLiteral("provlocation_id = ") + sqlStr(row.locationId) +
           QStringLiteral(" AND digit_id = ") + sqlStr(row.digitId) +
           QStringLiteral(" AND product_id = ") + sqlStr(row.productId);
}

// True only when the statement had no error; authorizePackages ignores the result.
bool deletePackageState(Context &ctx, const PackageRow &row) {
    Result r = SQL(ctx, QStringLiteral("DELETE FROM digit_states WHERE ") + stateKey(row));
    return !r.error();
}

// Failures are logged as "error" events and successes as "hidden" ones, all under kAuthModule with
// the row's subscriber.
void logOutcome(Context &ctx, const QString &text, const PackageRow &row, bool failed) {
    ESEMENYNAPLO(ctx, QLatin1String(kAuthModule), text, row.subId,
                 failed ? QStringLiteral("error") : QStringLiteral("hidden"));
}

} // namespace

QString packageRowsStatement(const QString &locationId, const QString &serial, bool force,
                             const QDate &today) {
    // %5 puts the node join right after products, so each rate meets the node HELYNODEID would
    // give for its own subscriber. Products join only when they are in kDigitalPackageGroup and
    // have an all-digit ext_package above 0. The WHERE test on ext_package IS NOT NULL then drops
    // rates whose product did not qualify. Only rates whose lej is today or later, and only
    // smart-card rows, are kept.
    QString s = sqlf(
        QStringLiteral(
            "SELECT rates.sub_id AS sub_id, rates.provlocation_id AS location_id, "
            "digit_nodes.nodehash AS nodehash, digits.serial AS serial, digits.id AS digit_id, "
            "products.ext_package AS ext_package, products.id AS product_id, "
            "rates.kezdete AS kezdete, rates.lej AS lej "
            "FROM rates "
            "LEFT JOIN products ON products.id = rates.product_id AND products.csoport = %1 "
            "AND products.ext_package REGEXP '^[0-9]+$' AND CAST(products.ext_package AS UNSIGNED) "
            "> 0 "
            "%5"
            "LEFT JOIN digits ON digits.provlocation_id = rates.provlocation_id "
            "LEFT JOIN digit_states ON digit_states.provlocation_id = rates.provlocation_id "
            "AND digit_states.digit_id = digits.id AND digit_states.product_id = products.id "
            "WHERE rates.provlocation_id = %2 AND products.ext_package IS NOT NULL "
            "AND rates.lej >= %3 AND digits.digit_type_id = %4"),
        {sqlInt(kDigitalPackageGroup), sqlStr(locationId.trimmed()), sqlDate(today),
         sqlInt(kSmartCardType),
         nodeRowJoin(QStringLiteral("rates.sub_id"), QStringLiteral("rates.provlocation_id"))});
    if (!serial.trimmed().isEmpty())
        s += QStringLiteral(" AND digits.serial = ") + sqlStr(serial.trimmed());
    // Without force, only packages with no state row or with state 0 or 3 are sent. Force sends
    // every qualifying package again, including those already in state 1.
    if (!force)
        s += QStringLiteral(" AND (digit_states.id IS NULL OR digit_states.state IN ('0','3'))");
    // One row per middleware product id is taken below: the item that runs longest, on the
    // first card; the node is the one HELYNODEID gives for the item's subscriber.
    s += QStringLiteral(" ORDER BY products.ext_package, rates.lej DESC, digits.id, rates.id");
    return s;
}

QList<PackageRow> packageRows(Context &ctx, const QString &locationId, const QString &serial,
                              bool force) {
    QList<PackageRow> out;
    Result r = SQL(ctx, packageRowsStatement(locationId, serial, force, QDate::currentDate()));
    if (r.error()) return out;
    QSet<QString> seen;
    // Only the first row of each ext_package is kept. Given the ordering, that is the rate with
    // the latest lej, then the lowest card id. For example, package "12" on cards 5 and 7 is sent
    // once, on card 5. A query error returns an empty list, the same as no packages.
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        const QString ac = row.str(QStringLiteral("ext_package"));
        if (seen.contains(ac)) continue;
        seen.insert(ac);
        out.append(PackageRow{
            row.str(QStringLiteral("sub_id")), row.str(QStringLiteral("location_id")),
            row.str(QStringLiteral("nodehash")), row.str(QStringLiteral("serial")),
            row.str(QStringLiteral("digit_id")), ac, row.str(QStringLiteral("product_id")),
            row.str(QStringLiteral("kezdete")), row.str(QStringLiteral("lej"))});
    }
    return out;
}

QString authorizationDetail(const QString &tag, const PackageRow &row) {
    return tag + QStringLiteral(" SubID: ") + row.subId + QStringLiteral(", Helykód: ") +
           row.locationId + QStringLiteral(", NodeHASH: ") + row.nodeHash +
           QStringLiteral(", Serial: ") + row.serial + QStringLiteral(", DigitID: ") + row.digitId +
           QStringLiteral(", ACID: ") + row.acId + QStringLiteral(", CikKód: ") + row.productId +
           QStringLiteral(", Kezdete: ") + row.kezdete + QStringLiteral(", Lej.: ") + row.lej;
}

// Inside runUnit the key row is read FOR UPDATE, then updated if found or inserted otherwise, with
// aktiv_date set from DATETIME(). The lambda gives false on a lookup error and otherwise reflects
// ctx.st.LSQLERROR after the write; the caller gets done.ok.
bool writePackageState(Context &ctx, const PackageRow &row, const QString &state) {
    const UnitOutcome done = runUnit(ctx, [&](Transaction &) {
        Result found = SQL(ctx, QStringLiteral("SELECT id FROM digit_states WHERE ") +
                                    stateKey(row) + QStringLiteral(" FOR UPDATE"));
        if (found.error()) return false;
        const QString now = sqlStr(DATETIME());
        if (found.rowCount() > 0) {
            SQL(ctx, QStringLiteral("UPDATE digit_states SET state = ") + sqlStr(state) +
                         QStringLiteral(", aktiv_date = ") + now + QStringLiteral(" WHERE ") +
                         stateKey(row));
        } else {
            SQL(ctx, QStringLiteral("INSERT INTO digit_states (provlocation_id, digit_id, "
                                    "product_id, aktiv_date, state) VALUES (") +
                         sqlStr(row.locationId) + QLatin1Char(',') + sqlStr(row.digitId) +
                         QLatin1Char(',') + sqlStr(row.productId) + QLatin1Char(',') + now +
                         QLatin1Char(',') + sqlStr(state) + QLatin1Char(')'));
        }
        return !ctx.st.LSQLERROR;
    });
    return done.ok;
}

// Only the handled count reaches the caller; failures and cancellation are not visible from the
// return value.
int ACJOGOSIT(Context &ctx, const QString &locationId, const QString &serial, const QString &force,
              const QString &action) {
    return authorizePackages(ctx, locationId, serial, force, action).handled;
}

AuthorizationOutcome authorizePackages(Context &ctx, const QString &locationId,
                                       const QString &serial, const QString &force,
                                       const QString &action, RunControl *control) {
    AuthorizationOutcome out;
    // Only "force" after trimming counts as forced. Deactivation also needs force, so "DeActivate"
    // without "force" runs a normal authorization.
    const bool forced = force.trimmed() == QLatin1String("force");
    const bool deactivate = forced && action.trimmed() == QLatin1String("DeActivate");
    const MiddlewareSettings settings = middlewareSettings(ctx);
    const QList<PackageRow> rows = packageRows(ctx, locationId, serial, forced);
    // A refused or unanswered request: counted, marked for the next retry (state 3), logged.
    auto fail = [&](const PackageRow &row, const QString &answer, const QString &prefix,
                    const QString &tag, const QString &reason) {
        ++out.failed;
        // Answers starting with kHfcError are also counted as unreachable, in addition to failed.
        if (answer.startsWith(QLatin1String(kHfcError))) ++out.unreachable;
        writePackageState(ctx, row, QStringLiteral("3"));
        logOutcome(ctx,
                   prefix + authorizationDetail(tag, row) + QStringLiteral(", Hiba: ") + reason,
                   row, true);
    };
    for (const PackageRow &row : rows) {
        // Cancellation is checked before each row. `handled` is the index of the first row not
        // sent, so a cancel before the third row gives 2.
        if (control && control->cancelled()) {
            out.cancelled = true;
            out.handled = int(&row - rows.constData());
            return out;
        }
        if (deactivate) {
            // Deauthorization sends the node and the package id, with an empty string in place of
            // the card number.
            const QString answer = SOAPFUNC(ctx, QStringLiteral("deauthorizeNode"),
                                            {row.nodeHash, QString(), row.acId});
            const AnswerVerdict v = judgeAnswer(answer, settings.resultTag);
            if (!v.ok) {
                fail(row, answer, QStringLiteral("HFC-ERROR: "),
                     QStringLiteral("#HFC-DeAuthorize-ERROR#"), v.reason);
            } else {
                // The state row is deleted rather than set. A later unforced run therefore sees no
                // state and sends the package again if its rate is still current.
                deletePackageState(ctx, row);
                logOutcome(ctx, authorizationDetail(QStringLiteral("#HFC-DeAuthorize-OK#"), row),
                           row, false);
                // Without a control the whole pause is slept. With one, a pause that returns false
                // ends the run, and the row just deauthorized counts as handled (index + 1).
                if (settings.deactivatePauseMs > 0) {
                    if (!control) {
                        QThread::msleep(ulong(settings.deactivatePauseMs));
                    } else if (!control->pause(settings.deactivatePauseMs)) {
                        out.cancelled = true;
                        out.handled = int(&row - rows.constData()) + 1;
                        return out;
                    }
                }
            }
            continue;
        }
        // The card number and the rate's kezdete and lej go with the node and package id.
        const QString answer = SOAPFUNC(ctx, QStringLiteral("authorizeNode"),
                                        {row.nodeHash, row.serial, row.acId, row.kezdete, row.lej});
        const AnswerVerdict v = judgeAnswer(answer, settings.resultTag);
        if (!v.ok) {
            fail(row, answer, QStringLiteral("HFC-AUTH-ERROR: "),
                 QStringLiteral("#HFC-Authorize-ERROR#"), v.reason);
        } else {
            logOutcome(ctx, authorizationDetail(QStringLiteral("#HFC-Authorize-OK#"), row), row,
                       false);
            writePackageState(ctx, row, QStringLiteral("1"));
        }
    }
    // Every row counts as handled, failed ones included.
    out.handled = int(rows.size());
    return out;
}

AuthorizationOutcome authorizeAfterSave(Context &ctx, const QString &locationId,
                                        const QString &serial, const QString &failedText) {
    // Empty force and action make this a plain unforced run. Any failure shows failedText through
    // the stop dialog with "HFC".
    const AuthorizationOutcome a = authorizePackages(ctx, locationId, serial, {}, {});
    if (a.failed > 0) ctx.dialogs().stop(failedText, QStringLiteral("HFC"));
    return a;
}

RetryOutcome retryFailedAuthorizations(Context &ctx, const QString &locationId,
                                       const std::function<void(int, int)> &progress) {
    RetryOutcome out;
    // DISTINCT runs each location once even when it holds several failed packages. Each rerun is
    // unforced, so it also sends packages without state or in state 0 at that location, not only
    // the failed ones.
    QString q =
        QStringLiteral("SELECT DISTINCT provlocation_id FROM digit_states WHERE state = '3'");
    if (!locationId.trimmed().isEmpty())
        q += QStringLiteral(" AND provlocation_id = ") + sqlStr(locationId.trimmed());
    Result r = SQL(ctx, q + QStringLiteral(" ORDER BY provlocation_id"));
    if (r.error()) {
        out.queryFailed = true;
        return out;
    }
    out.locations = r.rowCount();
    for (int i = 1; i <= r.rowCount(); ++i) {
        const AuthorizationOutcome a =
            authorizePackages(ctx, r.row(i).str(QStringLiteral("provlocation_id")), {}, {}, {});
        out.packages += a.handled;
        out.stillFailing += a.failed;
        // Progress gets (done, total) after each location, e.g. (2, 5) after the second of five.
        if (progress) progress(i, r.rowCount());
    }
    return out;
}

} // namespace ktv::digitaltv
