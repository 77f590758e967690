#include "ui/digitaltv/digital_operations.h"

#include "digitaltv/device_placement.h"
#include "digitaltv/reactivation.h"
#include "ui/core/main_window.h"
#include "ui/digitaltv/box_window.h"
#include "ui/digitaltv/digi_panel_window.h"
#include "ui/core/qt_run_control.h"

namespace ktv::ui {

// Wires the desk's device hooks to the digital-TV code: boxEditor goes to BOXFEL with the default
// picker, deleteBox goes straight to BOXTOROL on the tree line with its parent unused, and
// digiPanel goes to DIGIPANEL.
void setDigitalHooks(DeskHooks &h) {
    h.boxEditor = [](Context &ctx, QWidget *parent, const QString &mode, bool selected) {
        return BOXFEL(ctx, parent, mode, selected);
    };
    h.deleteBox = [](Context &ctx, QWidget *, const QString &treeLine) {
        return digitaltv::BOXTOROL(ctx, treeLine);
    };
    h.digiPanel = [](Context &ctx, QWidget *parent, bool selected) {
        DIGIPANEL(ctx, parent, selected);
    };
}

void DIGIREAKTIVALAS(Context &ctx, QWidget *parent, const QString &subId) {
    // One progress control per pass, and both stay alive for the whole call.
    QtRunControl withdraw(parent, QStringLiteral("Digitális reaktiválás - DeAktiválás"));
    QtRunControl authorize(parent, QStringLiteral("Digitális reaktiválás - Aktiválás"));
    digitaltv::DIGIREAKTIVALAS(ctx, withdraw, authorize, subId);
}

void registerDigitalOperations(MainWindow &w) {
    // w is captured by reference, and the subscriber id is left empty.
    w.registerOperation(QStringLiteral("DIGIREAKTIVALAS"),
                        [&w] { DIGIREAKTIVALAS(w.context(), &w); });
}

} // namespace ktv::ui
