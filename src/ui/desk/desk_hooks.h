#pragma once
// The desk's doors into windows that other parts of the program provide: the code-list
// pickers, the service-location editor, the tariff items and the exchange's company flag. A window of the desk
// calls a hook only when it is set; an unset hook leaves its button disabled.
#include "core/context.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace ktv::ui {

struct PickedValue {
    QString id;
    QString text; // what the field shows ("7621 Pécs" for a town)
};

// What the account tab ("Folyószámla") has selected when one of its buttons is pressed.
struct AccountSelection {
    QString paymentBiz; // receipt number of the selected payment row ("" for none)
    QString invoiceBiz; // number of the selected invoice row ("" for none)
    QString invoicePrinted; // its "Nyomtatva" cell
    QString invoiceCheque;  // its "Csekk" cell ("Csekk" / "Sárga csekk")
    bool archive = false; // the "Archiv" box is ticked
};
using AccountAction = std::function<void(Context &, QWidget *parent, const AccountSelection &)>;

struct DeskHooks {
    // ERTEKBE: kind "FALU" (town), "UTCA" (street), "BANK" or "CIKK" (product, filter =
    // category). nullopt when the pick was cancelled.
    std::function<std::optional<PickedValue>(Context &, const QString &kind, QWidget *parent,
                                             const QString &filter)>
        pick;
    // HELYFEL: the service-location editor; id "UJ" for a new location, prefill holds name,
    // town id, town text, street id, street text, house number and network position (all
    // empty for an empty form). Modal.
    std::function<void(Context &, QWidget *parent, const QString &id, const QStringList &prefill)>
        locationEditor;
    // HELYTOROL on the selected service-tree line; true when the location was deleted.
    std::function<bool(Context &, QWidget *parent, const QString &treeLine)> deleteLocation;
    // DIJFEL: the tariff-item editor, mode "UJ" or the item id. Modal; true when saved.
    std::function<bool(Context &, QWidget *parent, const QString &mode, bool subscriberSelected)>
        tariffEditor;
    // DIJTOROL on the selected service-tree line; true when the item was deleted.
    std::function<bool(Context &, QWidget *parent, const QString &treeLine)> deleteTariff;
    // TELCEGES: re-sends the company flag of the subscriber's phone lines to the exchange.
    std::function<void(Context &, const QString &subId)> telCeges;
    // TELFEL: the phone-line window; mode "UJ", a line id, or "" for the selected "P" line
    // (treeLine). Modal; true when the window was shown.
    std::function<bool(Context &, QWidget *parent, const QString &mode, const QString &treeLine,
                       bool subscriberSelected)>
        phoneEditor;
    // TELTOROL on the selected service-tree line; true when the number went back to the pool.
    std::function<bool(Context &, QWidget *parent, const QString &treeLine)> deletePhone;
    // TELSZLARESZLETEZ: the itemised bill of the selected "P" line.
    std::function<void(Context &, QWidget *parent, const QString &treeLine)> itemisedBill;

    // BOXFEL: the device window, mode "UJ" or a device id ("B" line). Modal; true when saved.
    std::function<bool(Context &, QWidget *parent, const QString &mode, bool subscriberSelected)>
        boxEditor;
    // BOXTOROL on the selected service-tree line; true when the device was taken away.
    std::function<bool(Context &, QWidget *parent, const QString &treeLine)> deleteBox;
    // DIGIPANEL: the "Digi-Fész" panel of the current subscriber.
    std::function<void(Context &, QWidget *parent, bool subscriberSelected)> digiPanel;

    // The account tab's buttons; each acts on AKTPARTID and the tab's selection, and the tab
    // refreshes its lists (FOLYOSZLA) afterwards.
    AccountAction newInvoice;    // "Új Számla" (UJSZAMLA)
    AccountAction cancelInvoice; // "Számla storno" (SZLASTORNO)
    AccountAction newPayment;    // "Új Befizetés" (BEFIZET "UJ")
    AccountAction openPayment;   // double-click on the payment list (BEFIZET)
    AccountAction printReceipt;  // "Nyomtat" (BEFIZNYOM)
    AccountAction toggleReceipt; // "Rontott / Élő" (BIZSTORNO)
    AccountAction creditInvoice; // "Jóváírás" (JOVAIR)
    AccountAction balanceNotice; // "Egyenleg közlő" (EKOZLO)
    AccountAction printInvoice;  // "Számlát nyomtat" (EGYSZLANYOMNEW)
    AccountAction viewInvoice;   // "Számlát néz", double-click on the invoice list
    AccountAction pdfInvoice;    // "Mentés PDF-be" (CREATEPDFINVOICE)
    AccountAction cheque;        // "Csekk nyomtatás" (ECSEKK)
    AccountAction parkedDeposits; // "Befiz. keresés" (CSOPBEFIZNEW for the subscriber)
    AccountAction reminder;       // "Fizetési felszólítás" (RFELSZ for the subscriber)
    AccountAction recovery;       // "Hátralékos" (RECUP_INIT "sub_id")
};

// The hooks available in this build: the master-data pickers, the service-location form, the
// tariff items and the phone lines.
DeskHooks defaultDeskHooks();

// ERTEKBE: town, street and bank through the master-data pickers; "CIKK" through listPick.
std::optional<PickedValue> ERTEKBE(Context &ctx, const QString &kind, QWidget *parent,
                                   const QString &filter);
// A plain pick list (TOMBVAL) of towns ("irsz name"), streets, banks or products (of one
// category).
std::optional<PickedValue> listPick(Context &ctx, const QString &kind, QWidget *parent,
                                    const QString &filter);

} // namespace ktv::ui
