#include "collections/dunning.h"

#include "billing/cheques.h"
#include "billing/collection.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "documents/letterhead.h"
#include "documents/list_page.h"
#include "ledger/amounts.h"
#include "payments/statement.h"

#include <QStringDecoder>
#include <cmath>

namespace ktv::collections {

using documents::grouped;
using documents::listFont;
using documents::ListHeader;
using documents::ListPage;
using print::Align;
using reports::ReportOutput;
using reports::RunInfo;

namespace {

qint64 cents(double forints) {
    return billing::toScaled(forints, billing::kMoneyScale);
}

// The header of the balance list: program title and date at column 10, the date and the title
// in small print, the heads at row 35 and a rule at 38.
ListHeader balanceListHeader() {
    ListHeader h = ListHeader::styleB();
    h.left = 10;
    h.pageLabel = QStringLiteral("Lap: ");
    h.dateFont = listFont(6);
    h.titleFont = listFont(7, true, true);
    h.ruleFrom = 10;
    return h;
}

// "advance 5; when the row passes 270 start a new page": the cursor moves first and breaks
// after row 270 is printed, which the shared cursor does with its limit one step earlier.
constexpr documents::ListRows kBalanceRows{40, 5, 265};

// Subscribers whose debt is over the limit of the arrears rule; the monthly fees are read only
// for the "Hónap" unit, for the subscribers who owe anything at all.
std::optional<QList<Debtor>> applyArrears(Context &ctx, const reports::DebtorFilter &d,
                                          QList<Debtor> all) {
    if (!d.onlyDebtors) return all;
    QList<Debtor> owing;
    for (const Debtor &x : all)
        if (cents(x.balance) < 0) owing << x;
    if (!d.byMonths) {
        QList<Debtor> out;
        const qint64 limit = std::llround(d.over * 100.0);
        for (const Debtor &x : owing)
            if (cents(x.balance) < -limit) out << x;
        return out;
    }
    QList<qint64> ids;
    for (const Debtor &x : owing)
        ids << x.id;
    billing::LinesBySubscriber fees;
    if (!ids.isEmpty()) {
        auto got = billing::collectFees(ctx, billing::CollectScope::subscribers(ids), false);
        if (!got) return std::nullopt;
        fees = std::move(*got);
    }
    QList<Debtor> out;
    for (const Debtor &x : owing) {
        qint64 monthly = 0; // 1/100000 forint
        for (const billing::BillableLine &l : fees.value(x.id))
            monthly += l.gross();
        const qint64 limit = std::llround(d.over * double(monthly)); // 1/100000 forint
        // Balance in fillér raised to the fee scale.
        if (cents(x.balance) * 1000 < -limit) out << x;
    }
    return out;
}

} // namespace

QString debtorStatement(const DunningFilter &f) {
    const QString dateCond =
        f.cutOff.isValid() ? QStringLiteral(" AND datum <= ") + sqlDate(f.cutOff) : QString();
    const QString where = f.subId > 0 ? QStringLiteral("s.id = ") + sqlInt(f.subId)
                                      : reports::subscriberConditions(f.subs);
    const QString ledgerScope =
        f.subId > 0 ? QStringLiteral(" AND sub_id = ") + sqlInt(f.subId) : QString();
    const QString order = f.debts.orderByAddress
                              ? QStringLiteral("c.name, st.name, LPAD(s.hsz, 10, ' '), s.id")
                              : QStringLiteral("s.name, s.id");
    // Towns and streets are joined LEFT: a subscriber whose street row was deleted still owes.
    return sqlf(
        QStringLiteral("SELECT s.id, s.name, c.name AS varos, st.name AS utca, s.hsz, "
                       "IFNULL(s.nyitoft, 0) AS nyito, IFNULL(b.szamla, 0) AS szamla, "
                       "IFNULL(b.befiz, 0) AS befiz, IFNULL(s.nyitoft, 0) + IFNULL(b.befiz, 0) - "
                       "IFNULL(b.szamla, 0) AS egyenleg FROM subs s "
                       "LEFT JOIN cities c ON c.id = s.city_id "
                       "LEFT JOIN streets st ON st.id = s.street_id "
                       "LEFT JOIN (SELECT sub_id, SUM(IF(jel = 'S', db * ft, 0)) AS szamla, "
                       "SUM(IF(jel = 'B', ft, 0)) AS befiz FROM invoices WHERE jel IN ('S', 'B') "
                       "AND IFNULL(storno, ' ') <> 'F'%1%2 GROUP BY sub_id) b ON b.sub_id = s.id "
                       "WHERE %3 ORDER BY %4"),
        {dateCond, ledgerScope, where, order});
}

std::optional<QList<Debtor>> selectDebtors(Context &ctx, const DunningFilter &f) {
    Result r = SQL(ctx, debtorStatement(f));
    if (r.error()) return std::nullopt;
    QList<Debtor> all;
    all.reserve(r.rowCount());
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        Debtor d;
        d.id = row.integer(QStringLiteral("id"));
        d.name = row.str(QStringLiteral("name")).trimmed();
        d.town = row.str(QStringLiteral("varos")).trimmed();
        d.street = row.str(QStringLiteral("utca")).trimmed();
        d.houseNumber = row.str(QStringLiteral("hsz")).trimmed();
        d.opening = row.num(QStringLiteral("nyito"));
        d.invoiced = row.num(QStringLiteral("szamla"));
        d.paid = row.num(QStringLiteral("befiz"));
        d.balance = row.num(QStringLiteral("egyenleg"));
        all << d;
    }
    // The desk's reminder goes to its subscriber whatever the balance filter says.
    if (f.subId > 0) return all;
    return applyArrears(ctx, f.debts, std::move(all));
}

