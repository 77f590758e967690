#pragma once
// Where and as whom the program talks to the conditional-access middleware: section
// [Middleware] of ktv.ini. The shared secret may instead come from the environment
// (KTV_MIDDLEWARE_SECRET) so that it need not be written into the file.
#include "core/context.h"

namespace ktv::digitaltv {

struct MiddlewareSettings {
    QString host;    // Host: the middleware's host name or address
    int port = 9090; // Port
    QString path = QStringLiteral("/webapps/services/smartconnect/"); // Path
    QString wsdlHost; // WsdlHost (default: Host), may carry ":port"
    QString wsdlPath = QStringLiteral("/devel/smartconnect/smartconnect.wsdl"); // WsdlPath
    QString ns = QStringLiteral("http://smartconnect.hfc.hu/");                 // Namespace
    QString account;                                                            // Account
    QString secret;              // Secret (never logged)
    int connectTimeoutMs = 3000; // ConnectTimeoutMs
    int timeoutMs = 10000;       // TimeoutMs: the whole request
    QString proxy;               // Proxy: empty = direct connection
    // Element of an answer that carries the middleware's result code.
    QString resultTag = QStringLiteral("resultCode"); // ResultTag
    // Pause after each forced deauthorization, so the middleware can work through them.
    int deactivatePauseMs = 3000; // DeactivatePauseMs
    // Interval between the polls for the result of a node's authorization check.
    int pollIntervalMs = 1000; // PollIntervalMs
    // PIN offered for a smart card that has none stored (four digits).
    QString defaultPin = QStringLiteral("0000"); // DefaultPin

    QString endpointUrl() const;
    QString wsdlUrl() const;
};

MiddlewareSettings middlewareSettings(const Context &ctx);

} // namespace ktv::digitaltv
