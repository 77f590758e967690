// ktv-batch schema create: the tables, functions and triggers of the three databases.
#include "batch/batch.h"

#include "core/schema.h"

#include <cstdio>

namespace ktv::batch {

static int schemaCreate(Env &env)
{
    // Unlike the other commands, this one connects with `false` passed to `connect()`.
    if (!env.connect(false))
        return 1;
    // All three database names come from the connected context: the main one from `CDATABASE`, the
    // netphone one from `netphoneDb`, and the ticket one derived by `ticketDatabaseName`.
    const QString mainDb = env.ctx.st.CDATABASE;
    const QString netphoneDb = env.ctx.netphoneDb;
    const QString ticketDb = ticketDatabaseName(env.ctx);
    QString error;
    // The three names are created in one call, and its error text is printed unchanged.
    if (!createSchema(env.ctx, mainDb, netphoneDb, ticketDb, &error)) {
        std::fprintf(stderr, "schema create: failed: %s\n", error.toUtf8().constData());
        return 1;
    }
    std::printf("schema create: created %s, %s and %s\n", mainDb.toUtf8().constData(),
                netphoneDb.toUtf8().constData(), ticketDb.toUtf8().constData());
    return 0;
}

void addSchemaCommands(QList<Command> &out)
{
    out.append({QStringLiteral("schema create"),
                QStringLiteral("schema create    creates the databases (--database, "
                               "--netphone-database, --ticket-database) and their tables"),
                schemaCreate});
}

} // namespace ktv::batch
