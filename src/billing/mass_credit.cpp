/*
 * Makes a mass-credit batch from typed invoice numbers: the batch row is inserted first, then each
 * piece of the text runs in its own unit of work. That unit calls payments::JOVAIR and, when a
 * credit note results, attaches it to the batch and raises the batch's counters. A failed unit
 * does not stop the loop; each piece ends up as failed, refused, made or wrong, and progress is
 * reported by the characters consumed.
 */
#include "billing/mass_credit.h"

#include "billing/billing_batches.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"
#include "ledger/credit_note.h"

namespace ktv::billing {

QStringList massCreditPieces(const QString &typed) {
    // Line breaks are removed, not replaced, so "11\n22" becomes the single piece "1122", while
    // "1,2\n,3" gives "1", "2" and "3".
    QString text = typed;
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text.split(QLatin1Char(','));
}

MassCreditResult massCredit(Context &ctx, const QString &typed, const QDate &today,
                            const std::function<void(int)> &progress) {
    LongWork longWork(ctx); // a month-end run: statements may take long
    MassCreditResult out;
    // The batch gets city_id 0, status 1, this year and month, zero counters and an empty
    // jovairtak, and is inserted before any piece is processed.
    out.batchId = SQLINSERT(
        ctx, QStringLiteral("INSERT INTO cities_for_invoices (city_id, status, `year`, `month`, "
                            "count_subs, count_invoices, invoiceheader_count, jovairtak, created) "
                            "VALUES (0, 1, ") +
                 sqlInt(today.year()) + QLatin1Char(',') + sqlInt(today.month()) +
                 QStringLiteral(", 0, 0, 0, '', NOW())"));
    if (!out.batchId) {
        out.error = QStringLiteral("A jóváírások tétele nem írható.");
        return out;
    }
    const QString batch = sqlInt(out.batchId);
    // The progress runs over the characters of the text without its line breaks.
    const QStringList pieces = massCreditPieces(typed);
    // The joined length equals the text's length without line breaks, matching how passed grows
    // below.
    const qsizetype length = pieces.join(QLatin1Char(',')).size();
    qsizetype passed = 0;
    for (const QString &piece : pieces) {
        // number and refused are fresh for each piece and are shared by the unit and the
        // wasWritten check.
        QString number, refused;
        UnitOptions uo;
        // After a COMMIT that lost its connection: the credit note is there when its number
        // carries a credit-note header of this batch.
        uo.wasWritten = [&] {
            // When JOVAIR made nothing, "0" counts as written and an empty number as not written;
            // otherwise the answer comes from the database.
            if (number.isEmpty() || number == QLatin1String("0"))
                return number == QLatin1String("0");
            Result r = SQL(ctx, QStringLiteral("SELECT COUNT(*) FROM invoiceheaders WHERE "
                                               "tipus = 'JOVAIR' AND bizszam = %1 AND "
                                               "cities_for_invoices_id = %2")
                                    .arg(sqlInt(number.toLongLong()), batch));
            return r.row(1).value(1).integer() > 0;
        };
        const UnitOutcome u = runUnit(ctx, [&](Transaction &tx) {
            // An empty or "0" result means no credit note was made, and refused may then carry the
            // reason.
            number = payments::JOVAIR(ctx, piece, today, nullptr, &refused);
            if (number.isEmpty() || number == QLatin1String("0"))
                return tx.ok(); // nothing made: nothing else to write
            const QString num = sqlInt(number.toLongLong());
            // Attaches the new credit-note header to this batch, so that wasWritten can find it by
            // number and batch.
            SQL(ctx, QStringLiteral("UPDATE invoiceheaders SET cities_for_invoices_id = ") + batch +
                         QStringLiteral(" WHERE bizszam = ") + num +
                         QStringLiteral(" AND tipus = 'JOVAIR'"));
            // The header's delivery mode picks which per-mode counter of the batch is raised.
            Result mode = SQL(ctx, QStringLiteral("SELECT szla_kezbesites FROM invoiceheaders "
                                                  "WHERE bizszam = ") +
                                       num + QStringLiteral(" AND tipus = 'JOVAIR'"));
            if (!tx.ok()) return false;
            // NULLIF turns the empty list into NULL, so CONCAT_WS adds no leading comma: '' then
            // 123 gives "123", and then 124 gives "123,124".
            QString set = QStringLiteral("count_subs = count_subs + 1, count_invoices = "
                                         "count_invoices + 1, invoiceheader_count = "
                                         "invoiceheader_count + 1, jovairtak = CONCAT_WS(',', "
                                         "NULLIF(jovairtak, ''), ") +
                          sqlStr(number) + QLatin1Char(')');
            // Only modes in deliveryModes() become a count_inv_ column name (lowercased); any
            // other mode raises just the common counters.
            if (deliveryModes().contains(mode.row(1).str(QStringLiteral("szla_kezbesites")))) {
                const QString col = QStringLiteral("count_inv_") +
                                    mode.row(1).str(QStringLiteral("szla_kezbesites")).toLower();
                set += QStringLiteral(", ") + col + QStringLiteral(" = ") + col +
                       QStringLiteral(" + 1");
            }
            SQL(ctx, QStringLiteral("UPDATE cities_for_invoices SET ") + set +
                         QStringLiteral(" WHERE id = ") + batch);
            return tx.ok();
        }, uo);
        // The cases are checked in order: a failed unit wins over a refusal, and a refusal wins
        // over a made credit note; whatever is left names no invoice.
        if (!u.ok) {
            // Not a wrong number: the database refused the work. Reported as a failure.
            out.failed << piece.trimmed();
            out.failure = u.errorText;
        } else if (!refused.isEmpty()) {
            out.refused << refused;
        } else if (!number.isEmpty() && number != QLatin1String("0")) {
            ++out.made;
            out.numbers << number;
        } else {
            ++out.wrong;
        }
        // The +1 counts the piece's comma; the last piece has none, so the total can pass 100, and
        // min caps it. For "12,34" (length 5): 3 → 60, then 6 → 120 → 100.
        passed += piece.size() + 1;
        if (progress)
            progress(int(std::min<qsizetype>(100, passed * 100 / std::max<qsizetype>(1, length))));
    }
    // ok only says the batch row was written; pieces may still have failed.
    out.ok = true;
    return out;
}

QString massCreditMessage(const MassCreditResult &r) {
    QString text = QString::number(r.made) +
                   QStringLiteral(" darab jóváíró számla készült. Hibásan megadott (nem létező) "
                                  "számlaszámok: ") +
                   QString::number(r.wrong) + QStringLiteral(" darab.");
    if (!r.refused.isEmpty())
        text += QStringLiteral("\n\nNem írható jóvá:\n") + r.refused.join(QLatin1Char('\n'));
    // Only the last database error text is shown, after the list of every failed piece.
    if (!r.failed.isEmpty())
        text += QStringLiteral("\n\nHIBA! Adatbázis-hiba miatt nem készült jóváíró számla ezekre "
                               "a számlaszámokra: ") +
                r.failed.join(QStringLiteral(", ")) + QStringLiteral("\n") + r.failure;
    return text;
}

} // namespace ktv::billing
