/*
 * Ends a login and decides whether a failed statement is still worth telling the user about.
 */
#include "core/session.h"

#include "core/event_log.h"
#include "core/sql.h"

namespace ktv {

void LOGOUT(Context &ctx)
{
    // inLogout makes any call that reaches LOGOUT again while it runs return at once.
    if (ctx.inLogout || ctx.st.AUSER.isEmpty())
        return;
    ctx.inLogout = true;
    if (ctx.OSERVER)
        ESEMENYNAPLO(ctx, QStringLiteral("Logout"), QStringLiteral("Kijelentkezés"));
    SQL_LOGOUT(ctx);
    // The session ends here: nothing may reconnect with the stored credentials afterwards.
    ctx.st.AUSER = User{};
    ctx.st.CPASSWORD.clear();
    ctx.st.LSUDO = false;
    ctx.inLogout = false;
    if (ctx.onLogout)
        ctx.onLogout();
}

bool sessionEnded(const Context &ctx) { return ctx.st.AUSER.isEmpty() && !ctx.OSERVER; }

void reportFailure(Context &ctx, const QString &message)
{
    if (!sessionEnded(ctx))
        ctx.dialogs().stop(message);
}

void failAndLogout(Context &ctx, const QString &message)
{
    // Report first: after LOGOUT nobody is logged in and no connection is open, so sessionEnded
    // would hold and the message would be dropped.
    reportFailure(ctx, message);
    LOGOUT(ctx);
}

} // namespace ktv
