// Users and the local server registry from the command line.
#include "batch/batch.h"

#include "core/logs.h"
#include "core/server_registry.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/users.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace ktv::batch {

namespace {

// Expects exactly one word, the user name. The password is read before connecting, so a usage
// error or a missing password exits with code 2 without touching the database.
int userAdd(Env &env)
{
    if (env.args.size() != 1) {
        std::fprintf(stderr, "usage: user add NAME [--admin] [--rights TEXT] [--full-name TEXT] "
                             "[--machine TEXT] (initial password on the first line of stdin)\n");
        return 2;
    }
    std::string line;
    std::getline(std::cin, line);
    // Removing '\r' keeps a CRLF line ending out of the password. A password that is all
    // whitespace is refused, but any other spaces are kept as typed.
    const QString password = QString::fromUtf8(line.c_str()).remove(QLatin1Char('\r'));
    if (password.trimmed().isEmpty()) {
        std::fprintf(stderr, "user add: no initial password on standard input\n");
        return 2;
    }
    if (!env.connect())
        return 1;
    const QString name = env.args.first();
    // A lookup failure is reported separately from "already exists". Any other outcome counts as a
    // free name.
    const Lookup taken =
        SQLKERES(env.ctx, QStringLiteral("users"), QStringLiteral("usernev=") + sqlStr(name));
    if (taken == Lookup::Found) {
        std::fprintf(stderr, "user add: %s already exists\n", name.toUtf8().constData());
        return 1;
    }
    if (taken == Lookup::Failed) {
        std::fprintf(stderr, "user add: the users could not be read: %s\n",
                     env.ctx.lastErrorText.toUtf8().constData());
        return 1;
    }
    // Events of the batch run carry its own name.
    env.actAsBatchUser();
    UserForm f;
    f.isNew = true;
    f.name = name;
    f.password = password;
    f.fullName = env.opt(QStringLiteral("full-name"));
    // Invoicing is bound to a computer; by default the one the command runs on.
    f.machine = env.opt(QStringLiteral("machine"), machineName());
    // The rights string is stored as given; this default applies only when --rights is absent.
    f.rights = env.opt(QStringLiteral("rights"), QStringLiteral("00110011"));
    f.admin = env.flag(QStringLiteral("admin"));
    f.enabled = true;
    QString id, shown;
    {
        // The capture lives only in this block. Whatever the save shows as a dialog is read into
        // shown before the capture ends.
        DialogCapture capture(env);
        id = SET_RECORD(env.ctx, f);
        shown = capture.text();
    }
    // An empty id means the record was not saved. The captured dialog text is preferred, and
    // lastErrorText is used only when nothing was shown.
    if (id.isEmpty()) {
        std::fprintf(stderr, "user add: %s was not created: %s\n", name.toUtf8().constData(),
                     (shown.isEmpty() ? env.ctx.lastErrorText : shown).toUtf8().constData());
        return 1;
    }
    std::printf("user add: %s (id %s%s) created; the first login asks for a new password\n",
                name.toUtf8().constData(), id.toUtf8().constData(),
                f.admin ? ", administrator" : "");
    return 0;
}

// Works without a database connection: the entry goes into the local registry file. The port is
// folded into the host only when it differs from 3306, so --host db1 --port 3307 stores
// "db1:3307". The password comes only from KTV_DB_PASSWORD.
int serverAdd(Env &env)
{
    if (env.args.size() != 1) {
        std::fprintf(stderr, "usage: server add NAME (from --host --port --database --user and "
                             "KTV_DB_PASSWORD)\n");
        return 2;
    }
    ServerEntry e;
    e.name = env.args.first();
    e.host = env.opt(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    const QString port = env.opt(QStringLiteral("port"), QStringLiteral("3306"));
    if (port != QLatin1String("3306"))
        e.host += QLatin1Char(':') + port;
    e.database = env.opt(QStringLiteral("database"));
    e.user = env.opt(QStringLiteral("user"), QStringLiteral("ktv"));
    e.password = qEnvironmentVariable("KTV_DB_PASSWORD");
    if (e.database.isEmpty()) {
        std::fprintf(stderr, "server add: --database is required\n");
        return 2;
    }
    // Each value is paired with the registry field at position i+1, so fields[0] gets no value
    // here. The same index is used below for the length limit.
    const QList<DbfField> fields = serverTableFields();
    const QList<QPair<QString, QString>> values{{e.name, fields[1].name}, {e.host, fields[2].name},
                                                {e.database, fields[3].name},
                                                {e.user, fields[4].name},
                                                {e.password, fields[5].name}};
    const QString key = registryKey(env.ctx);
    for (int i = 0; i < values.size(); ++i) {
        const auto &[value, field] = values[i];
        // For example, a host longer than fields[2].length stops the command before anything is
        // saved.
        if (value.size() > fields[i + 1].length) {
            std::fprintf(stderr, "server add: %s is longer than %d characters\n",
                         field.toUtf8().constData(), fields[i + 1].length);
            return 1;
        }
        // The name (i = 0) is exempt from this check. Host, database, user and password must come
        // back intact after storage with the registry key.
        if (i > 0 && !survivesRegistry(key, value)) {
            std::fprintf(stderr, "server add: the %s value cannot be stored readably with this "
                                 "registry key\n",
                         field.toUtf8().constData());
            return 1;
        }
    }
    // Running it again updates the entry of the same name.
    for (const ServerEntry &old : SZERVERLISTAFRISSIT(env.ctx))
        if (old.name == e.name)
            e.id = old.id;
    // A zero id means the save failed. No message is printed here.
    const int id = saveServerEntry(env.ctx, e);
    if (id == 0)
        return 1;
    std::printf("server add: %s (ServerId %d) -> %s/%s in %s\n", e.name.toUtf8().constData(), id,
                e.host.toUtf8().constData(), e.database.toUtf8().constData(),
                env.ctx.path(env.ctx.st.CSERVERTABLE).toUtf8().constData());
    return 0;
}

} // namespace

void addUserCommands(QList<Command> &out)
{
    out.append({QStringLiteral("user add"),
                QStringLiteral("user add NAME [--admin] [--rights TEXT] [--full-name TEXT] "
                               "[--machine TEXT]   creates a user; initial password from stdin"),
                userAdd});
    out.append({QStringLiteral("server add"),
                QStringLiteral("server add NAME   writes the server registry entry of the "
                               "connection options (password from KTV_DB_PASSWORD)"),
                serverAdd});
}

} // namespace ktv::batch
