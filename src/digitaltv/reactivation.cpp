/*
 * Runs the administrator's bulk re-activation in two passes over service locations: first a forced
 * deactivation of their packages, then a forced activation. reactivationLocations selects the
 * locations, and reactivateAll drives both passes through runForcedOnLocations, with one
 * RunControl per pass and a callback between them. DIGIREAKTIVALAS adds the password check, the
 * confirmation, the start log entry and the closing message. The outcome keeps the locations each
 * pass touched, so a run cut short can limit the second pass and count the locations left
 * deactivated.
 */
#include "digitaltv/reactivation.h"

#include "core/event_log.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/run_control.h"

#include <QSet>

namespace ktv::digitaltv {

QStringList reactivationLocations(Context &ctx, const QString &subId, bool *failed) {
    // The working database the program is connected to (a test copy reads its own nodes).
    QString q = QStringLiteral("SELECT DISTINCT digit_nodes.provlocation_id FROM digit_nodes "
                               "INNER JOIN subs ON subs.id = digit_nodes.sub_id "
                               "WHERE subs.aktiv = 'A' AND IFNULL(digit_nodes.provlocation_id, "
                               "0) <> 0");
    // A blank or whitespace-only id selects the locations of every active subscriber; otherwise
    // the trimmed id narrows the query.
    if (!subId.trimmed().isEmpty())
        q += QStringLiteral(" AND digit_nodes.sub_id = ") + sqlStr(subId.trimmed());
    Result r = SQL(ctx, q + QStringLiteral(" ORDER BY digit_nodes.provlocation_id"));
    if (failed) *failed = r.error();
    QStringList out;
    for (int i = 1; i <= r.rowCount(); ++i)
        out << r.row(i).str(QStringLiteral("provlocation_id"));
    return out;
}

ReactivationOutcome
reactivateAll(Context &ctx, const QString &subId, RunControl &deactivation,
              const std::function<void(const PackageRunOutcome &)> &betweenPasses,
              RunControl &activation) {
    ReactivationOutcome out;
    out.ran = true;
    bool failed = false;
    const QStringList first = reactivationLocations(ctx, subId, &failed);
    if (failed) {
        out.queryFailed = true;
        return out;
    }
    out.locations = int(first.size());
    out.deactivation =
        runForcedOnLocations(ctx, first, QStringLiteral("DeActivate"), deactivation,
                             QStringLiteral("DeAktiválás"), /*stopWhenUnreachable=*/true);
    // The deactivation control is closed before the callback runs and before the locations are
    // read again.
    deactivation.done();
    if (betweenPasses) betweenPasses(out.deactivation);

    // The locations are read again rather than reusing `first`, so the activation pass sees the
    // data as it stands after the withdrawal and the wait.
    QStringList second = reactivationLocations(ctx, subId, &failed);
    if (failed) {
        out.queryFailed = true;
        // Without a second list nothing is activated, so every location the withdrawal touched
        // counts as left deactivated.
        out.leftDeactivated = int(out.deactivation.touched.size());
        return out;
    }
    // After a withdrawal cut short, only the locations it touched are activated: with first A, B,
    // C and a cancel after A, touched is {A} and the second pass gets only A.
    if (out.deactivation.cancelled || out.deactivation.stoppedUnreachable) {
        const QSet<QString> reached(out.deactivation.touched.begin(),
                                    out.deactivation.touched.end());
        QStringList only;
        for (const QString &l : second)
            if (reached.contains(l)) only << l;
        second = only;
    }
    out.activation = runForcedOnLocations(ctx, second, QStringLiteral("Activate"), activation,
                                          QStringLiteral("Aktiválás"));
    activation.done();
    // Counts the deactivated locations that the cancelled activation did not reach: touched {A, B,
    // C} and activated {A} gives 2.
    if (out.activation.cancelled) {
        const QSet<QString> done(out.activation.touched.begin(), out.activation.touched.end());
        for (const QString &l : out.deactivation.touched)
            if (!done.contains(l)) ++out.leftDeactivated;
    }
    return out;
}

ReactivationOutcome DIGIREAKTIVALAS(Context &ctx, RunControl &deactivation, RunControl &activation,
                                    const QString &subId) {
    ReactivationOutcome out;
    // For an administrator (admin 1), LSUDO is cleared first, so the run goes on only if the
    // password confirmation sets it again. Without a confirmation callback it stays false and the
    // run is refused.
    if (ctx.st.AUSER.admin == 1) {
        ctx.st.LSUDO = false;
        if (ctx.confirmAdminPassword) ctx.confirmAdminPassword();
        if (!ctx.st.LSUDO) return out;
    }
    const QString id = subId.trimmed();
    const QString question =
        id.isEmpty() ? QStringLiteral("Indulhat az ÖSSZES előfizető összes digitális csomagjának "
                                      "Re-Aktiválása?")
                     : QStringLiteral("Indulhat az ID:") + id +
                           QStringLiteral(" előfizető összes digitális csomagjának "
                                          "Re-Aktiválása?");
    // Declining returns an outcome with ran false, and nothing is logged.
    if (!ctx.dialogs().ask(question, QStringLiteral("Kérdés"))) return out;
    ESEMENYNAPLO(ctx, QStringLiteral("DigiPanel"),
                 QStringLiteral("Digitális reaktiválás indítása: DigiReaktivalas() "));

    out = reactivateAll(
        ctx, id, deactivation,
        [&ctx](const PackageRunOutcome &d) {
            QString text = QStringLiteral(
                "DeAktiválás kész! Kérem várjon néhány percet, hogy a HFC oldalon "
                "feldolgozódjanak a törlési kérelmek. OK megnyomására folytatódik a ciklus és "
                "nekiáll aktiválni az összeset.");
            // The message between passes tells whether the withdrawal finished, stopped because
            // the middleware was unreachable, or was cancelled; the unreachable text wins when
            // both flags are set.
            if (d.stoppedUnreachable)
                text = QStringLiteral("A HFC szerver nem válaszol, a deaktiválás megállt. OK "
                                      "megnyomására az eddig deaktivált szolgáltatási helyek "
                                      "csomagjait újra aktiválom.");
            else if (d.cancelled)
                text = QStringLiteral("A deaktiválás megszakítva. OK megnyomására az eddig "
                                      "deaktivált szolgáltatási helyek csomagjait újra "
                                      "aktiválom.");
            ctx.dialogs().message(text);
        },
        activation);
    if (out.queryFailed) {
        ctx.dialogs().stop(QStringLiteral("A szolgáltatási helyek nem olvashatók be."));
        return out;
    }
    QString text = QStringLiteral("Re-Aktiválás kész");
    if (out.activation.cancelled)
        text = QStringLiteral("A Re-Aktiválás megszakítva: ") +
               QString::number(out.leftDeactivated) +
               QStringLiteral(" szolgáltatási hely csomagjai deaktiválva maradtak.");
    const int failed = out.deactivation.failed + out.activation.failed;
    if (failed > 0)
        text += QLatin1Char('\n') + QString::number(failed) +
                QStringLiteral(" csomagnál hiba történt (részletek az Eseménynaplóban).");
    // ok() also fails on a cancel or an unreachable stop, so such runs end with the stop dialog
    // even when no package failed.
    if (out.ok())
        ctx.dialogs().message(text);
    else
        ctx.dialogs().stop(text);
    return out;
}

} // namespace ktv::digitaltv
