// Menu operations of the subsystems. Each subsystem adds the registration of its windows
// here when it lands; unregistered items stay disabled in the menu.
#include "ui/core/main_window.h"

namespace ktv::ui {

void registerSubsystemOperations(MainWindow &w)
{
    Q_UNUSED(w);
}

} // namespace ktv::ui
