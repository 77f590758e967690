#pragma once
// CEGFEJLEC: the letterhead of receipts and notices: logo, title, company block and the
// customer block, on the current page of a job.
#include "core/context.h"
#include "core/print/page_model.h"

#include <QHash>
#include <optional>

namespace ktv::payments {

struct CustomerBlock {
    QString subId, name, name2, postcode, town, streetLine, taxNumber, phone;
};
// The subscriber's name, address, tax number and phone; nullopt when not found.
std::optional<CustomerBlock> customerBlock(Context &ctx, const QString &subId);
// The blocks of many subscribers in one statement per few thousand ids, by id (ids not found
// are missing). nullopt when a statement failed.
std::optional<QHash<qint64, CustomerBlock>> customerBlocks(Context &ctx, const QList<qint64> &ids);

// "ID" + the last six digits of the subscriber id, padded with zeros.
QString idMark(const QString &subId);

struct Letterhead {
    QStringList company;  // CEGTOMB: name, address, tax number, account, e-mail, contact
    QString logoFile;     // "ceges.jpg" of the working folder
    QString title;
    QString subtitle;     // not drawn when empty
    double firstRow = 45; // first row of the customer block
    bool showPhone = false;
};

// Draws the letterhead and the customer block on the job's current page; returns the row of
// the rule that closes the customer block.
double CEGFEJLEC(print::PageJob &job, const Letterhead &head, const CustomerBlock &customer);

} // namespace ktv::payments
