#pragma once
// Qt's own texts (the standard buttons of message and input boxes, the context menus of the
// fields, the print preview) in Hungarian, from the translations the system installs for Qt.
class QCoreApplication;

namespace ktv::ui {

// Loads Qt's Hungarian translation into the application; false when it is not installed (the
// texts then stay English).
bool installQtHungarian(QCoreApplication &app);

} // namespace ktv::ui
