/*
 * Reads access levels from a user's rights text and checks them for the logged-in user. The text
 * is a run of four-character groups, each a three-digit area number and one level digit, written
 * by rightsText and read by rightsLevel. rightsCheck and JOGOSULT also take the computer into
 * account, and SUDOCHECK checks the administrator's password again.
 */
#include "core/rights.h"

#include "core/logs.h"
#include "core/password_hash.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"

namespace ktv {

const QList<RightsArea> &rightsAreas()
{
    static const QList<RightsArea> areas{{1, QStringLiteral("Számlázás")},
                                         {2, QStringLiteral("Partner módosítás")}};
    return areas;
}

QStringList rightsLevelNames()
{
    return {QStringLiteral("Jogosult"), QStringLiteral("Belenézhet"), QStringLiteral("Tiltott")};
}

int rightsLevel(const QString &rights, int area)
{
    // Area n's digit is the last character of group n, so area 2 reads index 7. rightsText({0, 2})
    // gives "00100022", where area 2 reads 2; areas beyond the text and non-digits give 0.
    const qsizetype pos = qsizetype(area) * 4 - 1;
    if (area < 1 || pos >= rights.size())
        return 0;
    const QChar c = rights.at(pos);
    return isAsciiDigit(c) ? c.digitValue() : 0;
}

QString rightsText(const QList<int> &levels)
{
    QString out;
    for (int i = 0; i < levels.size(); ++i)
        out += QString::number(i + 1).rightJustified(3, QLatin1Char('0')) +
               QString::number(levels[i]);
    return out;
}

int rightsCheck(Context &ctx, int area, const QString &mode, const QString &computer)
{
    int level = rightsLevel(ctx.st.AUSER.rights, area);
    QString prefix;
    const QString here = computer.trimmed();
    // Area 1 is denied as level 3 on any computer other than the one stored for the user.
    if (area == 1 && ctx.st.AUSER.machine != here) {
        level = 3;
        prefix = QStringLiteral("Ezen a gépen [ ") + here + QStringLiteral(" ] ! ");
    }
    if (!mode.isEmpty() && level == 3)
        ctx.dialogs().message(prefix +
                              QStringLiteral("Önnek nincs jogosultsága, erre a funkcióra!"));
    return level;
}

int JOGOSULT(Context &ctx, int area, const QString &mode)
{
    return rightsCheck(ctx, area, mode, machineName());
}

bool SUDOCHECK(Context &ctx, const QString &typed)
{
    Result r = SQL(ctx, QStringLiteral("SELECT * FROM users WHERE id=") + sqlInt(ctx.st.AUSER.id));
    // Cleared before checking, so a failed or non-admin check always leaves it false.
    ctx.st.LSUDO = false;
    if (r.rowCount() < 1 || r.row(1).integer(QStringLiteral("admin")) != 1)
        return false;
    if (r.row(1).str(QStringLiteral("sha512")) == SHA512SALT(ctx, typed))
        ctx.st.LSUDO = true;
    else
        ctx.dialogs().message(QStringLiteral("Hibás jelszót adott meg!"));
    return ctx.st.LSUDO;
}

} // namespace ktv
