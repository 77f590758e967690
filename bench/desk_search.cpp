// desk-search: how long the desk's list fill (PULTGRID_FILL) takes for the keystrokes a clerk
// types: names letter by letter, town, street, house number, and the busiest filters. Runs
// against a database filled by `ktv-batch demo-data`. Every fill is followed by its floor: the
// bare read of the same rows by their ids (deskRowsByIdQuery), timed in the same run, so that
// the figure does not drift with the machine. The last line is the 95th percentile of the fills
// and its ratio to the 95th percentile of the floors.
//   bench_desk_search --host H --port P --user U --database D [--rounds N]
// The password comes from KTV_DB_PASSWORD.
#include "desk/desk_search.h"
#include "bench_support.h"
#include "core/context.h"
#include "core/scripted_dialogs.h"
#include "core/sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <algorithm>
#include <cstdio>

using namespace ktv;

namespace {

struct Sample {
    QString label;
    double ms;
    double floorMs;
};

double percentile(QList<double> v, double p) {
    if (v.isEmpty()) return 0;
    std::sort(v.begin(), v.end());
    const qsizetype at =
        std::min<qsizetype>(v.size() - 1, qsizetype(p * double(v.size() - 1) + 0.5));
    return v.at(at);
}

// Types `text` one character at a time into the field `set` picks, timing each fill.
void typeInto(Context &ctx, desk::DeskSearch s, const QString &text,
              const std::function<void(desk::DeskSearch &, const QString &)> &set,
              const QString &label, QList<Sample> &out) {
    for (int i = 1; i <= text.size(); ++i) {
        set(s, text.left(i));
        QElapsedTimer t;
        t.start();
        const desk::DeskFill f = desk::PULTGRID_FILL(ctx, s);
        const double fillMs = double(t.nsecsElapsed()) / 1e6;
        if (f.failed) {
            std::fprintf(stderr, "desk-search: query failed\n");
            std::exit(1);
        }
        const QString floorSql = desk::deskRowsByIdQuery(s, f.rows);
        t.restart();
        const Result floor = SQL(ctx, floorSql);
        const double floorMs = double(t.nsecsElapsed()) / 1e6;
        if (floor.error()) {
            std::fprintf(stderr, "desk-search: floor query failed: %s\n",
                         qPrintable(floor.errorText()));
            std::exit(1);
        }
        out << Sample{label, fillMs, floorMs};
    }
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QHash<QString, QString> opt = bench::options(app.arguments());
    ConsoleDialogs dialogs(true);
    Context ctx(dialogs, QDir::currentPath());
    bench::setServer(ctx, opt);
    const int rounds = opt.value(QStringLiteral("rounds"), QStringLiteral("3")).toInt();
    if (!SQL_CONNECT(ctx)) {
        std::fprintf(stderr, "desk-search: cannot connect\n");
        return 1;
    }
    SQL_DATABASE_CONNECT(ctx);

    // What clerks type: the names, towns and streets of a spread of real rows.
    Result probe = SQL(ctx, QStringLiteral("SELECT subs.name, cities.name AS varos, streets.name "
                                           "AS utca, subs.hazszam FROM subs "
                                           "JOIN cities ON cities.id=subs.city_id "
                                           "JOIN streets ON streets.id=subs.street_id "
                                           "WHERE subs.id % 997 = 1 ORDER BY subs.id LIMIT 6"));
    Result count = SQL(ctx, QStringLiteral("SELECT COUNT(*) AS n FROM subs"));
    if (probe.rowCount() == 0) {
        std::fprintf(stderr, "desk-search: no subscribers (run ktv-batch demo-data)\n");
        return 1;
    }

    QList<Sample> samples;
    for (int round = 0; round <= rounds; ++round) {
        QList<Sample> got;
        for (int i = 1; i <= probe.rowCount(); ++i) {
            Row r = probe.row(i);
            const QString name = r.str(QStringLiteral("name")).left(8);
            const QString town = r.str(QStringLiteral("varos")).left(5);
            const QString street = r.str(QStringLiteral("utca")).left(5);
            const QString hsz = r.str(QStringLiteral("hazszam"));
            desk::DeskSearch s;
            typeInto(
                ctx, s, name, [](desk::DeskSearch &d, const QString &t) { d.name = t; },
                QStringLiteral("name"), got);
            typeInto(
                ctx, s, town, [](desk::DeskSearch &d, const QString &t) { d.city = t; },
                QStringLiteral("town"), got);
            s.city = town;
            typeInto(
                ctx, s, street, [](desk::DeskSearch &d, const QString &t) { d.street = t; },
                QStringLiteral("street"), got);
            s.street = street;
            typeInto(
                ctx, s, hsz, [](desk::DeskSearch &d, const QString &t) { d.hsz = t; },
                QStringLiteral("house number"), got);
            for (int filter : {1, 2, 9, 12}) {
                desk::DeskSearch f;
                f.filter = filter;
                const QString label = QStringLiteral("filter %1").arg(filter);
                // The filter chosen with empty fields, then a name typed into it.
                typeInto(
                    ctx, f, QStringLiteral("x"), [](desk::DeskSearch &, const QString &) {}, label,
                    got);
                typeInto(
                    ctx, f, name.left(4), [](desk::DeskSearch &d, const QString &t) { d.name = t; },
                    label, got);
            }
        }
        if (round > 0) // the first round warms the caches
            samples += got;
    }

    QMap<QString, QList<double>> byLabel, floorByLabel;
    QList<double> all, floors;
    for (const Sample &s : samples) {
        byLabel[s.label] << s.ms;
        floorByLabel[s.label] << s.floorMs;
        all << s.ms;
        floors << s.floorMs;
    }
    std::printf("desk-search: %lld subscribers, %lld fills over %d rounds\n",
                count.row(1).integer(QStringLiteral("n")), qlonglong(all.size()), rounds);
    for (auto it = byLabel.cbegin(); it != byLabel.cend(); ++it)
        std::printf("  %-14s n=%4lld  median %7.1f ms  p95 %7.1f ms  max %7.1f ms  "
                    "floor p95 %6.1f ms\n",
                    qPrintable(it.key()), qlonglong(it.value().size()), percentile(it.value(), 0.5),
                    percentile(it.value(), 0.95),
                    *std::max_element(it.value().begin(), it.value().end()),
                    percentile(floorByLabel.value(it.key()), 0.95));
    const double p95 = percentile(all, 0.95);
    const double floorP95 = percentile(floors, 0.95);
    std::printf("  %-14s floor p95 %.1f ms\n", "all", floorP95);
    std::printf("desk-search: p95 %.1f ms, %.1fx floor\n", p95,
                floorP95 > 0 ? p95 / floorP95 : 0.0);
    return 0;
}
