#pragma once
#include "core/context.h"
class QWidget;
namespace ktv::ui {
// USERS: the user editor "Felhasználók" (administrators confirm their password first).
void USERS(Context &ctx, QWidget *parent);
// JOGFELVISZ: the rights dialog; returns the edited rights text, or the given one when
// cancelled.
QString JOGFELVISZ(Context &ctx, const QString &rights, QWidget *parent);
} // namespace ktv::ui
