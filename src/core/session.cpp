#include "core/session.h"

#include "core/event_log.h"
#include "core/sql.h"

namespace ktv {

void LOGOUT(Context &ctx)
{
    if (ctx.inLogout || ctx.st.AUSER.isEmpty())
        return;
    ctx.inLogout = true;
    if (ctx.OSERVER)
        ESEMENYNAPLO(ctx, QStringLiteral("Logout"), QStringLiteral("Kijelentkezés"));
    SQL_LOGOUT(ctx);
    ctx.inLogout = false;
    if (ctx.onLogout)
        ctx.onLogout();
}

} // namespace ktv
