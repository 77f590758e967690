// group-payments: how fast a group payment statement is loaded, identified and posted. Writes
// one savings-cooperative CSV statement of N lines (ids of demo subscribers, some unknown, some
// without an id, some equal payments), then loads it into a list and posts it, as the window
// and ktv-batch do. Runs against a database filled by `ktv-batch demo-data`; the last line is
// the throughput.
//   bench_group_payments --host H --port P --user U --database D [--lines N]
// The password comes from KTV_DB_PASSWORD.
#include "payments/group_payments.h"
#include "bench_support.h"
#include "core/context.h"
#include "core/scripted_dialogs.h"
#include "core/sql.h"
#include "support/bank_statement_writer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

using namespace ktv;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QHash<QString, QString> opt = bench::options(app.arguments());
    const int lines = opt.value(QStringLiteral("lines"), QStringLiteral("20000")).toInt();
    ConsoleDialogs dialogs(true);
    QTemporaryDir work;
    Context ctx(dialogs, work.path());
    const QList<qint64> ids = bench::connectToDemo(ctx, opt, "group-payments");
    if (ids.isEmpty()) return 1;
    QRandomGenerator rnd(11);
    const QDate day = QDate::currentDate().addDays(-1);
    QStringList file{QStringLiteral("Dátum;Összeg;Számla;Befizető;Közlemény")};
    for (int i = 0; i < lines; ++i) {
        if (i > 0 && i % 100 == 0) { // an equal payment of the same day: booked as well
            file << file.at(1 + rnd.bounded(i));
            continue;
        }
        const int form = rnd.bounded(20);
        const qint64 id =
            form == 0 ? 990000 + rnd.bounded(9999) : ids.at(rnd.bounded(int(ids.size())));
        const QString remittance =
            form == 1 ? QStringLiteral("havi dij")
                      : QStringLiteral("elofizetes ID") +
                            QString::number(id).rightJustified(6, QLatin1Char('0'));
        file << test::bankCsvLine(day.toString(QStringLiteral("yyyy.MM.dd")),
                                  QString::number(1000 + rnd.bounded(20000)),
                                  QStringLiteral("Befizető %1").arg(i), remittance);
    }
    const QString path = work.filePath(QStringLiteral("Import/bench.csv"));
    if (!test::writeTextFile(path, file, "\r\n")) {
        std::fprintf(stderr, "group-payments: cannot write the statement file\n");
        return 1;
    }
    ctx.st.CSOPFIZ = QStringList{QStringLiteral("PÉNZTÁR"), QStringLiteral("KERLAI TKSZ")};

    QElapsedTimer clock;
    clock.start();
    payments::GroupList list;
    list.date = day;
    const payments::GroupLoad load =
        payments::loadGroupFile(ctx, payments::GroupFormat::Kerla, path, list);
    if (!load.ok) {
        std::fprintf(stderr, "group-payments: %s\n", load.error.toUtf8().constData());
        return 1;
    }
    const qint64 loaded = clock.elapsed();
    const payments::GroupPostResult r = payments::postGroupList(ctx, list);
    const qint64 total = clock.elapsed();
    if (!r.ok()) {
        std::fprintf(stderr, "group-payments: the posting failed: %s\n",
                     r.error.toUtf8().constData());
        return 1;
    }
    std::fprintf(stderr,
                 "group-payments: %d rows, %d already booked, %d posted, %d faulty; load %lld ms, "
                 "post %lld ms, total %lld ms\n",
                 r.total, r.already, r.posted, r.faulty, loaded, total - loaded, total);
    std::printf("group-payments: %.0f lines/s\n",
                total > 0 ? r.total * 1000.0 / double(total) : 0.0);
    return 0;
}
