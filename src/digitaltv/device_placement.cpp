/*
 * Places devices from the digits register at a subscriber's service location, moves them, and
 * frees them back to stock. BOXFEL prepares the editor with the locations, the free serials and,
 * when editing, the stored device. BOXMENT checks the form, reads the device behind the typed
 * serial and the device the window had placed, and does the middleware work for smart cards: the
 * node check, removing displaced cards and ADDNODEDEVICE. It then writes all register changes in
 * one runUnit call and authorizes the location's packages for a card. BOXTOROL frees the device of
 * a "B" tree line, first removing a card from its node. readDevice is the only read path, and
 * releaseRow returns a row to the stock state.
 */
#include "digitaltv/device_placement.h"

#include "core/event_log.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"
#include "subscribers/tree_key.h"
#include "digitaltv/middleware_settings.h"
#include "digitaltv/nodes.h"
#include "digitaltv/package_authorization.h"
#include "digitaltv/package_lookups.h"

namespace ktv::digitaltv {

namespace {

// ch_date of a device in stock.
const char *const kZeroDateTime = "0000-00-00 00:00:00";

// found and failed separate "no matching row" from "query failed". Because the query maps NULL to
// 0, isPlaced treats an empty location or "0" as stock.
struct Device {
    bool found = false;
    bool failed = false; // the register could not be read
    QString id, serial, locationId, subId;
    int type = 0;
    QDate placed;
    bool isPlaced() const {
        return found && !locationId.isEmpty() && locationId != QLatin1String("0");
    }
    bool isCard() const { return type == kSmartCardType; }
};

// The device a condition picks (the last one when several match, as DIGIT_CSOPORT does).
Device readDevice(Context &ctx, const QString &condition) {
    Device d;
    Result r =
        SQL(ctx, QStringLiteral(
                     "SELECT id, serial, IFNULL(digit_type_id, 0) AS type_id, "
                     "IFNULL(provlocation_id, 0) AS location_id, "
                     "IFNULL(sub_id, 0) AS sub_id, DATE(ch_date) AS ch_date FROM digits WHERE ") +
                     condition + QStringLiteral(" ORDER BY id"));
    // failed is kept even when no row came back, so readFailed can report the error to the user.
    d.failed = r.error();
    if (r.error() || r.rowCount() == 0) return d;
    // The rows are ordered by id, so the last row is the matching device with the highest id.
    const Row row = r.row(r.rowCount());
    d.found = true;
    d.id = row.str(QStringLiteral("id"));
    d.serial = row.str(QStringLiteral("serial"));
    d.type = int(row.integer(QStringLiteral("type_id")));
    d.locationId = row.str(QStringLiteral("location_id"));
    d.subId = row.str(QStringLiteral("sub_id"));
    d.placed = row.date(QStringLiteral("ch_date"));
    return d;
}

// Tells the user that the register could not be read; true when it could not.
bool readFailed(Context &ctx, const Device &d) {
    // The stop box shows ctx.lastErrorText next to the fixed text.
    if (d.failed)
        ctx.dialogs().stop(QStringLiteral("Az eszköz adatai nem olvashatók be: ") +
                           ctx.lastErrorText);
    return d.failed;
}

// Frees a device and forgets what was authorized on it (inside the caller's unit).
void releaseRow(Context &ctx, const QString &digitId) {
    // A stock row has sub and location 0 and ch_date set to kZeroDateTime. Its digit_states rows
    // are deleted, so no authorization stays recorded for the device.
    SQL(ctx, QStringLiteral("UPDATE digits SET sub_id = 0, provlocation_id = 0, ch_date = ") +
                 sqlStr(QLatin1String(kZeroDateTime)) + QStringLiteral(" WHERE id = ") +
                 sqlStr(digitId));
    SQL(ctx, QStringLiteral("DELETE FROM digit_states WHERE digit_id = ") + sqlStr(digitId));
}

} // namespace

QStringList freeDeviceSerials(Context &ctx) {
    QStringList out;
    // A serial counts as free when the location is NULL or 0 and the serial is not empty. The list
    // is sorted by device type, then by serial.
    Result r = SQL(ctx, QStringLiteral("SELECT serial FROM digits WHERE IFNULL(provlocation_id, "
                                       "0) = 0 AND IFNULL(serial, '') <> '' "
                                       "ORDER BY digit_type_id, serial"));
    for (int i = 1; i <= r.rowCount(); ++i)
        out << r.row(i).str(QStringLiteral("serial"));
    return out;
}

BoxEditorData BOXFEL(Context &ctx, const QString &mode, bool subscriberSelected) {
    BoxEditorData d;
    d.isNew = mode.trimmed() == QLatin1String("UJ");
    const SubscriberEditorStart start = startSubscriberEditor(ctx, subscriberSelected, d.locations);
    if (start == SubscriberEditorStart::LoggedOut) return d;
    if (start == SubscriberEditorStart::NoSubscriber) {
        ctx.dialogs().stop(QStringLiteral("Válaszd ki az ügyfelet!"), QStringLiteral("Hiba"));
        return d;
    }
    // When editing a placed device, its own serial is not in this list, because its location is
    // not 0.
    d.freeSerials = freeDeviceSerials(ctx);
    d.form.placed = QDate::currentDate();
    if (!d.isNew) {
        const Device dev = readDevice(ctx, QStringLiteral("id = ") + sqlStr(mode.trimmed()));
        if (readFailed(ctx, dev)) return d;
        if (!dev.found) {
            ctx.dialogs().stop(QStringLiteral("Az eszköz nem található: ") + mode.trimmed());
            return d;
        }
        d.form.locationId = dev.locationId;
        d.form.serial = dev.serial;
        // The stored placement date replaces today only when it reads as a valid date.
        if (dev.placed.isValid()) d.form.placed = dev.placed;
    }
    d.open = true;
    return d;
}

BoxSaveResult BOXMENT(Context &ctx, const QString &mode, const BoxForm &form) {
    BoxSaveResult out;
    const QString location = form.locationId.trimmed();
    const QString serial = form.serial.trimmed();
    if (emptyId(location)) {
        ctx.dialogs().stop(QStringLiteral("Válassz szolgáltatási helyet!"), QStringLiteral("Hiba"));
        out.focus = BoxField::Location;
        return out;
    }
    if (serial.isEmpty()) {
        ctx.dialogs().stop(QStringLiteral("adja meg a szériaszámot!"), QStringLiteral("Hiba"));
        out.focus = BoxField::Serial;
        return out;
    }
    // The serial is looked up whether or not the device is free, so a device placed elsewhere can
    // be typed here; the displaced list below handles that move.
    const Device dev = readDevice(ctx, QStringLiteral("serial = ") + sqlStr(serial));
    if (readFailed(ctx, dev)) return out;
    if (!dev.found) {
        ctx.dialogs().stop(QStringLiteral("A szériaszám nem létezik!"));
        out.focus = BoxField::Serial;
        return out;
    }
    const QString subId = ctx.st.AKTPARTID.trimmed();
    const bool isNew = mode.trimmed() == QLatin1String("UJ");
    // For a new device, before stays unfound, so isPlaced is false and before is never displaced.
    Device before; // the device the window had placed
    if (!isNew) {
        before = readDevice(ctx, QStringLiteral("id = ") + sqlStr(mode.trimmed()));
        if (readFailed(ctx, before)) return out;
    }
    out.smartCard = dev.isCard();

    // A card needs the location's node; without one nothing is saved.
    if (out.smartCard) {
        // When VANNODEID returns false, the save stops before any middleware call or register
        // write.
        if (!VANNODEID(ctx, location)) {
            ctx.dialogs().stop(QStringLiteral("Nem tudtam létrehozni a NodeId-t!"));
            return out;
        }
        out.node = HELYNODEID(ctx, subId, location);
    }

    // What this save displaces: the device the window had placed before, when another serial
    // was typed, and this device from wherever it is placed now. A card among them leaves its
    // node, so that no location keeps a card the register says is elsewhere or free.
    QList<Device> displaced;
    // Example: the window had device 7 at location 12, and the clerk types the serial of device 9,
    // which sits at location 15. Device 7 is displaced because the ids differ, and device 9
    // because its location differs. Retyping the same serial for the same location and subscriber
    // displaces nothing.
    if (before.isPlaced() && before.id != dev.id) displaced << before;
    // A device also counts as moved when it stays at the same location but belonged to another
    // subscriber.
    const bool moved = dev.isPlaced() && (dev.locationId != location || dev.subId != subId);
    if (moved) displaced << dev;
    // Each displaced card is removed from the node of its own subscriber and location, not from
    // the node of the new placement.
    for (const Device &d : displaced)
        if (d.isCard())
            removeCardFromNode(ctx, QLatin1String(kBoxModule), d.subId, d.locationId,
                               HELYNODEID(ctx, d.subId, d.locationId), d.serial);

    if (out.smartCard) {
        const AddDeviceVerdict v =
            judgeAddDevice(ADDNODEDEVICE(ctx, out.node, serial), middlewareSettings(ctx).resultTag);
        if (!v.ok) {
            // The card is placed all the same; the alerts keep the failure in sight.
            out.addDeviceFailed = true;
            ESEMENYNAPLO(ctx, QLatin1String(kBoxModule),
                         QStringLiteral("HFC-ERROR: #HFC-AddDevice-ERROR# SubID: ") + subId +
                             QStringLiteral(", Helykód: ") + location +
                             QStringLiteral(", NodeHASH: ") + out.node +
                             QStringLiteral(", Serial: ") + serial + QStringLiteral(", Hiba: ") +
                             v.reason,
                         subId, QStringLiteral("error"));
            ctx.dialogs().stop(v.shown);
        }
    }

    // An invalid placement date falls back to today.
    const QDate placed = form.placed.isValid() ? form.placed : QDate::currentDate();
    const UnitOutcome done = runUnit(ctx, [&](Transaction &) {
        for (const Device &d : displaced) {
            // The saved device keeps its row and only loses its states, because the UPDATE below
            // rewrites the row. Every other displaced device goes back to stock.
            if (d.id == dev.id)
                SQL(ctx,
                    QStringLiteral("DELETE FROM digit_states WHERE digit_id = ") + sqlStr(d.id));
            else
                releaseRow(ctx, d.id);
        }
        SQL(ctx, QStringLiteral("UPDATE digits SET sub_id = ") + sqlStr(subId) +
                     QStringLiteral(", provlocation_id = ") + sqlStr(location) +
                     QStringLiteral(", ch_date = ") + sqlDate(placed) +
                     QStringLiteral(" WHERE id = ") + sqlStr(dev.id));
        return true;
    });
    // When the write fails, out.saved stays false and no authorization is sent.
    if (!done.ok) {
        ctx.dialogs().stop(QStringLiteral("Az eszköz mentése nem sikerült: ") + done.errorText);
        return out;
    }
    out.saved = true;

    if (out.smartCard) {
        // Authorization runs only after a successful save, and for a card only. It gets the
        // location and the card's serial, and its handled and failed counts go into the result.
        const AuthorizationOutcome a = authorizeAfterSave(
            ctx, location, serial,
            QStringLiteral("Az eszköz elmentve, de a digitális csomagok jogosítása nem sikerült "
                           "(részletek az Eseménynaplóban). A következő jogosításkor újra "
                           "elküldjük."));
        out.authorized = a.handled;
        out.authorizationFailed = a.failed;
    }
    return out;
}

bool BOXTOROL(Context &ctx, const QString &treeLine) {
    const desk::TreeKey key = desk::treeKey(treeLine);
    // Only "B" lines that carry an id are devices.
    if (key.letter != QLatin1Char('B') || key.id.isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Válassszon boxot!"));
        return false;
    }
    // As the question says, only the assignment is removed; the device row stays in the register
    // as a free device.
    if (!ctx.dialogs().ask(QStringLiteral("Biztosan törli a [") + treeLine +
                           QStringLiteral("] boxot ? Csak a hozzárendelés törlődik!")))
        return false;
    const Device dev = readDevice(ctx, QStringLiteral("id = ") + sqlStr(key.id));
    if (readFailed(ctx, dev)) return false;
    if (!dev.found) {
        ctx.dialogs().stop(QStringLiteral("Az eszköz nem található: ") + key.id);
        return false;
    }
    if (dev.isCard())
        removeCardFromNode(ctx, QStringLiteral("BoxTorol"), ctx.st.AKTPARTID.trimmed(),
                           dev.locationId, HELYNODEID(ctx, ctx.st.AKTPARTID, dev.locationId),
                           dev.serial);
    // releaseRow runs inside runUnit, and its failure is shown with done.errorText.
    const UnitOutcome done = runUnit(ctx, [&](Transaction &) {
        releaseRow(ctx, dev.id);
        return true;
    });
    if (!done.ok)
        ctx.dialogs().stop(QStringLiteral("Az eszköz törlése nem sikerült: ") + done.errorText);
    return done.ok;
}

} // namespace ktv::digitaltv
