/*
 * Reads the [Direct] group of the settings file into the connection fields, connects, and loads
 * the company data. Returns false when no Database key is present or the connection fails.
 */
#include "ui/core/direct_login.h"

#include "core/sql.h"

#include <QSettings>

namespace ktv::ui {

bool directLogin(Context &ctx)
{
    auto ini = ctx.ini();
    ini->beginGroup(QStringLiteral("Direct"));
    if (!ini->contains(QStringLiteral("Database")))
        return false;
    ctx.st.CSERVER = ini->value(QStringLiteral("Server"), QStringLiteral("127.0.0.1")).toString();
    ctx.st.CPORT = ini->value(QStringLiteral("Port"), 3306).toInt();
    ctx.st.CDATABASE = ini->value(QStringLiteral("Database")).toString();
    ctx.st.CUSER = ini->value(QStringLiteral("User")).toString();
    ctx.st.CPASSWORD = qEnvironmentVariable("KTV_DB_PASSWORD");
    // LDEV is set whenever the database name differs from the fixed production name.
    ctx.st.LDEV = ctx.st.CDATABASE != QLatin1String("kordax_prod");
    if (!SQL_CONNECT(ctx))
        return false;
    SQL_DATABASE_CONNECT(ctx);
    SQLTOMBTOLT(ctx, QStringLiteral("1"));
    return true;
}

} // namespace ktv::ui
