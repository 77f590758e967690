/*
 * Reads subscribers' names and addresses into InvoiceParty values and writes one invoice inside
 * the caller's open transaction. The steps are: a counter number, an opening header, every line in
 * one multi-row INSERT, the telephone record marks, and finally an UPDATE that stores the totals
 * and sets finished. After each step tx->ok() is checked, and the first failure returns 0, leaving
 * the rollback to the unit of work. markListedRecords locks the listed records and checks them
 * before it marks them.
 */
#include "billing/invoice_write.h"

#include "ledger/amounts.h"
#include "billing/invoice_rows.h"
#include "billing/invoice_totals.h"
#include "ledger/counters.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"

#include <QSet>
#include <algorithm>

namespace ktv::billing {

std::optional<QList<InvoiceParty>> invoiceParties(Context &ctx, const QString &condition,
                                                  const QString &order)
{
    // condition and order are spliced into the statement as they are, so they must be valid SQL
    // that uses the alias s.
    Result r = SQL(ctx, QStringLiteral(
                            "SELECT s.id, s.name, s.name2, c.irsz, c.name AS varos, s.kerulet, "
                            "st.name AS utca, s.hsz, st.kozterulet_neve, st.kozterulet_tipusa, "
                            "s.hazszam, s.epulet, s.lepcsohaz, s.szint, s.ajto, s.hrsz, "
                            "s.adoszam, s.szla_kezbesites, s.fizmod FROM subs s "
                            "LEFT JOIN cities c ON c.id = s.city_id "
                            "LEFT JOIN streets st ON st.id = s.street_id WHERE ") +
                            condition + (order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order));
    if (r.error())
        return std::nullopt;
    // Field positions of the select list above: one name look-up per column, not per row.
    static const char *const names[] = {"id",        "name",      "name2",
                                        "irsz",      "varos",     "kerulet",
                                        "utca",      "hsz",       "kozterulet_neve",
                                        "kozterulet_tipusa", "hazszam", "epulet",
                                        "lepcsohaz", "szint",     "ajto",
                                        "hrsz",      "adoszam",   "szla_kezbesites",
                                        "fizmod"};
    // pos[k] holds the field index of names[k]; the indices 0..18 used below follow that order.
    int pos[19];
    for (int k = 0; k < 19; ++k)
        pos[k] = r.fieldIndex(QLatin1String(names[k]));
    QList<InvoiceParty> out;
    out.reserve(r.rowCount());
    // Result rows are numbered from 1.
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        auto f = [&row, &pos](int k) { return row.value(pos[k]).toString(); };
        InvoiceParty p;
        p.subId = row.value(pos[0]).integer();
        p.nev = f(1);
        p.nev1 = f(2);
        p.irsz = f(3);
        p.varos = f(4);
        p.kerulet = f(5);
        p.utca = f(6);
        p.hsz = f(7);
        p.kozteruletNeve = f(8);
        p.kozteruletTipusa = f(9);
        p.hazszam = f(10);
        p.epulet = f(11);
        p.lepcsohaz = f(12);
        p.szint = f(13);
        p.ajto = f(14);
        p.hrsz = f(15);
        p.adoszam = f(16);
        p.deliveryMode = f(17);
        p.paymentMode = f(18);
        out << p;
    }
    return out;
}

std::optional<InvoiceParty> invoiceParty(Context &ctx, qint64 subId)
{
    // An unknown subscriber and a failed statement both end in nullopt here.
    const auto all = invoiceParties(ctx, QStringLiteral("s.id = ") + sqlInt(subId), QString());
    if (!all || all->isEmpty())
        return std::nullopt;
    return all->first();
}