std::optional<ReportOutput> REGYENLEG(Context &ctx, const RunInfo &run, const DunningFilter &f,
                                      bool detailed) {
    const auto debtors = selectDebtors(ctx, f);
    if (!debtors) return std::nullopt;
    QHash<qint64, payments::StatementData> statements;
    if (detailed) {
        QList<qint64> ids;
        for (const Debtor &d : *debtors)
            ids << d.id;
        auto got = payments::statementDataFor(ctx, ids, f.archive);
        if (!got) return std::nullopt;
        statements = std::move(*got);
    }
    const QString title = QStringLiteral("Egyenleg közlő");
    ReportOutput out{print::PageJob(title), 0, {}};
    const print::Font f5 = listFont(5), f6 = listFont(6), f7 = listFont(7);
    ListPage page(out.job, run.progName, DATETIME(run.now), title, balanceListHeader(),
                  {{10, QStringLiteral("Ügyfél")},
                   {70, QStringLiteral("Lakcím")},
                   {155, QStringLiteral("Nyitó"), Align::Right},
                   {170, QStringLiteral("Számla"), Align::Right},
                   {185, QStringLiteral("Befizetés"), Align::Right},
                   {200, QStringLiteral("Egyenleg"), Align::Right}},
                  kBalanceRows);
    page.start();
    qint64 opening = 0, invoiced = 0, paid = 0, balance = 0;
    for (const Debtor &d : *debtors) {
        // Detailed: every subscriber on a page of its own.
        if (detailed && out.rows > 0) page.newPage();
        page.text(10, QString::number(d.id), listFont(6, true));
        page.text(17, d.name, f6);
        page.text(70, d.town + QLatin1Char(' ') + d.street + QLatin1Char(' ') + d.houseNumber, f6);
        const qint64 b = cents(d.balance);
        if (b != 0)
            page.text(130, b > 0 ? QStringLiteral("TÚLFIZETÉS") : QStringLiteral("HÁTRALÉK"), f5);
        page.text(155, grouped(d.opening), f7, Align::Right);
        page.text(170, grouped(d.invoiced), f7, Align::Right);
        page.text(185, grouped(d.paid), f7, Align::Right);
        page.text(200, grouped(d.balance), f7, Align::Right);
        opening += cents(d.opening);
        invoiced += cents(d.invoiced);
        paid += cents(d.paid);
        balance += b;
        ++out.rows;
        if (detailed) {
            // The statement breaks its own pages; the next subscriber starts a new one anyway.
            const double end =
                payments::drawStatement(out.job, statements.value(d.id), page.row() + 10);
            page.down(end + 5 - page.row());
        } else {
            page.advance();
        }
        run.step(out.rows, int(debtors->size()));
    }
    if (detailed && page.row() > kBalanceRows.limit + kBalanceRows.step) page.newPage();
    auto money = [](qint64 c) { return grouped(billing::scaledToDouble(c, billing::kMoneyScale)); };
    page.rule(10, 200);
    page.textBelow(
        2, 20, QStringLiteral("ÖSSZESEN: ") + QString::number(out.rows) + QStringLiteral(" Ügyfél"),
        f7);
    page.text(155, money(opening), f7, Align::Right);
    page.text(170, money(invoiced), f7, Align::Right);
    page.text(185, money(paid), f7, Align::Right);
    page.text(200, money(balance), f7, Align::Right);
    return out;
}

