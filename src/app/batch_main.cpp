/*
 * Entry point of ktv-batch. main splits the arguments into options and command words, picks the
 * registered command whose name matches the most leading words, builds an Env from the options and
 * runs that command with the remaining words. The add…Commands functions append the commands in a
 * fixed order, and usage lists them in that order. Env::connect turns the connection options into
 * the context's server settings and opens the database. Commands call it themselves, so a command
 * that needs no database never connects.
 */
#include "runtime_dir.h"
#include "batch/batch.h"

#include "core/sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

using namespace ktv;
using namespace ktv::batch;

// A host without a colon gets --port appended. For example, --host "a,b:3307" with --port 3310
// gives the nodes a:3310 and b:3307. A host that has a colon keeps its own port. The first node
// becomes CSERVER/CPORT. With selectDb, success also requires SELECT DATABASE() to return a
// non-empty name, so a database that could not be selected counts as a failure.
bool Env::connect(bool selectDb)
{
    // --host may name a cluster's nodes, "host[:port],host[:port],..." (--port where a node
    // gives none): the command moves to the next node when the one in use stops answering.
    const QString port = opt(QStringLiteral("port"), QStringLiteral("3306"));
    // Cleared first so that a second call does not add the nodes again.
    ctx.serverNodes.clear();
    for (const QString &node : opt(QStringLiteral("host"), QStringLiteral("127.0.0.1"))
                                   .split(QLatin1Char(','), Qt::SkipEmptyParts))
        ctx.serverNodes += parseServerNodes(node.contains(QLatin1Char(':'))
                                                ? node
                                                : node.trimmed() + QLatin1Char(':') + port);
    if (ctx.serverNodes.isEmpty())
        ctx.serverNodes << ServerNode{QStringLiteral("127.0.0.1"), port.toInt()};
    ctx.st.CSERVER = ctx.serverNodes.first().host;
    ctx.st.CPORT = ctx.serverNodes.first().port;
    ctx.st.CUSER = opt(QStringLiteral("user"), QStringLiteral("ktv"));
    ctx.st.CPASSWORD = qEnvironmentVariable("KTV_DB_PASSWORD");
    ctx.st.CDATABASE = opt(QStringLiteral("database"), QStringLiteral("kordax_prod"));
    // Any database name other than kordax_prod sets LDEV.
    ctx.st.LDEV = ctx.st.CDATABASE != QLatin1String("kordax_prod");
    ctx.netphoneDb = opt(QStringLiteral("netphone-database"), QStringLiteral("netphone"));
    ctx.ticketDbOverride = opt(QStringLiteral("ticket-database"));
    // Collects what the connect routines show. On failure that text becomes the reason in the
    // message.
    DialogCapture shown(*this);
    bool ok = SQL_CONNECT(ctx);
    if (ok && selectDb) {
        SQL_DATABASE_CONNECT(ctx);
        // With no server object, a failure result with code 2006 stands in, so ok becomes false.
        Result r = ctx.OSERVER ? ctx.OSERVER->query(QStringLiteral("SELECT DATABASE()"))
                               : Result::failure(2006, QString());
        ok = !r.error() && !r.row(1).str(QStringLiteral("DATABASE()")).isEmpty();
    }
    if (!ok) {
        const QString what = selectDb ? ctx.st.CDATABASE + QStringLiteral(" on ") : QString();
        const QString why =
            shown.text().isEmpty() ? QStringLiteral("the database was not selected") : shown.text();
        std::fprintf(stderr, "ktv-batch: cannot open %s%s:%d: %s\n", what.toUtf8().constData(),
                     ctx.st.CSERVER.toUtf8().constData(), ctx.st.CPORT, why.toUtf8().constData());
    }
    return ok;
}

namespace ktv::batch {

void addVersionCommands(QList<Command> &out)
{
    out.append({QStringLiteral("version"), QStringLiteral("version    prints the program version"),
                [](Env &) {
                    std::printf("ktv-batch %s\n", KTV_VERSION);
                    return 0;
                }});
}

} // namespace ktv::batch

