// The administrator's bulk re-activation over several subscribers against the test middleware,
// from the menu operation and from ktv-batch.
#include "digital_fixture.h"
#include "digitaltv/device_placement.h"
#include "digitaltv/nodes.h"
#include "digitaltv/reactivation.h"

#include <QProcess>

using namespace ktv;
using namespace ktv::digitaltv;
using namespace ktv::test;

namespace {

// Cards at locations 10 and 11 (subscriber 1), 20 (subscriber 2) and 30 (subscriber 3, not
// active); packages authorized at 10 (two), 20 and 30.
struct BulkFixture : DigitalFixture {
    // Two extra digit rows give the serials used at locations 20 and 30 their digits entries; the
    // loop then saves each card through BOXMENT on the same date, with AKTPARTID set to that
    // card's subscriber before each call.
    BulkFixture() {
        env.db.exec("INSERT INTO digits (id, digit_type_id, serial) VALUES "
                    "(6,5,'CX00000000601'),(7,5,'CX00000000701')");
        const std::tuple<const char *, const char *, const char *> cards[] = {
            {"1", "10", "CX00000000201"},
            {"1", "11", "CX00000000401"},
            {"2", "20", "CX00000000601"},
            {"3", "30", "CX00000000701"}};
        for (const auto &[sub, location, serial] : cards) {
            ctx.st.AKTPARTID = sub;
            EXPECT_TRUE(BOXMENT(ctx, "UJ", BoxForm{location, serial, QDate(2024, 3, 5)}).saved);
        }
        // The current subscriber is set back to 1, so each test starts from the same state
        // whatever the last card in the loop was.
        ctx.st.AKTPARTID = "1";
        // The 5 ms pause set here is what the withdrawal pass hands to its run control after each
        // package, which is why the tests later expect pauses of 5.
        ctx.ini()->setValue("Middleware/DeactivatePauseMs", 5);
        env.setUser(QStringLiteral("rendszergazda"), 1);
        // The admin password prompt is replaced by a hook that writes sudoAnswer into LSUDO, so a
        // test sets sudoAnswer to false to act as a wrong password.
        ctx.confirmAdminPassword = [this] { ctx.st.LSUDO = sudoAnswer; };
        // Clearing the simulator's requests and the dialogs drops the traffic of the card setup,
        // so the assertions count only what the reactivation itself sent and showed.
        sim.clearRequests();
        env.dialogs.clear();
    }
    bool sudoAnswer = true;
    // Resolves the node id of a subscriber's location through HELYNODEID; the tests compare the
    // node ids sent to the middleware against these values.
    QString node(const char *sub, const char *location) { return HELYNODEID(ctx, sub, location); }
};

} // namespace

