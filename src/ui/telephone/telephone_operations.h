#pragma once
// The telephone windows' doors: the desk's phone buttons and the administrator's
// number-database uploads of the main menu.
#include "core/context.h"

#include <functional>

class QWidget;

namespace ktv::ui {

class MainWindow;

// Opens a finished spreadsheet (the desktop's program for .xlsx by default).
using FileOpener = std::function<void(const QString &file)>;
void openWithDesktop(const QString &file);

// TELSZLARESZLETEZ: the itemised bill of the selected "P" line, opened when written.
void TELSZLARESZLETEZ(Context &ctx, QWidget *parent, const QString &treeLine,
                      const FileOpener &open = openWithDesktop);

// "BATCHUPLADTELSTOKSA:InsertModify" and "BATCHUPLADTELSTOKSA:Delete".
void registerTelephoneOperations(MainWindow &w);

} // namespace ktv::ui
