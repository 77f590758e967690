#pragma once
// "WBox" ("Box - új felvitel" / "Box - Módosítás"): places a set-top box or a smart card at one
// of the subscriber's service locations.
#include "digitaltv/device_placement.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;

namespace ktv::ui {

class DateField;

// Picks a device from the register ("Listából választok"): its serial.
using DevicePicker = std::function<std::optional<QString>(Context &, QWidget *parent)>;
DevicePicker defaultDevicePicker();

class WBox final : public QDialog {
    Q_OBJECT
public:
    WBox(Context &ctx, const QString &mode, const digitaltv::BoxEditorData &data,
         DevicePicker picker = defaultDevicePicker(), QWidget *parent = nullptr);

    digitaltv::BoxForm form() const;
    // "Listából választok": the picked device's serial goes into T_Serial.
    void pickDevice();
    // "Mentem": BOXMENT; closes when saved.
    void save();

private:
    Context &ctx_;
    QString mode_;
    DevicePicker picker_;
    QComboBox *location_, *serial_;
    DateField *placed_;
};

// BOXFEL: opens the device window for "UJ" or a device id; true when the device was saved (the
// caller refills the service tree).
bool BOXFEL(Context &ctx, QWidget *parent, const QString &mode, bool subscriberSelected,
            DevicePicker picker = defaultDevicePicker());

} // namespace ktv::ui
