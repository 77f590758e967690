#pragma once
// What the benchmark programs share: their "--name value" options and the database connection
// those name.
#include "core/context.h"

#include <QHash>
#include <QStringList>

namespace ktv::bench {

// The "--name value" pairs of the command line, by name (without the dashes).
inline QHash<QString, QString> options(const QStringList &args) {
    QHash<QString, QString> opt;
    for (int i = 1; i + 1 < args.size(); i += 2)
        opt.insert(args.at(i).mid(2), args.at(i + 1));
    return opt;
}

// The server of --host, --port, --user and --database (default ktv_bench on 127.0.0.1:3306 as
// ktv); the password comes from KTV_DB_PASSWORD.
inline void setServer(Context &ctx, const QHash<QString, QString> &opt) {
    ctx.st.CSERVER = opt.value(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    ctx.st.CPORT = opt.value(QStringLiteral("port"), QStringLiteral("3306")).toInt();
    ctx.st.CUSER = opt.value(QStringLiteral("user"), QStringLiteral("ktv"));
    ctx.st.CPASSWORD = qEnvironmentVariable("KTV_DB_PASSWORD");
    ctx.st.CDATABASE = opt.value(QStringLiteral("database"), QStringLiteral("ktv_bench"));
}

} // namespace ktv::bench
