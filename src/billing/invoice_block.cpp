/*
 * Writes a block of billing-run invoices inside the caller's open unit of work. writeInvoiceBlock
 * reserves consecutive numbers, then streams header tuples and afterwards line tuples through
 * ChunkedInsert. ChunkedInsert collects one multi-row INSERT and sends it once its text reaches
 * kStatementChars. Finally one UPDATE marks the telephone records of subscribers who got lines.
 * Any failed step returns 0 at once, leaving the rollback to the unit.
 */
#include "billing/invoice_block.h"

#include "billing/invoice_rows.h"
#include "ledger/counters.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"

namespace ktv::billing {

namespace {

// Statements stay well below the smallest max_allowed_packet a server is likely to have.
constexpr qsizetype kStatementChars = 1 << 20;

// Sends `prefix` + tuples, starting a new statement whenever one grows past the limit.
class ChunkedInsert {
public:
    ChunkedInsert(Context &ctx, QString prefix) : ctx_(ctx), prefix_(std::move(prefix)) { start(); }
    // Returns the statement text for the caller to append one tuple to. A comma precedes every
    // tuple but the first, and the row count lets finish skip a statement with no tuples.
    QString &buffer() {
        if (rows_) text_ += QLatin1Char(',');
        ++rows_;
        return text_;
    }
    // Call after each tuple.
    bool maybeSend() { return text_.size() < kStatementChars || send(); }
    // Sends the remainder only when tuples are pending, so the bare prefix is never executed.
    bool finish() { return rows_ == 0 || send(); }

private:
    void start() {
        text_.clear();
        // Reserves the limit plus an eighth, because the last tuple can push the text past the
        // limit before maybeSend sends it.
        text_.reserve(kStatementChars + (kStatementChars >> 3));
        text_ += prefix_;
        rows_ = 0;
    }
    bool send() {
        Result r = SQL(ctx_, text_);
        // The buffer restarts whether or not the statement failed; the failure is reported through
        // the return value.
        start();
        return !r.error();
    }
    Context &ctx_;
    QString prefix_;
    QString text_;
    qsizetype rows_ = 0;
};

} // namespace

qint64 writeInvoiceBlock(Context &ctx, const InvoiceHeader &h,
                         const QList<PlannedInvoice> &invoices) {
    Transaction *tx = ctx.activeTransaction;
    // Without an open transaction the block could not be rolled back as a whole, so nothing is
    // written and LSQLERROR is set.
    if (!tx) {
        ctx.st.LSQLERROR = true;
        return 0;
    }
    if (invoices.isEmpty()) return 0;
    // nextCounterBlock returns the block's last number. With 3 invoices and a last number of 1005,
    // first is 1003 and the invoices get 1003, 1004 and 1005 in list order.
    const qint64 last = nextCounterBlock(ctx, QStringLiteral("SzamlaSzam"), invoices.size());
    if (!last || !tx->ok()) return 0;
    const qint64 first = last - invoices.size() + 1;
    const InvoiceRows rows(h);

    ChunkedInsert headers(ctx, headerInsertPrefix());
    for (qsizetype i = 0; i < invoices.size(); ++i) {
        const PlannedInvoice &inv = invoices.at(i);
        rows.appendHeader(headers.buffer(), inv.party, first + i, &inv.totals);
        if (!headers.maybeSend()) return 0;
    }
    if (!headers.finish()) return 0;

    ChunkedInsert lines(ctx, lineInsertPrefix());
    QString marks;    // CASE branches: subscriber -> invoice number
    QString markSubs; // subscribers whose telephone records are marked
    for (qsizetype i = 0; i < invoices.size(); ++i) {
        const PlannedInvoice &inv = invoices.at(i);
        // An invoice without lines keeps its header and number but adds no lines and does not get
        // its telephone records marked.
        if (inv.lines.isEmpty()) continue;
        const QString numText = sqlStr(QString::number(first + i));
        const InvoiceRows::LineFrame frame = rows.lineFrame(inv.party, first + i);
        for (const BillableLine &l : inv.lines) {
            rows.appendLine(lines.buffer(), frame, l);
            if (!lines.maybeSend()) return 0;
        }
        // A subscriber with any billable line gets its uninvoiced telephone records marked.
        const QString sub = sqlInt(inv.party.subId);
        // Builds CASE branches such as " WHEN 17 THEN '1004'", so one UPDATE gives each
        // subscriber's records the number of that subscriber's own invoice.
        marks += QStringLiteral(" WHEN ") + sub + QStringLiteral(" THEN ") + numText;
        if (!markSubs.isEmpty()) markSubs += QLatin1Char(',');
        markSubs += sub;
    }
    if (!lines.finish()) return 0;

    // Only records whose szlazva is still NULL are touched, so records billed earlier keep their
    // mark. phoneInvoiceBiz decides whether the invoice number is stored along with the flag.
    if (h.markPhoneRecords && !markSubs.isEmpty()) {
        SQL(ctx, QStringLiteral("UPDATE nf_invoices SET szlazva = 'I'") +
                     (h.phoneInvoiceBiz ? QStringLiteral(", invoice_biz = CASE sub_id") + marks +
                                              QStringLiteral(" END")
                                        : QString()) +
                     QStringLiteral(" WHERE szlazva IS NULL AND sub_id IN (") + markSubs +
                     QLatin1Char(')'));
    }
    // The result follows the transaction's state after all the statements.
    return tx->ok() ? first : 0;
}

} // namespace ktv::billing
