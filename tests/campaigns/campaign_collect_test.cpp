// Collecting and storing the members of a loyalty campaign: who is offered, in what order,
// with what package text and phone text; storing is one unit that never doubles a member.
#include "campaign_fixture.h"
#include "campaigns/campaign_collect.h"
#include "campaigns/campaign_table.h"

#include <latch>
#include <thread>

using namespace ktv;
using namespace ktv::campaigns;
using ktv::test::CampaignFixture;

namespace {

// Subscriber ids in the order the collect returned them, so the tests can compare both membership
// and order.
QList<qint64> ids(const QList<Candidate> &rows) {
    QList<qint64> out;
    for (const Candidate &c : rows)
        out << c.subId;
    return out;
}

} // namespace

// Only comma-separated non-negative whole numbers are accepted. Blanks and separators alone give
// Empty, and anything else gives Invalid, including SQL text, a minus sign or an exponent.
TEST(CampaignCollect, PromotionListIsParsedIntoNumbers) {
    struct Case {
        const char *text;
        ListCheck check;
        QList<qint64> ids;
    } cases[] = {
        {"390,406", ListCheck::Ok, {390, 406}},
        {" 390 , 406, ", ListCheck::Ok, {390, 406}}, // a trailing comma harms nobody
        {"", ListCheck::Empty, {}},
        {" , ", ListCheck::Empty, {}},
        {"390;406", ListCheck::Invalid, {}},
        {"390) OR (1=1", ListCheck::Invalid, {}},
        {"-5", ListCheck::Invalid, {}},
        {"1e3", ListCheck::Invalid, {}},
    };
    for (const Case &c : cases) {
        QList<qint64> got;
        EXPECT_EQ(parsePromotionList(QString::fromUtf8(c.text), &got), c.check) << c.text;
        // The list is compared only for accepted text. Nothing is checked about what is written
        // into it on failure.
        if (c.check == ListCheck::Ok) EXPECT_EQ(got, c.ids) << c.text;
    }
}

// Each case starts from the fixture's default filter and changes one setting, then compares the
// ids in order.
TEST(CampaignCollect, FiltersAndExclusions) {
    CampaignFixture f(QStringLiteral("cmpsel"));
    struct Case {
        const char *what;
        std::function<void(CollectFilter &)> set;
        QList<qint64> expected;
    } cases[] = {
        // Ends inside the range (both edges included), in letter type, town, street and
        // numeric house number order (9 before 10); 2, 16 end outside; 5 holds the current
        // promotion at its place (6 only at another place); 7 waits in another campaign (8's
        // row there is processed); 9 is in this campaign; 10 is suspended; 11 has none of
        // the described services.
        {"defaults", [](CollectFilter &) {}, {13, 14, 15, 1, 3, 4, 6, 8, 12}},
        {"type", [](CollectFilter &x) { x.type = QStringLiteral("Cég"); }, {12}},
        {"letter type", [](CollectFilter &x) { x.letterType = QStringLiteral("B"); }, {12}},
        {"town", [](CollectFilter &x) { x.town = QStringLiteral("Bóly"); }, {13}},
        {"no current promotion listed",
         [](CollectFilter &x) { x.promotions = {406}; },
         {13, 14, 15, 1, 3, 4, 5, 6, 8, 12}},
        {"another campaign",
         [](CollectFilter &x) { x.campaign = QStringLiteral("2030-X"); },
         {13, 14, 15, 1, 3, 4, 6, 8, 9, 12}},
        {"one subscriber despite the promotion", [](CollectFilter &x) { x.subscriber = 5; }, {5}},
        {"one subscriber waiting elsewhere", [](CollectFilter &x) { x.subscriber = 7; }, {}},
        {"one subscriber already a member", [](CollectFilter &x) { x.subscriber = 9; }, {}},
    };
    for (const Case &c : cases) {
        CollectFilter filter = f.filter();
        c.set(filter);
        // The result is optional. An empty one means the query failed, which stops that case.
        const auto rows = ELOFIZETOK_LEGYUJTESE_KAMPANYHOZ(f.ctx, filter);
        ASSERT_TRUE(rows) << c.what;
        EXPECT_EQ(ids(*rows), c.expected) << c.what;
    }
}

