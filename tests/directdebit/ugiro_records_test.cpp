// The record layouts read back by positions.
#include "directdebit/ugiro_records.h"
#include "ugiro_reader.h"

#include <gtest/gtest.h>

using namespace ktv;
using namespace ktv::directdebit;
using ktv::test::UgiroLine;

namespace {

// Writes one record through ugiroFileBytes and reads it back. It expects exactly one CR
// LF-terminated line.
UgiroLine line(const QString &record)
{
    bool ok = false;
    const auto lines = test::readUgiroFile(ugiroFileBytes({record}), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(lines.size(), 1);
    return lines.value(0);
}

} // namespace

TEST(UgiroRecords, HeaderOnTheLastDayOfAMonth)
{
    // Serial 7 becomes "0007". The 26-character account keeps only its first 24 characters.
    const UgiroLine h = line(ugiroHeaderRecord(
        {QStringLiteral("A11731180"), QDate(2017, 4, 30), 7,
         QStringLiteral("117311802001234500000000XX"),
         QStringLiteral("Mecsekháti Kábeltelevízió Kft.")}));
    ASSERT_EQ(h.length(), kUgiroHeaderLength);
    EXPECT_EQ(h.at(1, 2), QStringLiteral("01"));
    EXPECT_EQ(h.at(3, 6), QStringLiteral("BESZED"));
    EXPECT_EQ(h.at(9, 1), QStringLiteral("0"));
    EXPECT_EQ(h.at(10, 13), QStringLiteral("A11731180    "));
    EXPECT_EQ(h.at(23, 8), QStringLiteral("20170430"));
    EXPECT_EQ(h.at(31, 4), QStringLiteral("0007"));
    EXPECT_EQ(h.at(35, 24), QStringLiteral("117311802001234500000000")); // first 24 characters
    EXPECT_EQ(h.at(59, 8), QStringLiteral("20170501"));
    EXPECT_EQ(h.at(67, 3), QStringLiteral("KTV"));
    // The company name is right-justified in its 35 positions, and positions 105 to 174 are blank.
    EXPECT_EQ(h.at(70, 35), QStringLiteral("Mecsekháti Kábeltelevízió Kft.").rightJustified(35));
    EXPECT_EQ(h.at(105, 70), QString(70, QLatin1Char(' ')));
    // Accented letters are one byte each in the code page.
    EXPECT_EQ(h.bytes.mid(69, 35).size(), 35);
}

TEST(UgiroRecords, ItemFieldsKeepTheirPlaces)
{
    struct Case {
        QString name;
        QString expectName; // positions 75-109 and 145-179
    };
    const QString cut = QStringLiteral("Abcdefghij Klmnopqrs Tuvwxyzab Cdefg"); // 36 characters
    ASSERT_EQ(cut.size(), 36);
    // The 36-character name loses its last character. The long accented name is cut at 35
    // characters, not bytes.
    const Case cases[] = {
        {QStringLiteral("Kovács Anna"), QStringLiteral("Kovács Anna").leftJustified(35)},
        {cut, cut.left(35)},
        {QStringLiteral("Őrszigethy-Ürmössy Ágnes Éva Gyöngyvérke"),
         QStringLiteral("Őrszigethy-Ürmössy Ágnes Éva Gyöngy")},
        // Outside the code page: one "?" per character, also for a character outside the BMP.
        {QStringLiteral("Muñoz 😀 Árvíztűrő"),
         QStringLiteral("Mu?oz ? Árvíztűrő").leftJustified(35)},
        // A decomposed accent is composed first; a line break in data becomes a blank.
        {QStringLiteral("Re\u0301ka\nKiss"), QStringLiteral("Réka Kiss").leftJustified(35)},
    };
    for (const Case &c : cases) {
        UgiroItem item;
        item.serial = 12;
        item.due = QDate(2017, 5, 10);
        item.amount = 1235;
        item.account = QStringLiteral("117730161234567800000000");
        item.subId = 4711;
        item.name = c.name;
        item.address = QStringLiteral("Fő utca 12/A");
        const UgiroLine l = line(ugiroItemRecord(item));
        ASSERT_EQ(l.length(), kUgiroItemLength) << c.name.toStdString();
        EXPECT_EQ(l.at(1, 2), QStringLiteral("02"));
        EXPECT_EQ(l.at(3, 6), QStringLiteral("000012"));
        EXPECT_EQ(l.at(9, 8), QStringLiteral("20170510"));
        EXPECT_EQ(l.at(17, 10), QStringLiteral("0000001235"));
        EXPECT_EQ(l.at(27, 24), QStringLiteral("117730161234567800000000"));
        EXPECT_EQ(l.at(51, 24), QStringLiteral("ID004711") + QString(16, QLatin1Char(' ')));
        EXPECT_EQ(l.at(75, 35), c.expectName) << c.name.toStdString();
        EXPECT_EQ(l.at(110, 35), QStringLiteral("Fő utca 12/A").leftJustified(35));
        EXPECT_EQ(l.at(145, 35), c.expectName);
        EXPECT_EQ(l.at(180, 70), QString(70, QLatin1Char(' ')));
    }
}

TEST(UgiroRecords, TrailerAndFileNames)
{
    // Count is padded to six digits and the sum to sixteen.
    const UgiroLine t = line(ugiroTrailerRecord(3, 123456));
    ASSERT_EQ(t.length(), kUgiroTrailerLength);
    EXPECT_EQ(t.at(1, 2), QStringLiteral("03"));
    EXPECT_EQ(t.at(3, 6), QStringLiteral("000003"));
    EXPECT_EQ(t.at(9, 16), QStringLiteral("0000000000123456"));
    EXPECT_EQ(ugiroOtpFileName(QDate(2017, 4, 30)), QStringLiteral("KU201704.OTP"));
    EXPECT_EQ(ugiroTkszFileName(QStringLiteral("508000080001234500000000"), QDate(2017, 4, 3)),
              QStringLiteral("KU000123.031"));
    // Ten digits fit at most 9999999999; one more does not.
    EXPECT_TRUE(ugiroNumberFits(9999999999, 10));
    EXPECT_FALSE(ugiroNumberFits(10000000000, 10));
}
