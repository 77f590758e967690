/*
 * Exercises the login and user-administration functions against scripted dialogs and a throwaway
 * database. The dialogs record each message and question, and they answer a question "yes" only
 * when an answer has been queued. Most tests create the login tables and set the acting user, then
 * drive the function under test. Results are checked through return values, the last dialog text
 * and single-value SQL queries. The password rules run without any database, using only the
 * logged-in user held in the context.
 */
#include "core/login.h"
#include "core/password_change.h"
#include "core/users.h"
#include "login_fixture.h"

#include <gtest/gtest.h>

using namespace ktv;
using namespace ktv::test;

// passwordChangeError returns the text of the first rule that fails and an empty string when all
// of them pass. The cases show the order: old password, the repeated entry, same as the old one,
// length, digit, uppercase, lowercase. A new password with surrounding spaces is compared and
// measured after trimming, so " Regi1234" counts as the old password and "   abc1    " counts as 4
// characters.
TEST(PasswordRules, CheckedInTheirOrder)
{
    ScriptedDialogs d;
    QTemporaryDir dir;
    Context ctx(d, dir.path());
    // The old-password check compares against this hash, so it must be built with the same salt
    // the function uses.
    ctx.st.AUSER = User{1, QStringLiteral("kata"), passwordHash(ctx.st.CSALT, QStringLiteral("Regi1234")),
                        {}, {}, 0, true};
    struct Case {
        const char *oldPw, *new1, *new2, *error;
    };
    const Case cases[] = {
        {"rossz", "abc", "xyz", "Hibás a régi jelszó!"},
        {"Regi1234", "Uj123456", "Uj12345", "Az új jelszót másodszor rosszul adta meg!"},
        {"Regi1234", "Regi1234", "Regi1234",
         "Az új jelszó nem lehet ugyanaz mint a régi!\r\nKérlek válassz újat!"},
        {"Regi1234", " Regi1234", " Regi1234",
         "Az új jelszó nem lehet ugyanaz mint a régi!\r\nKérlek válassz újat!"},
        // Three characters: refused for the length before the character classes.
        {"Regi1234", "ab1", "ab1", "Az új jelszó rövidebb mint 8 karakter, adjon meg hosszabbat!"},
        {"Regi1234", "   abc1    ", "   abc1    ",
         "Az új jelszó rövidebb mint 8 karakter, adjon meg hosszabbat!"},
        {"Regi1234", "Abcdefgh", "Abcdefgh", "A jelszónak számot is kell tartalmaznia!"},
        {"Regi1234", "abcdefg1", "abcdefg1", "A jelszónak nagybetűt is kell tartalmaznia!"},
        {"Regi1234", "ABCDEFG1", "ABCDEFG1", "A jelszónak kisbetűt is kell tartalmaznia!"},
        {"Regi1234", "Abcdefg1", "Abcdefg1", ""},
        // Accented letters count as letters.
        {"Regi1234", "árvíztű1", "árvíztű1", "A jelszónak nagybetűt is kell tartalmaznia!"},
        {"Regi1234", "Árvíztű1", "Árvíztű1", ""},
        {"Regi1234", "ÁRVÍZTŰ1", "ÁRVÍZTŰ1", "A jelszónak kisbetűt is kell tartalmaznia!"},
        {"Regi1234", "ÁRVÍZTű1", "ÁRVÍZTű1", ""},
    };
    // Streaming new1 names the failing case, since several cases expect the same text.
    for (const Case &c : cases)
        EXPECT_EQ(passwordChangeError(ctx, QString::fromUtf8(c.oldPw), QString::fromUtf8(c.new1),
                                      QString::fromUtf8(c.new2)),
                  QString::fromUtf8(c.error))
            << c.new1;
}

