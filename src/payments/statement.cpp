#include "payments/statement.h"

#include "ledger/amounts.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "documents/letterhead.h"

#include <cmath>

namespace ktv::payments {

using print::Align;
using print::Font;

namespace {

std::optional<QList<StatementEntry>> entries(Context &ctx, const char *table, const char *jel,
                                             const QString &subId)
{
    Result r = SQL(ctx, QStringLiteral("SELECT biz, MIN(datum) AS datum, SUM(db * ft) AS osszeg "
                                       "FROM %1 WHERE sub_id = %2 AND jel = '%3' AND "
                                       "IFNULL(storno, ' ') <> 'F' GROUP BY biz "
                                       "ORDER BY MIN(datum), MIN(id)")
                            .arg(QLatin1String(table), sqlInt(subId.trimmed().toLongLong()),
                                 QLatin1String(jel)));
    if (r.error())
        return std::nullopt;
    QList<StatementEntry> out;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        out.append({row.date(QStringLiteral("datum")), row.str(QStringLiteral("biz")),
                    billing::toScaled(row.num(QStringLiteral("osszeg")), billing::kMoneyScale)});
    }
    return out;
}

QString money(double forints) { return groupedNumber(forints).trimmed(); }
QString money(qint64 cents) { return money(billing::scaledToDouble(cents, billing::kMoneyScale)); }

constexpr double kPageEnd = 270;
constexpr double kContinueRow = 30;

// Two lists side by side from row y, 4 mm apart, breaking pages at kPageEnd.
double drawColumns(print::PageJob &job, const QList<StatementEntry> &left,
                   const QList<StatementEntry> &right, double y)
{
    const Font small = Font::arial(6);
    const qsizetype rows = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < rows; ++i) {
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

std::optional<StatementData> statementData(Context &ctx, const QString &subId, bool previousYears)
{
    StatementData d;
    d.previousYears = previousYears;
    d.balance = EGYENLEG(ctx, subId);
    if (ctx.st.LSQLERROR)
        return std::nullopt;
    auto inv = entries(ctx, "invoices", "S", subId);
    auto pay = entries(ctx, "invoices", "B", subId);
    if (!inv || !pay)
        return std::nullopt;
    d.invoices = *inv;
    d.payments = *pay;
    if (previousYears) {
        auto ainv = entries(ctx, "invoices_archive", "S", subId);
        auto apay = entries(ctx, "invoices_archive", "B", subId);
        if (!ainv || !apay)
            return std::nullopt;
        d.archiveInvoices = *ainv;
        d.archivePayments = *apay;
    }
    return d;
}

double drawStatement(print::PageJob &job, const StatementData &d, double firstRow)
{
    if (job.pageCount() == 0)
        job.newPage();
    Font head = Font::arial(9);
    head.underline = true;
    double y = firstRow;
    job.text(10, y, QStringLiteral("Számlák:"), head);
    job.text(70, y, QStringLiteral("Befizetések:"), head);
    job.text(135, y, QStringLiteral("Év eleji nyitó: ") + money(d.balance.opening), head);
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
    const std::optional<StatementData> d = statementData(ctx, subId, previousYears);
    if (!d)
        return false;
    drawStatement(job, *d, firstRow);
    return true;
}

std::optional<print::PageJob> balanceNoticeJob(Context &ctx, const QString &subId,
                                               bool previousYears)
{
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
    drawStatement(job, *d, 75);
    return job;
}

} // namespace ktv::payments
