// Menu operations of the subsystems. Each subsystem adds the registration of its windows
// here when it lands; unregistered items stay disabled in the menu.
#include "ui/billing/billing_operations.h"
#include "ui/collections/dunning_windows.h"
#include "ui/collections/recup_window.h"
#include "ui/core/login_window.h"
#include "ui/core/main_window.h"
#include "ui/core/event_alerts_window.h"
#include "ui/core/naplo_window.h"
#include "ui/billing/nav_window.h"
#include "ui/campaigns/campaign_window.h"
#include "ui/checks/check_window.h"
#include "ui/desk/desk_window.h"
#include "ui/digitaltv/digital_operations.h"
#include "ui/loyalty/loyalty_operations.h"
#include "ui/directdebit/bank_ki_window.h"
#include "ui/directdebit/ugiro_window.h"
#include "ui/payments/bank_deposit_window.h"
#include "ui/payments/group_payment_window.h"
#include "ui/masterdata/masterdata_operations.h"
#include "ui/reports/report_windows.h"
#include "ui/telephone/telephone_operations.h"

namespace ktv::ui {

// Binds menu operation names to the functions that open the subsystems' windows. A few names are
// registered here directly, each with a lambda. The rest are registered through each subsystem's
// own registration function. Every lambda captures the main window by reference and reads its
// context only when the item runs, so the main window must still exist whenever an item is chosen.
void registerSubsystemOperations(MainWindow &w)
{
    w.registerOperation(QStringLiteral("NAPLO"), [&w] { NAPLO(w.context(), &w); });
    w.registerOperation(QStringLiteral("WINEVENTSALERT"),
                        [&w] { WINEVENTSALERT(w.context(), &w); });
    // SETSYSTEMLOGDUPLICATIONS receives only the context and no parent widget, unlike the other
    // operations registered here.
    w.registerOperation(QStringLiteral("SETSYSTEMLOGDUPLICATIONS"),
                        [&w] { SETSYSTEMLOGDUPLICATIONS(w.context()); });
    registerMasterDataOperations(w);
    registerLoginOperations(w);
    registerDeskOperations(w);
    registerBillingOperations(w);
    registerTelephoneOperations(w);
    registerDigitalOperations(w);
    registerReportOperations(w);
    registerDunningOperations(w);
    registerRecoveryOperations(w);
    registerLoyaltyOperations(w);
    w.registerOperation(QStringLiteral("KAMPANY"), [&w] { KAMPANY(w.context(), &w); });
    w.registerOperation(QStringLiteral("UGIROTKSZ"), [&w] { UGIROTKSZ(w.context(), &w); });
    w.registerOperation(QStringLiteral("UGIROLISTA"), [&w] { UGIROLISTA(w.context(), &w); });
    w.registerOperation(QStringLiteral("NAV"), [&w] { NAV(w.context(), &w); });
    // The callback handed to CSOPBEFIZ looks up the desk window through deskOf and calls
    // PULTTAB_CHANGED only when a desk exists and has a row selected; with no desk or no selection
    // the callback does nothing.
    w.registerOperation(QStringLiteral("CSOPBEFIZ"), [&w] {
        CSOPBEFIZ(w.context(), &w, [&w] {
            if (DeskWindow *d = deskOf(w); d && d->rowSelected())
                d->PULTTAB_CHANGED();
        });
    });
    w.registerOperation(QStringLiteral("CSOPBEFIZNEW"), [&w] {
        // This uses the same desk refresh callback as CSOPBEFIZ, and its extra argument is passed
        // as an empty QString.
        CSOPBEFIZNEW(w.context(), &w, QString(), [&w] {
            if (DeskWindow *d = deskOf(w); d && d->rowSelected())
                d->PULTTAB_CHANGED();
        });
    });
    w.registerOperation(QStringLiteral("UGIROUGYFEL"), [&w] { UGIROUGYFEL(w.context(), &w); });
    w.registerOperation(QStringLiteral("ADATELLENORZES"),
                        [&w] { ADATELLENORZES(w.context(), &w); });
}

} // namespace ktv::ui
