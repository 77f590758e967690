#pragma once
// The folders of the bank files below the working folder, the list of statement files waiting
// for import (FILLFILELISTGRID) and the monthly error log of the import.
#include "core/context.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

namespace ktv::payments {

struct BankFile {
    QString name;    // file name as listed (a faulty cheque file carries the error suffix)
    QString folder;  // absolute folder the file was found in
    QString channel; // channel display name ("" when not recognised)
    QString date;    // file date as yyyy.mm.dd. ("" when none)
};

inline const QString kChequeHeaderError = QStringLiteral(" #HIBA (Első sor nem 127 chr hosszú)");

// FILLFILELISTGRID: Bank/*.stm, OTP/EXPORT/*.CHQ, Ugiro/*.142, OTP/EXPORT/*.STM and
// OTP/EXPORT/*.FIN, in this order, each group in name order.
QList<BankFile> FILLFILELISTGRID(Context &ctx);

// Authorisation files waiting in OTP/EXPORT (*.FKI), in name order, as absolute paths.
QStringList authorisationFiles(Context &ctx);

// Archive folder of a channel tag: Bank/kesz/<tag>.
QString archiveFolder(Context &ctx, const QString &tag);
// The archive name: yyyymmdd_hhmmss_tag_filename.
QString archiveName(const QDateTime &at, const QString &tag, const QString &fileName);

// Bank/log/<yyyy>_<mm>_error.log of the given month.
QString bankErrorLogPath(Context &ctx, const QDate &month);
// BANKDEPOSITERRORLOG: appends "yyyy.mm.dd hh:mm:ss: " + text for every text, in one write.
// A log that cannot be written never stops the work.
void BANKDEPOSITERRORLOG(Context &ctx, const QStringList &texts,
                         const QDateTime &at = QDateTime::currentDateTime());

} // namespace ktv::payments
