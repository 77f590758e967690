#pragma once
// "DigiPanel" ("HFC Interfész"): the middleware's view of the current subscriber's nodes and the
// re-activation of the subscriber's digital packages.
#include "digitaltv/digi_panel.h"

#include <QDialog>

namespace ktv::ui {

class DigiPanel final : public QDialog {
    Q_OBJECT
public:
    DigiPanel(Context &ctx, const QStringList &nodes, QWidget *parent = nullptr);

    // The buttons.
    void UGYF_AUDITNODE();
    void LEKERDEZES();
    void PINKOD();
    void DEACTIVATEALL();
    void ACTIVATEALL();

private:
    Context &ctx_;
    QStringList nodes_;
};

// DIGIPANEL: opens the panel for the current subscriber (not without a node).
void DIGIPANEL(Context &ctx, QWidget *parent, bool subscriberSelected);

} // namespace ktv::ui
