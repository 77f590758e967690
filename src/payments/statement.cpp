/*
 * Builds subscribers' account statements and draws them. statementDataFor reads, in chunks of ids,
 * the opening balance from subs and the live invoices and payments, plus the archived ones when
 * asked. It works out each balance in whole fillér. statementData wraps it for a single id.
 * drawStatement prints the headings, two columns with page breaks and the totals. FOLYOSZAMLA adds
 * a statement to a caller's job, and balanceNoticeJob makes a separate notice under a letterhead.
 * Archived documents are listed but do not enter the balance.
 */
#include "payments/statement.h"

#include "ledger/amounts.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "documents/letterhead.h"

#include <algorithm>
#include <cmath>

namespace ktv::payments {

using print::Align;
using print::Font;

namespace {

// The ids as a list for IN (...), in chunks that keep each statement small.
template <typename Fn> bool inIdChunks(const QList<qint64> &ids, Fn fn)
{
    // Example: 4,500 ids run three statements of 2,000, 2,000 and 500 ids; an empty list runs none
    // and returns true.
    constexpr qsizetype kChunk = 2000;
    for (qsizetype from = 0; from < ids.size(); from += kChunk) {
        QStringList part;
        for (qsizetype i = from; i < std::min(ids.size(), from + kChunk); ++i)
            part << sqlInt(ids.at(i));
        // The first failing chunk ends the loop; the caller then discards everything gathered so
        // far.
        if (!fn(part.join(QLatin1Char(','))))
            return false;
    }
    return true;
}

// Live invoices (jel "S") and payments (jel "B") of the subscribers, one entry per document
// number, ordered by date; `ft` sums the payments' amounts as the balance counts them.
bool addEntries(Context &ctx, const char *table, const QString &idList,
                QHash<qint64, StatementData> &out, bool archive)
{
    // Grouping by biz folds a document of several lines into one entry dated by its earliest line.
    // Rows flagged 'F' are skipped, a NULL flag counts as live, and the ORDER BY makes the entries
    // append in date order.
    Result r = SQL(ctx, QStringLiteral("SELECT sub_id, jel, biz, MIN(datum) AS datum, "
                                       "SUM(db * ft) AS osszeg, SUM(ft) AS ft FROM %1 "
                                       "WHERE sub_id IN (%2) AND jel IN ('S', 'B') AND "
                                       "IFNULL(storno, ' ') <> 'F' GROUP BY sub_id, jel, biz "
                                       "ORDER BY sub_id, MIN(datum), MIN(id)")
                            .arg(QLatin1String(table), idList));
    if (r.error())
        return false;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        StatementData &d = out[row.integer(QStringLiteral("sub_id"))];
        const bool invoice = row.str(QStringLiteral("jel")) == QLatin1String("S");
        const StatementEntry e{row.date(QStringLiteral("datum")), row.str(QStringLiteral("biz")),
                               billing::toScaled(row.num(QStringLiteral("osszeg")),
                                                 billing::kMoneyScale)};
        // Archived entries are only listed; the balance is fed by live documents alone.
        if (archive) {
            (invoice ? d.archiveInvoices : d.archivePayments).append(e);
        } else if (invoice) {
            d.invoices.append(e);
            d.balance.invoiced += row.num(QStringLiteral("osszeg"));
        } else {
            d.payments.append(e);
            d.balance.paid += row.num(QStringLiteral("ft"));
        }
    }
    return true;
}

// The fillér overload converts to forints first, so both print the same grouped, trimmed figure.
QString money(double forints) { return groupedNumber(forints).trimmed(); }
QString money(qint64 cents) { return money(billing::scaledToDouble(cents, billing::kMoneyScale)); }

constexpr double kPageEnd = 270;
constexpr double kContinueRow = 30;

// Two lists side by side from row y, 4 mm apart, breaking pages at kPageEnd.
double drawColumns(print::PageJob &job, const QList<StatementEntry> &left,
                   const QList<StatementEntry> &right, double y)
{
    const Font small = Font::arial(6);
    // The longer list sets the row count; the shorter column stays blank below its last entry.
    const qsizetype rows = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < rows; ++i) {
        // The test runs before each row. A row never starts at 270 or below it: the next page
        // opens with " folytatás..." at 30 and rows resume at 34.
        if (y >= kPageEnd) {
            job.newPage();
            job.text(10, kContinueRow, QStringLiteral(" folytatás..."), small);
            y = kContinueRow + 4;
        }
        if (i < left.size()) {
            const StatementEntry &e = left.at(i);
            job.text(10, y, dottedDate(e.date), small);
            job.text(25, y, e.number, small);
            job.text(50, y, money(e.amount) + QStringLiteral(" Ft"), small, Align::Right);
        }
        if (i < right.size()) {
            const StatementEntry &e = right.at(i);
            job.text(70, y, dottedDate(e.date), small);
            job.text(90, y, e.number, small);
            job.text(115, y, money(e.amount) + QStringLiteral(" Ft"), small, Align::Right);
        }
        y += 4;
    }
    return y;
}

qint64 sum(const QList<StatementEntry> &list)
{
    qint64 s = 0;
    for (const StatementEntry &e : list)
        s += e.amount;
    return s;
}

} // namespace

