#pragma once
// The "Kampány" menu's doors into the loyalty contract processing.

namespace ktv::ui {

class MainWindow;
// "HUSEGFELDOLG2017", "HUSEGFELDOLG2017:AKTPARTID" and "CSOPORTOSMUNKALAPNYOMTATAS".
void registerLoyaltyOperations(MainWindow &w);

} // namespace ktv::ui
