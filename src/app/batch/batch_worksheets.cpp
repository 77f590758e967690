// ktv-batch tickets: a subscriber's fault tickets as the desk's "Hibajegyek" tab lists them.
#include "batch/batch.h"

#include "core/sql.h"
#include "desk/desk_sheet.h"

#include <cstdio>

namespace ktv::batch {

namespace {

// The subscriber id is the first argument, trimmed. A missing or blank id exits with code 2.
int tickets(Env &env) {
    const QString subId = env.args.value(0).trimmed();
    if (subId.isEmpty()) {
        std::fprintf(stderr, "ktv-batch: tickets needs the subscriber id\n");
        return 2;
    }
    if (!env.connect()) return 1;
    const QList<QStringList> rows = desk::USEREVENTS(env.ctx, subId);
    // A read failure shows up in the context's LSQLERROR flag, not in the returned rows.
    if (env.ctx.st.LSQLERROR) {
        std::fprintf(stderr, "ktv-batch: the tickets could not be read: %s\n",
                     env.ctx.lastErrorText.toUtf8().constData());
        return 1;
    }
    // One line per ticket, the grid's columns separated by tabs (newest first).
    for (const QStringList &r : rows) {
        // Newlines and tabs inside a cell become spaces, so each ticket stays on one line and its
        // tab-separated columns keep their positions.
        QStringList cells;
        for (const QString &c : r)
            cells << QString(c)
                         .replace(QLatin1Char('\n'), QLatin1Char(' '))
                         .replace(QLatin1Char('\t'), QLatin1Char(' '));
        std::printf("%s\n", cells.join(QLatin1Char('\t')).toUtf8().constData());
    }
    // The summary line always follows the rows, so zero tickets prints only "tickets: 0
    // ticket(s)…".
    std::printf("tickets: %lld ticket(s) of subscriber %s\n", static_cast<long long>(rows.size()),
                subId.toUtf8().constData());
    return 0;
}

} // namespace

void addWorksheetCommands(QList<Command> &out) {
    out.append({QStringLiteral("tickets"),
                QStringLiteral("tickets SUBSCRIBER-ID   the subscriber's fault tickets as the "
                               "desk lists them (tab-separated, newest first)"),
                tickets});
}

} // namespace ktv::batch
