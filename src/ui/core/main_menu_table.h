#pragma once
// The main menu as data: menu, depth (0 top level, 1 inside a sub-menu), caption, operation
// and guard. "---" is a separator; a caption ending in ':' opens a sub-menu.
#include <QList>
#include <QString>

namespace ktv::ui {

struct MenuEntry {
    const char *menu;
    int depth;
    const char *caption;
    const char *operation; // name under which the operation is registered; "" for none
    const char *guard;     // "", "invoicing" or "admin"
};

const QList<MenuEntry> &mainMenuTable();

} // namespace ktv::ui
