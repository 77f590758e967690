// The list-page layout every printed list draws on: header variants, the break rule, totals
// below the cursor and the number forms.
#include "documents/list_page.h"

#include <gtest/gtest.h>

using namespace ktv;
using documents::ListHeader;
using documents::ListPage;
using documents::ListRows;
using print::Align;

namespace {

// Prints n rows "R1".."Rn" and returns the job.
print::PageJob printRows(int n, ListHeader h, ListRows rows) {
    print::PageJob job(QStringLiteral("T"));
    // The header gets the program name, timestamp and title. The two columns are "Megnevezés"
    // left-aligned at x 20 and "Db" right-aligned at x 200, the same span the rules cover.
    ListPage page(job, QStringLiteral("Prog"), QStringLiteral("2030-01-02 10:11:12"),
                  QStringLiteral("Cím"), std::move(h),
                  {{20, QStringLiteral("Megnevezés")}, {200, QStringLiteral("Db"), Align::Right}},
                  rows);
    // start() draws the first page header and puts the cursor on the first row, so rows must come
    // after it.
    page.start();
    for (int i = 1; i <= n; ++i) {
        page.text(20, QStringLiteral("R%1").arg(i), documents::listFont(6));
        // advance moves the cursor one step down and opens a new page, with its header, once the
        // page is full.
        page.advance();
    }
    // The rule lies on the cursor row after the last row, and textBelow places the total 2 mm
    // under it.
    page.rule(20, 200);
    page.textBelow(2, 200, QStringLiteral("Összesen"), documents::listFont(7), Align::Right);
    return job;
}

} // namespace

TEST(ListPage, RowsPerPageFollowTheLimitAndStep) {
    struct Case {
        ListRows rows;
        int perPage;
    } cases[] = {
        {{40, 5, 270}, 48},
        {{40, 5, 275}, 49},
        {{40, 5, 250}, 44},
        {{40, 3, 270}, 78},
    };
    // With the first row at 40, a page holds every row up to the limit plus one past it. For limit
    // 270 and step 5, rows at 40..270 make 47 and the row at 275 makes 48. For step 3, rows at
    // 40..268 make 77 and the row at 271 makes 78.
    for (const Case &c : cases) {
        EXPECT_EQ(c.rows.perPage(), c.perPage) << c.rows.limit << " " << c.rows.step;
        // Exactly perPage rows fit; the row after them starts page 2 at the first row.
        const print::PageJob job = printRows(c.perPage + 1, ListHeader::styleA(), c.rows);
        // One row more than perPage must give exactly two pages, no more.
        ASSERT_EQ(job.pageCount(), 2);
        const print::TextItem *last = job.page(0).findText(QStringLiteral("R%1").arg(c.perPage));
        ASSERT_NE(last, nullptr);
        EXPECT_GT(last->y, c.rows.limit); // the row past the limit still lands on the old page
        const print::TextItem *next =
            job.page(1).findText(QStringLiteral("R%1").arg(c.perPage + 1));
        ASSERT_NE(next, nullptr);
        // The first row on page 2 is back at y 40, the same place as on page 1.
        EXPECT_DOUBLE_EQ(next->y, 40);
        // The new page carries its own header, with the page number and the column heads.
        EXPECT_NE(job.page(1).findText(QStringLiteral("Lap: 2")), nullptr);
        EXPECT_NE(job.page(1).findText(QStringLiteral("Megnevezés")), nullptr);
    }
}

