// The arithmetic of the audit export, exact in fillér.
#include "billing/audit_amounts.h"

#include <gtest/gtest.h>

using namespace ktv::billing;

TEST(AuditAmounts, ItemArithmetic)
{
    struct Case {
        qint64 qty, gross; // thousandths, fillér
        int rate;
        qint64 quantity, netUnit, net, vat, total;
    };
    const Case cases[] = {
        {2000, 127000, 27, 200, 100000, 200000, 54000, 254000},  // 2 x 1270 at 27 %
        {-2000, 127000, 27, -200, 100000, -200000, -54000, -254000}, // the credit note
        {1000, 50000, 5, 100, 47619, 47619, 2381, 50000},        // 500 / 1.05 = 476.19
        {3000, 100, 27, 300, 79, 237, 63, 300},                   // 0.787.. rounds to 0.79
        {1500, 333, 18, 150, 282, 423, 77, 500},                  // 1.5 x 3.33 = 4.995 -> 5.00
        {1000, 0, 27, 100, 0, 0, 0, 0},
        {1000, -50000, 27, 100, -39370, -39370, -10630, -50000},  // a negative discount line
        {1235, 1000, 0, 124, 1000, 1235, 0, 1235},                // 1.235 -> 1.24 quantity
    };
    for (const Case &c : cases) {
        const NavItemAmounts a = navItemAmounts({QStringLiteral("x"), c.qty, QStringLiteral("db"),
                                                 c.rate, c.gross});
        SCOPED_TRACE(testing::Message() << c.qty << " x " << c.gross << " @" << c.rate);
        EXPECT_EQ(a.quantity, c.quantity);
        EXPECT_EQ(a.netUnit, c.netUnit);
        EXPECT_EQ(a.net, c.net);
        EXPECT_EQ(a.vat, c.vat);
        EXPECT_EQ(a.gross, c.total);
    }
}

// The rate-27 entry adds the first line's net 200000 and the third's 100000, with VAT 54000 +
// 27000. The grand net is 300000 + 47619 = 347619.
TEST(AuditAmounts, RateSummaryInOrderOfFirstAppearance)
{
    const NavTotals t = navTotals({{"a", 2000, "hó", 27, 127000},
                                   {"b", 1000, "db", 5, 50000},
                                   {"c", 1000, "db", 27, 127000}});
    ASSERT_EQ(t.rates.size(), 2);
    EXPECT_EQ(t.rates[0].rate, 27);
    EXPECT_EQ(t.rates[0].net, 300000);
    EXPECT_EQ(t.rates[0].vat, 81000);
    EXPECT_EQ(t.rates[0].gross, 381000);
    EXPECT_EQ(t.rates[1].rate, 5);
    EXPECT_EQ(t.net, 347619);
    EXPECT_EQ(t.gross, 431000);
    EXPECT_EQ(t.vat, 83381);
}

// navDecimal renders fillér as text with two decimals, keeping the sign even below one forint.
// toHundredths rounds rather than truncates, so 0.29 becomes 29.
TEST(AuditAmounts, DecimalText)
{
    EXPECT_EQ(navDecimal(200000), QStringLiteral("2000.00"));
    EXPECT_EQ(navDecimal(-254000), QStringLiteral("-2540.00"));
    EXPECT_EQ(navDecimal(5), QStringLiteral("0.05"));
    EXPECT_EQ(navDecimal(-5), QStringLiteral("-0.05"));
    EXPECT_EQ(navDecimal(0), QStringLiteral("0.00"));
    EXPECT_EQ(toHundredths(1234.6), 123460);
    EXPECT_EQ(toHundredths(0.29), 29); // 28.999... as a double
    EXPECT_EQ(toThousandths(-1.5), -1500);
}