QStringList reminderLines(const QByteArray &file, const QDate &today) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(file);
    if (utf8.hasError()) text = fromCp1250(file);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    text.replace(QStringLiteral("[DATUM]"), dottedDate(today));
    // CR LF ends a line; a file saved with bare LF is split the same way rather than printed
    // as one line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

qint64 reminderChequeAmount(double balance) {
    const qint64 c = cents(balance);
    if (c >= 0) return 0;
    return billing::roundDiv(-c, 100);
}

namespace {

// Rows of the reminder page: the template from 67, 4 mm apart; the cheque form fills the page
// from row 205, so a letter whose text reaches past kLetterEnd puts its cheque on a new page.
constexpr double kTemplateRow = 67;
constexpr double kLineStep = 4;
constexpr double kPageEnd = 270;
constexpr double kContinueRow = 30;
constexpr double kLetterEnd = 200;

} // namespace

std::optional<ReportOutput> RFELSZ(Context &ctx, const RunInfo &run, const DunningFilter &f,
                                   const QStringList &lines, const QDate &today) {
    const auto debtors = selectDebtors(ctx, f);
    if (!debtors) return std::nullopt;
    QList<qint64> ids;
    for (const Debtor &d : *debtors)
        ids << d.id;
    const auto statements = payments::statementDataFor(ctx, ids, false);
    if (!statements) return std::nullopt;
    const auto customers = payments::customerBlocks(ctx, ids);
    if (!customers) return std::nullopt;

    ReportOutput out{print::PageJob(QStringLiteral("Fizetési felszólítás")), 0, {}};
    print::PageJob &job = out.job;
    payments::Letterhead head;
    head.company = ctx.st.CEGTOMB;
    head.logoFile = ctx.path(QStringLiteral("ceges.jpg"));
    head.title = QStringLiteral("Fizetési felszólítás");
    const billing::ChequeForms forms = billing::chequeForms(ctx, today);
    const print::Font f8 = print::Font::arial(8);
    for (const Debtor &d : *debtors) {
        payments::CustomerBlock c = customers->value(d.id);
        c.subId = QString::number(d.id);
        job.newPage();
        payments::CEGFEJLEC(job, head, c);
        double y = kTemplateRow;
        for (const QString &line : lines) {
            if (y > kPageEnd) {
                job.newPage();
                y = kContinueRow;
            }
            job.text(10, y, line, f8);
            y += kLineStep;
        }
        if (y > kPageEnd) {
            job.newPage();
            y = kContinueRow;
        }
        y = payments::drawStatement(job, statements->value(d.id), y);
        ++out.rows;
        run.step(out.rows, int(debtors->size()));
        // A reminder never asks for a credit: no cheque unless the subscriber owes.
        const qint64 amount = reminderChequeAmount(d.balance);
        if (amount <= 0) continue;
        if (y + kLineStep > kLetterEnd) job.newPage();
        billing::ChequeData cheque;
        cheque.payer = {QString::number(d.id), c.name, c.name2,
                        (c.postcode + QLatin1Char(' ') + c.town).trimmed(), c.streetLine};
        cheque.amount = amount;
        cheque.dueDate = dottedDate(today.addDays(8));
        billing::CSEKKNYOMT(job, cheque, forms);
    }
    return out;
}

} // namespace ktv::collections
