#pragma once
// The printed work sheet of a fault ticket (MLAPNYOMT): letterhead, where and what the fault
// is, the subscriber's fees and balance, and the rows the technician fills in on site.
#include "core/context.h"
#include "core/print/page_model.h"
#include "documents/letterhead.h"

#include <QDate>
#include <QStringList>
#include <optional>

namespace ktv::worksheets {

// Everything one sheet shows, read from the database.
struct WorksheetData {
    QString id, subId;
    QString locationId, locationName, town, street, houseNumber, phone;
    QDate date;
    QString time, panasz, panaszkat, c1, c2, c3, felv, othon;
    QString elharleir, c4, c5, c6;
    QDate visitDate, repairDate, notifyDate;
    QString visitTime, repairTime, notifyTime, notifyMode, technician, jogos;
    struct Fee {
        QString name, start, end;
    };
    QList<Fee> fees;
    double balance = 0;               // positive = overpayment
    payments::CustomerBlock customer; // the letterhead's customer block
};

// The ticket with its location, the subscriber's current fee lines and balance; nullopt when
// the ticket no longer exists or could not be read. The fees and the balance are those of
// the subscriber the ticket was taken for (events.sub_id; the location's owner when empty).
std::optional<WorksheetData> worksheetData(Context &ctx, const QString &id);

// Draws one sheet on a new page of the job.
void drawWorksheet(print::PageJob &job, const WorksheetData &d, const QStringList &company,
                   const QString &logoFile);

// MLAPNYOMT: reads the ticket and draws its sheet on a new page of the job; false (and
// nothing drawn) when the ticket no longer exists.
bool MLAPNYOMT(Context &ctx, print::PageJob &job, const QString &id);

// The print job of one sheet as MUNKALAP previews it (job name "Hiba"); nullopt when the
// ticket no longer exists.
std::optional<print::PageJob> worksheetJob(Context &ctx, const QString &id);

} // namespace ktv::worksheets
