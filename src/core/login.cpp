/*
 * Takes a login from the list of offered users, through the password check, to the steps after the
 * window closes. LOGINCHECK sets AUSER, which LOGINCOMPLETE and its helpers rely on: they address
 * the user's row by AUSER.id. The forced-change loop re-reads pw_update after each changePassword
 * run until passwordAgeDecision reports Fresh, and the final update records the hash now in force
 * in sha512.
 */
#include "core/login.h"

#include "core/event_log.h"
#include "core/password_hash.h"
#include "core/session.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"

namespace ktv {

QString loginUserListStatement()
{
    // The list keeps users whose password is under 200 days old, while login forces a change from
    // 180 days. A user at 190 days is therefore still offered and then made to change it; a user
    // at 210 days is not offered at all.
    return QStringLiteral("SELECT * FROM users WHERE enabled=1\tAND ( (pw_update>(DATE_ADD("
                          "CURDATE(), INTERVAL -200 DAY))) OR (pw_update IS NULL) ) ORDER BY "
                          "usernev");
}

QList<User> LOGINUSERLIST(Context &ctx, bool *ok)
{
    QList<User> out;
    Result r = SQL(ctx, loginUserListStatement());
    if (ok)
        *ok = !r.error();
    // Result rows are numbered from 1.
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        User u;
        u.id = row.integer(QStringLiteral("id"));
        u.name = row.str(QStringLiteral("usernev"));
        u.hash = row.str(QStringLiteral("jelszo"));
        u.machine = row.str(QStringLiteral("gepnev"));
        u.rights = row.str(QStringLiteral("jog"));
        u.admin = int(row.integer(QStringLiteral("admin")));
        u.valid = true;
        out << u;
    }
    return out;
}

bool passwordMatches(const Context &ctx, const User &user, const QString &typed)
{
    // The stored hash is trimmed before comparing, so padding in the column does not cause a
    // mismatch.
    return SHA512SALT(ctx, typed) == user.hash.trimmed();
}

int passwordAgeDays(const QDate &pwUpdate, const QDate &today)
{
    if (!pwUpdate.isValid())
        return 999999;
    return int(pwUpdate.daysTo(today));
}

PasswordAge passwordAgeDecision(const QDate &pwUpdate, const QDate &today)
{
    // For example, a change 179 days ago is Fresh, one 180 days ago is OldMustChange, and no date
    // at all is InitialMustChange.
    if (passwordAgeDays(pwUpdate, today) < kPasswordMaxAgeDays)
        return PasswordAge::Fresh;
    return pwUpdate.isValid() ? PasswordAge::OldMustChange : PasswordAge::InitialMustChange;
}

QString passwordAgeMessage(PasswordAge a)
{
    if (a == PasswordAge::InitialMustChange)
        return QStringLiteral("A kezdeti jelszavad meg kell változtatni!");
    return QStringLiteral("A jelszavad meg kell változtatni!\r\n(Több mint 180 napja "
                          "változtattad meg utoljára!)");
}

QString passwordAgeTitle(PasswordAge a)
{
    return a == PasswordAge::InitialMustChange ? QStringLiteral("Üdvözöllek a Selvio programban!")
                                               : QStringLiteral("Üzenet");
}

bool LOGINCHECK(Context &ctx, const User &chosen, const QString &typed)
{
    // AUSER is filled only once the password matched: a failed attempt leaves nobody logged in.
    if (!chosen.valid || !passwordMatches(ctx, chosen, typed)) {
        ctx.dialogs().message(QStringLiteral("Hibás azonosítás"));
        return false;
    }
    ctx.st.AUSER = chosen;
    return true;
}

// The user's row is addressed by its id: the name is only what the user chose from the list.
static QString userRowCondition(const Context &ctx)
{
    return QStringLiteral(" WHERE id=") + sqlInt(ctx.st.AUSER.id);
}

static bool readPasswordDate(Context &ctx, QDate *date)
{
    Result r = SQL(ctx, QStringLiteral("SELECT pw_update FROM users") + userRowCondition(ctx));
    if (r.error() || r.rowCount() < 1)
        return false;
    *date = r.row(1).date(QStringLiteral("pw_update"));
    return true;
}

bool LOGINCOMPLETE(Context &ctx, const QString &typedPassword,
                   const std::function<void()> &changePassword)
{
    SQL(ctx, QStringLiteral("SET @username=") + sqlStr(ctx.st.AUSER.name));
    SQLTOMBTOLT(ctx, QStringLiteral("1"));
    ESEMENYNAPLO(ctx, QStringLiteral("Login"), QStringLiteral("Bejelentkezés"));

    QDate pw;
    for (;;) {
        // Without the date the loop could never end: the login is given up instead.
        if (!readPasswordDate(ctx, &pw)) {
            ctx.dialogs().stop(QStringLiteral("A felhasználó adatai nem olvashatók, a "
                                              "bejelentkezés megszakad."));
            LOGOUT(ctx);
            ctx.st.AUSER = User();
            return false;
        }
        // The date is read again after each changePassword run, so closing the window without a
        // change shows the message again.
        const PasswordAge age = passwordAgeDecision(pw, QDate::currentDate());
        if (age == PasswordAge::Fresh)
            break;
        ctx.dialogs().message(passwordAgeMessage(age), passwordAgeTitle(age));
        // With no way to change the password, the login cannot get past a change that is due.
        if (!changePassword)
            return false;
        changePassword();
    }
    // The hash of the password now in force: the typed one, or the new one after a forced
    // change (the administrator confirmation compares with this column).
    const QString current =
        ctx.st.AUSER.hash.isEmpty() ? SHA512SALT(ctx, typedPassword) : ctx.st.AUSER.hash.trimmed();
    // sha512 is written on every completed login, not only after a forced change.
    SQL(ctx, QStringLiteral("UPDATE users SET sha512=") + sqlStr(current) + userRowCondition(ctx));
    return true;
}

} // namespace ktv
