#pragma once
// The parts the UGIRO collection windows share: the dialog's look with its bold title line,
// labels with object names, the payment-mode choice and the "START" / "Kilép" row.
#include "core/context.h"

class QComboBox;
class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace ktv::ui {

QLabel *namedLabel(const QString &text, const char *name, QWidget *parent);
// Names the dialog, leaves its title empty, makes it modal on the program's background colour
// and returns its title line "SZOLGÁLTATÓI TERHELÉSEK UGIRO CSOPORTOS BESZEDÉSÉHEZ" (bold).
QLabel *setUpUgiroDialog(QDialog &d, const char *objectName, const QString &caption,
                         const Context &ctx);
// "FizModVal": the payment modes, the second one preset.
QComboBox *payModeBox(const Context &ctx, QWidget *parent);
// The right-aligned "START" ("GombStart", returned in *start) and "Kilép" ("Button_1", rejects
// the dialog) buttons.
QHBoxLayout *startQuitRow(QDialog &d, QPushButton **start);

} // namespace ktv::ui
