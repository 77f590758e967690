// Password hashes must equal those already stored in existing databases; the expected values
// were computed outside the program (Python hmac/hashlib, Windows-1250 bytes).
#include "core/password_hash.h"
#include "core/program_state.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace ktv;

namespace {
// The same default salt that the fixture and ProgramState use, so these hashes compare with stored
// ones.
const QString kSalt = QString::fromLatin1(kDefaultSalt);

// One password with its expected 128-character lowercase hex hash.
struct Vector {
    const char *password;
    const char *hash;
};

// The third entry is the second password with blanks around it and the same hash, so trimming is
// pinned by fixed values too. The accented entries also pin the character encoding.
const Vector kVectors[] = {
    {"Demo1234", "dc5ffe7320e4df52d08230c1fde4a5cb86998f66dd4201a7c2da5b11843353b5bb2fef32303f26b7"
                 "959cac2e4e22e9ca7b36accb2da30e65635670192be76001"},
    {"Árvíztűrő1", "c28901da32202d05237569b013566b18d1f65e2c9139586a16f74d7568e39bcc05fa1a632ef58d"
                   "e6df19595bd1fa9bf39feedff8fd9550ccf5d6ca7e47119dfb"},
    {"  Árvíztűrő1 ", "c28901da32202d05237569b013566b18d1f65e2c9139586a16f74d7568e39bcc05fa1a632ef5"
                      "8de6df19595bd1fa9bf39feedff8fd9550ccf5d6ca7e47119dfb"},
    {"Kulcs99x", "20cd2c15c68828c398668a86903f78ae244253beb6acc6ceaba6d5c22415dd841e075b5ebf5893fd"
                 "eef5aa353801bc044d3dd7f3abdf15a4dacb29e71da99d6a"},
};
} // namespace

TEST(PasswordHash, MatchesIndependentVectors)
{
    // Streaming the password names the failing entry in the output.
    for (const Vector &v : kVectors)
        EXPECT_EQ(passwordHash(kSalt, QString::fromUtf8(v.password)), QLatin1String(v.hash))
            << v.password;
}

TEST(PasswordHash, BlanksAroundThePasswordDoNotCount)
{
    EXPECT_EQ(passwordHash(kSalt, QStringLiteral("   Demo1234  ")),
              passwordHash(kSalt, QStringLiteral("Demo1234")));
    // Only blanks are trimmed; a tab is part of the password.
    EXPECT_NE(passwordHash(kSalt, QStringLiteral("Demo1234\t")),
              passwordHash(kSalt, QStringLiteral("Demo1234")));
}

TEST(PasswordHash, IsLowercaseHexAndDependsOnTheSalt)
{
    const QString h = passwordHash(kSalt, QStringLiteral("Demo1234"));
    // The anchored pattern allows exactly 128 lowercase hex digits and nothing else.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{128}$")).match(h).hasMatch());
    // A second salt with its own fixed expected hash shows that the salt enters the digest.
    const QString other = QStringLiteral(
        "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
    EXPECT_EQ(passwordHash(other, QStringLiteral("Demo1234")),
              QLatin1String("cfa261d7eb5575118f1f3f540cacd266de783bac4219a61d8122da511eac8936"
                            "2d20f9df6696e85007fabf41b56fbb471e857f323f92545dc86af64b678f9c68"));
}

TEST(PasswordHash, ContextUsesItsSalt)
{
    // A default-built ProgramState must already hold the default salt, because the login tests
    // hash with st.CSALT.
    ProgramState st;
    EXPECT_EQ(st.CSALT, kSalt);
}