TEST(Reactivation, EveryActiveSubscriberIsWithdrawnAndAuthorizedAgain) {
    BulkFixture f;
    // With no subscriber the list covers every active subscriber's locations, here 10, 11 and 20;
    // subscriber 3 is not active, so asking for "3" gives an empty list.
    EXPECT_EQ(reactivationLocations(f.ctx, {}), (QStringList{"10", "11", "20"}));
    EXPECT_EQ(reactivationLocations(f.ctx, "3"), QStringList{});

    // A wrong password or a "no" stops before anything happens.
    f.sudoAnswer = false;
    // off records the withdrawal pass and on the authorization pass: their pause lengths and
    // progress texts.
    RecordingRunControl off, on;
    EXPECT_FALSE(DIGIREAKTIVALAS(f.ctx, off, on).ran);
    f.sudoAnswer = true;
    // The password passes now, but no answer is queued for the question, so it is declined and
    // nothing runs.
    EXPECT_FALSE(DIGIREAKTIVALAS(f.ctx, off, on).ran);
    EXPECT_EQ(f.env.dialogs.shown().last().text,
              "Indulhat az ÖSSZES előfizető összes digitális csomagjának Re-Aktiválása?");
    EXPECT_EQ(f.env.dialogs.shown().last().title, "Kérdés");
    // Neither refusal may reach the middleware or the event log.
    EXPECT_TRUE(f.sim.requests().isEmpty());
    EXPECT_TRUE(f.events("default").isEmpty());

    f.env.dialogs.queueAnswer(true);
    const ReactivationOutcome o = DIGIREAKTIVALAS(f.ctx, off, on);
    EXPECT_TRUE(o.ok());
    // Three locations are counted (10, 11, 20) but three packages: two at 10 and one at 20;
    // location 11 has no package, so it sends no request.
    EXPECT_EQ(o.locations, 3);
    EXPECT_EQ(o.deactivation.packages, 3);
    EXPECT_EQ(o.activation.packages, 3);
    EXPECT_EQ(f.sent("deauthorizeNode", "nodeId"),
              (QStringList{f.node("1", "10"), f.node("1", "10"), f.node("2", "20")}));
    EXPECT_EQ(f.sent("authorizeNode", "nodeId"),
              (QStringList{f.node("1", "10"), f.node("1", "10"), f.node("2", "20")}));
    // Every withdrawal came before the first authorization, each followed by the pause.
    QStringList ops = f.operations();
    // Because the last withdrawal sits right before the first authorization, no other request can
    // come between the two passes.
    EXPECT_EQ(ops.lastIndexOf("deauthorizeNode") + 1, ops.indexOf("authorizeNode"));
    // One pause per withdrawn package, three in all; the authorization pass does not pause.
    EXPECT_EQ(off.pauses, (QList<int>{5, 5, 5}));
    EXPECT_TRUE(on.pauses.isEmpty());
    // The withdrawal progress counts out of three; the authorization pass ends with its plain
    // title.
    EXPECT_EQ(off.texts.first(), "DeAktiválás 1 / 3");
    EXPECT_EQ(on.texts.last(), "Aktiválás");
    // The first message ends the withdrawal pass and waits for OK before authorizing; the second
    // closes the run.
    EXPECT_EQ(f.env.dialogs.messages(),
              (QStringList{"DeAktiválás kész! Kérem várjon néhány percet, hogy a HFC oldalon "
                           "feldolgozódjanak a törlési kérelmek. OK megnyomására folytatódik a "
                           "ciklus és nekiáll aktiválni az összeset.",
                           "Re-Aktiválás kész"}));
    // The whole run writes exactly one event to the default log.
    EXPECT_EQ(f.events("default"),
              QStringList{"default|DigiPanel||Digitális reaktiválás indítása: DigiReaktivalas()"});
    EXPECT_EQ(f.sim.nodePackages(f.node("2", "20")), QStringList{"101"});
    // Subscriber 3 was not part of the run, so its node still holds package 101 from the setup.
    EXPECT_EQ(f.sim.nodePackages(f.node("3", "30")), QStringList{"101"}); // untouched
    // Every row ends in state 1 again, location 30 included.
    EXPECT_EQ(f.states(), (QStringList{"10|2|16|1", "10|2|17|1", "20|6|16|1", "30|7|16|1"}));

    // One subscriber only.
    f.sim.clearRequests();
    f.env.dialogs.clear();
    f.env.dialogs.queueAnswer(true);
    // Scoped to subscriber 2, the run touches the single package at location 20: one withdrawal
    // and one authorization.
    EXPECT_TRUE(DIGIREAKTIVALAS(f.ctx, off, on, "2").ok());
    EXPECT_EQ(f.env.dialogs.questions().first(),
              "Indulhat az ID:2 előfizető összes digitális csomagjának Re-Aktiválása?");
    EXPECT_EQ(f.operations(), (QStringList{"deauthorizeNode", "authorizeNode"}));
}

