/*
 * Runs two print flows that build a page job in the payments layer, ask for a printer and show the
 * job in a print preview. The receipt flow builds its job before asking for a printer, while the
 * balance-notice flow first checks for a current client and asks for the printer before building.
 * Either flow stops without output when the printer choice is cancelled.
 */
#include "ui/payments/account_printing.h"

#include "payments/receipt.h"
#include "payments/statement.h"
#include "ui/print/print_preview.h"

namespace ktv::ui {

void BEFIZNYOM(Context &ctx, QWidget *parent, const QString &biz)
{
    // No job for biz ends without any message.
    const std::optional<print::PageJob> job = payments::BEFIZNYOM(ctx, biz);
    if (!job)
        return;
    const std::optional<QString> printer = choosePrinter(parent);
    if (!printer)
        return;
    previewJob(*job, *printer, parent);
}

void EKOZLO(Context &ctx, QWidget *parent, bool previousYears)
{
    // An id made only of spaces counts as no client.
    if (ctx.st.AKTPARTID.trimmed().isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Válaszd ki az ügyfelet!"));
        return;
    }
    const std::optional<QString> printer = choosePrinter(parent);
    if (!printer)
        return;
    const std::optional<print::PageJob> job =
        payments::balanceNoticeJob(ctx, ctx.st.AKTPARTID, previousYears);
    // A job that cannot be built is reported as a stop message, after the printer has already been
    // chosen.
    if (!job) {
        ctx.dialogs().stop(QStringLiteral("Az egyenleg adatai nem olvashatók be."),
                           QStringLiteral("Hiba"));
        return;
    }
    previewJob(*job, *printer, parent);
}

} // namespace ktv::ui
