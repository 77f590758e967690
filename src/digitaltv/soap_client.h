#pragma once
// SOAPFUNC: one request to the conditional-access middleware. Builds the envelope, posts it,
// leaves the request and the answer in the "Xml" folder of the working folder and returns the
// answer text. Transport failures never raise: they come back as the "HFC-ERROR:" text.
#include "core/context.h"

#include <QDateTime>
#include <QStringList>

namespace ktv::digitaltv {

// args are the operation's arguments a..e, as many as the caller gives (see soap_envelope.h).
QString SOAPFUNC(Context &ctx, const QString &operation, const QStringList &args = {});

// "HFC-ERROR: cPar: op, cParNodeId: a, ..." with "Nil" for the arguments not given.
QString hfcErrorText(const QString &operation, const QStringList &args);
// The answer to an HTTP status other than 200: the status right-aligned in 10, the body and
// the status's text from the result-code table.
QString serverAccessErrorText(int status, const QString &body);
// Local date and time as 17 digits (year to milliseconds): the name of the request files.
QString requestFileStamp(const QDateTime &local);

} // namespace ktv::digitaltv
