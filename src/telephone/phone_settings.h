#pragma once
// Telephone settings of ktv.ini, section [Telefon]: the VAT percentage the limits are shown
// with, the operator identifier written into every exchange order and the SIP domain of the
// lines' SIP addresses.
#include "core/context.h"

namespace ktv::telephone {

struct PhoneSettings {
    double vat = 0;                             // Afa (missing: 0)
    QString operatorId = QStringLiteral("DELVI"); // Operator
    QString sipDomain;                          // SipDomain
};

PhoneSettings phoneSettings(const Context &ctx);

// "netphone.sgnf" with the configured name of the exchange's database, quoted.
QString netphoneTable(const Context &ctx, const QString &table);

} // namespace ktv::telephone
