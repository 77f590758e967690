#pragma once
// NAPLO: the printed event log of one user for a period.
#include "core/context.h"
#include "core/print/page_model.h"

#include <QDate>
#include <QDateTime>
#include <functional>
#include <optional>

namespace ktv {

struct EventLogLine {
    QString date, subId, modul, msg, user;
};

// The user's events whose calendar day lies between the two dates (both included).
QString eventLogStatement(const QDate &from, const QDate &to, const QString &user);
// nullopt when the statement failed.
std::optional<QList<EventLogLine>> eventLogLines(Context &ctx, const QDate &from, const QDate &to,
                                                 const QString &user);

// The page layout: header on every page, rows from 40 mm every 5 mm (48 on a page), then a
// line and the "Összesen: " count. `progress` gets the percentage of rows laid out.
print::PageJob eventLogJob(const QString &progName, const QDate &from, const QDate &to,
                           const QList<EventLogLine> &lines, const QDateTime &now,
                           const std::function<void(int)> &progress = {});

} // namespace ktv
