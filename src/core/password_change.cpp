/*
 * Checks a requested password change for the logged-in user and stores it. passwordChangeError
 * runs the checks in a fixed order, returns the first failure's message, and ends with
 * newPasswordRuleError. storeNewPassword writes the new hash to both hash columns along with
 * today's date, then updates AUSER.hash, which LOGINCOMPLETE later writes to sha512.
 * JELSZOCSERE_OK joins the two and shows the message.
 */
#include "core/password_change.h"

#include "core/event_log.h"
#include "core/password_hash.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"

#include <QDate>

namespace ktv {

// Letters in the Windows-1250 sense: the Hungarian accented capitals count as capitals.
static bool has(const QString &s, bool (*test)(QChar))
{
    // A character counts only when fitsCp1250 accepts it as well as the test.
    for (QChar c : s)
        if (test(c) && fitsCp1250(QString(c)))
            return true;
    return false;
}

static bool isUpperLetter(QChar c) { return c.isLetter() && c.isUpper(); }
static bool isLowerLetter(QChar c) { return c.isLetter() && c.isLower(); }

QString newPasswordRuleError(const QString &newPassword)
{
    const QString p = trimBlanks(newPassword);
    // Length is measured after trimming blanks: " Abcdef1 " counts as 7 characters and is refused.
    if (p.size() < 8)
        return QStringLiteral("Az új jelszó rövidebb mint 8 karakter, adjon meg hosszabbat!");
    if (!has(p, isAsciiDigit))
        return QStringLiteral("A jelszónak számot is kell tartalmaznia!");
    if (!has(p, isUpperLetter))
        return QStringLiteral("A jelszónak nagybetűt is kell tartalmaznia!");
    if (!has(p, isLowerLetter))
        return QStringLiteral("A jelszónak kisbetűt is kell tartalmaznia!");
    return {};
}

QString passwordChangeError(const Context &ctx, const QString &oldPassword,
                            const QString &newPassword, const QString &repeated)
{
    // The old password is checked first, against the hash in AUSER, so a wrong old password is
    // reported before any rule about the new one.
    if (SHA512SALT(ctx, oldPassword) != ctx.st.AUSER.hash.trimmed())
        return QStringLiteral("Hibás a régi jelszó!");
    if (newPassword != repeated)
        return QStringLiteral("Az új jelszót másodszor rosszul adta meg!");
    // Blanks around a password do not count in its hash, so they do not make it new either.
    if (trimBlanks(newPassword) == trimBlanks(oldPassword))
        return QStringLiteral("Az új jelszó nem lehet ugyanaz mint a régi!\r\nKérlek válassz újat!");
    return newPasswordRuleError(newPassword);
}

bool storeNewPassword(Context &ctx, const QString &newPassword)
{
    const QString hash = SHA512SALT(ctx, newPassword);
    // sha512 follows too: the administrator confirmation must accept the new password from
    // now on, not the old one.
    SQL(ctx, QStringLiteral("UPDATE users SET jelszo=") + sqlStr(hash) +
                 QStringLiteral(", sha512=") + sqlStr(hash) + QStringLiteral(", pw_update=") +
                 sqlStr(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))) +
                 QStringLiteral(" WHERE id=") + sqlInt(ctx.st.AUSER.id));
    // On failure AUSER.hash keeps the old hash, so the old password still matches for the rest of
    // the session.
    if (ctx.st.LSQLERROR)
        return false;
    ctx.st.AUSER.hash = hash;
    ESEMENYNAPLO(ctx, QStringLiteral("JelszoCsere"), QStringLiteral("Jelszó változtatás"));
    ctx.dialogs().message(QStringLiteral("A jelszó meg lett változtatva!"));
    return true;
}

bool JELSZOCSERE_OK(Context &ctx, const QString &oldPassword, const QString &newPassword,
                    const QString &repeated)
{
    const QString err = passwordChangeError(ctx, oldPassword, newPassword, repeated);
    if (!err.isEmpty()) {
        ctx.dialogs().message(err);
        return false;
    }
    return storeNewPassword(ctx, newPassword);
}

} // namespace ktv
