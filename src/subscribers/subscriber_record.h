#pragma once
// The subscriber record: the address reads other subsystems use, and the load, validation
// and save behind the subscriber editor.
#include "core/context.h"
#include "core/sql.h"

#include <QDate>
#include <optional>

namespace ktv::desk {

// id, name, name2, postcode, district, town, public-space name, public-space type, hsz,
// house number, building, staircase, floor, door, lot number; empty when not found.
QStringList ELOFIZETOCIM(Context &ctx, const QString &subId);
// Fourteen values (see the invoice and cheque printers); all "no value" when the id is empty,
// not purely numeric, or not found.
QList<Value> UGYFELADAT(Context &ctx, const QString &subId);
// Ids of the subscriber's service locations, in server order.
QStringList HELYKOD(Context &ctx, const QString &subId);

// House number, then building, staircase, floor, door and lot number where given, separated
// by " ", "/", " ", "/", " ": 12, A, 2, 3, 5 gives "12 A/2 3/5".
QString composedHouseNumber(const QString &hazszam, const QString &epulet,
                            const QString &lepcsohaz, const QString &szint, const QString &ajto,
                            const QString &hrsz);

struct SubscriberForm {
    QString id;
    QString name, name2;
    qint64 cityId = 0;
    QString cityText; // postcode, blank, town name
    QString kerulet;
    qint64 streetId = 0;
    QString streetText;
    QString hazszam, epulet, lepcsohaz, szint, ajto, hrsz;
    QString tipus, fizmod;
    QString anyanev, szulhely;
    QDate szulido;
    QString szigszam, adoszam, cegszam, tel, email, bankszla;
    qint64 bankId = 0;
    QString bankText;
    double nyitoft = 0;
    QDate szerzdat;
    QString kezbesites, korlevel, fizStatus;
};

// The defaults of a new subscriber: the first entry of the type, payment-mode and
// circular-letter lists.
SubscriberForm newSubscriberForm(const Context &ctx);
// The subscriber with its town, street and bank; nullopt when not found (town and street are
// inner joins).
std::optional<SubscriberForm> loadSubscriber(Context &ctx, const QString &subId);
// The first failed check's message ("" when every check passes), in the editor's order.
QString validateSubscriber(const SubscriberForm &f);
// The columns the editor writes, in order (new subscribers also get aktiv "U"; hsz last).
ColumnValues subscriberColumns(const SubscriberForm &f, bool isNew);

// What the service-location editor is pre-filled with after a new subscriber.
struct LocationPrefill {
    QString name;
    qint64 cityId = 0;
    QString cityText;
    qint64 streetId = 0;
    QString streetText;
    QString houseNumber;
    QString pole;
    bool isEmpty() const { return name.isEmpty() && cityId == 0; }
};

struct SaveOutcome {
    bool saved = false;
    QString subId;
    bool nameChangeWarning = false; // show the name-change warning (edits only)
    bool typeChanged = false;       // the exchange must get the company flag again
    bool openLocationEditor = false; // new subscribers: open the location editor with prefill
    LocationPrefill prefill;
};

// Saves a validated form (PARTMENT steps 2 to 6 without the windows). Sets AKTPARTID.
SaveOutcome saveSubscriber(Context &ctx, SubscriberForm f, bool isNew, const QString &loadedName,
                           const QString &loadedType);
// The town's typical delivery code (trimmed; "" when none).
QString townDeliveryMode(Context &ctx, qint64 cityId);
// Subscribers are never deleted; tells the user so.
void ELOFIZETOTOROL(Context &ctx);

} // namespace ktv::desk