TEST(Reactivation, ACutShortWithdrawalAuthorizesAgainWhatItReached) {
    BulkFixture f;
    // Cancelled in the first pause: the rest is not withdrawn, location 10 is authorized again.
    RecordingRunControl off, on;
    // Cancelling at the first pause stops right after package 101 at location 10 is withdrawn.
    off.cancelAtPause = 1;
    f.env.dialogs.queueAnswer(true);
    ReactivationOutcome o = DIGIREAKTIVALAS(f.ctx, off, on);
    EXPECT_FALSE(o.ok());
    EXPECT_TRUE(o.deactivation.cancelled);
    EXPECT_EQ(f.sent("deauthorizeNode", "smsProductId"), QStringList{"101"});
    // The recovery authorizes the whole reached location, 102 as well, though only 101 was
    // withdrawn.
    EXPECT_EQ(f.sent("authorizeNode", "smsProductId"), (QStringList{"101", "102"}));
    EXPECT_EQ(f.sent("authorizeNode", "nodeId"), QStringList(2, f.node("1", "10")));
    EXPECT_EQ(f.env.dialogs.messages().first(),
              "A deaktiválás megszakítva. OK megnyomására az eddig deaktivált szolgáltatási "
              "helyek csomagjait újra aktiválom.");
    // Location 10 was authorized again, so nothing is left withdrawn.
    EXPECT_EQ(o.leftDeactivated, 0);

    // Cancelled in the second pass: the clerk learns how many locations stay withdrawn.
    f.sim.clearRequests();
    f.env.dialogs.clear();
    RecordingRunControl off2, on2;
    // Cancelling the authorization pass at once leaves all three withdrawn locations without
    // packages, and the closing message reports that count.
    on2.cancel = true;
    f.env.dialogs.queueAnswer(true);
    o = DIGIREAKTIVALAS(f.ctx, off2, on2);
    EXPECT_EQ(o.leftDeactivated, 3);
    EXPECT_TRUE(f.sim.accepted("authorizeNode").isEmpty());
    EXPECT_EQ(f.env.dialogs.messages().last(),
              "A Re-Aktiválás megszakítva: 3 szolgáltatási hely csomagjai deaktiválva maradtak.");

    // A middleware that is down stops the withdrawal at the first location; the second pass
    // tries that one again and leaves its packages for the retry.
    f.sim.stop();
    f.env.dialogs.clear();
    RecordingRunControl off3, on3;
    f.env.dialogs.queueAnswer(true);
    o = DIGIREAKTIVALAS(f.ctx, off3, on3);
    EXPECT_TRUE(o.deactivation.stoppedUnreachable);
    EXPECT_EQ(o.deactivation.touched, QStringList{"10"});
    EXPECT_EQ(o.activation.touched, QStringList{"10"});
    EXPECT_EQ(o.activation.failed, 2);
    // A failed withdrawal is not followed by a pause.
    EXPECT_TRUE(off3.pauses.isEmpty());
    EXPECT_TRUE(f.env.dialogs.messages().first().startsWith("A HFC szerver nem válaszol"));
    EXPECT_EQ(f.env.dialogs.messages().last(),
              "Re-Aktiválás kész\n4 csomagnál hiba történt (részletek az Eseménynaplóban).");
    // After the failures every row of location 10 holds state 3, which the retry reads.
    EXPECT_EQ(f.rows("SELECT DISTINCT state FROM digit_states WHERE provlocation_id = 10"),
              QStringList{"3"});
}

// ktv-batch runs as a separate process against the same database and work directory, and the test
// checks that it takes the same withdraw-then-authorize path as the menu.
TEST(Reactivation, BatchCommandRunsTheSameLoop) {
    BulkFixture f;
    const ConnectionSettings s = serverSettings();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The database password goes to the child through KTV_DB_PASSWORD in its environment rather
    // than on the command line.
    env.insert(QStringLiteral("KTV_DB_PASSWORD"), s.password);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KTV_BIN_DIR "/ktv-batch"),
            {"--host", s.host, "--port", QString::number(s.port), "--user", s.user, "--database",
             f.env.db.name(), "--workdir", f.env.dir.path(), "digital", "reactivate-all",
             "--pause-seconds", "0"});
    // The test aborts if the child has not ended within 60 s, because its output and exit code
    // mean nothing before then.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    // The summary is the only line on standard output; progress such as "DeAktiválás 3 / 3" goes
    // to standard error.
    EXPECT_EQ(out, "digital reactivate-all: 3 locations, 3 packages withdrawn and 3 authorized "
                   "again, 0 failed\n");
    EXPECT_TRUE(err.contains("DeAktiválás 3 / 3")) << err.toStdString();
    // The fixture's simulator sees the child's requests: three withdrawals, then three
    // authorizations.
    EXPECT_EQ(f.operations(), (QStringList{"deauthorizeNode", "deauthorizeNode", "deauthorizeNode",
                                           "authorizeNode", "authorizeNode", "authorizeNode"}));
    EXPECT_EQ(f.events("default").size(), 1);
}
