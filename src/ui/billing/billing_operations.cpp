/*
 * Binds the two billing menu operations to the main window. The billing check's callback steers an
 * open desk to tab 2, the requested filter and its first row, and does nothing when no desk is
 * open.
 */
#include "ui/billing/billing_operations.h"

#include "ui/billing/billing_run_window.h"
#include "ui/billing/monthly_pdf_window.h"
#include "ui/core/main_window.h"
#include "ui/desk/desk_window.h"

namespace ktv::ui {

void registerBillingOperations(MainWindow &w) {
    w.registerOperation(QStringLiteral("CSOPSZLAKESZ"), [&w] {
        CSOPSZLAKESZ(w.context(), &w, [&w](int filter) {
            if (DeskWindow *d = deskOf(w)) {
                d->selectTab(2);
                d->selectFilter(filter);
                d->selectRow(1);
            }
        });
    });
    w.registerOperation(QStringLiteral("CREATEMONTHLYPDF"),
                        [&w] { CREATEMONTHLYPDF(w.context(), &w); });
}

} // namespace ktv::ui
