/*
 * Loads the project schema into a test's three databases. A static cache holds each file's
 * statements, and each loadSchema call sends the netphone, ticketing and main statements, in that
 * order, through the context's open connection. The main database is left selected. Failures go to
 * ADD_FAILURE and are returned as false.
 */
#include "support/test_schema.h"

#include "core/schema.h"

#include <QHash>
#include <gtest/gtest.h>

namespace ktv::test {

namespace {

// The files are read and split once per test process; each load then sends them statement by
// statement.
const QHash<QString, QStringList> &cachedSchema(QString *error)
{
    static QHash<QString, QStringList> cache;
    static QString cacheError;
    static bool loaded = false;
    // loaded is set before reading, so a failed read is never retried: later calls get the same
    // empty cache and error.
    if (!loaded) {
        loaded = true;
        const QString dir = schemaDir();
        if (dir.isEmpty()) {
            cacheError = QStringLiteral("schema folder not found");
        } else {
            for (const char *f : {"main.sql", "main_routines.sql", "netphone.sql", "ticketing.sql"}) {
                QStringList st;
                if (!readSchemaFile(dir, QString::fromLatin1(f), &st, &cacheError)) {
                    // Any unreadable file empties the cache, so loadSchema sees isEmpty and
                    // reports cacheError rather than applying part of the schema.
                    cache.clear();
                    break;
                }
                cache.insert(QString::fromLatin1(f), st);
            }
        }
    }
    if (error)
        *error = cacheError;
    return cache;
}

} // namespace

bool loadSchema(Context &ctx, const QString &mainDb, const QString &netphoneDb,
                const QString &ticketDb)
{
    QString err;
    const auto &files = cachedSchema(&err);
    if (files.isEmpty()) {
        ADD_FAILURE() << "schema: " << err.toStdString();
        return false;
    }
    if (!ctx.OSERVER || !ctx.OSERVER->isOpen()) {
        ADD_FAILURE() << "schema: no connection";
        return false;
    }
    Connection &conn = *ctx.OSERVER;
    // The && chain stops at the first database that fails; main goes last, with main_routines.sql
    // sent after main.sql.
    bool ok = applyStatements(conn, netphoneDb, files.value(QStringLiteral("netphone.sql")), &err) &&
              applyStatements(conn, ticketDb, files.value(QStringLiteral("ticketing.sql")), &err) &&
              applyStatements(conn, mainDb,
                              files.value(QStringLiteral("main.sql")) +
                                  files.value(QStringLiteral("main_routines.sql")),
                              &err);
    if (!ok)
        ADD_FAILURE() << "schema: " << err.toStdString();
    // This runs even after a failure, so the connection is always left on mainDb.
    conn.selectDatabase(mainDb);
    return ok;
}

bool loadSchema(TestEnv &env)
{
    return loadSchema(*env.ctx, env.db.name(), env.db.netphoneName(), env.db.ticketName());
}

} // namespace ktv::test
