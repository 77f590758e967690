// ktv-batch campaign collect|mark|export, as an administrator would run them.
#include "campaign_fixture.h"
#include "core/text_conv.h"
#include "support/batch_run.h"

#include <QFile>

using namespace ktv;
using ktv::test::BatchRun;
using ktv::test::CampaignFixture;

// Runs the batch tool as a separate process against the fixture's database and checks its exit
// code, its exact output lines and what it leaves in the campaigns table.
TEST(CampaignBatch, CollectStoreMarkExport) {
    CampaignFixture f(QStringLiteral("cmpbat"));
    // Every run names the fixture's ticket database, so the phone-book numbers can be found when
    // members are collected.
    const QStringList base{"--ticket-database", f.env.db.ticketName()};
    auto run = [&](const QStringList &args) {
        return test::runKtvBatch(f.env.db.name(), f.env.dir.path(), base + args);
    };
    // Promotions 390 and 406 are excluded; the range is given in dotted form, built from the
    // fixture's server-side dates.
    const QStringList collect{"campaign",     "collect",       "--name", "2030-H",
                              "--promotions", "390,406",       "--from", dottedDate(f.from),
                              "--to",         dottedDate(f.to)};
    BatchRun r = run(collect);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("campaign collect: 9 members\n"));
    // Without --save nothing is written, so only the fixture's own row for subscriber 9 is in
    // 2030-H.
    EXPECT_EQ(f.count(QStringLiteral("campaign_id = '2030-H'")), 1); // only the fixture's row

    r = run(collect + QStringList{"--save"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("campaign collect: 9 members, 9 stored\n"));
    // The stored phone text of subscriber 1 includes a number from the ticket phone book.
    EXPECT_EQ(f.count(QStringLiteral("campaign_id = '2030-H' AND sub_id = 1 AND sub_tel LIKE "
                                     "'%+3672111111;%'")),
              1);
    // All nine now wait in 2030-H, so a second collect finds nobody.
    r = run(collect + QStringList{"--save"});
    EXPECT_EQ(r.out, QStringLiteral("campaign collect: 0 members, 0 stored\n"));
    // --subscriber 5 picks the one subscriber even though it holds promotion 390.
    r = run({"campaign", "collect", "--name", "2030-T", "--promotions", "390", "--subscriber", "5",
             "--to", dottedDate(f.to)});
    EXPECT_EQ(r.out, QStringLiteral("campaign collect: 1 members\n"));

    // The fixture's row for subscriber 9 is processed, so only the nine stored rows are marked.
    r = run({"campaign", "mark", "--name", "2030-H", "--all-unprocessed"});
    EXPECT_EQ(r.out, QStringLiteral("campaign mark: 9 rows marked\n"));
    const QString csv = f.env.dir.filePath(QStringLiteral("h.csv"));
    r = run({"campaign", "export", "--name", "2030-H", "--csv", csv, "--marked"});
    EXPECT_EQ(r.out, QStringLiteral("campaign export: 9 rows to ") + csv + QLatin1Char('\n'));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\"id\";\"KampanyID\";"));
    // A header and nine rows, each ending in CR LF, give 10.
    EXPECT_EQ(bytes.count("\r\n"), 10);
    EXPECT_EQ(f.count(QStringLiteral("exported_to_csv = 1")), 9);
    const QString xlsx = f.env.dir.filePath(QStringLiteral("h.xlsx"));
    r = run({"campaign", "export", "--name", "2030-H", "--xlsx", xlsx});
    // Without --marked every campaign row is exported: the nine stored ones and the fixture's row.
    EXPECT_EQ(r.out, QStringLiteral("campaign export: 10 rows to ") + xlsx + QLatin1Char('\n'));
    EXPECT_TRUE(QFile::exists(xlsx));
    r = run({"campaign", "mark", "--name", "2030-H", "--clear"});
    EXPECT_EQ(r.out, QStringLiteral("campaign mark: 9 rows cleared\n"));

    // Each mistake must exit with code 2, name the bad or missing option on stderr and print
    // nothing on stdout.
    struct Refused {
        QStringList args;
        const char *says;
    } refused[] = {
        {{"campaign", "collect", "--name", "X", "--promotions", "390;406"}, "--promotions"},
        {{"campaign", "collect", "--promotions", "390"}, "--name"},
        {{"campaign", "collect", "--name", "X", "--promotions", "390", "--to", "holnap"}, "--to"},
        {{"campaign", "mark", "--name", "X"}, "--all-unprocessed or --clear"},
        {{"campaign", "export", "--name", "X"}, "--csv FILE or --xlsx FILE"},
    };
    for (const Refused &x : refused) {
        r = run(x.args);
        EXPECT_EQ(r.code, 2) << x.says;
        EXPECT_TRUE(r.err.contains(QLatin1String(x.says))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}