// A refused change reports its rule through the dialogs, and an accepted one also writes the users
// row and a JelszoCsere event.
TEST(PasswordChange, StoresHashDateAndSha512)
{
    TestEnv env(QStringLiteral("pwc"));
    createLoginTables(env);
    const qint64 id = addUser(env, QStringLiteral("kata"), QStringLiteral("Regi1234"), 100);
    // The change is applied to AUSER, so the logged-in user must be the row just added; the ASSERT
    // guards that.
    env.ctx->st.AUSER = LOGINUSERLIST(*env.ctx).value(0);
    ASSERT_EQ(env.ctx->st.AUSER.id, id);
    // "kicsi1aa" has a digit and 8 characters but no uppercase letter, so this is the rule that
    // fails.
    EXPECT_FALSE(JELSZOCSERE_OK(*env.ctx, QStringLiteral("Regi1234"), QStringLiteral("kicsi1aa"),
                                QStringLiteral("kicsi1aa")));
    EXPECT_EQ(env.dialogs.messages().last(),
              QStringLiteral("A jelszónak nagybetűt is kell tartalmaznia!"));
    EXPECT_TRUE(JELSZOCSERE_OK(*env.ctx, QStringLiteral("Regi1234"), QStringLiteral("Kicsi1aa"),
                               QStringLiteral("Kicsi1aa")));
    EXPECT_EQ(env.dialogs.messages().last(), QStringLiteral("A jelszó meg lett változtatva!"));
    // The expected hash is recomputed with the context's salt instead of being copied from the
    // database, so it checks the value that was stored.
    const QString newHash = passwordHash(env.ctx->st.CSALT, QStringLiteral("Kicsi1aa"));
    EXPECT_EQ(env.ctx->st.AUSER.hash, newHash);
    EXPECT_EQ(scalar(env, QStringLiteral("SELECT jelszo FROM users")), newHash);
    // The SQL comparison yields 1 or 0, which comes back as text.
    EXPECT_EQ(scalar(env, QStringLiteral("SELECT pw_update = CURDATE() FROM users")),
              QStringLiteral("1"));
    // The administrator confirmation compares with sha512: it follows the new password.
    EXPECT_EQ(scalar(env, QStringLiteral("SELECT sha512 FROM users")), newHash);
    EXPECT_EQ(scalar(env, QStringLiteral("SELECT msg FROM system_events WHERE modul='JelszoCsere'")),
              QStringLiteral("Jelszó változtatás"));
}

