/*
 * Opens and saves cash-desk payment receipts, the invoices lines with jel 'B', together with the
 * helpers their form uses: rounding to 5, receipt numbers, type lists and change. BEFIZET prepares
 * the form: a new receipt gets today's date and the default type, and an existing one is loaded
 * only when it is neither archived nor from another year, void or frozen. BEFIZMENT writes the
 * form in one runUnit. A new receipt draws a number from the BizSzam counter and is inserted; a
 * correction locks its lines, repeats the void and frozen check and updates them in place.
 * wasWritten lets the unit tell whether a commit whose outcome was lost took effect.
 */
#include "payments/desk_payment.h"

#include "ledger/amounts.h"
#include "ledger/invoice_records.h"
#include "ledger/save_failure.h"
#include "ledger/counters.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"
#include "payments/receipt_storno.h"

namespace ktv::payments {

// The nearest multiple of 5, with the rounding of billing::roundDiv.
qint64 KEREKIT5FORINTRA(qint64 forints) { return billing::roundDiv(forints, 5) * 5; }

// The amount the rounding adds, stored as kerekites for cash receipts; it is negative when the
// rounding goes down.
qint64 cashRounding(qint64 forints) { return KEREKIT5FORINTRA(forints) - forints; }

QString BIZSZAM(Context &ctx)
{
    const qint64 n = nextCounterValue(ctx, QStringLiteral("BizSzam"));
    // A counter value of 0 gives an empty number, which BEFIZMENT treats as failure.
    return n ? QString::number(n) : QString();
}

// Types are stored as their first six characters after trimming; indexBySix compares list entries
// cut the same way.
QString storedPaymentType(const QString &entry) { return entry.trimmed().left(6); }

TypeList paymentTypes(const Context &ctx)
{
    TypeList t;
    t.items = ctx.st.BEFIZTIPUSOK;
    // If PTAR is missing, indexOf gives -1 and the first entry is selected.
    t.selected = std::max(0, int(t.items.indexOf(QStringLiteral("PTAR"))));
    return t;
}

TypeList bankTypes(const Context &ctx)
{
    TypeList t;
    t.items = ctx.st.CSOPFIZ;
    // The sixth entry when there are more than five, otherwise the first.
    t.selected = t.items.size() > 5 ? 5 : 0;
    return t;
}

QString bankBoxQuestion()
{
    return QStringLiteral(
        "Ebben az ablakban CSAK indokolt esetben lehetséges a banki befizetés rögzítése! Minden "
        "más esetben az ÚJ CSOPORTOS BEFIZETÉSEK modulban az Archiv panelon kell visszakeresni "
        "a banki befizetést a későbbre halasztottak között.\nValóban szeretné beállítani?");
}

Change VISSZAJARO(qint64 amount, qint64 handedOver, bool cash)
{
    Change c;
    // For cash the amount due is first rounded to 5. For example, 2000 handed over for a non-cash
    // 1830 gives 170; a negative result means too little was handed over.
    c.amount = handedOver - (cash ? KEREKIT5FORINTRA(amount) : amount);
    c.negative = c.amount < 0;
    c.text = QString::number(c.amount);
    return c;
}

namespace {

int indexBySix(const QStringList &items, const QString &stored)
{
    for (int i = 0; i < items.size(); ++i)
        if (storedPaymentType(items.at(i)) == stored)
            return i;
    return -1;
}

} // namespace

QString correctionRefusal(const QString &storno, const QString &megj)
{
    // Frozen is checked first, so a receipt that is both void and frozen gets the frozen text. Any
    // non-blank storno counts as void; a live line stores a single space.
    if (isFrozenRemark(megj))
        return frozenReceiptText();
    if (!storno.trimmed().isEmpty())
        return QStringLiteral("A rontott (sztornózott) befizetés nem javítható! Élővé csak a "
                              "\"Rontott / Élő\" gombbal tehető.");
    return {};
}

PaymentOpen BEFIZET(Context &ctx, const QString &mode, const QString &selectedBiz,
                    const QDate &today)
{
    PaymentOpen out;
    // Mode "UJ" opens an empty form; any other mode edits the selected receipt.
    if (mode == QLatin1String("UJ")) {
        out.form.date = today;
        out.types = paymentTypes(ctx);
        out.form.type = out.types.items.value(out.types.selected);
        return out;
    }
    const QString biz = selectedBiz.trimmed();
    const billing::DocumentDate at = billing::documentDate(ctx, QStringLiteral("B"), biz);
    if (biz.isEmpty() || at.place == billing::DocumentPlace::None) {
        ctx.dialogs().stop(QStringLiteral("Válassz befizetést!"), QStringLiteral("Hiba"));
        out.status = PaymentOpenStatus::NoSelection;
        return out;
    }
    // A receipt dated in another year than today is refused as well, even when it is not in the
    // archive.
    if (at.place == billing::DocumentPlace::Archive || at.date.year() != today.year()) {
        ctx.dialogs().message(QStringLiteral("Az ARCHIVBAN nem javíthat!"));
        out.status = PaymentOpenStatus::Archive;
        return out;
    }
    // Only the first line by id is read; db * ft gives its amount.
    Result r = SQL(ctx, QStringLiteral("SELECT datum, db * ft AS osszeg, megj, tipus, storno "
                                       "FROM invoices WHERE jel = 'B' AND biz = ") +
                            sqlStr(biz) + QStringLiteral(" ORDER BY id LIMIT 1"));
    const Row row = r.row(1);
    // A correction saves the receipt live: a void one is revived only through "Rontott / Élő",
    // which carries its bank deposit along, and a frozen one not at all.
    const QString refusal = correctionRefusal(row.str(QStringLiteral("storno")),
                                              row.str(QStringLiteral("megj")));
    if (!refusal.isEmpty()) {
        ctx.dialogs().message(refusal);
        out.status = PaymentOpenStatus::Refused;
        return out;
    }
    out.form.biz = biz;
    out.form.date = row.date(QStringLiteral("datum"));
    // The amount is converted to the scaled money value and then divided by 100 through
    // billing::roundDiv.
    out.form.amount = billing::roundDiv(
        billing::toScaled(row.num(QStringLiteral("osszeg")), billing::kMoneyScale), 100);
    out.form.remark = row.str(QStringLiteral("megj"));
    const QString stored = row.str(QStringLiteral("tipus"));
    TypeList types = paymentTypes(ctx);
    // The stored type is looked up among the payment types first, then among the bank types, which
    // also sets form.bank.
    int at6 = indexBySix(types.items, stored);
    if (at6 < 0) {
        const TypeList banks = bankTypes(ctx);
        const int bankAt = indexBySix(banks.items, stored);
        if (bankAt >= 0) {
            types = banks;
            at6 = bankAt;
            out.form.bank = true;
        } else {
            // Kept as it is stored, so that saving the correction keeps a valid type.
            types.items.append(stored);
            at6 = int(types.items.size()) - 1;
        }
    }
    types.selected = at6;
    out.types = types;
    out.form.type = types.items.value(at6);
    return out;
}

PaymentSaveResult BEFIZMENT(Context &ctx, const QString &subId, const PaymentForm &f,
                            const QDate &today)
{
    PaymentSaveResult out;
    // A zero amount is refused. A date in another year only warns, and the save goes on.
    if (f.amount == 0) {
        ctx.dialogs().stop(QStringLiteral("Nem adott meg összeget..."), QStringLiteral("Hiba"));
        out.status = PaymentSaveStatus::Refused;
        return out;
    }
    if (f.date.year() != today.year())
        ctx.dialogs().message(QStringLiteral("Nem ezévi dátumot adta meg, ha nem ezt szeretné, "
                                             "javítsa a bizonylatot!"),
                              QStringLiteral("Talán hiba"));
    const QString type = storedPaymentType(f.type);
    const bool cash = type == QLatin1String("PTAR");
    // The remark is trimmed and cut to 40 characters.
    const QString remark = f.remark.trimmed().left(40);
    const QString amount = sqlInt(f.amount);
    const QString sub = sqlInt(subId.trimmed().toLongLong());
    QString biz;
    QString refusal; // the receipt became void or frozen since it was opened
    UnitOptions uo;
    // After a COMMIT that lost its connection: the receipt (new or corrected) is there when its
    // number carries this subscriber's payment with this date, amount and type.
    uo.wasWritten = [&] {
        // biz is still empty when the unit failed before getting a number, so nothing can have
        // been written.
        if (biz.isEmpty())
            return false;
        Result r = SQL(ctx, QStringLiteral("SELECT COUNT(*) FROM invoices WHERE jel = 'B' AND "
                                           "biz = %1 AND sub_id = %2 AND datum = %3 AND ft = %4 "
                                           "AND tipus = %5")
                                .arg(sqlStr(biz), sub, sqlDate(f.date), amount, sqlStr(type)));
        return r.row(1).value(1).integer() > 0;
    };
    const UnitOutcome done = runUnit(ctx, [&](Transaction &tx) {
        // Cleared on each run, so a rerun unit draws a fresh number or takes the correction's
        // number again.
        biz.clear();
        if (f.biz.isEmpty()) {
            biz = BIZSZAM(ctx);
            if (biz.isEmpty())
                return false;
            SQL(ctx, QStringLiteral("INSERT INTO invoices (sub_id, biz, datum, db, ft, megj, jel, "
                                    "tipus, storno%1) VALUES (%2, %3, %4, 1, %5, %6, 'B', %7, ' '%8)")
                         .arg(cash ? QStringLiteral(", kerekites") : QString(), sub, sqlStr(biz),
                              sqlDate(f.date), amount, sqlStr(remark), sqlStr(type),
                              cash ? QStringLiteral(", ") + sqlInt(cashRounding(f.amount))
                                   : QString()));
        } else {
            biz = f.biz;
            refusal.clear();
            // FOR UPDATE locks every line of the receipt, so the check below and the update see
            // the same state. The check is repeated because the receipt may have become void or
            // frozen since BEFIZET opened it.
            Result now = SQL(ctx, QStringLiteral("SELECT storno, megj FROM invoices WHERE jel = "
                                                 "'B' AND biz = ") +
                                      sqlStr(biz) + QStringLiteral(" ORDER BY id FOR UPDATE"));
            if (!tx.ok())
                return false;
            for (int i = 1; i <= now.rowCount() && refusal.isEmpty(); ++i)
                refusal = correctionRefusal(now.row(i).str(QStringLiteral("storno")),
                                            now.row(i).str(QStringLiteral("megj")));
            // Ending the unit with refusal set makes the caller show the refusal instead of the
            // failure text.
            if (!refusal.isEmpty())
                return false;
            // A correction keeps its number. A non-cash type carries no rounding: a rounding
            // left from an earlier cash type would no longer be true.
            Result r = SQL(ctx, QStringLiteral("UPDATE invoices SET sub_id = %1, datum = %2, "
                                               "db = 1, ft = %3, megj = %4, jel = 'B', "
                                               "tipus = %5, storno = ' ', kerekites = %6 "
                                               "WHERE jel = 'B' AND biz = %7")
                                    .arg(sub, sqlDate(f.date), amount, sqlStr(remark),
                                         sqlStr(type), sqlInt(cash ? cashRounding(f.amount) : 0),
                                         sqlStr(biz)));
            // When no line changed, the unit fails only if the receipt no longer exists; otherwise
            // it counts as done.
            if (tx.ok() && r.affectedRows() == 0) {
                Result still = SQL(ctx, QStringLiteral("SELECT id FROM invoices WHERE jel = 'B' "
                                                       "AND biz = ") +
                                            sqlStr(biz));
                if (still.rowCount() == 0)
                    tx.fail(QStringLiteral("a ") + biz +
                            QStringLiteral(" számú bizonylat már nem létezik"));
            }
        }
        return tx.ok();
    }, uo);
    // Checked before done.ok, so a refused correction shows its own message rather than the save
    // failure text.
    if (!refusal.isEmpty()) {
        ctx.dialogs().message(refusal);
        out.status = PaymentSaveStatus::Refused;
        return out;
    }
    if (!done.ok) {
        ctx.dialogs().stop(billing::saveFailureText(done, QStringLiteral("A befizetés")),
                           QStringLiteral("Hiba"));
        out.status = PaymentSaveStatus::Failed;
        return out;
    }
    out.status = PaymentSaveStatus::Saved;
    out.biz = biz;
    return out;
}

} // namespace ktv::payments
