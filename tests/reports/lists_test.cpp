// The subscriber, tariff-item and telephone lists: their counts and sums against plain SQL over
// the same rows, the rows a missing town must not drop, and the per-number page runs.
#include "billing/collection.h"
#include "ledger/balance.h"
#include "report_fixture.h"
#include "reports/phone_lists.h"
#include "reports/tariff_lists.h"

using namespace ktv;
using documents::grouped;

namespace {

// The fixture is declared before run on purpose: members are initialised in declaration order, and
// run reads f.ctx.
struct Lists : ::testing::Test {
    test::ReportFixture f{QStringLiteral("lists")};
    reports::RunInfo run = reports::runInfo(f.ctx);

    // Reads the first column of the first row of a query as a number. Result rows and columns
    // count from 1 here.
    double scalar(const QString &sql) { return SQL(f.ctx, sql).row(1).value(1).number(); }
    // Both coordinates must match exactly. A caller takes the y of an anchor item found with
    // findText and reads another column on the same row. An empty string means nothing stands at
    // that spot.
    static QString rowText(const print::Page &p, double y, double x) {
        for (const print::TextItem &t : p.texts())
            if (t.y == y && t.x == x) return t.text;
        return {};
    }
};

// A tariff row counts as current when it has no start date or started today or earlier, and it
// expires strictly after today. The query it is appended to must name the rates table r.
const QString kCurrent =
    QStringLiteral("(r.kezdete <= CURDATE() OR r.kezdete IS NULL) AND r.lej > CURDATE()");

} // namespace

