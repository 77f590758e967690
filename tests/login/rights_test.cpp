/*
 * Tests how rights are read and enforced. JOGOSULT and rightsCheck take a level for an area from
 * the current user's rights text, show a refusal message only when given a mode, and tie area 1 to
 * the user's machine name. Local sets AUSER directly, so those checks need no database. The
 * SUDOCHECK tests run against a database with fixture users.
 */
#include "core/login.h"
#include "core/logs.h"
#include "core/password_change.h"
#include "core/rights.h"
#include "login_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ktv;
using namespace ktv::test;

namespace {
// ctx is built from dialogs and the folder path, so both must be declared before it.
struct Local {
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    Context ctx{dialogs, dir.path()};
    void user(const QString &rights, const QString &machine)
    {
        ctx.st.AUSER = User{7, QStringLiteral("kata"), {}, machine, rights, 0, true};
    }
};
} // namespace

TEST(Rights, LevelsOfTheRightsText)
{
    Local l;
    l.user(QStringLiteral("00110022"), machineName());
    // With 00110022, area 1 gives level 1 and area 2 gives level 2. Area 3 gives 0 and no message,
    // even with mode T.
    EXPECT_EQ(JOGOSULT(l.ctx, 1), 1);
    EXPECT_EQ(JOGOSULT(l.ctx, 2, QStringLiteral("T")), 2);
    EXPECT_EQ(JOGOSULT(l.ctx, 3, QStringLiteral("T")), 0);
    EXPECT_TRUE(l.dialogs.messages().isEmpty());
    l.user(QStringLiteral("00130023"), machineName());
    // Level 3 means refused. With a mode it raises the no-rights message; without one it is
    // returned silently.
    EXPECT_EQ(JOGOSULT(l.ctx, 2, QStringLiteral("U")), 3);
    EXPECT_EQ(l.dialogs.messages(),
              QStringList{QStringLiteral("Önnek nincs jogosultsága, erre a funkcióra!")});
    EXPECT_EQ(JOGOSULT(l.ctx, 2), 3); // without a mode no message
    EXPECT_EQ(l.dialogs.messages().size(), 1);
    // A level character that is not a digit reads as 0.
    EXPECT_EQ(rightsLevel(QStringLiteral("001x"), 1), 0);
}

TEST(Rights, EmptyRightsTextGivesZeroWithoutMessage)
{
    Local l;
    l.user(QString(), machineName());
    // An empty text gives 0 rather than the refused 3, so no message appears even with a mode.
    for (int area : {1, 2})
        EXPECT_EQ(JOGOSULT(l.ctx, area, QStringLiteral("T")), 0);
    EXPECT_TRUE(l.dialogs.messages().isEmpty());
}

TEST(Rights, InvoicingIsBoundToTheUsersComputer)
{
    Local l;
    l.user(QStringLiteral("00110022"), QStringLiteral("PENZTAR1"));
    // Area 1 returns the user's level only on the machine stored with the user. On another machine
    // it returns 3 and, with a mode, a message naming that machine.
    EXPECT_EQ(rightsCheck(l.ctx, 1, {}, QStringLiteral("PENZTAR1")), 1);
    EXPECT_EQ(rightsCheck(l.ctx, 1, QStringLiteral("T"), QStringLiteral("IRODA2")), 3);
    EXPECT_EQ(l.dialogs.messages(),
              QStringList{QStringLiteral("Ezen a gépen [ IRODA2 ] ! Önnek nincs jogosultsága, "
                                         "erre a funkcióra!")});
    // Other areas are not bound; the comparison is exact.
    EXPECT_EQ(rightsCheck(l.ctx, 2, {}, QStringLiteral("IRODA2")), 2);
    EXPECT_EQ(rightsCheck(l.ctx, 1, {}, QStringLiteral("penztar1")), 3);
    // This computer's name decides in JOGOSULT.
    EXPECT_EQ(JOGOSULT(l.ctx, 1), machineName() == QLatin1String("PENZTAR1") ? 1 : 3);
}

TEST(Rights, RightsTextFromLevels)
{
    // Each area takes four characters: 00, the area number and its level. So levels {3, 1} give
    // 0013 followed by 0021.
    EXPECT_EQ(rightsText({1, 2}), QStringLiteral("00110022"));
    EXPECT_EQ(rightsText({3, 1}), QStringLiteral("00130021"));
    // QList::value returns a default entry when the index is out of range, so a short list fails
    // this comparison instead of crashing.
    EXPECT_EQ(rightsAreas().value(1).name, QStringLiteral("Partner módosítás"));
}

TEST(Rights, SudoCheckConfirmsOnlyAdministrators)
{
    TestEnv env(QStringLiteral("sudo"));
    createLoginTables(env);
    const qint64 adminId = addUser(env, QStringLiteral("fonok"), QStringLiteral("Fonok1234"), 3, 1);
    const qint64 clerkId = addUser(env, QStringLiteral("kata"), QStringLiteral("Kata12345"), 3, 0);
    env.ctx->st.AUSER = User{clerkId, QStringLiteral("kata"), {}, {}, {}, 0, true};
    // LSUDO is set first so the test can see a refused confirmation clear it.
    env.ctx->st.LSUDO = true;
    // A non-administrator gets no message and no confirmation, whatever the password.
    for (const char *pw : {"Kata12345", "rossz"}) {
        EXPECT_FALSE(SUDOCHECK(*env.ctx, QString::fromLatin1(pw)));
        EXPECT_FALSE(env.ctx->st.LSUDO);
    }
    EXPECT_TRUE(env.dialogs.messages().isEmpty());

    // Only the admin field differs from the clerk's record. The padded correct password passes
    // because blanks are trimmed before hashing.
    env.ctx->st.AUSER = User{adminId, QStringLiteral("fonok"), {}, {}, {}, 1, true};
    EXPECT_FALSE(SUDOCHECK(*env.ctx, QStringLiteral("rossz")));
    EXPECT_EQ(env.dialogs.messages(), QStringList{QStringLiteral("Hibás jelszót adott meg!")});
    EXPECT_TRUE(SUDOCHECK(*env.ctx, QStringLiteral(" Fonok1234 ")));
    EXPECT_TRUE(env.ctx->st.LSUDO);
}

// After the password change forced at login the confirmation takes the new password, not the
// old one.
TEST(Rights, SudoAfterAForcedChangeTakesTheNewPassword)
{
    TestEnv env(QStringLiteral("sudo2"));
    createLoginTables(env);
    addUser(env, QStringLiteral("fonok"), QStringLiteral("Regi12345"), 190, 1);
    ASSERT_TRUE(
        LOGINCHECK(*env.ctx, LOGINUSERLIST(*env.ctx).value(0), QStringLiteral("Regi12345")));
    ASSERT_TRUE(LOGINCOMPLETE(*env.ctx, QStringLiteral("Regi12345"), [&] {
        JELSZOCSERE_OK(*env.ctx, QStringLiteral("Regi12345"), QStringLiteral("Uj123456"),
                       QStringLiteral("Uj123456"));
    }));
    EXPECT_FALSE(SUDOCHECK(*env.ctx, QStringLiteral("Regi12345")));
    EXPECT_TRUE(SUDOCHECK(*env.ctx, QStringLiteral("Uj123456")));
}
