/*
 * Registers one main-window operation per editor code, each opening that editor through
 * openMasterEditor with the main window as parent.
 */
#include "ui/masterdata/masterdata_operations.h"

#include "ui/core/main_window.h"
#include "ui/masterdata/pickers.h"

namespace ktv::ui {

void registerMasterDataOperations(MainWindow &w)
{
    for (const char *op : {"TELEPULES", "KOZT_TIPUS", "UTCA", "BANK", "CIKK", "TELSZAM", "BOX",
                           "DIGITS"}) {
        const QString name = QLatin1String(op);
        // name is captured by value per iteration, while w is captured by reference, so the main
        // window must outlive its operations.
        w.registerOperation(name, [&w, name] { openMasterEditor(w.context(), name, &w); });
    }
}

} // namespace ktv::ui
