#pragma once
#include "core/context.h"
class QWidget;
namespace ktv::ui {
// SQL_BROWSE: the generic table browser "Szerkeszt" with in-place editing.
void SQL_BROWSE(Context &ctx, const QString &table, QWidget *parent);
} // namespace ktv::ui
