/*
 * Backs the administrators' user editor. USERS_FILL runs the grid statement and turns each row
 * into a UserRow whose cell helpers give the grid texts. Opening the editor goes through
 * usersWindowAllowed. SET_RECORD inserts or updates a user from a UserForm, DELETE_USER removes
 * one by id and ENABLELOGIN moves a user's password date back. Each change that succeeds writes an
 * event with ESEMENYNAPLO.
 */
#include "core/users.h"

#include "core/event_log.h"
#include "core/password_hash.h"
#include "core/server_registry.h"
#include "core/session.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"

namespace ktv {

static const QString kNameTaken = QStringLiteral("Ez a felhasználónév már foglalt!");

// Only enabled == 1 counts as enabled; any other stored value shows the " (tiltott)" suffix.
QString UserRow::nameCell() const
{
    return enabled == 1 ? name : name + QStringLiteral(" (tiltott)");
}

QString UserRow::expiredCell() const { return expired ? QStringLiteral("X") : QStringLiteral("-"); }

QString UserRow::adminCell() const
{
    return admin == 1 ? QStringLiteral("admin") : QStringLiteral("-");
}

// The id is cast to CHAR so it can be read as text like the other columns.
QString usersGridStatement(const QString &search)
{
    QString s = QStringLiteral(
        "Select CAST(id AS CHAR) as userid, usernev, jelszo, teljesnev, telefonmellek, "
        "emailcim, gepnev, jog, modositva, enabled, pw_update, admin FROM users ");
    // A blank or all-blank search adds no WHERE clause; otherwise the trimmed text is matched
    // anywhere in the name through sqlLike, with "%" on both sides.
    if (!search.trimmed().isEmpty())
        s += QStringLiteral("WHERE usernev LIKE ") +
             sqlLike(search.trimmed(), QStringLiteral("%"), QStringLiteral("%"));
    return s + QStringLiteral(" Order By usernev");
}

// A null pw_update gives an invalid date and counts as expired. A change exactly 200 days before
// today is not expired, 201 days before is.
bool passwordExpiredMark(const QDate &pwUpdate, const QDate &today)
{
    return !pwUpdate.isValid() || pwUpdate.daysTo(today) > 200;
}

QList<UserRow> USERS_FILL(Context &ctx, const QString &search, bool *ok)
{
    QList<UserRow> out;
    Result r = SQL(ctx, usersGridStatement(search));
    // ok is set before any row is read, so the caller learns of a failure even though the list is
    // still built from whatever the result holds.
    if (ok)
        *ok = !r.error();
    // Read once so every row is judged against the same day.
    const QDate today = QDate::currentDate();
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        UserRow u;
        u.id = row.str(QStringLiteral("userid"));
        u.name = row.str(QStringLiteral("usernev"));
        u.hash = row.str(QStringLiteral("jelszo"));
        u.fullName = row.str(QStringLiteral("teljesnev"));
        u.phone = row.str(QStringLiteral("telefonmellek"));
        u.email = row.str(QStringLiteral("emailcim"));
        u.machine = row.str(QStringLiteral("gepnev"));
        u.rights = row.str(QStringLiteral("jog"));
        u.modified = row.str(QStringLiteral("modositva"));
        u.enabled = int(row.integer(QStringLiteral("enabled")));
        u.admin = int(row.integer(QStringLiteral("admin")));
        u.pwUpdate = row.date(QStringLiteral("pw_update"));
        u.expired = passwordExpiredMark(u.pwUpdate, today);
        out << u;
    }
    return out;
}

bool usersWindowAllowed(Context &ctx)
{
    // LSUDO is cleared before the confirmation so an earlier confirmation cannot carry over.
    // Without a confirmAdminPassword callback it stays false and the administrator is refused
    // before the event is written.
    if (ctx.st.AUSER.admin == 1) {
        ctx.st.LSUDO = false;
        if (ctx.confirmAdminPassword)
            ctx.confirmAdminPassword();
        if (!ctx.st.LSUDO)
            return false;
    }
    ESEMENYNAPLO(ctx, QStringLiteral("Users"),
                 QStringLiteral("Felhasználók karbantartása ablak betöltése"));
    return ctx.st.LSUDO || ctx.st.AUSER.name == QLatin1String("admin");
}

bool DELETE_USER(Context &ctx, const QString &id, const QString &name)
{
    // The name is compared trimmed, so "admin " is refused too.
    if (name.trimmed() == QLatin1String("admin")) {
        ctx.dialogs().message(QStringLiteral("Admin nem törölhető!"));
        return false;
    }
    // The event is written only when SQLDELETE_RECORD reports success.
    if (!SQLDELETE_RECORD(ctx, QStringLiteral("users"), id, name, QStringLiteral("id")))
        return false;
    ESEMENYNAPLO(ctx, QStringLiteral("Felhasználók"),
                 QStringLiteral("Felhasználó törlés! Neve: ") + name.trimmed());
    return true;
}

