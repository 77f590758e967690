/*
 * Reads the campaign's values from the Husegkampany section of the context's ini settings and
 * builds the zero-filled subscriber id. Each value replaces the struct's default only when it
 * parses.
 */
#include "loyalty/loyalty_settings.h"

#include <QRegularExpression>
#include <QSettings>

namespace ktv::loyalty {

namespace {

// The dotted format is tried first, then the dashed one, so "2018-04-01" parses on the second try.
// An empty, missing or unparsable value returns `def` without any message.
QDate dateSetting(QSettings &ini, const char *key, const QDate &def) {
    const QString text = ini.value(QLatin1String(key)).toString().trimmed();
    for (const char *format : {"yyyy.MM.dd", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(text, QLatin1String(format));
        if (d.isValid()) return d;
    }
    return def;
}

} // namespace

CampaignSettings campaignSettings(Context &ctx) {
    CampaignSettings s;
    auto ini = ctx.ini();
    ini->beginGroup(QStringLiteral("Husegkampany"));
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,12}$"));
    const QString id = ini->value(QStringLiteral("Azonosito")).toString().trimmed();
    // Only an id of 1 to 12 digits replaces the default; "2018A" or a 13-digit id leaves "201702".
    if (digits.match(id).hasMatch()) s.campaignId = id;
    s.start = dateSetting(*ini, "Kezdet", s.start);
    s.loyaltyEnd = dateSetting(*ini, "HusegVege", s.loyaltyEnd);
    s.cutOff = dateSetting(*ini, "Hatarnap", s.cutOff);
    ini->endGroup();
    return s;
}

QString id6(const QString &subId) {
    // rightJustified only pads, so an id longer than six characters comes back whole rather than
    // cut.
    return subId.trimmed().rightJustified(6, QLatin1Char('0'));
}

} // namespace ktv::loyalty
