#pragma once
// A context whose ktv.ini points at a test middleware on 127.0.0.1 with short time-outs.
#include "core/context.h"
#include "core/scripted_dialogs.h"
#include "digitaltv/middleware_sim.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace ktv::test {

inline const char *const kSecret = "Tk7pQ2zX9mW4rB6n";
inline const char *const kAccount = "kabeltv";

inline digitaltv::MiddlewareSim::Options simOptions() {
    digitaltv::MiddlewareSim::Options o;
    o.account = QLatin1String(kAccount);
    o.secret = QLatin1String(kSecret);
    return o;
}

// Writes the [Middleware] section of ctx's ktv.ini for a service on 127.0.0.1:port.
inline void pointAtMiddleware(Context &ctx, quint16 port,
                              const QString &secret = QLatin1String(kSecret)) {
    QDir().mkpath(ctx.path(QStringLiteral("Xml")));
    auto ini = ctx.ini();
    ini->setValue("Middleware/Host", "127.0.0.1");
    ini->setValue("Middleware/Port", port);
    ini->setValue("Middleware/Account", kAccount);
    ini->setValue("Middleware/Secret", secret);
    ini->setValue("Middleware/ConnectTimeoutMs", 500);
    ini->setValue("Middleware/TimeoutMs", 800);
    ini->setValue("Middleware/DeactivatePauseMs", 0);
    ini->sync();
}

// Every file the client left in the Xml folder, with its text.
inline QMap<QString, QString> xmlFiles(Context &ctx) {
    QMap<QString, QString> out;
    QDir dir(ctx.path(QStringLiteral("Xml")));
    for (const QString &name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly)) out.insert(name, QString::fromUtf8(f.readAll()));
    }
    return out;
}

} // namespace ktv::test
