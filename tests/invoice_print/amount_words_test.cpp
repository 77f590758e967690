// Amounts in words on invoices and cheques, and the amount typed for a stand-alone cheque.
#include "ledger/amount_in_words.h"
#include "billing/cheques.h"
#include "billing/print_numbers.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace ktv::billing;

// Checks the amount formatters against tables of expected output, each failing row reported with
// its input. FTKI gives whole amounts in words, with a hyphen closing each thousand or million
// group, an empty string for zero and no sign for negatives. FTKICSEKK gives the same words
// upper-case over two cheque lines. typedAmount parses a typed cheque amount or refuses it, and
// groupedWhole and groupedCents print scaled integers with space-separated thousands.
TEST(AmountWords, FtkiOnATableOfAmounts) {
    const std::pair<qint64, const char *> table[] = {
        {0, ""},
        {1, "egy"},
        {19, "tizenkilenc"},
        {20, "husz"},
        {100, "egyszáz"},
        {110, "egyszáztiz"},
        {1000, "egyezer-"},
        {1234, "egyezer-kettőszázharmincnégy"},
        {12500, "tizenkettőezer-ötszáz"},
        {1000000, "egymillio-"},
        {2000000, "kettőmillio-"},
        {2345678, "kettőmillio-háromszáznegyvenötezer-hatszázhetvennyolc"},
        {-2540, "kettőezer-ötszáznegyven"}, // a credit note: no sign in words
    };
    for (const auto &[amount, words] : table)
        EXPECT_EQ(FTKI(amount), QString::fromUtf8(words)) << amount;
}

// The first line holds the millions and thousands, up to the last hyphen, and the second holds the
// part below a thousand; 999 leaves the first line empty, and 2001000 leaves the second empty.
TEST(AmountWords, ChequeWordsOnTwoUpperCaseLines) {
    EXPECT_EQ(FTKICSEKK(12500),
              (QStringList{QStringLiteral("TIZENKETTŐEZER-"), QStringLiteral("ÖTSZÁZ")}));
    EXPECT_EQ(FTKICSEKK(0), (QStringList{QString(), QString()}));
    EXPECT_EQ(FTKICSEKK(999),
              (QStringList{QString(), QStringLiteral("KILENCSZÁZKILENCVENKILENC")}));
    EXPECT_EQ(FTKICSEKK(2001000), (QStringList{QStringLiteral("KETTŐMILLIO-EGYEZER-"), QString()}));
}

TEST(AmountWords, TypedChequeAmountAndPrintedNumbers) {
    // Amounts are numbers or refused (nullopt).
    const struct {
        const char *typed;
        std::optional<qint64> amount;
    } amounts[] = {{"12500", 12500},
                   {" 1234.5 Ft", 1235},
                   {"12 500", 12500},
                   {"1234,49", 1234},
                   {"-300", -300},
                   {"12abc", std::nullopt},
                   {"abc", std::nullopt},
                   {"", std::nullopt},
                   {"Ft", std::nullopt},
                   {"1.2.3", std::nullopt},
                   {"12 Ft 50", std::nullopt},
                   {"0x10", std::nullopt}};
    // Accepted input may carry spaces, a trailing Ft and a dot or comma decimal, and is rounded to
    // the nearest whole amount: " 1234.5 Ft" gives 1235 and "1234,49" gives 1234; any other
    // letters or a second separator refuse it.
    for (const auto &c : amounts)
        EXPECT_EQ(typedAmount(QString::fromUtf8(c.typed)), c.amount) << c.typed;

    // The second argument is the scale in decimal places: 123456789 at 2 places is 1 234 567.89,
    // printed rounded as 1 234 568.
    EXPECT_EQ(groupedWhole(123456789, 2), QStringLiteral("1 234 568"));
    EXPECT_EQ(groupedWhole(-50, 2), QStringLiteral("-1"));      // -0.50 rounds away from zero
    EXPECT_EQ(groupedCents(267500, 5), QStringLiteral("2.68")); // 2.675 exactly
    EXPECT_EQ(groupedCents(-100000000, 2), QStringLiteral("-1 000 000.00"));
}