TEST(CampaignCollect, RowValuesPackagesAndPhoneTexts) {
    CampaignFixture f(QStringLiteral("cmprow"));
    const auto rows = ELOFIZETOK_LEGYUJTESE_KAMPANYHOZ(f.ctx, f.filter());
    ASSERT_TRUE(rows);
    // Index 3 is subscriber 1, since the default order is 13, 14, 15, 1, ...
    const Candidate &c = (*rows)[3];
    ASSERT_EQ(c.subId, 1);
    // The name is the subs name followed by name2, which the fixture sets to "Anna" only for
    // subscriber 1.
    EXPECT_EQ(c.name, QStringLiteral("Kovács \"Kis\" Anna"));
    EXPECT_EQ(c.irsz, QStringLiteral("7621"));
    EXPECT_EQ(c.city, QStringLiteral("Pécs"));
    EXPECT_EQ(c.street, QStringLiteral("Fő utca"));
    EXPECT_EQ(c.hszNum, QStringLiteral("12"));
    EXPECT_EQ(c.promotion, QStringLiteral("Duó akció 2028"));
    // End is the expiring promotion's lej, which the fixture sets to today + 30 for subscriber 1;
    // start is its kezdete.
    EXPECT_EQ(c.end, f.today.addDays(30));
    EXPECT_EQ(c.start, QDate(2020, 1, 1));
    // Promotion's nice name, then each described service once, by product group.
    EXPECT_EQ(c.packages, QStringLiteral("Duó akció (KTV,NET,TEL)"));
    EXPECT_EQ(c.type, QStringLiteral("Lakossági"));
    EXPECT_EQ(c.letterType, QStringLiteral("A"));
    // Own lines newest first, then the phone book by latest call.
    EXPECT_EQ(c.phones, QStringLiteral("[+36302222222]; [+36301111111]; +36701234567; "
                                       "+3672111111; "));
    // Index 5 is subscriber 4, whose only number is in the phone book, so it appears without
    // brackets.
    EXPECT_EQ((*rows)[5].phones, QStringLiteral("+36209999999; "));
    // Subscriber 13 has no number at all, which gives an empty text rather than a separator.
    EXPECT_EQ((*rows)[0].phones, QString());
    // The first cell is the row number passed in (4), then the subscriber id, then the name.
    EXPECT_EQ(candidateCells(c, 4).mid(0, 3),
              (QStringList{"4", "1", QStringLiteral("Kovács \"Kis\" Anna")}));
}

TEST(CampaignCollect, UnreadablePhoneBookKeepsOwnLinesAndSaysSo) {
    CampaignFixture f(QStringLiteral("cmptkt"));
    // Pointing at a ticket database that does not exist makes the phone-book read fail while the
    // main query still works.
    f.ctx.ticketDbOverride = f.env.db.ticketName() + QStringLiteral("_missing");
    const auto rows = ELOFIZETOK_LEGYUJTESE_KAMPANYHOZ(f.ctx, f.filter());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 9);
    // Subscriber 1 keeps only its own bracketed lines.
    EXPECT_EQ((*rows)[3].phones, QStringLiteral("[+36302222222]; [+36301111111]; "));
    EXPECT_TRUE(f.env.dialogs.sawText(QStringLiteral("telefonkönyve nem olvasható")));
}

TEST(CampaignStore, StoresOnceAndNeverTwice) {
    CampaignFixture f(QStringLiteral("cmpsto"));
    const auto rows = ELOFIZETOK_LEGYUJTESE_KAMPANYHOZ(f.ctx, f.filter());
    ASSERT_TRUE(rows);
    // Answers yes to the confirmation question that the store asks before writing.
    f.env.dialogs.queueAnswer(true);
    const auto out = ONCLICK_SAVEQUERYGRIDTOCAMPAIGNTABLE(f.ctx, QStringLiteral("2030-H"), *rows);
    ASSERT_TRUE(out && out->ok);
    EXPECT_EQ(out->stored, 9);
    EXPECT_EQ(f.env.dialogs.messages().last(),
              QStringLiteral("Adatok mentése a KAMPÁNY táblába, sikeresen megtörtént! Válts át a "
                             "következő lapfülre!"));
    // New members are stored unprocessed.
    EXPECT_EQ(f.count(QStringLiteral("campaign_id = '2030-H' AND processed = 0")), 9);
    // Every column of the grid row is stored, the long phone text whole.
    Result r = SQL(f.ctx, QStringLiteral("SELECT * FROM campaigns WHERE campaign_id = '2030-H' "
                                         "AND sub_id = 1"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.str(1, "sub_name"), QStringLiteral("Kovács \"Kis\" Anna"));
    EXPECT_EQ(r.str(1, "city_irsz"), QStringLiteral("7621"));
    EXPECT_EQ(r.str(1, "sub_hsz_num"), QStringLiteral("12"));
    // The stored text lacks the trailing space that the grid's phone text ends with.
    EXPECT_EQ(r.str(1, "sub_tel"), QStringLiteral("[+36302222222]; [+36301111111]; "
                                                  "+36701234567; +3672111111;"));
    EXPECT_EQ(r.str(1, "sub_email"), QStringLiteral("sub1@x.hu"));
    EXPECT_EQ(r.str(1, "akcio_name"), QStringLiteral("Duó akció 2028"));
    EXPECT_EQ(r.row(1).date("lej"), f.today.addDays(30));
    EXPECT_EQ(r.str(1, "meglevo_csomag_neve"), QStringLiteral("Duó akció (KTV,NET,TEL)"));
    EXPECT_EQ(r.str(1, "sub_tipus"), QStringLiteral("Lakossági"));
    EXPECT_EQ(r.str(1, "korlevel_tipus"), QStringLiteral("A"));
    EXPECT_FALSE(r.str(1, "created").isEmpty());

    // Collected again: nobody left; the stale grid stored again: nobody twice.
    EXPECT_TRUE(ELOFIZETOK_LEGYUJTESE_KAMPANYHOZ(f.ctx, f.filter())->isEmpty());
    // The store without the dialog gets the same stale grid. Members already present are counted
    // as skipped, not stored.
    const StoreOutcome again = storeCampaignMembers(f.ctx, QStringLiteral("2030-H"), *rows);
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.stored, 0);
    EXPECT_EQ(again.skipped, 9);
    // Into another campaign they are not stored either while they wait in this one.
    EXPECT_EQ(storeCampaignMembers(f.ctx, QStringLiteral("2030-X"), *rows).stored, 0);
    // The condition "1" counts every row: nine stored plus the fixture's three.
    EXPECT_EQ(f.count(QStringLiteral("1")), 9 + 3);
}

