#pragma once
// Plain-text diagnostic logs in the working folder.
#include "core/context.h"

namespace ktv {

// Appends "\r\n" + "yyyy.mm.dd hh:mm:ss: " + text (mode "NoTime": the text alone) to file
// (default "sql.log") while DEBUGMODE is on, or always with mode "Force".
// Mode "ForceDateTime" writes always, stamped with DATETIME() + text (used for
// lost_username2sql.log).
void SQLLOG(Context &ctx, const QString &text, const QString &file = {},
            const QString &mode = {});
// Always writes to "selvio_error.log".
void ERRORLOG(Context &ctx, const QString &text, const QString &mode = {});
// Dumps a (nested) list to "array.log" while DEBUGMODE is on (or mode "Force").
void ARRAYDUMP(Context &ctx, const QVariantList &list, const QString &title,
               const QString &mode = {});
void ARRAYSAVE(Context &ctx, const QString &text);

// Machine facts used in logs and info boxes.
QString machineName();
QString osUserName();

} // namespace ktv
