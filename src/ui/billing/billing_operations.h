#pragma once
// Registers the billing windows with the main menu.
namespace ktv::ui {

class MainWindow;

// "CSOPSZLAKESZ" ("NAPI MUNKA" -> "Csoportos számla készítés"): the checks, which may steer
// the open desk to its second tab and a filter, then the billing window; "CREATEMONTHLYPDF"
// ("Havi PDF számlák generálása"): the monthly PDF archive.
void registerBillingOperations(MainWindow &w);

} // namespace ktv::ui