TEST(CampaignStore, DeclinedOrFailedStoreWritesNothing) {
    CampaignFixture f(QStringLiteral("cmpfail"));
    auto rows = *ELOFIZETOK_LEGYUJTESE_KAMPANYHOZ(f.ctx, f.filter());
    // No yes is queued, so the store is declined and gives no outcome.
    EXPECT_FALSE(ONCLICK_SAVEQUERYGRIDTOCAMPAIGNTABLE(f.ctx, QStringLiteral("2030-H"), rows));
    // The last row does not fit its column: the whole store is rolled back and no success
    // message is shown.
    rows.last().irsz = QStringLiteral("123456789");
    f.env.dialogs.queueAnswer(true);
    const auto out = ONCLICK_SAVEQUERYGRIDTOCAMPAIGNTABLE(f.ctx, QStringLiteral("2030-H"), rows);
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->ok);
    // The rollback leaves only the fixture's row in 2030-H.
    EXPECT_EQ(f.count(QStringLiteral("campaign_id = '2030-H'")), 1);
    EXPECT_FALSE(f.env.dialogs.sawText(QStringLiteral("sikeresen")));
    EXPECT_TRUE(f.env.dialogs.sawText(QStringLiteral("egyetlen sor sem került mentésre")));
    // A campaign name of only a space is refused.
    EXPECT_FALSE(storeCampaignMembers(f.ctx, QStringLiteral(" "), rows).ok);
}

// Four threads, each with its own dialogs, directory, user and connection, store the same grid at
// once. The stored counts must add up to exactly nine, with nobody stored twice.
TEST(CampaignStore, WorkstationsStoringAtOnceStoreEachMemberOnce) {
    CampaignFixture f(QStringLiteral("cmpconc"));
    const auto rows = *ELOFIZETOK_LEGYUJTESE_KAMPANYHOZ(f.ctx, f.filter());
    constexpr int kStations = 4;
    std::latch start(kStations);
    std::vector<int> stored(kStations, -1);
    std::vector<std::thread> threads;
    const ConnectionSettings s = test::serverSettings();
    const QString db = f.env.db.name();
    for (int i = 0; i < kStations; ++i)
        threads.emplace_back([&, i] {
            ScriptedDialogs dialogs;
            QTemporaryDir dir;
            Context ctx(dialogs, dir.path());
            test::useServer(ctx, s, db);
            ctx.st.AUSER = User{i, QStringLiteral("pult%1").arg(i), {}, {}, {}, 0, true};
            const bool ok = SQL_CONNECT(ctx);
            if (ok) SQL_DATABASE_CONNECT(ctx);
            // Every thread arrives at the latch even when its connection failed; returning first
            // would leave the others waiting forever.
            start.arrive_and_wait();
            if (!ok) return;
            const StoreOutcome out = storeCampaignMembers(ctx, QStringLiteral("2030-H"), rows);
            // A failed or unconnected station leaves -1, which the EXPECT_GE below reports.
            if (out.ok) stored[size_t(i)] = out.stored;
        });
    for (std::thread &t : threads)
        t.join();
    int total = 0;
    for (int n : stored) {
        EXPECT_GE(n, 0);
        total += n;
    }
    EXPECT_EQ(total, 9);
    EXPECT_EQ(f.count(QStringLiteral("campaign_id = '2030-H' AND processed = 0")), 9);
}
