#pragma once
#include "core/context.h"
class QWidget;
namespace ktv::ui {
// KESZITETTE: the about box WNevjegy.
void showAboutBox(Context &ctx, QWidget *parent);
} // namespace ktv::ui
