/*
 * Builds the "HFC Interfész" panel as a column of buttons from a table of names, captions and
 * member-function pointers; each handler hands its work to the digitaltv counterpart with the
 * panel's context. The full query and the two bulk buttons each create a QtRunControl over the
 * panel that lasts for the call, and the audit uses the node list given at construction. DIGIPANEL
 * asks digitaltv::DIGIPANEL for that list and opens the panel only when the data allows it.
 */
#include "ui/digitaltv/digi_panel_window.h"

#include "ui/digitaltv/pin_window.h"
#include "ui/core/qt_run_control.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktv::ui {

DigiPanel::DigiPanel(Context &ctx, const QStringList &nodes, QWidget *parent)
    : QDialog(parent), ctx_(ctx), nodes_(nodes) {
    setObjectName(QStringLiteral("DigiPanel"));
    setWindowTitle(QStringLiteral("HFC Interfész"));
    setModal(true);
    setMinimumWidth(460);
    auto *lay = new QVBoxLayout(this);
    struct Button {
        const char *name, *caption;
        void (DigiPanel::*run)();
    };
    const Button buttons[] = {
        {"Button_AuditNode", "Eszközök lekérdezése (Audit Node)", &DigiPanel::UGYF_AUDITNODE},
        {"Button_Lekerdezes", "Teljes lekérdezés", &DigiPanel::LEKERDEZES},
        {"Button_Pinkod", "Pinkód", &DigiPanel::PINKOD},
        {"Button_DeActivateAll", "1. Összes DeAktiválása majd várni kell egy picit",
         &DigiPanel::DEACTIVATEALL},
        {"Button_ActivateAll", "2. Valamivel később az összes Aktiválása", &DigiPanel::ACTIVATEALL},
    };
    for (const Button &b : buttons) {
        // The explanation goes in just before the de-activation button, so it sits between
        // "Pinkód" and the two numbered steps.
        if (b.run == &DigiPanel::DEACTIVATEALL) {
            auto *text = new QLabel(
                QStringLiteral("Az aktuális előfizetőhöz tartozó digitális csomagok "
                               "újraaktiválása. Először deaktiválni kell az összes c somagját az "
                               "1. gombbal majd várni egy kicsit, hogy a HFC szerverén ez "
                               "feldolgozásra kerüljön majd megnyomni a 2. gombot és az aktiválja "
                               "az összeset."),
                this);
            text->setObjectName(QStringLiteral("Magyarazat"));
            text->setWordWrap(true);
            text->setFrameStyle(QFrame::StyledPanel);
            text->setMargin(6);
            lay->addWidget(text);
        }
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QLatin1String(b.name));
        button->setAutoDefault(false);
        // connect takes the member pointer from the table, so each button calls its own handler on
        // this panel.
        connect(button, &QPushButton::clicked, this, b.run);
        lay->addWidget(button);
    }
    lay->addStretch();
}

void DigiPanel::UGYF_AUDITNODE() {
    digitaltv::UGYF_AUDITNODE(ctx_, nodes_);
}

void DigiPanel::LEKERDEZES() {
    // The control lives on the stack until LEKERDEZES returns.
    QtRunControl control(this, QStringLiteral("Teljes lekérdezés"));
    digitaltv::LEKERDEZES(ctx_, control);
}

void DigiPanel::PINKOD() {
    // The PIN window opens over this panel.
    ui::PINKOD(ctx_, this);
}

void DigiPanel::DEACTIVATEALL() {
    QtRunControl control(this, QStringLiteral("DeAktiválás"));
    digitaltv::DEACTIVATEALL(ctx_, control);
}

void DigiPanel::ACTIVATEALL() {
    QtRunControl control(this, QStringLiteral("Aktiválás"));
    digitaltv::ACTIVATEALL(ctx_, control);
}

void DIGIPANEL(Context &ctx, QWidget *parent, bool subscriberSelected) {
    const digitaltv::DigiPanelData data = digitaltv::DIGIPANEL(ctx, subscriberSelected);
    // No panel is shown when the data is not marked open.
    if (!data.open) return;
    DigiPanel w(ctx, data.nodes, parent);
    w.exec();
}

} // namespace ktv::ui
