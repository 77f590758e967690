// Opening the desk from the main window, finding it again and the menu operations that steer
// it.
#include "ui/desk/desk_window.h"

#include "ui/core/event_alerts_window.h"
#include "ui/core/main_window.h"

#include <QApplication>

namespace ktv::ui {

DeskWindow *PULT(Context &ctx, MainWindow *mainWindow, const DeskHooks &hooks) {
    auto *d = new DeskWindow(ctx, mainWindow, hooks);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->open();
    return d;
}

DeskWindow *openDesk(MainWindow &w) {
    // One desk per main window: it is the main window's child, so it is found again there.
    if (DeskWindow *old = deskOf(w)) old->close();
    return PULT(w.context(), &w);
}

DeskWindow *deskOf(MainWindow &w) {
    for (DeskWindow *d : w.findChildren<DeskWindow *>(QString(), Qt::FindDirectChildrenOnly))
        if (d->isVisible()) return d;
    return nullptr;
}

// Brings the desk on top of the main window and gives it the keyboard.
static void bringDeskUp(DeskWindow *d) {
    d->showNormal();
    d->raise();
    d->activateWindow();
}

// True while a window other than the main window and the desk is open (a window a menu item
// opened and left open, a message box): the desk does not cover it.
static bool otherWindowOpen(MainWindow &w, DeskWindow *d) {
    for (QWidget *t : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = t->windowType();
        if (t != &w && t != d && t->isVisible() && type != Qt::Popup && type != Qt::ToolTip)
            return true;
    }
    return false;
}

void registerDeskOperations(MainWindow &w) {
    w.registerOperation(QStringLiteral("PULT"), [&w] { openDesk(w); });
    // "Ügyfélkezelés": the desk again, on top (opened anew when it is not open).
    w.registerOperation(QStringLiteral("PULTMUTAT"), [&w] {
        if (DeskWindow *d = deskOf(w))
            bringDeskUp(d);
        else
            openDesk(w);
    });
    // A window opened from the menu comes back to the desk when it closes.
    w.setAfterMenuItem([&w] {
        DeskWindow *d = deskOf(w);
        if (d && !otherWindowOpen(w, d)) bringDeskUp(d);
    });
    // The alert window steers the desk: a double-clicked event shows its subscriber.
    w.registerOperation(QStringLiteral("WINEVENTSALERT"), [&w] {
        WINEVENTSALERT(w.context(), &w, [&w](const QString &subId) {
            if (DeskWindow *d = deskOf(w)) d->showSubscriber(subId);
        });
    });
}

} // namespace ktv::ui
