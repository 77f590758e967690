// The amount rules without a database: fixed-point arithmetic, gross/net, line rules, the
// totals and the VAT ceiling of the desk, the amount in words.
#include "ledger/amount_in_words.h"
#include "ledger/amounts.h"
#include "billing/billable_line.h"
#include "billing/invoice_totals.h"

#include <gtest/gtest.h>
#include <limits>

using namespace ktv::billing;

// Covers half-away-from-zero rounding, exact decimal parsing with overflow refusal, and scaled
// output.
TEST(Amounts, RoundingIsHalfAwayFromZeroOnTheExactValue)
{
    struct Case {
        qint64 num, den, expected;
    } cases[] = {{5, 2, 3}, {-5, 2, -3}, {4, 2, 2}, {7, 3, 2}, {-7, 3, -2}, {2675, 10, 268},
                 {-2675, 10, -268}, {1, 3, 0}, {0, 7, 0}, {5, -2, -3}};
    for (const Case &c : cases)
        EXPECT_EQ(roundDiv(c.num, c.den), c.expected) << c.num << "/" << c.den;
    // 2.675 (which a double holds as 2.67499...) rounds to 2.68 from its exact text.
    qint64 v = 0;
    // Parsing the text avoids the binary double: "2.675" at scale 2 rounds on its third decimal to
    // 268.
    ASSERT_TRUE(parseScaled(QStringLiteral("2.675"), 2, &v));
    EXPECT_EQ(v, 268);
    // A space as thousands separator and a comma as decimal point are accepted: -1270.5 at scale 2
    // is -127050.
    ASSERT_TRUE(parseScaled(QStringLiteral("-1 270,5"), 2, &v));
    EXPECT_EQ(v, -127050);
    ASSERT_TRUE(parseScaled(QStringLiteral("12"), 3, &v));
    EXPECT_EQ(v, 12000);
    // Empty text, a lone sign, two points, letters and a lone point are all refused.
    for (const char *bad : {"", "-", "1.2.3", "12a", "."})
        EXPECT_FALSE(parseScaled(QString::fromLatin1(bad), 2, &v)) << bad;
    // What does not fit a qint64 at the scale is refused, never wrapped to another value.
    struct Long {
        const char *text;
        int scale;
        bool fits;
        qint64 value;
    } longs[] = {{"92233720368547758.07", 2, true, std::numeric_limits<qint64>::max()},
                 {"-92233720368547758.07", 2, true, -std::numeric_limits<qint64>::max()},
                 {"92233720368547758.08", 2, false, 0},
                 {"4611686018427387904", 2, false, 0},
                 {"4611686018427387904", 0, true, 4611686018427387904LL},
                 {"99999999999999999999", 2, false, 0},
                 {"123456789012345678901234567890", 0, false, 0},
                 {"-99999999999999999.999999999999999999999", 2, false, 0},
                 {"1.123456789012345678901234", 2, true, 112}};
    for (const Long &c : longs) {
        v = -1;
        EXPECT_EQ(parseScaled(QString::fromLatin1(c.text), c.scale, &v), c.fits) << c.text;
        if (c.fits) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    // scaledText drops trailing zeros, while scaledFixed keeps the given number of decimals and
    // keeps the sign when the integer part is 0.
    EXPECT_EQ(scaledText(127050, 2), QStringLiteral("1270.5"));
    EXPECT_EQ(scaledText(-200000, 2), QStringLiteral("-2000"));
    EXPECT_EQ(scaledFixed(5, 2, 2), QStringLiteral("0.05"));
    EXPECT_EQ(scaledFixed(-5, 2, 2), QStringLiteral("-0.05"));
    // A double is converted to the nearest scaled integer: 1270.1 becomes 127010.
    EXPECT_EQ(toScaled(1270.1, 2), 127010);
}

// BRUTTO adds the rate and NETTO takes it back out, rounded to cents: 1000 at 27 % gives 1270 and
// 1000/1.27 = 787.40; 0.01 gives 0.0127, which rounds back to 0.01.
TEST(Amounts, GrossAndNet)
{
    struct Case {
        double value;
        int rate;
        double brutto, netto;
    } cases[] = {
        {1000, 27, 1270, 787.40}, {10, 27, 12.7, 7.87}, {100, 5, 105, 95.24},
        {100, 0, 100, 100},       {0.01, 27, 0.01, 0.01}, {-1000, 27, -1270, -787.40},
        {2000, 27, 2540, 1574.80},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(BRUTTO(c.value, c.rate), c.brutto) << c.value << " " << c.rate;
        EXPECT_DOUBLE_EQ(NETTO(c.value, c.rate), c.netto) << c.value << " " << c.rate;
    }
    // Going back from 1270 gives exactly 1000.
    EXPECT_DOUBLE_EQ(NETTO(1270, 27), 1000);
    // A net telephone unit price with four decimals: 0.1234 x 1.27 = 0.156718 -> 0.16.
    EXPECT_EQ(grossCentsFromNet(1234, 4, 27), 16);
}

TEST(BillableLines, Rules)
{
    // A price of 0 falls back to the second value.
    EXPECT_EQ(feePrice(0, 300000), 300000);
    EXPECT_EQ(feePrice(150000, 300000), 150000);
    EXPECT_EQ(vatRateFromKey(QStringLiteral("A27")), 27);
    EXPECT_EQ(vatRateFromKey(QStringLiteral("F5")), 5);
    // The number after the key's letter is the rate, and a null key gives 0.
    EXPECT_EQ(vatRateFromKey(QString()), 0);
    EXPECT_EQ(stripSzj(QStringLiteral("SZJ 64.20.11")), QStringLiteral("64.20.11"));
    EXPECT_EQ(stripSzj(QStringLiteral("64.20.12.1")), QStringLiteral("64.20.12.1"));
    // Seconds at unit price 0 become whole minutes, truncated.
    EXPECT_EQ(trafficQuantity(125000, 0, 0), 2000);
    EXPECT_EQ(trafficQuantity(0, 0, 0), 0);
    EXPECT_EQ(trafficQuantity(59999, 0, 0), 0);
    // Otherwise net / unit price: 100.00 / 12.5 = 8; 10.00 / 3 = 3.333.
    EXPECT_EQ(trafficQuantity(999000, 125000, 10000), 8000);
    EXPECT_EQ(trafficQuantity(0, 30000, 1000), 3333);
    // A traffic line: seconds (scale 3), net unit price (scale 4), net charge (scale 2).
    const struct {
        qint64 seconds, unitPrice, net;
        int rate;
        TrafficAmounts expected;
    } traffic[] = {
        {125000, 0, 0, 27, {2000, 0, "Perc"}},         // nothing charged: minutes at 0
        {125000, 0, 123450, 27, {1000, 156782, "Db"}}, // charged without unit price
        {0, 0, -5000, 27, {1000, -6350, "Db"}},        // a refund too
        {999000, 125000, 10000, 27, {8000, 1588, "Perc"}},
        {185000, 40000, 1200, 27, {3000, 508, "Perc"}},
    };
    for (const auto &c : traffic) {
        const TrafficAmounts a = trafficAmounts(c.seconds, c.unitPrice, c.net, c.rate);
        EXPECT_EQ(a.quantity, c.expected.quantity) << c.net;
        EXPECT_EQ(a.price, c.expected.price) << c.net;
        EXPECT_EQ(a.unit, c.expected.unit) << c.net;
        // Whatever was charged is billed: never 0 for a charge.
        if (c.net != 0) {
            EXPECT_NE(a.quantity * a.price, 0) << c.net;
        }
    }
    // The count picks the first, second or third amount; 0 gives nothing, and anything above 3
    // keeps the third.
    for (auto [n, expected] : {std::pair{0, 0}, {1, -100}, {2, -200}, {3, -300}, {7, -300}})
        EXPECT_EQ(discountAmount(n, -100, -200, -300), expected) << n;
    EXPECT_EQ(periodRemark(QStringLiteral("2024.01.01"), QStringLiteral("2024.01.31")),
              QStringLiteral("(2024.01.01-2024.01.31)"));

    // Location and product ids are compared as their joined text, not as numbers.
    QList<BillableLine> lines(4);
    lines[0].locationId = "11", lines[0].productId = "100";
    lines[1].locationId = "10", lines[1].productId = "900";
    lines[2].locationId = "10", lines[2].productId = "11";
    lines[3].locationId = "10", lines[3].productId = "101";
    sortByLocationAndProduct(lines);
    QStringList order;
    for (const BillableLine &l : lines)
        order << l.locationId + "/" + l.productId;
    // Compared as text: "10101" < "1011" < "10900" < "11100".
    EXPECT_EQ(order, QStringList({"10/101", "10/11", "10/900", "11/100"}));

    BillableLine l;
    l.quantity = 2000;
    l.price = 127000;
    l.vatRate = 27;
    // Fields 3 to 5 hold the quantity without decimals, the price with two and the rate.
    EXPECT_EQ(l.fields().mid(3, 3), QStringList({"2", "1270.00", "27"}));
}

// Totals: 2 * 1270.00 = 2540.00 gross, net 2000.00, VAT 540.00.
TEST(InvoiceTotals, SumsAreExact)
{
    BillableLine a;
    a.quantity = 2000, a.price = 127000, a.vatRate = 27;
    InvoiceTotals t = invoiceTotals({a});
    EXPECT_EQ(t.gross, 254000);
    EXPECT_EQ(t.net, 200000);
    EXPECT_EQ(t.quantity, 2000);
    EXPECT_EQ(t.vatCents(), 54000);

    // Mixed rates: 1000 at 27 % and 105 at 5 % -> net 787.40 + 100 = 887.40.
    BillableLine b;
    b.quantity = 1000, b.price = 100000, b.vatRate = 27;
    BillableLine c;
    c.quantity = 1000, c.price = 10500, c.vatRate = 5;
    // 1270.00 at 27 % + 105.00 at 5 % = 1105.00 gross; net 1000.00 + 100.00 = 1100.00 at the two
    // rates... net 787.40 + 100.00 = 887.40.
    t = invoiceTotals({b, c});
    EXPECT_EQ(t.gross, 110500);
    EXPECT_EQ(t.net, 88740);
    EXPECT_EQ(invoiceTotals({}).gross, 0);

    // Ten lines of 0.10 at 27 %: summed exactly, not line by line in binary.
    BillableLine d;
    d.quantity = 1000, d.price = 10, d.vatRate = 27;
    // Ten lines of 0.10 give 1.00 gross and 1.00/1.27 = 0.787, which rounds to 0.79; rounding each
    // line first would give ten times 0.08 = 0.80.
    t = invoiceTotals(QList<BillableLine>(10, d));
    EXPECT_EQ(t.gross, 100);
    EXPECT_EQ(t.net, 79);
}

TEST(InvoiceTotals, DeskVatCeiling)
{
    // At 25 % the VAT content is exactly a fifth of the gross value.
    BillableLine l;
    // 499995.00 / 5 = 99999.00 VAT, which compares equal to kDeskVatLimit, so it is not over the
    // limit.
    l.vatRate = 25;
    l.price = 49999500; // 499995.00 -> VAT 99999.00
    InvoiceTotals at = invoiceTotals({l});
    EXPECT_EQ(at.compareVat(kDeskVatLimit), 0);
    EXPECT_FALSE(vatNotice(at).overLimit);
    EXPECT_EQ(vatNotice(at).text, QStringLiteral("ÁFA tartalom: 99999.00 Ft"));

    // 499995.05 / 5 = 99999.01 is above the limit; vatWhole truncates it to 99999 for the
    // messages.
    l.price = 49999505; // 499995.05 -> VAT 99999.01
    InvoiceTotals over = invoiceTotals({l});
    EXPECT_EQ(over.compareVat(kDeskVatLimit), 1);
    EXPECT_EQ(over.vatWhole(), 99999);
    EXPECT_TRUE(vatNotice(over).overLimit);
    EXPECT_EQ(vatNotice(over).text,
              QStringLiteral("Az ÁFA tartalom nagyobb mint 100 eFt. Változtass a számlán, hogy "
                             "100 eFt alá kerüljön!\nÁFA tartalom: 99999 Ft"));
    EXPECT_EQ(vatLimitSaveMessage(over),
              QStringLiteral("Nem tudom a számlát menteni, mert az ÁFA tartalma több mint 100 "
                             "eFt.\nÁFA tartalom: 99999 Ft\n Kérem módosítsa a számla "
                             "tartalmát."));
}

// Zero gives an empty string; a negative amount is spelled by its magnitude; "ezer" and "millio"
// always take a hyphen, even when nothing follows.
TEST(AmountInWords, WorkedExamples)
{
    struct Case {
        qint64 amount;
        const char *words;
    } cases[] = {{0, ""},
                 {110, "egyszáztiz"},
                 {1000, "egyezer-"},
                 {1234, "egyezer-kettőszázharmincnégy"},
                 {12500, "tizenkettőezer-ötszáz"},
                 {2000000, "kettőmillio-"},
                 {20, "husz"},
                 {105, "egyszázöt"},
                 {-1234, "egyezer-kettőszázharmincnégy"},
                 {999999999, "kilencszázkilencvenkilencmillio-kilencszázkilencvenkilencezer-"
                             "kilencszázkilencvenkilenc"},
                 {1002003, "egymillio-kettőezer-három"}};
    for (const Case &c : cases)
        EXPECT_EQ(FTKI(c.amount), QString::fromUtf8(c.words)) << c.amount;
}