// The window runs from today to 30 days on. SQL BETWEEN includes both ends, so a rate that expires
// on the last day is counted. The report must list exactly that many rows and print the same
// count, grouped, before " db csomag".
TEST_F(Lists, EndingTariffItemsOfThePeriod) {
    const QDate from = f.today, to = f.today.addDays(30);
    const auto out = reports::RDIJLEJAR(f.ctx, run, from, to);
    ASSERT_TRUE(out);
    const double n = scalar(QStringLiteral("SELECT COUNT(*) FROM rates WHERE lej BETWEEN "
                                           "CURDATE() AND CURDATE() + INTERVAL 30 DAY"));
    EXPECT_EQ(out->rows, int(n));
    const print::Page &p = out->job.page(0);
    EXPECT_NE(p.findText(grouped(n) + QStringLiteral(" db csomag")), nullptr);
    // The "[ A ] Alap TV" text anchors one listed row. On that row the quantity stands at x 25,
    // the name at 30 and the address at 80.
    const print::TextItem *item = p.findText(QStringLiteral("[ A ] Alap TV"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(rowText(p, item->y, 30), QStringLiteral("Nagy Béla"));
    EXPECT_EQ(rowText(p, item->y, 80), QStringLiteral("Pécs, Fő utca 14"));
    EXPECT_EQ(rowText(p, item->y, 25), QStringLiteral("2"));
}

// With an empty filter, the totals row beginning "ÖSSZESEN: " carries the active sum at column 100
// and the suspended sum at column 150. Each is checked against SUM(r.db) over current rates joined
// to subscribers in state 'A' or 'S'.
TEST_F(Lists, ProgramPackagesCountActiveAndSuspended) {
    const auto out = reports::RPROGCSOM(f.ctx, run, {});
    ASSERT_TRUE(out);
    const print::Page &p = out->job.page(0);
    const double active = scalar(
        QStringLiteral("SELECT SUM(r.db) FROM rates r JOIN subs s ON s.id = r.sub_id WHERE ") +
        kCurrent + QStringLiteral(" AND s.aktiv = 'A'"));
    const double paused = scalar(
        QStringLiteral("SELECT SUM(r.db) FROM rates r JOIN subs s ON s.id = r.sub_id WHERE ") +
        kCurrent + QStringLiteral(" AND s.aktiv = 'S'"));
    const print::TextItem *total = p.findText(QStringLiteral("ÖSSZESEN: "));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(rowText(p, total->y, 100), documents::plain(active));
    EXPECT_EQ(rowText(p, total->y, 150), documents::plain(paused));
    // The subscriber whose town row is gone still counts: Alap TV 1 + 1 + 3 active.
    const print::TextItem *tv = p.findText(QStringLiteral("Alap TV"));
    ASSERT_NE(tv, nullptr);
    EXPECT_EQ(rowText(p, tv->y, 100), QStringLiteral("5"));
    EXPECT_EQ(rowText(p, tv->y, 150), QStringLiteral("1"));

    // A chosen town that matches nothing prints no rows and zero totals; no state ticked too.
    for (const reports::SubscriberFilter &filter :
         {reports::SubscriberFilter{{}, QStringLiteral("Nincs ilyen"), {QStringLiteral("A")}},
          reports::SubscriberFilter{{}, {}, {}}}) {
        // Two filters are tried: a town that matches nothing with state A ticked, and a filter
        // with nothing set at all. Each must list no rows, yet the totals line must still print,
        // with "0" in the active column.
        const auto none = reports::RPROGCSOM(f.ctx, run, filter);
        ASSERT_TRUE(none);
        EXPECT_EQ(none->rows, 0);
        const print::TextItem *t = none->job.page(0).findText(QStringLiteral("ÖSSZESEN: "));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(rowText(none->job.page(0), t->y, 100), QStringLiteral("0"));
    }
    // A town name with a quote stays a literal.
    EXPECT_TRUE(reports::RPROGCSOM(f.ctx, run, {{}, QStringLiteral("Pé'cs"), {"A"}}));
}

// The expected names come from plain SQL over subscribers in states A, S and M, sorted by name. So
// comparing lists also checks the report's order.
TEST_F(Lists, SubscribersInDebtByAmountAndByMonths) {
    // "Ft" and 0: every subscriber with a negative balance, the same as the balance of each.
    reports::DebtorFilter d{true, 0, false, false};
    auto out = reports::RUGYFDIJCSOM(f.ctx, run, {}, d);
    ASSERT_TRUE(out);
    QStringList expected;
    Result subs = SQL(f.ctx, QStringLiteral("SELECT id, name FROM subs WHERE aktiv IN "
                                            "('A','S','M') ORDER BY name"));
    // Result rows count from 1, so the loop runs up to rowCount inclusive.
    for (int i = 1; i <= subs.rowCount(); ++i)
        if (payments::EGYENLEG(f.ctx, subs.str(i, QStringLiteral("id"))).balance < 0)
            expected << subs.str(i, QStringLiteral("name"));
    QStringList listed;
    // A listed name is a text at column 20, at y 40 or lower on the page, other than the closing
    // ÖSSZESEN line. Texts are taken in page order.
    for (const print::TextItem &t : out->job.page(0).texts())
        if (t.x == 20 && t.y >= 40 && !t.text.startsWith(QStringLiteral("ÖSSZESEN")))
            listed << t.text;
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(out->rows, expected.size());
    // The closing line prints the number of subscribers listed, e.g. "ÖSSZESEN: 3 Ügyfél" for
    // three names.
    EXPECT_NE(out->job.page(0).findText(QStringLiteral("ÖSSZESEN: %1 Ügyfél").arg(expected.size())),
              nullptr);

    // "Hónap" and 2: only the debt beyond twice the monthly sum of the current fee lines, as
    // the balance and the fee collection of each subscriber give them one by one.
    d = {true, 2, true, false};
    // In the second pass the debtor filter is given 2 with the months flag set. The expected list
    // is rebuilt from each subscriber's fee collection and balance.
    out = reports::RUGYFDIJCSOM(f.ctx, run, {}, d);
    ASSERT_TRUE(out);
    expected.clear();
    for (int i = 1; i <= subs.rowCount(); ++i) {
        const QString id = subs.str(i, QStringLiteral("id"));
        // The gross of each fee line is summed, then divided by 100000 exactly as the comparison
        // below does. A subscriber is listed only when the balance is below minus twice that. With
        // a monthly 8 000 the limit is -16 000, so a balance of -14 000 stays off the list.
        qint64 monthly = 0;
        for (const billing::BillableLine &l : billing::DIJFELGYUJT(f.ctx, id))
            monthly += l.gross();
        if (payments::EGYENLEG(f.ctx, id).balance < -2.0 * double(monthly) / 100000.0)
            expected << subs.str(i, QStringLiteral("name"));
    }
    listed.clear();
    for (const print::TextItem &t : out->job.page(0).texts())
        if (t.x == 20 && t.y >= 40 && !t.text.startsWith(QStringLiteral("ÖSSZESEN")))
            listed << t.text;
    EXPECT_EQ(listed, expected);
    ASSERT_TRUE(expected.contains(QStringLiteral("Nagy Béla")));
    EXPECT_FALSE(expected.contains(QStringLiteral("Kovács Anna"))); // 14 000 < 2 x 8 000
    const print::TextItem *name = out->job.page(0).findText(QStringLiteral("Nagy Béla"));
    ASSERT_NE(name, nullptr);
    // Fee lines one per row, 3 mm apart, at 150.
    EXPECT_EQ(rowText(out->job.page(0), name->y, 150), QStringLiteral("Alap TV"));
    // The page number sits in the header at y 20.
    EXPECT_EQ(out->job.page(0).findText(QStringLiteral("Lap: 1"))->y, 20);
}

// Two product names are chosen. The closing "Csomag összesen: " must equal SUM(r.db) over the
// current rates of exactly those products.
TEST_F(Lists, ServiceUsersWithPerProductTotals) {
    const auto out =
        reports::RSZOLGVAL(f.ctx, run, {QStringLiteral("Alap TV"), QStringLiteral("Net 100")});
    ASSERT_TRUE(out);
    const double total = scalar(QStringLiteral("SELECT SUM(r.db) FROM rates r JOIN products p ON "
                                               "p.id = r.product_id WHERE ") +
                                kCurrent + QStringLiteral(" AND p.nev IN ('Alap TV','Net 100')"));
    const QStringList texts = test::allTexts(out->job);
    EXPECT_TRUE(texts.contains(QStringLiteral("Csomag összesen: ") + grouped(total)));
    // The subscriber without a town row is listed.
    EXPECT_TRUE(texts.contains(QStringLiteral("Árva Péter")));
    const print::Page &p = out->job.page(0);
    // The loop keeps the last "Net 100" text at column 140, which is that product's total line.
    // Its quantity, at column 200 on the same row, must be 3.
    const print::TextItem *sum = nullptr;
    for (const print::TextItem &t : p.texts())
        if (t.x == 140 && t.text == QLatin1String("Net 100")) sum = &t;
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(rowText(p, sum->y, 200), QStringLiteral("3"));
}

// Two numbers are over their limit. The first row, at y 40, prints 7 000 at column 160 and 5 000
// at column 200. The second row follows 5 units lower, at y 45, with its number at column 120.
TEST_F(Lists, PhoneLimitsOverTheirLimit) {
    const auto out = reports::RTELLIMIT(f.ctx, run);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->rows, 2);
    const print::Page &p = out->job.page(0);
    EXPECT_NE(p.findText(QStringLiteral("2 db Ügyfél")), nullptr);
    EXPECT_EQ(rowText(p, 40, 160), QStringLiteral("7 000"));
    EXPECT_EQ(rowText(p, 40, 200), QStringLiteral("5 000"));
    EXPECT_EQ(rowText(p, 45, 120), QStringLiteral("36302222222"));
    EXPECT_NE(p.findText(QStringLiteral("Lapszám: 1")), nullptr);
}

// The numbers grouped under "102" each get their own page run for April 2030. So the second
// number's page starts again at "Lapszám: 1", even though it is the job's second page.
TEST_F(Lists, ItemisedCallsPerNumberRestartPageNumbers) {
    const auto numbers = reports::F_CSOPORTOSPHONECDR(f.ctx, QStringLiteral("102"));
    ASSERT_TRUE(numbers);
    EXPECT_EQ(*numbers, (QStringList{"301111111", "303333333"}));
    const auto out =
        reports::RTELSZLARESZLETES(f.ctx, run, *numbers, QDate(2030, 4, 1), QDate(2030, 4, 30));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->job.pageCount(), 2);
    const print::Page &first = out->job.page(0), &second = out->job.page(1);
    EXPECT_NE(first.findText(QStringLiteral("301111111")), nullptr);
    EXPECT_NE(second.findText(QStringLiteral("Lapszám: 1")), nullptr);
    // Ordered by date: the mobile call first; ten digits keep seven and three stars.
    EXPECT_EQ(rowText(first, 40, 50), QStringLiteral("06201234***"));
    EXPECT_EQ(rowText(first, 45, 50), QStringLiteral("3012345***"));
    // The minutes are padded to ten characters, four blanks before "2 perc", so they line up to
    // the right.
    EXPECT_EQ(rowText(first, 45, 120), QStringLiteral("    2 perc"));
    EXPECT_EQ(rowText(first, 45, 160), QStringLiteral("30.00 HUF"));
    EXPECT_EQ(rowText(first, 45, 200), QStringLiteral("Csúcsidőn kívül"));
    // The net sum of the first number's calls is read straight from cdr_datas in the phone
    // database. The printed 88.90 equals 70 × 1.27.
    const double sum = scalar(QStringLiteral("SELECT SUM(amount - fixed_amount) FROM %1.cdr_datas "
                                             "WHERE caller = '301111111' AND `date` BETWEEN "
                                             "'2030-04-01' AND '2030-04-30'")
                                  .arg(f.env.db.netphoneName()));
    EXPECT_DOUBLE_EQ(sum, 70);
    EXPECT_NE(first.findText(QStringLiteral("Összesen: 70.00 Ft + Áfa azaz")), nullptr);
    EXPECT_NE(first.findText(QStringLiteral("88.90 Ft ")), nullptr);
    EXPECT_NE(first.findText(QStringLiteral("2 db Tétel")), nullptr);
    // A number without calls: one page, count 0 and zero sums.
    EXPECT_NE(second.findText(QStringLiteral("0 db Tétel")), nullptr);
    EXPECT_NE(second.findText(QStringLiteral("Összesen: 0.00 Ft + Áfa azaz")), nullptr);
    // Of ten digits, the first seven are kept and the last three become stars.
    EXPECT_EQ(reports::maskedNumber(QStringLiteral("3012345678")), QStringLiteral("3012345***"));
}
