/*
 * Two menu actions: HELP opens the manual with the desktop's associated program and reports a
 * failure in a dialog; SWITCHSQLDEBUG toggles the SQL debug flag and says which way it went.
 */
#include "core/program_info.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace ktv {

void HELP(Context &ctx)
{
    const QString file = ctx.path(QStringLiteral("SUGO.HLP"));
    if (!QFileInfo::exists(file) || !QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        ctx.dialogs().message(QStringLiteral("Nem tudom megnyitni a kézikönyvet: ") + file);
}

void SWITCHSQLDEBUG(Context &ctx)
{
    ctx.st.LGLOBALSQLDEBUG = !ctx.st.LGLOBALSQLDEBUG;
    ctx.dialogs().message(ctx.st.LGLOBALSQLDEBUG
                              ? QStringLiteral("SQL debug BE-kapcsolva. Log file: SQL.LOG")
                              : QStringLiteral("SQL debug KI-kapcsolva"));
}

} // namespace ktv