namespace {

// Marks the telephone records the lines bill, after locking them and making sure that each is
// still the subscriber's and uninvoiced. false fails the open unit.
bool markListedRecords(Context &ctx, qint64 subId, const QList<BillableLine> &lines)
{
    Transaction *tx = ctx.activeTransaction;
    // The set removes ids that several lines share, so its size can be compared with the count of
    // locked rows.
    QSet<qint64> ids;
    for (const BillableLine &l : lines)
        for (qint64 id : l.phoneRecords)
            ids.insert(id);
    // Lines without telephone records have nothing to lock or mark, which counts as success.
    if (ids.isEmpty())
        return true;
    QStringList list;
    for (qint64 id : ids)
        list << sqlInt(id);
    // Sorting the id texts makes the IN list the same for a given set of ids; both statements
    // below use it.
    std::sort(list.begin(), list.end());
    const QString in = list.join(QLatin1Char(','));
    // FOR UPDATE keeps the selected rows locked until the transaction ends, so no other writer can
    // invoice them between this check and the UPDATE.
    Result free = SQL(ctx, QStringLiteral("SELECT id FROM nf_invoices WHERE id IN (%1) AND "
                                          "sub_id = %2 AND szlazva IS NULL ORDER BY id FOR UPDATE")
                               .arg(in, sqlInt(subId)));
    if (!tx->ok())
        return false;
    // Fewer free rows than ids means some record is invoiced already, belongs to another
    // subscriber or is gone; for example, 3 ids and 2 rows fail the unit with a message.
    if (free.rowCount() != ids.size()) {
        tx->fail(QStringLiteral("a számla telefonforgalmának egy részét időközben kiszámlázták; "
                                "nyissa meg újra a számlát"));
        return false;
    }
    SQL(ctx, QStringLiteral("UPDATE nf_invoices SET szlazva = 'I' WHERE id IN (%1)").arg(in));
    return tx->ok();
}

} // namespace

qint64 writeInvoice(Context &ctx, const InvoiceHeader &h, const InvoiceParty &p,
                    const QList<BillableLine> &lines)
{
    Transaction *tx = ctx.activeTransaction;
    // Without a transaction nothing is written: the error flag is set and 0 returned.
    if (!tx) {
        ctx.st.LSQLERROR = true;
        return 0;
    }
    // A counter value of 0 counts as failure, just like a failed transaction.
    const qint64 number = nextCounterValue(ctx, QStringLiteral("SzamlaSzam"));
    if (!number || !tx->ok())
        return 0;
    const InvoiceRows rows(h);

    QString header = headerInsertPrefix();
    // nullptr totals write the header unfinished with zero totals; the last step fills them in.
    rows.appendHeader(header, p, number, nullptr);
    const qint64 headerId = SQLINSERT(ctx, header);
    if (!headerId || !tx->ok())
        return 0;

    if (!lines.isEmpty()) {
        // The frame is built once and shared by every line tuple.
        const InvoiceRows::LineFrame frame = rows.lineFrame(p, number);
        QString insert = lineInsertPrefix();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Tuples are separated by commas inside the one INSERT; with no lines no INSERT runs,
            // and the header is finished with zero totals.
            if (i)
                insert += QLatin1Char(',');
            rows.appendLine(insert, frame, lines.at(i));
        }
        SQL(ctx, insert);
        if (!tx->ok())
            return 0;
    }

    // The two marking modes are separate flags checked in turn; a failed listed marking has
    // already failed the unit.
    if (h.markListedPhoneRecords && !markListedRecords(ctx, p.subId, lines))
        return 0;
    if (h.markPhoneRecords) {
        // Marks every uninvoiced record of the subscriber, and with phoneInvoiceBiz also stores
        // the invoice number as text.
        SQL(ctx, QStringLiteral("UPDATE nf_invoices SET szlazva = 'I'") +
                     (h.phoneInvoiceBiz
                          ? QStringLiteral(", invoice_biz = ") + sqlStr(QString::number(number))
                          : QString()) +
                     QStringLiteral(" WHERE szlazva IS NULL AND sub_id = ") + sqlInt(p.subId));
        if (!tx->ok())
            return 0;
    }

    // Totals come from the lines in memory, the same list that was inserted, not from a read-back.
    const InvoiceTotals t = invoiceTotals(lines);
    SQL(ctx, QStringLiteral("UPDATE invoiceheaders SET db = %1, netto = %2, brutto = %3, "
                            "finished = 1 WHERE id = %4")
                 .arg(scaledText(t.quantity, kQuantityScale), scaledText(t.net, kMoneyScale),
                      scaledText(t.gross, kMoneyScale), sqlInt(headerId)));
    // The number is returned only when the whole unit is still good at the end.
    return tx->ok() ? number : 0;
}

} // namespace ktv::billing
