#pragma once
// Two small lookups of the digital-TV windows: is a product a digital package, and of which
// type is the device with a serial.
#include "core/context.h"

namespace ktv::digitaltv {

// Product group of the digital-TV packages; their ext_package is the middleware's product id.
inline constexpr int kDigitalPackageGroup = 9;
// Device type of the smart card, the only device the middleware handles.
inline constexpr int kSmartCardType = 5;

// DIGICSOMAG: true when the product belongs to group 9.
bool DIGICSOMAG(Context &ctx, const QString &productId);
// DIGIT_CSOPORT: digit_type_id of the device with exactly this serial (the last one when
// several have it); 0 when there is none.
int DIGIT_CSOPORT(Context &ctx, const QString &serial);

} // namespace ktv::digitaltv
