#pragma once
// "WPin" ("Pin kód"): the PIN codes of the subscriber's smart cards, one line per card with its
// own "Cserél" button.
#include "digitaltv/pin_codes.h"

#include <QDialog>

class QLineEdit;

namespace ktv::ui {

class WPin final : public QDialog {
    Q_OBJECT
public:
    WPin(Context &ctx, const QList<digitaltv::PinCard> &cards, QWidget *parent = nullptr);
    // PINCSERE: the line of the button named "but" + line number.
    void PINCSERE(const QString &buttonName);

private:
    Context &ctx_;
    QList<digitaltv::PinCard> cards_;
    QList<QLineEdit *> pins_;
};

// PINKOD: the current subscriber's cards in the PIN window (nothing opens without cards).
void PINKOD(Context &ctx, QWidget *parent);

} // namespace ktv::ui
