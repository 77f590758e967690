#pragma once
// Order records for the telephone exchange and their queue. A record is text with fields
// separated by one TAB and no line end; its first field is the 7-digit order sequence number
// that the auto id of the order log gives. Three kinds exist: "SER" (the subscriber with the
// tariff package and the one-off limit), "NUM" (the number with its SIP identity) and "VAS"
// (one supplementary service).
#include "core/context.h"

#include <QDate>
#include <QStringList>

namespace ktv::telephone {

// Fields 2 to 8 common to every record (field 1 comes from the order log).
struct OrderHead {
    QString operation; // "INS", "DEL" or "UPD"
    QString type;      // "VAS", "SER" or "NUM"
    QDate date;        // local date of the order
    QString operatorId;
    QString subId;
    QString lineId;
};

// The line an order is about.
struct OrderLine {
    QString subId;
    QString lineId;
    QString telszam; // national number without prefix
    QString forward; // forwarding target (only the forwarding services send it)
};

// Record texts without field 1.
QString vasRecord(const OrderHead &head, const QString &telszam, int serviceNo,
                  const QString &forward);
QString serRecord(const OrderHead &head, const QString &name, const QString &postcode,
                  const QString &limit, const QString &street, const QString &package);
QString numRecord(const OrderHead &head, const QString &telszam, const QString &sipDomain,
                  const QString &password);
// The full record: the sequence number in 7 digits with leading zeros, a TAB, the body.
QString sequencedRecord(qint64 sequence, const QString &body);
// The limit as the SER record carries it: whole forints without decimals, else two decimals.
QString limitText(double limit);

enum class OrderStatus {
    Queued,  // logged and queued (in test mode: logged only)
    Skipped, // not written, the user was told why (SER without a telephone package)
    Failed   // the log or queue insert failed; the user was shown the server's error
};
struct OrderOutcome {
    OrderStatus status = OrderStatus::Failed;
    qint64 sequence = 0;
    QString error;
    bool failed() const { return status == OrderStatus::Failed; }
};

// TRANZKOD: logs the record in the order log (whose id numbers it) and queues the numbered
// record, except in test mode where only the log row is written. Shows nothing.
OrderOutcome TRANZKOD(Context &ctx, const QString &body);

// VASKOD: one service order; on success (outside test mode) sets the line's vas<n> column to
// "1" for "INS" and to a blank otherwise. A failure shows the server's error text and leaves
// the flag unchanged.
OrderOutcome VASKOD(Context &ctx, const QString &operation, int serviceNo, const OrderLine &line);
// SERKOD: the subscriber record with the net one-off limit and the subscriber's current
// telephone package; without a package (or with an empty package code) the user is told and
// nothing is written (Skipped).
OrderOutcome SERKOD(Context &ctx, const QString &operation, double limit, const OrderLine &line);
// NUMKOD: the number record with the SIP address on the configured domain and the password.
OrderOutcome NUMKOD(Context &ctx, const QString &operation, const OrderLine &line,
                    const QString &password);

// The subscriber's current telephone package code: a group-4 product with a package code
// longer than 2 characters on a tariff item valid on `day` at any of the subscriber's
// locations. found false when there is none.
struct PackageLookup {
    bool found = false;
    QString error; // the statement's error, empty when it ran
    QString code;  // trimmed
};
PackageLookup telephonePackage(Context &ctx, const QString &subId, const QDate &day);

} // namespace ktv::telephone
