/*
 * Reads the [Telefon] group of the settings anew on each call, keeping the struct's defaults for
 * missing keys. From those settings it decides whether orders reach the exchange and builds the
 * exchange tables' qualified names.
 */
#include "telephone/phone_settings.h"

#include "core/sql_literal.h"

#include <QSettings>

namespace ktv::telephone {

PhoneSettings phoneSettings(const Context &ctx) {
    PhoneSettings s;
    auto ini = ctx.ini();
    ini->beginGroup(QStringLiteral("Telefon"));
    // A non-numeric Afa value converts to 0, the same as a missing one.
    s.vat = ini->value(QStringLiteral("Afa"), 0).toString().trimmed().toDouble();
    const QString op = ini->value(QStringLiteral("Operator")).toString().trimmed();
    // An empty or blank Operator keeps the default identifier rather than an empty one.
    if (!op.isEmpty()) s.operatorId = op;
    s.sipDomain = ini->value(QStringLiteral("SipDomain")).toString().trimmed();
    s.queueInTestMode =
        ini->value(QStringLiteral("QueueInTestMode")).toString().trimmed() == QLatin1String("1");
    ini->endGroup();
    return s;
}

bool exchangeLive(const Context &ctx) {
    // Live outside LDEV; inside LDEV only when QueueInTestMode is exactly "1".
    return !ctx.st.LDEV || phoneSettings(ctx).queueInTestMode;
}

QString netphoneTable(const Context &ctx, const QString &table) {
    return sqlIdent(ctx.netphoneDb) + QLatin1Char('.') + sqlIdent(table);
}

} // namespace ktv::telephone
