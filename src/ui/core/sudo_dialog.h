#pragma once
#include "core/context.h"
class QWidget;
namespace ktv::ui {
// GETPASSWDFORSUDO: the administrator confirmation window "SuDo"; sets ctx.st.LSUDO.
void GETPASSWDFORSUDO(Context &ctx, QWidget *parent);
} // namespace ktv::ui
