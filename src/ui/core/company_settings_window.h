#pragma once
#include "core/context.h"
class QWidget;
namespace ktv::ui {
// RENDSZERADATOKSUDO: administrators confirm their password first; then RENDSZER("1"),
// reload of the company data.
void RENDSZERADATOKSUDO(Context &ctx, QWidget *parent);
// RENDSZER: the settings window "Rendszer paraméterek" of one group.
void RENDSZER(Context &ctx, const QString &group, QWidget *parent);
} // namespace ktv::ui
