/*
 * Runs the login sequence against a test database. LOGINUSERLIST lists the users who may be
 * picked. LOGINCHECK checks a typed password and sets st.AUSER. LOGINCOMPLETE finishes the login
 * and keeps calling the given change callback while the password's age demands a change. LOGOUT
 * records an event and drops the connection. env.dialogs captures every message and title, so each
 * test checks what was shown as well as what was returned. The age rules are checked alone with a
 * fixed date, and the last test checks how connectToServer sets CPORT and LDEV.
 */
#include "core/login.h"
#include "core/password_change.h"
#include "core/server_registry.h"
#include "core/session.h"
#include "login_fixture.h"

#include <gtest/gtest.h>

using namespace ktv;
using namespace ktv::test;

namespace {
// Keeps the order LOGINUSERLIST returned, so the whole order can be compared in one assertion.
QStringList names(const QList<User> &users)
{
    QStringList out;
    for (const User &u : users)
        out << u.name;
    return out;
}
} // namespace

TEST(Login, PasswordAgeBoundaries)
{
    // A fixed date keeps the day arithmetic independent of the run date. 179 days is the last
    // fresh age, 180 is the first that forces a change, and an invalid QDate means the password
    // was never set.
    const QDate today(2024, 3, 15);
    EXPECT_EQ(passwordAgeDecision(today.addDays(-179), today), PasswordAge::Fresh);
    EXPECT_EQ(passwordAgeDecision(today.addDays(-180), today), PasswordAge::OldMustChange);
    EXPECT_EQ(passwordAgeDecision(today.addDays(-200), today), PasswordAge::OldMustChange);
    EXPECT_EQ(passwordAgeDecision(QDate(), today), PasswordAge::InitialMustChange);
    EXPECT_EQ(passwordAgeTitle(PasswordAge::InitialMustChange),
              QStringLiteral("Üdvözöllek a Selvio programban!"));
    EXPECT_EQ(passwordAgeTitle(PasswordAge::OldMustChange), QStringLiteral("Üzenet"));
    EXPECT_EQ(passwordAgeMessage(PasswordAge::OldMustChange),
              QStringLiteral("A jelszavad meg kell változtatni!\r\n(Több mint 180 napja "
                             "változtattad meg utoljára!)"));
}

