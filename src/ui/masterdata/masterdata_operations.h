#pragma once
// The "TÖRZSEK" menu's editors, registered on the main window.
namespace ktv::ui {
class MainWindow;
void registerMasterDataOperations(MainWindow &w);
} // namespace ktv::ui
