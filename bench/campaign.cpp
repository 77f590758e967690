// campaign: collecting and storing a loyalty campaign on a database filled by
// `ktv-batch demo-data` (scripts/bench campaign: 50,000 subscribers). Before the clock starts
// every subscriber is made an active holder of a promotional package that ends next month
// with a described service, and every second one gets a number in the ticketing phone book;
// then the whole campaign is collected (phone texts read in blocks) and stored in one unit.
//   bench_campaign --host H --port P --user U --database D --ticket-database T
// The password comes from KTV_DB_PASSWORD. Last line: "campaign: <members/s> members/s".
#include "bench_support.h"
#include "campaigns/campaign_collect.h"
#include "campaigns/campaign_table.h"
#include "core/scripted_dialogs.h"
#include "core/sql.h"
#include "core/sql_literal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

using namespace ktv;

namespace {

bool prepare(Context &ctx, const QString &ticketDb) {
    const QString ticket = sqlIdent(ticketDb) + QStringLiteral(".phonebooks");
    const QStringList statements = {
        QStringLiteral("UPDATE subs SET aktiv = 'A' WHERE aktiv <> 'A'"),
        QStringLiteral("UPDATE rates r JOIN products p ON p.id = r.product_id AND p.csoport = 8 "
                       "SET r.lej = CURDATE() + INTERVAL 30 DAY"),
        QStringLiteral("INSERT INTO rates (provlocation_id, sub_id, product_id, db, eft, kezdete, "
                       "lej) SELECT MIN(l.id), s.id, 21, 1, 0, CURDATE() - INTERVAL 1 YEAR, "
                       "CURDATE() + INTERVAL 30 DAY FROM subs s JOIN provlocations l ON "
                       "l.sub_id = s.id WHERE NOT EXISTS (SELECT 1 FROM rates r JOIN products p "
                       "ON p.id = r.product_id AND p.csoport = 8 WHERE r.sub_id = s.id) GROUP BY "
                       "s.id"),
        QStringLiteral("INSERT INTO rates (provlocation_id, sub_id, product_id, db, eft, kezdete, "
                       "lej) SELECT MIN(l.id), s.id, 26, 1, 0, CURDATE() - INTERVAL 1 YEAR, "
                       "'2099-12-31' FROM subs s JOIN provlocations l ON l.sub_id = s.id WHERE "
                       "NOT EXISTS (SELECT 1 FROM rates r JOIN products p ON p.id = r.product_id "
                       "AND p.itj IN ('64.20.30','64.20.31','64.20.18','64.20.16') WHERE "
                       "r.sub_id = s.id) GROUP BY s.id"),
        QStringLiteral("INSERT INTO ") + ticket +
            QStringLiteral(" (customer_id, phone, Name, `date`, lastcall) SELECT id, "
                           "CONCAT('+3630', LPAD(id, 7, '0')), 'Mobil', NOW(), NOW() FROM subs "
                           "WHERE id % 2 = 0"),
    };
    for (const QString &s : statements)
        if (SQL(ctx, s).error()) {
            std::fprintf(stderr, "campaign: %s\n", ctx.lastErrorText.toUtf8().constData());
            return false;
        }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QHash<QString, QString> opt = bench::options(app.arguments());
    ConsoleDialogs dialogs(true);
    QTemporaryDir work;
    Context ctx(dialogs, work.path());
    bench::setServer(ctx, opt);
    const QString ticketDb = opt.value(QStringLiteral("ticket-database"));
    {
        // The ticketing database lives on the same server; its password is the bench's.
        auto ini = ctx.ini();
        ini->setValue(QStringLiteral("TicketLogin/Server"), ctx.st.CSERVER);
        ini->setValue(QStringLiteral("TicketLogin/Port"), ctx.st.CPORT);
        ini->setValue(QStringLiteral("TicketLogin/User"), ctx.st.CUSER);
        ini->sync();
        qputenv("KTV_TICKET_PASSWORD", qgetenv("KTV_DB_PASSWORD"));
        ctx.ticketDbOverride = ticketDb;
    }
    if (!SQL_CONNECT(ctx)) {
        std::fprintf(stderr, "campaign: cannot connect\n");
        return 1;
    }
    SQL_DATABASE_CONNECT(ctx);
    ctx.st.AUSER = User{0, QStringLiteral("bench"), {}, {}, {}, 1, true};
    if (!prepare(ctx, ticketDb)) return 1;

    campaigns::CollectFilter f;
    f.campaign = QStringLiteral("BENCH-") +
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    f.promotions = {9999};
    f.from = QDate::currentDate();
    f.to = f.from.addMonths(2);
    QElapsedTimer clock;
    clock.start();
    const auto rows = campaigns::ELOFIZETOK_LEGYUJTESE_KAMPANYHOZ(ctx, f);
    if (!rows) {
        std::fprintf(stderr, "campaign: collect failed: %s\n",
                     ctx.lastErrorText.toUtf8().constData());
        return 1;
    }
    const qint64 collected = clock.elapsed();
    const campaigns::StoreOutcome out = campaigns::storeCampaignMembers(ctx, f.campaign, *rows);
    const qint64 total = clock.elapsed();
    if (!out.ok) {
        std::fprintf(stderr, "campaign: store failed: %s\n", out.error.toUtf8().constData());
        return 1;
    }
    std::fprintf(stderr, "campaign: %lld members collected in %lld ms, %d stored in %lld ms\n",
                 qlonglong(rows->size()), collected, out.stored, total - collected);
    std::printf("campaign: %.0f members/s\n",
                double(out.stored) * 1000.0 / double(std::max<qint64>(1, total)));
    return 0;
}
