#pragma once
// The digital-TV windows' doors: the desk's device buttons, its "B" tree lines and "Digi-Fész",
// and the administrator's bulk re-activation of the main menu.
#include "ui/desk/desk_hooks.h"

namespace ktv::ui {

class MainWindow;

// Sets boxEditor, deleteBox and digiPanel.
void setDigitalHooks(DeskHooks &hooks);

// DIGIREAKTIVALAS with a progress dialog per pass.
void DIGIREAKTIVALAS(Context &ctx, QWidget *parent, const QString &subId = {});

// "DIGIREAKTIVALAS".
void registerDigitalOperations(MainWindow &w);

} // namespace ktv::ui