TEST(Login, UserListOffersEnabledUsersChangedWithin200Days)
{
    TestEnv env(QStringLiteral("lst"));
    createLoginTables(env);
    addUser(env, QStringLiteral("uj"), QStringLiteral("x"), -1);
    addUser(env, QStringLiteral("d179"), QStringLiteral("x"), 179);
    addUser(env, QStringLiteral("d199"), QStringLiteral("x"), 199);
    addUser(env, QStringLiteral("d200"), QStringLiteral("x"), 200);
    addUser(env, QStringLiteral("tiltott"), QStringLiteral("x"), 10, 0, QStringLiteral("0011"),
            {}, 0);
    addUser(env, QStringLiteral("Ágnes"), QStringLiteral("x"), 1, 1, QStringLiteral("00110022"),
            QStringLiteral("GEP1"));
    bool ok = false;
    // Of the six users, tiltott is left out for enabled=0 and d200 for its age, while uj, with no
    // change date, stays in. The expected list puts Ágnes first, although she was added last.
    const QList<User> users = LOGINUSERLIST(*env.ctx, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(names(users), (QStringList{QStringLiteral("Ágnes"), QStringLiteral("d179"),
                                         QStringLiteral("d199"), QStringLiteral("uj")}));
    EXPECT_EQ(users[0].machine, QStringLiteral("GEP1"));
    EXPECT_EQ(users[0].rights, QStringLiteral("00110022"));
    EXPECT_EQ(users[0].admin, 1);
    // 128 characters is the length of a SHA-512 digest written in hex.
    EXPECT_EQ(users[0].hash.size(), 128);
}

TEST(Login, WrongPasswordLeavesNobodyLoggedIn)
{
    TestEnv env(QStringLiteral("wrong"));
    createLoginTables(env);
    addUser(env, QStringLiteral("kata"), QStringLiteral("Jelszo123"), 5);
    const User kata = LOGINUSERLIST(*env.ctx).value(0);
    // Only the first letter's case differs, so the check is case-sensitive. A failure shows one
    // message and leaves AUSER empty.
    EXPECT_FALSE(LOGINCHECK(*env.ctx, kata, QStringLiteral("jelszo123")));
    EXPECT_EQ(env.dialogs.messages(), QStringList{QStringLiteral("Hibás azonosítás")});
    EXPECT_TRUE(env.ctx->st.AUSER.isEmpty());
    // Retries are unlimited; blanks around the password do not matter.
    EXPECT_TRUE(LOGINCHECK(*env.ctx, kata, QStringLiteral("  Jelszo123 ")));
    EXPECT_EQ(env.ctx->st.AUSER.name, QStringLiteral("kata"));
}

TEST(Login, FreshPasswordLogsStraightInAndStoresSha512)
{
    TestEnv env(QStringLiteral("fresh"));
    createLoginTables(env);
    addUser(env, QStringLiteral("kata"), QStringLiteral("Jelszo123"), 179);
    // With sha512 cleared, the test can see that LOGINCOMPLETE writes it back.
    env.db.exec(QStringLiteral("UPDATE users SET sha512=NULL"));
    ASSERT_TRUE(LOGINCHECK(*env.ctx, LOGINUSERLIST(*env.ctx).value(0), QStringLiteral("Jelszo123")));
    int changes = 0;
    // At 179 days no change is asked for, so the callback never runs and no dialog appears.
    EXPECT_TRUE(LOGINCOMPLETE(*env.ctx, QStringLiteral("Jelszo123"), [&] { ++changes; }));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(env.dialogs.messages().isEmpty());
    EXPECT_EQ(env.ctx->st.CEGTOMB.value(0), QStringLiteral("Kábel Kft."));
    // @username is a session variable, so it can be read only through the same connection the
    // login used, which scalar does.
    EXPECT_EQ(scalar(env, QStringLiteral("SELECT @username")), QStringLiteral("kata"));
    EXPECT_EQ(scalar(env, QStringLiteral("SELECT sha512 FROM users")),
              passwordHash(env.ctx->st.CSALT, QStringLiteral("Jelszo123")));
    EXPECT_EQ(scalar(env, QStringLiteral("SELECT CONCAT(modul,'/',msg,'/',`user`) FROM "
                                         "system_events")),
              QStringLiteral("Login/Bejelentkezés/kata"));
}

TEST(Login, PasswordOf180DaysMustBeChangedBeforeGoingOn)
{
    TestEnv env(QStringLiteral("old"));
    createLoginTables(env);
    addUser(env, QStringLiteral("kata"), QStringLiteral("Jelszo123"), 180);
    ASSERT_TRUE(LOGINCHECK(*env.ctx, LOGINUSERLIST(*env.ctx).value(0), QStringLiteral("Jelszo123")));
    int changes = 0;
    // The first time the user gives up; the login asks again until the password is changed.
    auto change = [&] {
        // Only the second call performs the change, with the new password typed twice. So
        // LOGINCOMPLETE has to call the callback again after the first call returns without a
        // change.
        if (++changes == 2) {
            EXPECT_TRUE(JELSZOCSERE_OK(*env.ctx, QStringLiteral("Jelszo123"),
                                       QStringLiteral("Ujjelszo456"), QStringLiteral("Ujjelszo456")));
        }
    };
    EXPECT_TRUE(LOGINCOMPLETE(*env.ctx, QStringLiteral("Jelszo123"), change));
    EXPECT_EQ(changes, 2);
    ASSERT_GE(env.dialogs.shown().size(), 2);
    EXPECT_EQ(env.dialogs.shown()[0].title, QStringLiteral("Üzenet"));
    EXPECT_EQ(env.dialogs.shown()[1].title, QStringLiteral("Üzenet"));
    // A DATEDIFF of 0 shows that the change set pw_update to today.
    EXPECT_EQ(scalar(env, QStringLiteral("SELECT DATEDIFF(CURDATE(), pw_update) FROM users")),
              QStringLiteral("0"));
    // sha512 takes the hash of the password now in force, not of the one typed at login.
    EXPECT_EQ(scalar(env, QStringLiteral("SELECT sha512 FROM users")),
              passwordHash(env.ctx->st.CSALT, QStringLiteral("Ujjelszo456")));
    EXPECT_EQ(scalar(env, QStringLiteral("SELECT jelszo FROM users")),
              passwordHash(env.ctx->st.CSALT, QStringLiteral("Ujjelszo456")));
}

TEST(Login, NewUserSeesTheWelcomeTitle)
{
    TestEnv env(QStringLiteral("welc"));
    createLoginTables(env);
    addUser(env, QStringLiteral("uj"), QStringLiteral("Kezdo1234"), -1);
    ASSERT_TRUE(LOGINCHECK(*env.ctx, LOGINUSERLIST(*env.ctx).value(0), QStringLiteral("Kezdo1234")));
    EXPECT_TRUE(LOGINCOMPLETE(*env.ctx, QStringLiteral("Kezdo1234"), [&] {
        JELSZOCSERE_OK(*env.ctx, QStringLiteral("Kezdo1234"), QStringLiteral("Masik12345"),
                       QStringLiteral("Masik12345"));
    }));
    ASSERT_FALSE(env.dialogs.shown().isEmpty());
    // A user with no change date gets the welcome title and the initial-password text instead of
    // the 180-day reminder.
    EXPECT_EQ(env.dialogs.shown()[0].text, QStringLiteral("A kezdeti jelszavad meg kell változtatni!"));
    EXPECT_EQ(env.dialogs.shown()[0].title, QStringLiteral("Üdvözöllek a Selvio programban!"));
}

TEST(Login, LogoutWritesItsEventOnceAndClosesTheConnection)
{
    TestEnv env(QStringLiteral("out"));
    createLoginTables(env);
    addUser(env, QStringLiteral("kata"), QStringLiteral("Jelszo123"), 3);
    ASSERT_TRUE(LOGINCHECK(*env.ctx, LOGINUSERLIST(*env.ctx).value(0), QStringLiteral("Jelszo123")));
    // The second LOGOUT runs with OSERVER already null; the count below shows it adds no second
    // Logout event.
    LOGOUT(*env.ctx);
    EXPECT_EQ(env.ctx->OSERVER, nullptr);
    LOGOUT(*env.ctx);
    // env has no connection after logout, so the count goes through a new environment and names
    // the first database explicitly.
    ktv::test::TestEnv check(QStringLiteral("chk"));
    Result r = check.ctx->OSERVER->query(QStringLiteral("SELECT COUNT(*) FROM `") + env.db.name() +
                                         QStringLiteral("`.system_events WHERE modul='Logout'"));
    EXPECT_EQ(r.row(1).value(1).toString(), QStringLiteral("1"));
}

TEST(Login, ServerInfoConnectsAndSetsTheTestFlag)
{
    TestEnv env(QStringLiteral("conn"));
    createLoginTables(env);
    const ConnectionSettings s = serverSettings();
    // The host field carries host:port, and the port must end up in CPORT.
    ServerEntry e{1, QStringLiteral("Teszt"), s.host + QLatin1Char(':') + QString::number(s.port),
                  env.db.name(), s.user, s.password};
    // Dropping the existing connection makes connectToServer open its own.
    env.ctx->OSERVER.reset();
    ASSERT_TRUE(connectToServer(*env.ctx, e));
    EXPECT_EQ(env.ctx->st.CPORT, s.port);
    EXPECT_TRUE(env.ctx->st.LDEV);
    // No users were added, so the list is empty even though the connection works.
    EXPECT_TRUE(LOGINUSERLIST(*env.ctx).isEmpty());
    // LDEV goes false only for this exact lower-case database name. The same name with a capital
    // first letter sets it again, so the comparison is case-sensitive.
    e.database = QStringLiteral("kordax_prod");
    connectToServer(*env.ctx, e); // that database does not exist here: only the flag matters
    EXPECT_FALSE(env.ctx->st.LDEV);
    e.database = QStringLiteral("Kordax_prod");
    connectToServer(*env.ctx, e);
    EXPECT_TRUE(env.ctx->st.LDEV);
}
