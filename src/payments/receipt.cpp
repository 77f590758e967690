/*
 * Builds the one-page receipt of a payment. loadReceipt reads the receipt's first row, its total
 * and the subscriber's balance and address, and receiptPage gathers the company data, picture
 * paths and the current time. receiptJob then lays these out on the page through balanceLine,
 * receiptBalance and roundingLine. BEFIZNYOM joins the steps for the desk and shows a stop message
 * when nothing can be loaded. Amounts travel in fillér and become whole forints only for the
 * printed figures.
 */
#include "payments/receipt.h"

#include "ledger/amount_in_words.h"
#include "ledger/amounts.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"

#include <cmath>

namespace ktv::payments {

using print::Align;
using print::Font;

std::optional<ReceiptData> loadReceipt(Context &ctx, const QString &biz)
{
    // The archive is read only when the live table has no 'B' row with the number; an error in
    // either table ends the search with nullopt instead of trying the next one.
    for (const char *table : {"invoices", "invoices_archive"}) {
        // The outer row is the earliest line of the receipt by id, while osszeg sums db * ft over
        // all its 'B' lines. A receipt of several lines therefore gets the header fields of its
        // first line and the total of every line.
        Result r = SQL(ctx, QStringLiteral("SELECT i.sub_id, i.biz, i.datum, i.db_time, i.megj, "
                                           "i.tipus, (SELECT SUM(x.db * x.ft) FROM %1 x WHERE "
                                           "x.jel = 'B' AND x.biz = i.biz) AS osszeg, "
                                           "F_Egyenleg(i.sub_id) AS egyenleg FROM %1 i "
                                           "WHERE i.jel = 'B' AND i.biz = %2 ORDER BY i.id LIMIT 1")
                                .arg(QLatin1String(table), sqlStr(biz.trimmed())));
        if (r.error())
            return std::nullopt;
        if (r.rowCount() == 0)
            continue;
        const Row row = r.row(1);
        ReceiptData d;
        d.biz = row.str(QStringLiteral("biz"));
        d.date = row.date(QStringLiteral("datum"));
        d.recorded = QDateTime::fromString(row.str(QStringLiteral("db_time")),
                                           QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        d.amount = billing::toScaled(row.num(QStringLiteral("osszeg")), billing::kMoneyScale);
        d.remark = row.str(QStringLiteral("megj"));
        d.type = row.str(QStringLiteral("tipus"));
        d.balance = row.num(QStringLiteral("egyenleg"));
        // When the address lookup fails the receipt is still returned, with only the subscriber id
        // in its customer block.
        const std::optional<CustomerBlock> c =
            customerBlock(ctx, row.str(QStringLiteral("sub_id")));
        if (c)
            d.customer = *c;
        else
            d.customer.subId = row.str(QStringLiteral("sub_id"));
        return d;
    }
    return std::nullopt;
}

QString balanceLine(double balance, const QDate &today)
{
    // trunc cuts toward zero, so -0.6 prints "0 Ft" and -12.4 prints "12 Ft TARTOZÁS!".
    const qint64 whole = qint64(std::trunc(balance));
    const QString head = QStringLiteral("Az ön egyenlege ") + dottedDate(today) +
                         QStringLiteral("-n: ");
    if (whole == 0)
        return head + QStringLiteral("0 Ft");
    if (whole > 0)
        return head + QString::number(whole) + QStringLiteral(" Ft túlfizetés!");
    return head + QString::number(-whole) + QStringLiteral(" Ft TARTOZÁS!");
}

double receiptBalance(const ReceiptData &r)
{
    // A cash payment was handed over rounded to 5 forints (the rounding line says so); the
    // balance beside it is shown on the same footing, so that a payment of 13,992 on a debt of
    // 13,990 (13,990 handed over) does not show 2 Ft of overpayment next to "kerekítés: -2 Ft".
    if (r.type.trimmed() != QLatin1String("PTAR"))
        return r.balance;
    // The rounding is done on whole fillér. For the case above, +200 fillér (2 Ft overpayment)
    // goes through roundDiv by 500 and back to 0, so the line shows 0 Ft.
    const qint64 cents = billing::toScaled(r.balance, billing::kMoneyScale);
    return billing::scaledToDouble(billing::roundDiv(cents, 500) * 500, billing::kMoneyScale);
}

QString roundingLine(qint64 amount)
{
    // Multiples of 5 forints are 500 fillér apart.
    if (amount % 500 == 0)
        return {};
    // Example: 1,399,200 fillér (13,992 Ft) gives roundDiv 2798, so 1,399,000 is handed over and
    // the rounding is -200 fillér (-2 Ft).
    const qint64 rounded = billing::roundDiv(amount, 500) * 500;
    return QStringLiteral("Befizetve: ") + billing::scaledText(rounded, billing::kMoneyScale) +
           QStringLiteral(" Ft, kerekítés: ") +
           billing::scaledText(rounded - amount, billing::kMoneyScale) + QStringLiteral(" Ft");
}

QString recordingTime(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy.MM.dd.")) + QStringLiteral("  ") +
           t.toString(QStringLiteral("HH:mm:ss"));
}

print::PageJob receiptJob(const ReceiptData &r, const ReceiptPage &page)
{
    print::PageJob job(QStringLiteral("Befizetés ") + r.biz);
    job.newPage();
    Letterhead head;
    head.company = page.company;
    head.logoFile = page.logoFile;
    head.title = QStringLiteral("Befizetés");
    head.subtitle = QStringLiteral("Bizonylat száma: ") + r.biz;
    head.firstRow = 45;
    CEGFEJLEC(job, head, r.customer);

    const QString recorded = recordingTime(r.recorded);
    // The printed figure and the words use whole forints, so 1,399,200 fillér shows as 13,992 Ft.
    // roundingLine below still gets the exact fillér amount.
    const qint64 forints = billing::roundDiv(r.amount, 100);
    job.text(200, 75,
             recorded + QStringLiteral("    ") + r.remark + QStringLiteral("     ") +
                 groupedNumber(double(forints)) + QStringLiteral("  Ft"),
             Font::arial(9), Align::Right);
    job.line(5, 80, 200, 80);
    job.text(200, 82, QStringLiteral("Azaz, ") + billing::FTKI(forints) + QStringLiteral(" Ft"),
             Font::arial(7, false, true), Align::Right);
    // The balance is dated by the print time, not by the payment.
    job.text(10, 85, balanceLine(receiptBalance(r), page.now.date()), Font::arial(8, true));
    job.text(200, 90, roundingLine(r.amount), Font::arial(8), Align::Right);
    job.text(200, 95, QStringLiteral("KÖSZÖNJÜK A BEFIZETÉST !"), Font::arial(9), Align::Right);
    job.line(150, 120, 200, 120);
    job.text(175, 122, QStringLiteral("Aláírás"), Font::arial(8));
    job.picture(page.pictureFile, 15, 130, 180, 120);
    job.line(10, 278, 200, 278);
    job.text(10, 280,
             QStringLiteral("Befizetve: ") + recorded + QStringLiteral(", Nyomtatva: ") +
                 dottedDate(page.now.date()) + QLatin1Char(' ') +
                 page.now.toString(QStringLiteral("HH:mm:ss")),
             Font::arial(9, false, true));
    job.text(170, 280, page.programName, Font::arial(9, false, true));
    return job;
}

ReceiptPage receiptPage(Context &ctx)
{
    ReceiptPage p;
    p.company = ctx.st.CEGTOMB;
    p.logoFile = ctx.path(QStringLiteral("ceges.jpg"));
    p.pictureFile = ctx.path(QStringLiteral("befizetes.jpg"));
    p.programName = ctx.st.PROGNEV;
    p.now = QDateTime::currentDateTime();
    return p;
}

std::optional<print::PageJob> BEFIZNYOM(Context &ctx, const QString &biz)
{
    // A blank number is refused before any query and gets the same message as a number no payment
    // has.
    const std::optional<ReceiptData> r =
        biz.trimmed().isEmpty() ? std::nullopt : loadReceipt(ctx, biz);
    if (!r) {
        ctx.dialogs().stop(QStringLiteral("Válassz nyomtatandó befizetést!"), QStringLiteral("Hiba"));
        return std::nullopt;
    }
    return receiptJob(*r, receiptPage(ctx));
}

} // namespace ktv::payments
