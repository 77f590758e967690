#pragma once
// CSOPORTOSMUNKALAPNYOMTATAS: the work sheets of the processed forms' work orders in one job.
// A sheet counts as printed only once the job was printed or its PDF completely written, and
// only the sheets actually drawn.
#include "core/context.h"
#include "core/print/page_model.h"

#include <QStringList>

namespace ktv::loyalty {

struct WorksheetBatch {
    print::PageJob job{QStringLiteral("Csoportos munkalap nyomtatás")};
    QStringList drawnRows; // campaigns.id of the sheets in the job
    QStringList missing;   // work orders that no longer exist (no sheet drawn)
};

// The rows with `nyomtatva` 0, processed and with a work order, by town, street and house
// number; one sheet (MLAPNYOMT) per row whose work order still exists.
WorksheetBatch buildWorksheetBatch(Context &ctx);

// Adds 1 to `nyomtatva` of the rows; false when the statement failed.
bool markPrinted(Context &ctx, const QStringList &rowIds);

} // namespace ktv::loyalty
