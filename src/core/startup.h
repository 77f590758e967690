#pragma once
// Start-up: program state, code lists, working folders.
#include "core/context.h"

namespace ktv {

// Reads a code-list file (Windows-1250, entries split at CR LF or a bare LF, kept exactly; a
// trailing line end gives an empty last entry). A missing file shows
// "Rendszerhiba! Hiányzó állomány: <path>" and gives an empty list.
QStringList TOMBTOLT(Context &ctx, const QString &path);
// Splits code-list bytes as TOMBTOLT does.
QStringList splitCodeList(const QByteArray &bytes);

// Reads the nine code lists in their fixed order: each missing file gives its own message,
// and the lists that are there but unreadable or without any entry are named together in one
// message at the end.
void loadCodeLists(Context &ctx);

// The working sub-folders, in creation order.
QStringList workingFolders();
// Creates the missing ones. A folder counts as present when any entry whose name begins
// with its name exists.
void createWorkingFolders(Context &ctx);

// Start-up steps 1 to 5 (state, code lists, barcode font check, folders). Returns true when
// the program should go on to open the main window (no "CreateMonthlyPdf" argument).
bool startProgram(Context &ctx, const QString &firstArgument);

} // namespace ktv
