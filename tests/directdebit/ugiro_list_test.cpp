// The paper list of the subscribers in arrears.
#include "core/print/text_metrics.h"
#include "directdebit/ugiro_list.h"
#include "print/gui_app.h"
#include "ugiro_fixture.h"

#include <gtest/gtest.h>

using namespace ktv;
using namespace ktv::directdebit;

// Lists every bank's subscribers of one payment mode, sorted by name. Arrears are in hundredths of
// a forint and not rounded: 13's -100 gives 10000 and 17's -0.4 gives 40. Zero and positive
// balances are left out.
TEST(UgiroList, SubscribersOfThePaymentModeFromAllBanksWithUnroundedArrears)
{
    test::UgiroFixture f;
    const auto lines = ugiroListLines(f.ctx, QStringLiteral("BANK"));
    ASSERT_TRUE(lines.has_value());
    QStringList got;
    for (const UgiroListLine &l : *lines)
        got << QStringLiteral("%1 %2").arg(l.subId).arg(l.arrears);
    // Both banks; -0.4 counts here (not rounded); not the suspended, the cheque payer or the
    // one without an account.
    EXPECT_EQ(got, (QStringList{"13 10000", "18 50", "17 40", "19 70000", "4711 123460",
                                "12 200000"}));
    EXPECT_EQ(lines->at(5).town, QStringLiteral("Pécs"));
    EXPECT_EQ(lines->at(5).street, QStringLiteral("Fő utca"));
    EXPECT_EQ(lines->at(5).houseNumber, QStringLiteral("3/A"));

    // Only 21 pays by cheque, and its bank or account does not matter.
    const auto cheque = ugiroListLines(f.ctx, QStringLiteral("Csekk"));
    ASSERT_TRUE(cheque.has_value());
    ASSERT_EQ(cheque->size(), 1);
    EXPECT_EQ(cheque->first().subId, 21);
}

TEST(UgiroList, PageLayoutHeaderLinesAndTotal)
{
    ensureGuiApp();
    QList<UgiroListLine> lines;
    // 52 rows, two more than page one holds, force a second page.
    for (int i = 1; i <= 52; ++i)
        lines.append({i, QStringLiteral("Ügyfél %1").arg(i), QStringLiteral("Pécs"),
                      QStringLiteral("Fő utca"), QString::number(i),
                      QStringLiteral("117730161111111100000000"), 123456 + i});
    int lastProgress = 0;
    const print::PageJob job = ugiroListJob(QStringLiteral("Nuvra Selvio 3.8"), QDate(2017, 4, 30),
                                            lines, [&](int p) { lastProgress = p; });
    // The progress callback reports 100 at the end.
    EXPECT_EQ(lastProgress, 100);
    ASSERT_EQ(job.pageCount(), 2);
    const print::Page &p1 = job.page(0);
    for (const char *t : {"Nuvra Selvio 3.8", "Lapszám: 1", "2017.04.30", "UGIRO LISTA", "Név",
                          "Cím", "Számlaszám", "Összeg"})
        EXPECT_NE(p1.findText(QString::fromUtf8(t)), nullptr) << t;
    const print::TextItem *title = p1.findText(QStringLiteral("UGIRO LISTA"));
    // Positions are in millimetres, as the textWidthMm checks in the next test also use.
    EXPECT_EQ(title->y, 15);
    EXPECT_EQ(title->align, print::Align::Center);
    EXPECT_TRUE(title->font.bold);
    const print::TextItem *amountTitle = p1.findText(QStringLiteral("Összeg"));
    EXPECT_EQ(amountTitle->x, 200);
    EXPECT_EQ(amountTitle->y, 25);

    // Each row begins with "ID" plus six digits, two blanks and the name, at x 15. The first row
    // is at y 30.
    const print::TextItem *first = p1.findText(QStringLiteral("ID000001  Ügyfél 1"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x, 15);
    EXPECT_EQ(first->y, 30);
    // The address is "town, street house" at x 80, in a smaller font than the name.
    const print::TextItem *address = p1.findText(QStringLiteral("Pécs, Fő utca 1"));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->x, 80);
    EXPECT_LT(address->font.size, first->font.size);
    // 123457 hundredths is printed right-aligned as "1 235", rounded to whole forints with space
    // grouping.
    const print::TextItem *amount = p1.findText(QStringLiteral("1 235"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->align, print::Align::Right);
    EXPECT_EQ(amount->y, 30);

    // Lines at 30, 35 ... 275: the line printed below row 270 ends the page.
    EXPECT_NE(p1.findText(QStringLiteral("ID000050  Ügyfél 50")), nullptr);
    // Rows are 5 apart from 30, so row 50 sits at 30 + 49 × 5 = 275.
    EXPECT_EQ(p1.findText(QStringLiteral("ID000050  Ügyfél 50"))->y, 275);
    const print::Page &p2 = job.page(1);
    EXPECT_NE(p2.findText(QStringLiteral("Lapszám: 2")), nullptr);
    EXPECT_EQ(p2.findText(QStringLiteral("ID000051  Ügyfél 51"))->y, 30);

    // Count and total right-aligned under the amount column, after a short rule.
    qint64 total = 0;
    for (const UgiroListLine &l : lines)
        total += l.arrears;
    // 52 × 123456 + (1 + … + 52) = 6419712 + 1378 = 6421090 hundredths, printed as "64 211".
    EXPECT_EQ(total, 6421090);
    const print::TextItem *sum = p2.findText(QStringLiteral("52 ügyfél:     64 211"));
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->x, 200);
    EXPECT_EQ(sum->align, print::Align::Right);
    // Page two's second rule, at y 40 right of x 150, sits below rows 51 and 52 at 30 and 35.
    const QList<print::LineItem> rules = p2.lines();
    ASSERT_EQ(rules.size(), 2);
    EXPECT_EQ(rules[1].y1, 40);
    EXPECT_GT(rules[1].x1, 150);
}

TEST(UgiroList, LongNamesAndAddressesStayInTheirColumns)
{
    ensureGuiApp();
    const QList<UgiroListLine> lines = {
        {7, QStringLiteral("Dél-dunántúli Kábeltelevíziós Szolgáltató Kft"),
         QStringLiteral("Kozármisleny"), QStringLiteral("Vörösmarty Mihály utca"),
         QStringLiteral("145. 4. lh. 10. em. 2."), QStringLiteral("117730161111111100000000"),
         100}};
    const print::PageJob job = ugiroListJob(QStringLiteral("P"), QDate(2017, 4, 30), lines);
    const print::Page &p = job.page(0);
    // Picks the first-row item at an exact x, or an empty item.
    const auto row = [&](double x) {
        for (const print::TextItem &t : p.texts())
            if (t.y >= 30 && t.y < 31 && t.x == x)
                return t;
        return print::TextItem{};
    };
    const print::TextItem name = row(15), address = row(80), account = row(180);
    EXPECT_TRUE(name.text.startsWith(QStringLiteral("ID000007  Dél-dunántúli")));
    // The name is shortened so it ends before the address column at 80, and the address ends
    // before the account text.
    EXPECT_LE(15 + print::textWidthMm(name.text, name.font), 80);
    EXPECT_TRUE(address.text.startsWith(QStringLiteral("Kozármisleny, Vörösmarty")));
    EXPECT_LE(80 + print::textWidthMm(address.text, address.font),
              180 - print::textWidthMm(account.text, account.font));
}
