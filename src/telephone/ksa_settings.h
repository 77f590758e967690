#pragma once
// Where the program reaches the national number database: section [KSA] of ktv.ini. Every
// message goes to both endpoints in turn, over HTTPS with the server certificate verified.
#include "core/context.h"

namespace ktv::telephone {

struct KsaSettings {
    QString endpoint[2]; // Endpoint1, Endpoint2: "https://host[:port]"
    QString path = QStringLiteral("/esr-middleware-peer-tsz/ESR112TelephonyService"); // Path
    QString ns = QStringLiteral("urn:ksa:esr112:etsi"); // Namespace: the ETSI message namespace
    QString caFile;              // CaFile: PEM of a private authority (relative: working folder)
    int connectTimeoutMs = 3000; // ConnectTimeoutMs
    int timeoutMs = 15000;       // TimeoutMs: the whole request
    QString proxy;               // Proxy: empty = direct connection

    // The full URL of endpoint 1 or 2; empty when that endpoint is not set.
    QString url(int server) const;
};

KsaSettings ksaSettings(const Context &ctx);

} // namespace ktv::telephone
