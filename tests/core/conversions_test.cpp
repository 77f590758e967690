/*
 * Checks the helpers that turn Value contents into display, log and SQL text, the CP1250
 * conversion, and the SQL literal builders. Each test is a list or table of exact expected
 * strings.
 */
#include "core/sql_literal.h"
#include "core/text_conv.h"

#include <gtest/gtest.h>
#include "support/qt_print.h"

using namespace ktv;

TEST(Conversions, HuWinGroupsNumbersInElevenCharacters)
{
    // Numbers are right-aligned in eleven characters with a space between thousands groups:
    // 1234567 becomes "1 234 567", nine characters, padded by two spaces. Strings are trimmed
    // instead of padded.
    EXPECT_EQ(HU_WIN(Value(1234567.0)), QStringLiteral("  1 234 567"));
    EXPECT_EQ(HU_WIN(Value(0.0)), QStringLiteral("          0"));
    EXPECT_EQ(HU_WIN(Value(-5000.0)), QStringLiteral("     -5 000"));
    EXPECT_EQ(HU_WIN(Value(QStringLiteral("  Kovács Éva  "))), QStringLiteral("Kovács Éva"));
    EXPECT_EQ(HU_WIN(Value()), QString());
}

TEST(Conversions, Any2StrAndAutoconvert)
{
    // Pairs one Value with its ANY2STR and AUTOCONVERT text. The two differ on nil, on booleans,
    // and on strings, where only ANY2STR trims.
    struct Case {
        Value v;
        const char *any2str;
        const char *autoconvert;
    } cases[] = {
        {Value(), "Nil", ""},
        {Value(true), "True", ".T."},
        {Value(false), "False", ".F."},
        {Value(12.0), "12", "12"},
        {Value(12.5), "12.5", "12.5"},
        {Value(QDate(2018, 6, 11)), "2018.06.11", "2018.06.11"},
        {Value(QDate()), "", ""},
        {Value(QStringLiteral("  ab  ")), "ab", "  ab  "},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ANY2STR(c.v), QString::fromUtf8(c.any2str));
        EXPECT_EQ(AUTOCONVERT(c.v), QString::fromUtf8(c.autoconvert));
    }
    EXPECT_EQ(NTRIM(42), QStringLiteral("42"));
    EXPECT_EQ(toDatabaseText(QStringLiteral("  ő  ")), QStringLiteral("ő"));
}

TEST(Conversions, DatetimeIsZeroPadded)
{
    EXPECT_EQ(DATETIME(QDateTime(QDate(2018, 6, 11), QTime(9, 5, 0))),
              QStringLiteral("2018-06-11 09:05:00"));
    EXPECT_EQ(DATETIME().size(), 19);
}

TEST(Conversions, Cp1250RoundTripOfHungarianLetters)
{
    const QString s = QStringLiteral("árvíztűrő tükörfúrógép ŐŰ");
    QByteArray b = toCp1250(s);
    // Equal sizes show that every letter, ő and ű included, becomes a single byte.
    EXPECT_EQ(b.size(), s.size()); // one byte per letter
    EXPECT_EQ(uchar(b.at(s.indexOf(QChar(0x0151)))), 0xF5); // ő
    EXPECT_EQ(fromCp1250(b), s);
}

TEST(Literals, QuotesAndBackslashesAreEscaped)
{
    EXPECT_EQ(sqlStr(QStringLiteral("O'Brien")), QStringLiteral("'O\\'Brien'"));
    EXPECT_EQ(sqlStr(QStringLiteral("end\\")), QStringLiteral("'end\\\\'"));
    EXPECT_EQ(sqlDate(QDate(2018, 6, 1)), QStringLiteral("'2018.06.01'"));
    EXPECT_EQ(sqlLit(Value(true)), QStringLiteral("'I'"));
    EXPECT_EQ(sqlLit(Value(QStringLiteral("  x "))), QStringLiteral("'x'"));
    // One-pass filling: a value that looks like a placeholder stays as it is.
    EXPECT_EQ(sqlf(QStringLiteral("a=%1 b=%2"), {sqlStr(QStringLiteral("%2")), sqlInt(7)}),
              QStringLiteral("a='%2' b=7"));
    // Each % and _ gets a backslash, which the string-literal escaping then doubles. A % is
    // appended, so the pattern matches as a prefix.
    EXPECT_EQ(sqlLike(QStringLiteral("50%_")), QStringLiteral("'50\\\\%\\\\_%'"));
}
