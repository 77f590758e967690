#pragma once
// What the benchmark programs share: their "--name value" options and the database connection
// those name.
#include "core/context.h"
#include "core/sql.h"

#include <cstdio>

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

// Connects as the benchmark user and reads the ids of the demo subscribers in id order; empty
// (after a message naming the benchmark) when there is no connection or no subscriber.
inline QList<qint64> connectToDemo(Context &ctx, const QHash<QString, QString> &opt,
                                   const char *bench) {
    setServer(ctx, opt);
    ctx.st.AUSER = User{0, QStringLiteral("bench"), {}, {}, {}, 0, true};
    if (!SQL_CONNECT(ctx)) {
        std::fprintf(stderr, "%s: cannot connect\n", bench);
        return {};
    }
    SQL_DATABASE_CONNECT(ctx);
    Result subs = SQL(ctx, QStringLiteral("SELECT id FROM subs ORDER BY id"));
    QList<qint64> ids;
    for (int i = 1; i <= subs.rowCount(); ++i)
        ids << subs.row(i).integer(QStringLiteral("id"));
    if (ids.isEmpty())
        std::fprintf(stderr, "%s: no subscribers (run ktv-batch demo-data first)\n", bench);
    return ids;
}

} // namespace ktv::bench