TEST(Users, CreatedUserCanLogInAndMustChangeThePassword)
{
    TestEnv env(QStringLiteral("usr"));
    createLoginTables(env);
    env.setUser(QStringLiteral("admin"));
    UserForm f;
    f.name = QStringLiteral("Béla");
    // The leading spaces are dropped when the password is stored, since the login below succeeds
    // with "Kezdo123".
    f.password = QStringLiteral("  Kezdo123");
    f.fullName = QStringLiteral("Kiss Béla");
    f.machine = QStringLiteral("PENZTAR1");
    f.rights = QStringLiteral("00110022");
    const QString id = SET_RECORD(*env.ctx, f);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(scalar(env, QStringLiteral("SELECT CONCAT(modul,'|',msg) FROM system_events WHERE "
                                         "modul='Jogosultság'")),
              QStringLiteral("Jogosultság|Jogosultság változtatás: Béla Új jogosultság: 00110022"));
    // A NULL pw_update marks the new user as expired, which later forces the password change at
    // login.
    EXPECT_EQ(scalar(env, QStringLiteral("SELECT pw_update IS NULL FROM users")), QStringLiteral("1"));

    // "él" matches "Béla" inside the name, and a filter that matches no one gives an empty list.
    const QList<UserRow> rows = USERS_FILL(*env.ctx, QStringLiteral("él"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, id);
    EXPECT_EQ(rows[0].fullName, QStringLiteral("Kiss Béla"));
    EXPECT_TRUE(rows[0].expired);
    EXPECT_EQ(rows[0].adminCell(), QStringLiteral("-"));
    EXPECT_TRUE(USERS_FILL(*env.ctx, QStringLiteral("%x")).isEmpty());

    // Clearing AUSER makes the login start from the login list, as a fresh session would.
    env.ctx->st.AUSER = User();
    const User bela = LOGINUSERLIST(*env.ctx).value(0);
    ASSERT_TRUE(LOGINCHECK(*env.ctx, bela, QStringLiteral("Kezdo123")));
    int changes = 0;
    // Because pw_update is NULL, LOGINCOMPLETE calls the callback, which performs the required
    // change; the counter proves it ran exactly once.
    EXPECT_TRUE(LOGINCOMPLETE(*env.ctx, QStringLiteral("Kezdo123"), [&] {
        ++changes;
        JELSZOCSERE_OK(*env.ctx, QStringLiteral("Kezdo123"), QStringLiteral("Vegleges9"),
                       QStringLiteral("Vegleges9"));
    }));
    EXPECT_EQ(changes, 1);
}

TEST(Users, EditKeepsPasswordAndRequiresFields)
{
    TestEnv env(QStringLiteral("edit"));
    createLoginTables(env);
    env.setUser(QStringLiteral("admin"));
    const qint64 id = addUser(env, QStringLiteral("kata"), QStringLiteral("Regi1234"), 30);
    // The hash and date joined together act as a fingerprint, compared after the edit to show the
    // password was left alone.
    const QString before = scalar(env, QStringLiteral("SELECT CONCAT(jelszo, pw_update) FROM users"));
    UserForm f;
    f.isNew = false;
    f.id = QString::number(id);
    f.name = QStringLiteral("kata");
    f.rights = QString();
    // An edit with empty rights is refused before anything is written, and an empty string is
    // returned.
    EXPECT_TRUE(SET_RECORD(*env.ctx, f).isEmpty());
    EXPECT_EQ(env.dialogs.messages().last(),
              QStringLiteral("A név, jelszó, jogok mezők nem lehetnek üresek!"));
    f.rights = QStringLiteral("00130021");
    f.enabled = false;
    f.admin = true;
    // A successful edit returns the existing id unchanged.
    EXPECT_EQ(SET_RECORD(*env.ctx, f), QString::number(id));
    EXPECT_EQ(scalar(env, QStringLiteral("SELECT CONCAT(jelszo, pw_update) FROM users")), before);
    const UserRow row = USERS_FILL(*env.ctx, {}).value(0);
    // A disabled user is shown with the "(tiltott)" suffix, and admin = true shows "admin" in the
    // admin column.
    EXPECT_EQ(row.nameCell(), QStringLiteral("kata (tiltott)"));
    EXPECT_EQ(row.adminCell(), QStringLiteral("admin"));
    EXPECT_EQ(row.rights, QStringLiteral("00130021"));
    // A pw_update 30 days old is not expired.
    EXPECT_FALSE(row.expired);
    UserForm n;
    n.name = QStringLiteral("uj");
    n.rights = QStringLiteral("0011");
    EXPECT_TRUE(SET_RECORD(*env.ctx, n).isEmpty()); // a new user needs the initial password
}

TEST(Users, AdminCannotBeDeletedOthersCan)
{
    TestEnv env(QStringLiteral("del"));
    createLoginTables(env);
    env.setUser(QStringLiteral("admin"));
    const qint64 adminId = addUser(env, QStringLiteral("admin"), QStringLiteral("x"), 1, 1);
    const qint64 id = addUser(env, QStringLiteral("kata"), QStringLiteral("x"), 1);
    // The admin row is refused outright with a message, and no question is asked.
    EXPECT_FALSE(DELETE_USER(*env.ctx, QString::number(adminId), QStringLiteral("admin")));
    EXPECT_EQ(env.dialogs.messages(), QStringList{QStringLiteral("Admin nem törölhető!")});
    // With no answer queued, the confirmation question is answered "no", so the row stays.
    EXPECT_FALSE(DELETE_USER(*env.ctx, QString::number(id), QStringLiteral("kata"))); // "no"
    env.dialogs.queueAnswer(true);
    EXPECT_TRUE(DELETE_USER(*env.ctx, QString::number(id), QStringLiteral("kata")));
    // The question holds the id and the name, separated by two spaces.
    EXPECT_EQ(env.dialogs.questions().last(),
              QStringLiteral("Törlöd: %1  kata?").arg(id));
    // Only the admin row remains.
    EXPECT_EQ(scalar(env, QStringLiteral("SELECT COUNT(*) FROM users")), QStringLiteral("1"));
    EXPECT_EQ(scalar(env, QStringLiteral("SELECT msg FROM system_events WHERE modul='Felhasználók'")),
              QStringLiteral("Felhasználó törlés! Neve: kata"));
}

// A password 200 days old is not yet marked, while one 201 days old is marked X, and neither user
// is offered for login.
TEST(Users, ExpiredMarkNeedsMoreThan200DaysAndEnableLoginGivesFiveDays)
{
    TestEnv env(QStringLiteral("exp"));
    createLoginTables(env);
    env.setUser(QStringLiteral("admin"));
    addUser(env, QStringLiteral("d200"), QStringLiteral("x"), 200);
    const qint64 old = addUser(env, QStringLiteral("d201"), QStringLiteral("x"), 201);
    const QList<UserRow> rows = USERS_FILL(*env.ctx, {});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].expiredCell(), QStringLiteral("-")); // not on the login list, yet not marked
    EXPECT_EQ(rows[1].expiredCell(), QStringLiteral("X"));
    EXPECT_TRUE(LOGINUSERLIST(*env.ctx).isEmpty());

    EXPECT_FALSE(ENABLELOGIN(*env.ctx, QString::number(old), QStringLiteral("d201")));
    env.dialogs.queueAnswer(true);
    // ENABLELOGIN first asks for confirmation, and a declined question changes nothing.
    EXPECT_TRUE(ENABLELOGIN(*env.ctx, QString::number(old), QStringLiteral("d201")));
    EXPECT_EQ(env.dialogs.shown().last().text,
              QStringLiteral("A felhasználónak 5 napja van, hogy belépjen. Belépés után jelszót "
                             "kell módosítania."));
    const QList<User> list = LOGINUSERLIST(*env.ctx);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].name, QStringLiteral("d201"));
    // The enabled user's pw_update is set 195 days back, which is 5 days short of 200, matching
    // the message and putting the user back on the login list.
    EXPECT_EQ(scalar(env, QStringLiteral("SELECT DATEDIFF(CURDATE(), pw_update) FROM users WHERE "
                                         "usernev='d201'")),
              QStringLiteral("195"));
}

