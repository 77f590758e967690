/*
 * Connects the desk's phone actions to the telephone layer. The itemised bill is written by
 * telephone::TELSZLARESZLETEZ and handed to a file opener, and the two number-database uploads are
 * registered as named main-window operations.
 */
#include "ui/telephone/telephone_operations.h"

#include "telephone/itemised_bill.h"
#include "telephone/ksa_client.h"
#include "telephone/ksa_upload.h"
#include "ui/core/main_window.h"

#include <QDesktopServices>
#include <QUrl>

namespace ktv::ui {

void openWithDesktop(const QString &file) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void TELSZLARESZLETEZ(Context &ctx, QWidget *, const QString &treeLine, const FileOpener &open) {
    const QString file = telephone::TELSZLARESZLETEZ(ctx, treeLine);
    // An empty file name means nothing was written, so nothing is opened; an empty opener also
    // skips opening.
    if (!file.isEmpty() && open) open(file);
}

void registerTelephoneOperations(MainWindow &w) {
    for (const char *op : {telephone::kKsaInsertModify, telephone::kKsaDelete}) {
        const QString operation = QLatin1String(op);
        // The lambda copies `operation` but holds `w` by reference, so the window must outlive its
        // registered operations.
        w.registerOperation(QStringLiteral("BATCHUPLADTELSTOKSA:") + operation, [&w, operation] {
            telephone::BATCHUPLADTELSTOKSA(w.context(), operation);
        });
    }
}

} // namespace ktv::ui
