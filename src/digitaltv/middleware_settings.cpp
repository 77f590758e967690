/*
 * Reads the [Middleware] group of the context's ini into a MiddlewareSettings on each call. Every
 * key falls back to the struct's default, and the two URL helpers build the service and WSDL
 * addresses from the fields.
 */
#include "digitaltv/middleware_settings.h"

#include "core/ini_values.h"

#include <QSettings>

#include <algorithm>

namespace ktv::digitaltv {

QString MiddlewareSettings::endpointUrl() const {
    return QStringLiteral("http://") + host + QLatin1Char(':') + QString::number(port) + path;
}

QString MiddlewareSettings::wsdlUrl() const {
    // No port is added here. An empty WsdlHost falls back to Host, and any port must be written
    // into WsdlHost itself.
    return QStringLiteral("http://") + (wsdlHost.isEmpty() ? host : wsdlHost) + wsdlPath;
}

MiddlewareSettings middlewareSettings(const Context &ctx) {
    MiddlewareSettings s;
    auto ini = ctx.ini();
    ini->beginGroup(QStringLiteral("Middleware"));
    auto text = [&ini](const char *key, const QString &def) { return iniText(*ini, key, def); };
    auto number = [&ini](const char *key, int def) { return iniNumber(*ini, key, def, 0); };
    s.host = text("Host", s.host);
    s.port = number("Port", s.port);
    s.path = text("Path", s.path);
    s.wsdlHost = text("WsdlHost", s.wsdlHost);
    s.wsdlPath = text("WsdlPath", s.wsdlPath);
    s.ns = text("Namespace", s.ns);
    s.account = text("Account", s.account);
    // The secret is read as a raw value rather than through iniText. Only when it is empty does
    // the environment variable supply it.
    s.secret = ini->value(QStringLiteral("Secret")).toString();
    if (s.secret.isEmpty()) s.secret = qEnvironmentVariable("KTV_MIDDLEWARE_SECRET");
    s.connectTimeoutMs = number("ConnectTimeoutMs", s.connectTimeoutMs);
    s.timeoutMs = number("TimeoutMs", s.timeoutMs);
    s.proxy = text("Proxy", s.proxy);
    s.resultTag = text("ResultTag", s.resultTag);
    s.deactivatePauseMs = number("DeactivatePauseMs", s.deactivatePauseMs);
    s.pollIntervalMs = number("PollIntervalMs", s.pollIntervalMs);
    const QString pin = text("DefaultPin", s.defaultPin);
    // DefaultPin is taken only when it is exactly four digits. "123" or "12a4" leaves the default
    // "0000".
    if (pin.size() == 4 && std::all_of(pin.begin(), pin.end(), [](QChar c) { return c.isDigit(); }))
        s.defaultPin = pin;
    ini->endGroup();
    return s;
}

} // namespace ktv::digitaltv