// Order matters to the matcher in main. When two names match the same number of words, the one
// registered first wins.
static QList<Command> commands()
{
    QList<Command> out;
    addVersionCommands(out);
    addSchemaCommands(out);
    addDemoCommands(out);
    addUserCommands(out);
    addPrintCommands(out);
    addReportCommands(out);
    addMiddlewareCommands(out);
    addBillingCommands(out);
    addTelephoneCommands(out);
    addBankFileCommands(out);
    addInvoiceCommands(out);
    addBankImportCommands(out);
    addCheckCommands(out);
    addRecoveryCommands(out);
    addGroupPaymentCommands(out);
    addWorksheetCommands(out);
    addLoyaltyCommands(out);
    addCampaignCommands(out);
    addContractCommands(out);
    return out;
}

static void usage(const QList<Command> &cmds)
{
    std::printf("usage: ktv-batch [options] COMMAND [arguments]\n\n"
                "connection options (the password comes from KTV_DB_PASSWORD):\n"
                "  --host H[,H2...]  --port P  --user U  --database D\n"
                "  (H may carry :PORT; several hosts are the nodes of a cluster, tried in turn)\n"
                "  --netphone-database N  --ticket-database T  --workdir DIR\n\ncommands:\n");
    for (const Command &c : cmds)
        std::printf("  %s\n", c.usage.toUtf8().constData());
}

int main(int argc, char **argv)
{
    ensureRuntimeDir();
    // Page rendering needs fonts and QPainter, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QList<Command> cmds = commands();

    QStringList words;
    QHash<QString, QString> options;
    const QStringList argl = app.arguments();
    // Three forms are accepted: "--name=value"; "--name value" when the next argument does not
    // start with "--"; and a bare "--name", which stores "1". A bare flag that is followed by a
    // plain word takes that word as its value. So "--admin user add x" gives admin="user", and the
    // command words become "add x".
    for (int i = 1; i < argl.size(); ++i) {
        const QString &a = argl[i];
        // --help and --version act wherever they appear, unless an earlier option has taken them
        // as its value through the "=" form.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            usage(cmds);
            return 0;
        }
        if (a == QLatin1String("--version")) {
            std::printf("ktv-batch %s\n", KTV_VERSION);
            return 0;
        }
        if (a.startsWith(QLatin1String("--"))) {
            QString name = a.mid(2);
            int eq = name.indexOf(QLatin1Char('='));
            if (eq >= 0) {
                options.insert(name.left(eq), name.mid(eq + 1));
            } else if (i + 1 < argl.size() && !argl[i + 1].startsWith(QLatin1String("--"))) {
                options.insert(name, argl[++i]);
            } else {
                options.insert(name, QStringLiteral("1"));
            }
        } else {
            words << a;
        }
    }
    // Refused even though it was parsed: the password is accepted only from the environment.
    if (options.contains(QStringLiteral("password"))) {
        std::fprintf(stderr, "ktv-batch: the password is read from KTV_DB_PASSWORD only\n");
        return 2;
    }
    if (words.isEmpty()) {
        usage(cmds);
        return 2;
    }
    // Longest command name that matches the leading words.
    const Command *found = nullptr;
    int used = 0;
    for (const Command &c : cmds) {
        QStringList cw = c.name.split(QLatin1Char(' '));
        // For example, "user add bob" matches "user add" (two words), which beats any one-word
        // name "user". args then becomes ["bob"].
        if (cw.size() <= words.size() && words.mid(0, cw.size()) == cw && cw.size() > used) {
            found = &c;
            used = int(cw.size());
        }
    }
    if (!found) {
        std::fprintf(stderr, "ktv-batch: unknown command: %s\n",
                     words.join(QLatin1Char(' ')).toUtf8().constData());
        return 2;
    }
    // --workdir chooses the working folder; without it the current directory is used.
    Env env(options.value(QStringLiteral("workdir"), QDir::currentPath()));
    env.options = options;
    env.args = words.mid(used);
    return found->run(env);
}
