/*
 * Runs the monthly PDF archive without the window. createMonthlyPdfProgram parses "--key value"
 * words, connects to a server from the registry and sets a user. monthlyPdfCommand then reads the
 * year, month, workers, towns and force options and calls writeMonthlyPdf with a progress reporter
 * on stderr. It prints per-town errors there and a one-line summary on stdout. The exit status is
 * 2 for bad options, 1 for a failure and 0 otherwise.
 */
#include "billing/monthly_pdf_command.h"

#include "billing/invoice_pdf.h"
#include "billing/monthly_pdf.h"
#include "core/server_registry.h"
#include "core/sql.h"

#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <unistd.h>

namespace ktv::billing {

namespace {

bool readNumber(const QHash<QString, QString> &options, const QString &key, int lo, int hi,
                int *out, const QString &name) {
    // An absent key leaves *out unchanged, so the default survives.
    if (!options.contains(key)) return true;
    bool ok = false;
    const int v = options.value(key).toInt(&ok);
    // A non-number or out-of-range value, e.g. --month 13, prints the allowed range and fails.
    if (!ok || v < lo || v > hi) {
        std::fprintf(stderr, "%s: --%s must be a number from %d to %d\n", name.toUtf8().constData(),
                     key.toUtf8().constData(), lo, hi);
        return false;
    }
    *out = v;
    return true;
}

} // namespace

int monthlyPdfCommand(Context &ctx, const QHash<QString, QString> &options, const QString &name) {
    // Defaults to the previous month; workers stays 0 unless given, which writeMonthlyPdf takes as
    // one per core.
    auto [year, month] = previousMonth(QDate::currentDate());
    MonthlyPdfOptions o;
    if (!readNumber(options, QStringLiteral("year"), 2000, 2999, &year, name) ||
        !readNumber(options, QStringLiteral("month"), 1, 12, &month, name) ||
        !readNumber(options, QStringLiteral("workers"), 1, 64, &o.workers, name))
        return 2;
    // Names are trimmed and empty ones dropped: "A, ,B" gives A and B.
    if (options.contains(QStringLiteral("towns")))
        for (const QString &t : options.value(QStringLiteral("towns")).split(QLatin1Char(',')))
            if (!t.trimmed().isEmpty()) o.towns << t.trimmed();
    // Only the presence of --force counts; its value is ignored.
    o.force = options.contains(QStringLiteral("force"));

    // On a terminal the line is redrawn in place, padded to 100 columns to cover longer earlier
    // text; otherwise a line is printed only when the town count changes, starting from -1 so the
    // first report always shows.
    const bool tty = ::isatty(2) == 1;
    int lastTowns = -1;
    QElapsedTimer timer;
    timer.start();
    const MonthlyPdfResult r =
        writeMonthlyPdf(ctx, year, month, o, [&](const MonthlyPdfProgress &p) {
            const QString line = QStringLiteral("%1: %2/%3 towns, %4/%5 invoices [%6]")
                                     .arg(name)
                                     .arg(p.townsDone)
                                     .arg(p.towns)
                                     .arg(p.invoicesDone)
                                     .arg(p.invoices)
                                     .arg(p.town);
            if (tty) {
                std::fprintf(stderr, "\r%-100s", line.toUtf8().constData());
                std::fflush(stderr);
            } else if (p.townsDone != lastTowns) {
                std::fprintf(stderr, "%s\n", line.toUtf8().constData());
                lastTowns = p.townsDone;
            }
        });
    // Ends the redrawn line so the following output starts fresh.
    if (tty) std::fprintf(stderr, "\n");
    if (!r.error.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", name.toUtf8().constData(), r.error.toUtf8().constData());
        return 1;
    }
    int written = 0, skipped = 0;
    for (const MonthlyTownResult &t : r.towns) {
        if (!t.error.isEmpty())
            std::fprintf(stderr, "%s: %s: %s\n", name.toUtf8().constData(),
                         t.town.toUtf8().constData(), t.error.toUtf8().constData());
        else if (t.skipped)
            ++skipped;
        else
            ++written;
    }
    // Requested towns missing from the results are reported but do not change the exit status.
    for (const QString &t : o.towns) {
        bool found = false;
        for (const MonthlyTownResult &x : r.towns)
            found = found || x.town == t;
        if (!found)
            std::fprintf(stderr, "%s: %s has no invoice in %d.%02d\n", name.toUtf8().constData(),
                         t.toUtf8().constData(), year, month);
    }
    // The folder is shown relative to the working folder.
    const QString folder = QDir(ctx.workDir()).relativeFilePath(monthlyPdfFolder(ctx, year, month));
    std::printf("%s: %lld invoices of %d.%02d in %d files under %s (%d written, %d already "
                "complete), %lld drawn in %.1f s\n",
                name.toUtf8().constData(), static_cast<long long>(r.invoices), year, month,
                int(r.towns.size()), folder.toUtf8().constData(), written, skipped,
                static_cast<long long>(r.written), double(timer.elapsed()) / 1000.0);
    return r.ok ? 0 : 1;
}

int createMonthlyPdfProgram(Context &ctx, const QStringList &args) {
    const QString name = QStringLiteral("CreateMonthlyPdf");
    QHash<QString, QString> options;
    for (int i = 0; i < args.size(); ++i) {
        if (!args.at(i).startsWith(QLatin1String("--"))) {
            std::fprintf(stderr, "%s: unexpected argument %s\n", name.toUtf8().constData(),
                         args.at(i).toUtf8().constData());
            return 2;
        }
        const QString key = args.at(i).mid(2);
        // A key takes the next word unless it starts with "--", else "1": "--force --year 2024"
        // gives force=1 and year=2024.
        if (i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1String("--")))
            options.insert(key, args.at(++i));
        else
            options.insert(key, QStringLiteral("1"));
    }
    const QList<ServerEntry> servers = SZERVERLISTAFRISSIT(ctx);
    const QString wanted = options.value(QStringLiteral("server"));
    const ServerEntry *server = nullptr;
    for (const ServerEntry &s : servers)
        if (wanted.isEmpty() || s.name == wanted) {
            // The pointer stays valid because servers lives until the function returns.
            server = &s;
            break;
        }
    if (!server) {
        std::fprintf(stderr, "%s: %s\n", name.toUtf8().constData(),
                     wanted.isEmpty() ? "the server registry (Rendszer/Server.Dbf) holds no server"
                                      : "the server registry holds no server of that name");
        return 1;
    }
    if (!connectToServer(ctx, *server)) return 1;
    SQLTOMBTOLT(ctx, QStringLiteral("1"));
    // The run proceeds as a user built from the system login name.
    ctx.st.AUSER = User{0, systemUserName(), {}, {}, {}, 0, true};
    return monthlyPdfCommand(ctx, options, name);
}

} // namespace ktv::billing
