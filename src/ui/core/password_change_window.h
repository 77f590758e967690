#pragma once
#include "core/context.h"
class QWidget;
namespace ktv::ui {
// JELSZOCSERE: the password change window of the logged-in user. true when changed.
bool JELSZOCSERE(Context &ctx, QWidget *parent);
} // namespace ktv::ui
