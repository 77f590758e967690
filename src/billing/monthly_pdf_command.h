#pragma once
// The monthly PDF archive from the command line (ktv-batch monthly-pdf, ktv CreateMonthlyPdf):
// the options, a progress line on stderr and the one-line result on stdout.
#include "core/context.h"

#include <QHash>

namespace ktv::billing {

// Options: --year Y --month M (default: the previous month), --towns "A,B" (names),
// --workers N, --force. `ctx` is connected. Returns the exit status: 0 when every town's file
// was written or already complete, 1 when a town failed, 2 for wrong options.
int monthlyPdfCommand(Context &ctx, const QHash<QString, QString> &options,
                      const QString &name = QStringLiteral("monthly-pdf"));

// "ktv CreateMonthlyPdf [--server NAME] [options above]": connects to the server of the local
// registry ("Rendszer/Server.Dbf"; the named one or the first by name) as the login would and
// writes the archive. `args` are the words after "CreateMonthlyPdf".
int createMonthlyPdfProgram(Context &ctx, const QStringList &args);

} // namespace ktv::billing