TEST(Users, WindowOpensOnlyForConfirmedAdministratorsOrAdmin)
{
    TestEnv env(QStringLiteral("win"));
    createLoginTables(env);
    // An ordinary user is refused without being asked for anything, while the user named admin is
    // let in.
    env.setUser(QStringLiteral("kata"), 0);
    EXPECT_FALSE(usersWindowAllowed(*env.ctx));
    env.setUser(QStringLiteral("admin"), 0);
    EXPECT_TRUE(usersWindowAllowed(*env.ctx));
    env.setUser(QStringLiteral("fonok"), 1);
    int asked = 0;
    env.ctx->confirmAdminPassword = [&] { ++asked; };
    // For this user the window opens only if the confirmation callback sets LSUDO; this first
    // callback does not, so access is refused.
    EXPECT_FALSE(usersWindowAllowed(*env.ctx));
    env.ctx->confirmAdminPassword = [&] {
        ++asked;
        env.ctx->st.LSUDO = true;
    };
    EXPECT_TRUE(usersWindowAllowed(*env.ctx));
    EXPECT_EQ(asked, 2);
    // Three of the four attempts leave a Users event.
    EXPECT_EQ(scalar(env, QStringLiteral("SELECT COUNT(*) FROM system_events WHERE modul='Users'")),
              QStringLiteral("3"));
}

// Names are unique: the login list shows names only. The editor refuses a taken one, also in
// another letter case, before it writes anything.
TEST(Users, TakenNameIsRefused)
{
    TestEnv env(QStringLiteral("uniq"));
    createLoginTables(env);
    env.setUser(QStringLiteral("admin"));
    addUser(env, QStringLiteral("kata"), QStringLiteral("Regi1234"), 30);
    for (const char *name : {"kata", "KATA"}) {
        // Clearing the dialogs lets each loop pass expect exactly one message.
        env.dialogs.clear();
        UserForm f;
        f.name = QString::fromLatin1(name);
        f.password = QStringLiteral("Kezdo1234");
        f.rights = QStringLiteral("00110011");
        EXPECT_TRUE(SET_RECORD(*env.ctx, f).isEmpty()) << name;
        EXPECT_EQ(env.dialogs.messages(),
                  QStringList{QStringLiteral("Ez a felhasználónév már foglalt!")})
            << name;
    }
    // Neither refused form wrote a row.
    EXPECT_EQ(scalar(env, QStringLiteral("SELECT COUNT(*) FROM users")), QStringLiteral("1"));
}

// The login finds the user's row by its id: a user renamed meanwhile (or a name written in
// another form) still completes the login, and the right row gets the hash.
TEST(Users, LoginAddressesTheUserById)
{
    TestEnv env(QStringLiteral("byid"));
    createLoginTables(env);
    const qint64 id = addUser(env, QStringLiteral("kata"), QStringLiteral("Jelszo123"), 3);
    addUser(env, QStringLiteral("kata2"), QStringLiteral("Masik1234"), 3);
    ASSERT_TRUE(
        LOGINCHECK(*env.ctx, LOGINUSERLIST(*env.ctx).value(0), QStringLiteral("Jelszo123")));
    ASSERT_EQ(env.ctx->st.AUSER.id, id);
    // Renaming the row and clearing sha512 after LOGINCHECK shows that LOGINCOMPLETE writes to the
    // row by its id and not by its name.
    env.db.exec(QStringLiteral("UPDATE users SET usernev='kata_regi', sha512=NULL WHERE id=") +
                QString::number(id));
    // No callback is given: a 3-day-old password needs no change.
    ASSERT_TRUE(LOGINCOMPLETE(*env.ctx, QStringLiteral("Jelszo123"), {}));
    EXPECT_EQ(
        scalar(env, QStringLiteral("SELECT sha512 FROM users WHERE id=") + QString::number(id)),
        passwordHash(env.ctx->st.CSALT, QStringLiteral("Jelszo123")));
    // The other user's row keeps its own hash.
    EXPECT_EQ(scalar(env, QStringLiteral("SELECT sha512 FROM users WHERE usernev='kata2'")),
              passwordHash(env.ctx->st.CSALT, QStringLiteral("Masik1234")));
}
