/*
 * Saves the desk's single invoice. SZLASZAM draws the next number from the "SzamlaSzam" counter.
 * SZLAMENT runs the save checks in a fixed order, and each refusal returns before anything is
 * written. It then asks the clerk and writes the invoice through writeInvoice inside one unit of
 * work. The header is filled from the DeskInvoice and the logged-in user. The unit's wasWritten
 * probe looks the invoice up when a commit's outcome is unknown. Every path ends in a
 * DeskSaveResult whose status tells the window what was shown or done.
 */
#include "billing/desk_invoice.h"

#include "ledger/amounts.h"
#include "billing/invoice_totals.h"
#include "billing/invoice_write.h"
#include "ledger/save_failure.h"
#include "ledger/counters.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"

namespace ktv::billing {

QString SZLASZAM(Context &ctx)
{
    const qint64 n = nextCounterValue(ctx, QStringLiteral("SzamlaSzam"));
    // A counter value of 0 means no number could be taken, so it becomes an empty string rather
    // than "0".
    return n ? QString::number(n) : QString();
}

DeskSaveResult SZLAMENT(Context &ctx, const DeskInvoice &inv, const QDate &today)
{
    DeskSaveResult out;
    const InvoiceTotals totals = invoiceTotals(inv.lines);
    // The VAT check shows no box: the VatLimit status with its message lets the window hide the
    // save button instead.
    if (totals.compareVat(kDeskVatLimit) > 0) {
        out.status = DeskSaveStatus::VatLimit;
        out.message = vatLimitSaveMessage(totals);
        return out;
    }
    // daysTo is negative when performance comes before issue. With issue on the 20th, performance
    // on the 4th gives -16 and is refused, while the 5th gives -15 and passes. A performance date
    // after the issue date is not limited here.
    if (inv.issue.daysTo(inv.performance) < -15) {
        out.status = DeskSaveStatus::Refused;
        out.message = QStringLiteral("A teljesítés és a számla kelte dátumok közötti különbség\n"
                                     "meghaladja a megengedett maximális 15 napot");
        ctx.dialogs().stop(out.message, QStringLiteral("Hiba"));
        return out;
    }
    // Compared with the caller's `today`, which defaults to QDate::currentDate() at the call, so a
    // caller may pass another clock's date.
    if (inv.issue != today) {
        out.status = DeskSaveStatus::Refused;
        out.message = QStringLiteral("Visszadátumozva nem készíthet számlát, csak a mai napra!");
        ctx.dialogs().stop(out.message, QStringLiteral("Hiba"));
        return out;
    }
    // An invoice without lines would be a 0 Ft document that neither the desk nor the audit
    // export shows; a due date before the issue date is a typing error.
    if (inv.lines.isEmpty()) {
        out.status = DeskSaveStatus::Refused;
        out.message = QStringLiteral("A számlán nincs egyetlen sor sem, üres számla nem menthető!");
        ctx.dialogs().stop(out.message, QStringLiteral("Hiba"));
        return out;
    }
    if (inv.due < inv.issue) {
        out.status = DeskSaveStatus::Refused;
        out.message =
            QStringLiteral("A fizetési határidő nem lehet korábbi a számla keltezésénél!");
        ctx.dialogs().stop(out.message, QStringLiteral("Hiba"));
        return out;
    }
    // Declined returns with no message and no box.
    if (!ctx.dialogs().ask(QStringLiteral("Mehet a számla mentése ?"))) {
        out.status = DeskSaveStatus::Declined;
        return out;
    }

    InvoiceHeader h;
    h.performance = inv.performance;
    h.issue = inv.issue;
    h.due = inv.due;
    h.paymentMode = inv.paymentMode;
    // left(40) keeps the stored remark within 40 characters whatever the window let through.
    h.remark = inv.remark.left(40);
    h.createUser = ctx.st.AUSER.name;
    h.markPhoneRecords = false;
    h.markListedPhoneRecords = true;
    // A non-numeric or empty id converts to 0.
    const qint64 subId = inv.subId.trimmed().toLongLong();
    qint64 number = 0;
    UnitOptions uo;
    // After a COMMIT that lost its connection: the invoice is there when its number carries
    // this subscriber's finished header by this user with this total.
    uo.wasWritten = [&] {
        if (!number)
            return false;
        Result r = SQL(ctx, QStringLiteral("SELECT COUNT(*) FROM invoiceheaders WHERE jel = 'S' "
                                           "AND bizszam = %1 AND sub_id = %2 AND finished = 1 "
                                           "AND create_user = %3 AND brutto = %4")
                                .arg(sqlInt(number), sqlInt(subId), sqlStr(h.createUser),
                                     scaledText(totals.gross, kMoneyScale)));
        return r.row(1).value(1).integer() > 0;
    };
    const UnitOutcome done = runUnit(ctx, [&](Transaction &tx) {
        // Reset at the start of the body so that a failed party lookup leaves the probe and the
        // result nothing to match.
        number = 0;
        const std::optional<InvoiceParty> party = invoiceParty(ctx, subId);
        if (!party) {
            // The text is set only if nothing failed earlier, so the first reason stays the unit's
            // error.
            if (tx.ok())
                tx.fail(QStringLiteral("az előfizető (") + QString::number(subId) +
                        QStringLiteral(") nem található"));
            return false;
        }
        number = writeInvoice(ctx, h, *party, inv.lines);
        // writeInvoice returns 0 on failure; returning false makes the unit roll back.
        return number != 0;
    }, uo);
    if (!done.ok) {
        out.status = DeskSaveStatus::Failed;
        // saveFailureText words the outcome with "A számla" as its subject; out.number stays 0.
        out.message = saveFailureText(done, QStringLiteral("A számla"));
        ctx.dialogs().stop(out.message, QStringLiteral("Hiba"));
        return out;
    }
    out.status = DeskSaveStatus::Saved;
    out.number = number;
    return out;
}

} // namespace ktv::billing
