#pragma once
// Telephone settings of ktv.ini, section [Telefon]: the VAT percentage the limits are shown
// with, the operator identifier written into every exchange order and the SIP domain of the
// lines' SIP addresses.
#include "core/context.h"

namespace ktv::telephone {

struct PhoneSettings {
    double vat = 0;                               // Afa (missing: 0)
    QString operatorId = QStringLiteral("DELVI"); // Operator
    QString sipDomain;                            // SipDomain
    // QueueInTestMode=1: a test environment queues its orders too (for a test exchange such
    // as "ktv-batch exchange-sim"); by default a test environment only logs them.
    bool queueInTestMode = false;
};

PhoneSettings phoneSettings(const Context &ctx);
// False in a test environment (LDEV), unless QueueInTestMode is set: then the exchange's
// queue, the lines' service flags and the limit entries are left alone.
bool exchangeLive(const Context &ctx);

// "netphone.sgnf" with the configured name of the exchange's database, quoted.
QString netphoneTable(const Context &ctx, const QString &table);

} // namespace ktv::telephone