QString SET_RECORD(Context &ctx, const UserForm &f)
{
    // The password is required only for a new user. Edits never touch the stored hash, because
    // jelszo is added to the columns only when isNew.
    const bool missing = f.name.trimmed().isEmpty() || f.rights.trimmed().isEmpty() ||
                         (f.isNew && f.password.trimmed().isEmpty());
    if (missing) {
        ctx.dialogs().message(QStringLiteral("A név, jelszó, jogok mezők nem lehetnek üresek!"));
        return {};
    }
    // Names are unique (the login list shows names only); the unique index has the last word
    // when two administrators create the same name at once.
    if (f.isNew) {
        const Lookup taken = SQLKERES(ctx, QStringLiteral("users"),
                                      QStringLiteral("usernev=") + sqlStr(f.name.trimmed()));
        // Lookup has a third outcome besides Found and Absent: the table could not be read. That
        // case shows the read error instead of "name taken" and saves nothing.
        if (taken != Lookup::Absent) {
            ctx.dialogs().message(taken == Lookup::Found ? kNameTaken
                                                         : QStringLiteral("A felhasználók nem "
                                                                          "olvashatók: ") +
                                                               ctx.lastErrorText);
            return {};
        }
    }
    ColumnValues v;
    v << qMakePair(QStringLiteral("usernev"), Value(f.name));
    // The hash comes from SHA512SALT. pw_update is not among the written columns.
    if (f.isNew)
        v << qMakePair(QStringLiteral("jelszo"), Value(SHA512SALT(ctx, f.password)));
    v << qMakePair(QStringLiteral("teljesnev"), Value(f.fullName))
      << qMakePair(QStringLiteral("telefonmellek"), Value(f.phone))
      << qMakePair(QStringLiteral("emailcim"), Value(f.email))
      << qMakePair(QStringLiteral("gepnev"), Value(f.machine))
      << qMakePair(QStringLiteral("jog"), Value(f.rights))
      << qMakePair(QStringLiteral("enabled"), Value(f.enabled ? 1 : 0))
      << qMakePair(QStringLiteral("admin"), Value(f.admin ? 1 : 0));
    QString id = f.id.trimmed();
    if (f.isNew) {
        const qint64 newId =
            SQLINSERT(ctx, SQLBE_STATEMENT(QStringLiteral("INS"), QStringLiteral("users"), v, {}));
        // SQLINSERT gives 0 on failure. A "Duplicate entry" error means the unique index caught a
        // name created meanwhile, so it gets the same "name taken" message as the check above.
        if (newId == 0) {
            reportFailure(ctx, ctx.lastErrorText.startsWith(QStringLiteral("Duplicate entry"))
                                   ? kNameTaken
                                   : QStringLiteral("A felhasználó mentése nem sikerült: ") +
                                         ctx.lastErrorText);
            return {};
        }
        id = QString::number(newId);
    } else {
        // The row is chosen by the form's trimmed id, and failure is read from LSQLERROR rather
        // than from a return value.
        SQLBE(ctx, QStringLiteral("UPD"), QStringLiteral("users"), v,
              QStringLiteral("id=") + sqlStr(f.id.trimmed()));
        if (ctx.st.LSQLERROR) {
            reportFailure(ctx, QStringLiteral("A felhasználó mentése nem sikerült: ") +
                                   ctx.lastErrorText);
            return {};
        }
    }
    // Written after both inserts and updates, recording the rights even when they did not change.
    ESEMENYNAPLO(ctx, QStringLiteral("Jogosultság"),
                 QStringLiteral("Jogosultság változtatás: ") + f.name.trimmed() +
                     QStringLiteral(" Új jogosultság: ") + f.rights.trimmed());
    return id;
}

bool ENABLELOGIN(Context &ctx, const QString &id, const QString &name)
{
    if (!ctx.dialogs().ask(QStringLiteral("A felhasználó már több mint 200 napja nem lépett be."
                                          "\r\nEngedélyezi a felhasználó bejelentkezését?\r\n"
                                          "Engedélyezés után a felhasználónak 5 napja van, hogy "
                                          "belépjen."),
                           QStringLiteral("Kérdés")))
        return false;
    // Setting the date 195 days back leaves five days before passwordExpiredMark marks it again:
    // 195 + 5 = 200 is not over 200, and the sixth day gives 201.
    SQL(ctx, QStringLiteral("UPDATE users SET pw_update=(DATE_ADD(CURDATE(), INTERVAL -195 DAY)) "
                            "WHERE id=") +
                 sqlStr(id.trimmed()));
    // The confirmation message and the event follow only a statement that did not fail.
    if (ctx.st.LSQLERROR)
        return false;
    ctx.dialogs().message(QStringLiteral("A felhasználónak 5 napja van, hogy belépjen. Belépés "
                                         "után jelszót kell módosítania."));
    ESEMENYNAPLO(ctx, QStringLiteral("Users"),
                 QStringLiteral("200 napon túl belépett (") + name.trimmed() +
                     QStringLiteral(") felhasználó bejelentkezésének engedélyezése."));
    return true;
}

} // namespace ktv