std::optional<QHash<qint64, StatementData>> statementDataFor(Context &ctx,
                                                              const QList<qint64> &ids,
                                                              bool previousYears)
{
    QHash<qint64, StatementData> out;
    // Every requested id gets an entry, so an id missing from subs comes back with zero opening
    // and no documents.
    for (qint64 id : ids)
        out[id].previousYears = previousYears;
    const bool ok = inIdChunks(ids, [&](const QString &list) {
        Result open = SQL(ctx, QStringLiteral("SELECT id, nyitoft FROM subs WHERE id IN (") +
                                   list + QLatin1Char(')'));
        if (open.error())
            return false;
        for (int i = 1; i <= open.rowCount(); ++i)
            out[open.row(i).integer(QStringLiteral("id"))].balance.opening =
                open.row(i).num(QStringLiteral("nyitoft"));
        return addEntries(ctx, "invoices", list, out, false) &&
               (!previousYears || addEntries(ctx, "invoices_archive", list, out, true));
    });
    if (!ok)
        return std::nullopt;
    // Summed per document above; the balance in whole fillér so that it is exact.
    for (StatementData &d : out) {
        Balance &b = d.balance;
        // Example: opening 1,000 Ft, paid 5,000 Ft and invoiced 7,000 Ft give 100,000 + 500,000 −
        // 700,000 = −100,000 fillér, a balance of −1,000 Ft; positive means overpayment.
        b.paid = billing::scaledToDouble(billing::toScaled(b.paid, billing::kMoneyScale),
                                         billing::kMoneyScale);
        b.invoiced = billing::scaledToDouble(billing::toScaled(b.invoiced, billing::kMoneyScale),
                                             billing::kMoneyScale);
        const qint64 cents = billing::toScaled(b.opening, billing::kMoneyScale) +
                             billing::toScaled(b.paid, billing::kMoneyScale) -
                             billing::toScaled(b.invoiced, billing::kMoneyScale);
        b.balance = billing::scaledToDouble(cents, billing::kMoneyScale);
    }
    return out;
}

std::optional<StatementData> statementData(Context &ctx, const QString &subId, bool previousYears)
{
    // A subId that is not a number reads as 0 and is looked up as id 0.
    const qint64 id = subId.trimmed().toLongLong();
    auto all = statementDataFor(ctx, {id}, previousYears);
    if (!all)
        return std::nullopt;
    // The id was inserted by statementDataFor, so value() finds the entry whenever the load
    // succeeded.
    return all->value(id);
}

double drawStatement(print::PageJob &job, const StatementData &d, double firstRow)
{
    // A job with no page yet gets one, so a caller may pass an empty job.
    if (job.pageCount() == 0)
        job.newPage();
    Font head = Font::arial(9);
    head.underline = true;
    double y = firstRow;
    job.text(10, y, QStringLiteral("Számlák:"), head);
    job.text(70, y, QStringLiteral("Befizetések:"), head);
    job.text(135, y, QStringLiteral("Év eleji nyitó: ") + money(d.balance.opening), head);
    // A balance of exactly 0 prints as "Hátralék: 0".
    job.text(135, y + 10,
             (d.balance.balance > 0 ? QStringLiteral("Túlfizetés: ")
                                    : QStringLiteral("Hátralék: ")) +
                 money(std::fabs(d.balance.balance)),
             head);
    y = drawColumns(job, d.invoices, d.payments, y + 5);
    const Font totals = Font::arial(9);
    job.text(10, y, QStringLiteral("Számlák összesen: ") + money(sum(d.invoices)), totals);
    job.text(70, y, QStringLiteral("Befizetések összesen: ") + money(sum(d.payments)), totals);
    if (d.previousYears) {
        y += 10;
        Font older = Font::arial(8);
        older.underline = true;
        job.text(10, y, QStringLiteral("Elozo évek számlái:"), older);
        job.text(70, y, QStringLiteral("Elozo évek befizetései:"), older);
        y = drawColumns(job, d.archiveInvoices, d.archivePayments, y + 5);
    }
    return y;
}

bool FOLYOSZAMLA(Context &ctx, print::PageJob &job, const QString &subId, double firstRow,
                 bool previousYears)
{
    // Returns false only when the data cannot be loaded; otherwise the statement is drawn into the
    // caller's job from firstRow.
    const std::optional<StatementData> d = statementData(ctx, subId, previousYears);
    if (!d)
        return false;
    drawStatement(job, *d, firstRow);
    return true;
}

std::optional<print::PageJob> balanceNoticeJob(Context &ctx, const QString &subId,
                                               bool previousYears)
{
    // The address is fetched first, so a subscriber without one stops the notice before any
    // statement query runs.
    const std::optional<CustomerBlock> c = customerBlock(ctx, subId);
    if (!c)
        return std::nullopt;
    const std::optional<StatementData> d = statementData(ctx, subId, previousYears);
    if (!d)
        return std::nullopt;
    print::PageJob job(QStringLiteral("Egyenleg közlő ") + idMark(subId));
    job.newPage();
    Letterhead head;
    head.company = ctx.st.CEGTOMB;
    head.logoFile = ctx.path(QStringLiteral("ceges.jpg"));
    head.title = QStringLiteral("Egyenleg közlo");
    CEGFEJLEC(job, head, *c);
    // The statement begins at row 75, below the letterhead.
    drawStatement(job, *d, 75);
    return job;
}

} // namespace ktv::payments
