/*
 * Reads the [KSA] group of the context's ini into a KsaSettings. Keys that are absent keep the
 * struct's defaults. url joins one endpoint with the path.
 */
#include "telephone/ksa_settings.h"

#include "core/ini_values.h"

#include <QDir>
#include <QSettings>

namespace ktv::telephone {

QString KsaSettings::url(int server) const {
    if (server < 1 || server > 2 || endpoint[server - 1].isEmpty()) return {};
    QString base = endpoint[server - 1];
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
}

KsaSettings ksaSettings(const Context &ctx) {
    KsaSettings s;
    auto ini = ctx.ini();
    ini->beginGroup(QStringLiteral("KSA"));
    auto text = [&ini](const char *key, const QString &def) { return iniText(*ini, key, def); };
    auto number = [&ini](const char *key, int def) { return iniNumber(*ini, key, def, 1); };
    s.endpoint[0] = text("Endpoint1", {});
    s.endpoint[1] = text("Endpoint2", {});
    s.path = text("Path", s.path);
    s.ns = text("Namespace", s.ns);
    s.caFile = text("CaFile", {});
    // A relative CaFile is resolved through ctx.path; an empty one stays empty.
    if (!s.caFile.isEmpty() && QDir::isRelativePath(s.caFile)) s.caFile = ctx.path(s.caFile);
    s.connectTimeoutMs = number("ConnectTimeoutMs", s.connectTimeoutMs);
    s.timeoutMs = number("TimeoutMs", s.timeoutMs);
    s.proxy = text("Proxy", {});
    ini->endGroup();
    return s;
}

} // namespace ktv::telephone