TEST(ListPage, HeaderStylesPlaceEveryElement) {
    struct Case {
        ListHeader h;
        const char *page;
        double titleSize, dateSize;
        bool dateItalic;
    } cases[] = {
        {ListHeader::styleA(), "Lap: 1", 8, 7, true},
        {ListHeader::styleB(), "Lapszám: 1", documents::kDefaultListFontSize,
         documents::kDefaultListFontSize, false},
    };
    for (const Case &c : cases) {
        // With no rows, the closing rule lies at 40, so the first line on the page is the header
        // rule at 38.
        const print::PageJob job = printRows(0, c.h, {});
        const print::Page &p = job.page(0);
        const print::TextItem *prog = p.findText(QStringLiteral("Prog"));
        ASSERT_NE(prog, nullptr);
        // The program name sits at the top left (20, 20), and the page label is right-aligned at
        // 200 on the same row.
        EXPECT_EQ(prog->x, 20);
        EXPECT_EQ(prog->y, 20);
        const print::TextItem *lap = p.findText(QString::fromUtf8(c.page));
        ASSERT_NE(lap, nullptr);
        EXPECT_EQ(lap->x, 200);
        EXPECT_EQ(lap->y, 20);
        EXPECT_EQ(lap->align, Align::Right);
        const print::TextItem *date = p.findText(QStringLiteral("2030-01-02 10:11:12"));
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->y, 25);
        EXPECT_EQ(date->font.size, c.dateSize);
        EXPECT_EQ(date->font.italic, c.dateItalic);
        const print::TextItem *title = p.findText(QStringLiteral("Cím"));
        ASSERT_NE(title, nullptr);
        // x 105 is the middle of the 20..200 span and of a 210 mm page.
        EXPECT_EQ(title->x, 105);
        EXPECT_EQ(title->y, 25);
        EXPECT_EQ(title->align, Align::Center);
        EXPECT_TRUE(title->font.bold && title->font.italic);
        EXPECT_EQ(title->font.size, c.titleSize);
        const print::TextItem *head = p.findText(QStringLiteral("Db"));
        ASSERT_NE(head, nullptr);
        // Column heads sit at y 35, between the title row at 25 and the rule at 38, and keep size
        // 7 in both styles.
        EXPECT_EQ(head->y, 35);
        EXPECT_EQ(head->font.size, 7);
        ASSERT_GE(p.lines().size(), 1);
        const print::LineItem rule = p.lines().first();
        EXPECT_EQ(rule.y1, 38);
        EXPECT_EQ(rule.x1, 20);
        EXPECT_EQ(rule.x2, 200);
        EXPECT_DOUBLE_EQ(rule.width, 0.1);
    }
}

TEST(ListPage, TotalsAtRowPlusTwoWithoutMovingTheCursor) {
    // Three rows: cursor at 55 after them; the rule lies on 55, the total 2 mm below.
    const print::PageJob job = printRows(3, ListHeader::styleA(), {});
    ASSERT_EQ(job.pageCount(), 1);
    const print::TextItem *total = job.page(0).findText(QStringLiteral("Összesen"));
    ASSERT_NE(total, nullptr);
    // The rule lies at 55 and the total at 55 + 2 = 57.
    EXPECT_DOUBLE_EQ(total->y, 57);
    EXPECT_DOUBLE_EQ(job.page(0).lines().last().y1, 55);
}

TEST(ListPage, SecondTitleLineAndPageNumbersRestartPerRun) {
    print::PageJob job;
    ListPage page(job, QStringLiteral("Prog"), QStringLiteral("x"), QStringLiteral("Cím"),
                  ListHeader::styleB(), {}, {40, 5, 250});
    // A limit of 250 with step 5 gives 44 rows per page, so each run of 50 rows fills two pages
    // and the two runs make four.
    for (const char *number : {"301234567", "307654321"}) {
        // A subtitle set before start() appears on every page of the run that follows.
        page.setSubtitle(QLatin1String(number));
        // Each start() begins the page numbering again, so the second run's pages read "Lapszám:
        // 1" and "Lapszám: 2".
        page.start();
        for (int i = 0; i < 50; ++i)
            page.advance();
    }
    ASSERT_EQ(job.pageCount(), 4);
    const QStringList expect = {"Lapszám: 1", "Lapszám: 2", "Lapszám: 1", "Lapszám: 2"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(job.page(i).findText(expect[i]), nullptr) << i;
        const print::TextItem *sub =
            job.page(i).findText(QLatin1String(i < 2 ? "301234567" : "307654321"));
        ASSERT_NE(sub, nullptr) << i;
        // The subtitle row at y 30 lies between the title row at 25 and the column heads at 35,
        // centred at 105 like the title.
        EXPECT_EQ(sub->y, 30);
        EXPECT_EQ(sub->x, 105);
    }
}

TEST(ListPage, NumberForms) {
    struct Case {
        double n;
        const char *grouped, *plain;
    } cases[] = {
        {0, "0", "0"},
        {1234567, "1 234 567", "1234567"},
        {-45678.4, "-45 678", "-45678.4"},
        {12.345, "12", "12.35"},
        {999.999, "1 000", "1000"},
    };
    // grouped rounds to a whole number and puts a space between groups of three digits. plain
    // keeps at most two decimals without trailing zeros, so 12.345 becomes 12.35, and 999.999
    // rounds to 1000 in both forms.
    for (const Case &c : cases) {
        EXPECT_EQ(documents::grouped(c.n), QLatin1String(c.grouped)) << c.n;
        EXPECT_EQ(documents::plain(c.n), QLatin1String(c.plain)) << c.n;
    }
}
