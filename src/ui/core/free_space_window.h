#pragma once
#include "core/context.h"
class QWidget;
namespace ktv::ui {
// SZABADHELY: pie chart of used and free space of the working folder's disk.
void showFreeSpace(Context &ctx, QWidget *parent);
} // namespace ktv::ui
