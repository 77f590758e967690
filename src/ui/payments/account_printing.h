#pragma once
// The desk's printed account documents: the receipt and the balance notice, each previewed on
// a printer the clerk picks (the preview prints).
#include "core/context.h"

class QWidget;

namespace ktv::ui {

// BEFIZNYOM for the receipt `biz` selected on the desk.
void BEFIZNYOM(Context &ctx, QWidget *parent, const QString &biz);
// EKOZLO for the desk's subscriber; previous years when the archive box is ticked.
void EKOZLO(Context &ctx, QWidget *parent, bool previousYears);

} // namespace ktv::ui
