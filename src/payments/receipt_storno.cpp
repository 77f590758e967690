/*
 * Switches a payment receipt between live and void, and moves its linked bank deposit's status
 * along with it. BIZSTORNO checks the selection, refuses receipts in the archive, receipts from
 * another year and frozen receipts, then asks for confirmation. Inside one unit of work it locks
 * the receipt's first row and the deposit, then writes the flag, the remark and the deposit
 * status. The frozen test is repeated under the lock. wasWritten lets the unit judge a COMMIT
 * whose answer was lost, and the ToggleResult reports the status and the flag written.
 */
#include "payments/receipt_storno.h"

#include "ledger/save_failure.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"

namespace ktv::payments {

QString frozenReceiptText()
{
    return QStringLiteral(
        "A sztornózott befizetés már másnak lett kiosztva (vagy talán ugyanennek az "
        "előfizetőnek) s így nem állítható vissza! A banki befizetés rekord id-je a "
        "megjegyzésben a 'Frozen:' után olvasható!");
}

bool isFrozenRemark(const QString &megj)
{
    return megj.startsWith(QLatin1String("Frozen"));
}

QStringList toggleableDepositStates()
{
    return {QStringLiteral("identified"), QStringLiteral("manual"), QStringLiteral("new"),
            QStringLiteral("storno")};
}

billing::ToggleResult BIZSTORNO(Context &ctx, const QString &biz, const QDate &today)
{
    using billing::ToggleStatus;
    billing::ToggleResult out;
    const QString number = biz.trimmed();
    const billing::DocumentDate at = billing::documentDate(ctx, QStringLiteral("B"), number);
    // An empty number and a number found in neither table both get the NoSelection answer.
    if (number.isEmpty() || at.place == billing::DocumentPlace::None) {
        ctx.dialogs().message(QStringLiteral("Válassz bizonylatot!"), QStringLiteral("!"));
        out.status = ToggleStatus::NoSelection;
        return out;
    }
    // Only receipts in the live table dated in the year of `today` may be changed; a live receipt
    // from an earlier year is refused like an archived one.
    if (at.place == billing::DocumentPlace::Archive || at.date.year() != today.year()) {
        ctx.dialogs().message(QStringLiteral("Az ARCHIVBAN nem javíthat!"));
        out.status = ToggleStatus::Archive;
        return out;
    }
    const QString lit = sqlStr(number);
    // This unlocked look at the first line's remark spares the question for a frozen receipt; the
    // decisive test runs again under the lock.
    Result first = SQL(ctx, QStringLiteral("SELECT megj FROM invoices WHERE jel = 'B' AND biz = ") +
                                lit + QStringLiteral(" ORDER BY id LIMIT 1"));
    if (isFrozenRemark(first.row(1).str(QStringLiteral("megj")))) {
        ctx.dialogs().message(frozenReceiptText());
        out.status = ToggleStatus::Refused;
        return out;
    }
    if (!ctx.dialogs().ask(QStringLiteral("Biztosan javít ?"), QStringLiteral("?"))) {
        out.status = ToggleStatus::Declined;
        return out;
    }
    QStringList states;
    for (const QString &s : toggleableDepositStates())
        states << sqlStr(s);
    bool frozenMeanwhile = false;
    UnitOptions uo;
    // After a COMMIT that lost its connection: done when the receipt carries the new flag (a
    // second toggle would undo the first).
    uo.wasWritten = [&] {
        Result r = SQL(ctx, QStringLiteral("SELECT storno FROM invoices WHERE jel = 'B' AND biz = ") +
                                lit + QStringLiteral(" ORDER BY id LIMIT 1"));
        // newFlag is empty until the unit has chosen a direction, so an attempt that never got
        // that far does not count as written.
        return !out.newFlag.isEmpty() && r.rowCount() == 1 &&
               r.row(1).str(QStringLiteral("storno")) == out.newFlag.trimmed();
    };
    const UnitOutcome done = runUnit(ctx, [&](Transaction &tx) {
        // Reset at the start of the unit so values from an earlier run of it cannot reach
        // wasWritten or the frozen message.
        out.newFlag.clear();
        frozenMeanwhile = false;
        // FOR UPDATE makes two desks toggling the same receipt take turns, and the flag read after
        // the lock decides the direction.
        Result row = SQL(ctx, QStringLiteral("SELECT id, storno, megj FROM invoices WHERE jel = "
                                             "'B' AND biz = ") +
                                  lit + QStringLiteral(" ORDER BY id LIMIT 1 FOR UPDATE"));
        if (!tx.ok())
            return false;
        if (row.rowCount() == 0) {
            tx.fail(QStringLiteral("a bizonylat már nem létezik"));
            return false;
        }
        // Checked again under the row lock: the bank save may have given the deposit to
        // another payment since the question was asked.
        if (isFrozenRemark(row.row(1).str(QStringLiteral("megj")))) {
            frozenMeanwhile = true;
            return false;
        }
        const bool voiding = row.row(1).str(QStringLiteral("storno")).isEmpty();
        out.newFlag = voiding ? QStringLiteral("F") : QStringLiteral(" ");
        Result dep = SQL(ctx, QStringLiteral("SELECT id, status, comment, bank FROM bank_deposits "
                                             "WHERE invoice_id = %1 AND status IN (%2) "
                                             "ORDER BY id LIMIT 1 FOR UPDATE")
                                  .arg(sqlInt(row.row(1).integer(QStringLiteral("id"))),
                                       states.join(QLatin1Char(','))));
        if (!tx.ok())
            return false;
        // With no deposit in a toggleable state only the flag changes, on every line of the
        // receipt; the remark stays.
        if (dep.rowCount() == 0) {
            SQL(ctx, QStringLiteral("UPDATE invoices SET storno = %1 WHERE jel = 'B' AND biz = %2")
                         .arg(sqlStr(out.newFlag), lit));
            return tx.ok();
        }
        const Row d = dep.row(1);
        const QString depId = sqlInt(d.integer(QStringLiteral("id")));
        // Voiding keeps the deposit's status in its comment and copies it to the remark: an
        // 'identified' deposit becomes 'storno' with comment 'identified'. Reviving puts the
        // comment back as the status and writes the deposit's bank into the remark.
        if (voiding) {
            const QString previous = d.str(QStringLiteral("status"));
            SQL(ctx, QStringLiteral("UPDATE bank_deposits SET status = 'storno', comment = %1 "
                                    "WHERE id = %2")
                         .arg(sqlStr(previous), depId));
            SQL(ctx, QStringLiteral("UPDATE invoices SET storno = 'F', megj = %1 WHERE jel = 'B' "
                                    "AND biz = %2")
                         .arg(sqlStr(previous), lit));
        } else {
            SQL(ctx, QStringLiteral("UPDATE bank_deposits SET status = comment, comment = NULL "
                                    "WHERE id = ") +
                         depId);
            SQL(ctx, QStringLiteral("UPDATE invoices SET storno = ' ', megj = %1 WHERE jel = 'B' "
                                    "AND biz = %2")
                         .arg(sqlStr(d.str(QStringLiteral("bank"))), lit));
        }
        return tx.ok();
    }, uo);
    // Checked before the failure branch: the unit returned false without tx.fail, and this case
    // needs its own message rather than the save-failure text.
    if (frozenMeanwhile) {
        ctx.dialogs().message(frozenReceiptText());
        out.status = ToggleStatus::Refused;
        return out;
    }
    if (!done.ok) {
        ctx.dialogs().stop(billing::saveFailureText(done, QStringLiteral("A bizonylat javítás")),
                           QStringLiteral("Hiba"));
        out.status = ToggleStatus::Failed;
        return out;
    }
    out.status = ToggleStatus::Done;
    return out;
}

} // namespace ktv::payments
