/*
 * Registers three main-window operations under string keys. Each lambda captures the window by
 * reference and reads its context at run time, so the window must outlive its registrations.
 */
#include "ui/loyalty/loyalty_operations.h"

#include "ui/core/main_window.h"
#include "ui/loyalty/loyalty_window.h"

namespace ktv::ui {

void registerLoyaltyOperations(MainWindow &w) {
    w.registerOperation(QStringLiteral("HUSEGFELDOLG2017"),
                        [&w] { HUSEGFELDOLG2017(w.context(), &w, QString()); });
    w.registerOperation(QStringLiteral("HUSEGFELDOLG2017:AKTPARTID"), [&w] {
        Context &ctx = w.context();
        // A blank or whitespace-only AKTPARTID is refused here. Passing it on would make the
        // window claim the next free form instead.
        if (ctx.st.AKTPARTID.trimmed().isEmpty()) {
            ctx.dialogs().message(QStringLiteral("Válaszd ki az ügyfelet!"));
            return;
        }
        HUSEGFELDOLG2017(ctx, &w, ctx.st.AKTPARTID);
    });
    w.registerOperation(QStringLiteral("CSOPORTOSMUNKALAPNYOMTATAS"),
                        [&w] { CSOPORTOSMUNKALAPNYOMTATAS(w.context(), &w); });
}

} // namespace ktv::ui
