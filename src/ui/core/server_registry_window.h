#pragma once
#include "core/context.h"
class QWidget;
namespace ktv::ui {
// SZERVEREK: asks the access code, then the registry window "Adatbázis szerver adatok".
// true when the window was opened (the caller refreshes its server list).
bool SZERVEREK(Context &ctx, QWidget *parent);
} // namespace ktv::ui
