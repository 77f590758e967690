// The administrator's upload of every active number to the number database.
#include "phone_fixture.h"
#include "telephone/ksa_upload.h"

using namespace ktv;
using namespace ktv::telephone;
using ktv::test::PhoneFixture;

TEST(KsaUpload, AdministratorConfirmsThenEveryActiveNumberIsSent) {
    PhoneFixture f;
    f.startKsa();
    f.addLine(2, "72200002", "1");
    f.addLine(3, "72200003", "1", "beszerelve = '2024.06.01', provlocation_id = 11");
    f.addLine(4, "72200004");
    auto &d = f.env.dialogs;
    f.ctx.st.AUSER.admin = 1;
    bool typed = false;
    // The stub stands in for the password prompt and copies typed into LSUDO. The first call
    // therefore sees no confirmed password, returns early and asks no question.
    f.ctx.confirmAdminPassword = [&] { f.ctx.st.LSUDO = typed; };
    EXPECT_FALSE(BATCHUPLADTELSTOKSA(f.ctx, "InsertModify").ran);
    EXPECT_TRUE(d.questions().isEmpty());
    typed = true;
    d.queueAnswer(false);
    // With the password accepted, the question is shown; the queued "no" stops the run before
    // anything is sent.
    EXPECT_FALSE(BATCHUPLADTELSTOKSA(f.ctx, "InsertModify").ran);
    EXPECT_EQ(d.shown().last().title, "Kérdés:");

    d.queueAnswer(true);
    const KsaUploadResult r = BATCHUPLADTELSTOKSA(f.ctx, "InsertModify");
    EXPECT_TRUE(r.ran);
    EXPECT_EQ(r.lines, 2);
    EXPECT_EQ(r.failures, 0);
    EXPECT_EQ(d.messages().last(), "2 telefonszám feltöltve/törölve a KSA-ba!");
    EXPECT_EQ(d.shown().last().title, "Feltölsés ok!");
    EXPECT_EQ(d.lastProgress(), -1);
    // Newest installation first, each with its own location's address and the full name.
    const auto sent = f.ksa2->accepted("SendEtsiMessageInsMod");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].values.value("msid"), "3672200003");
    EXPECT_EQ(sent[0].values.value("Address_line1"), "Kisbár");
    EXPECT_EQ(sent[0].values.value("Address_line4"), "3/A");
    EXPECT_EQ(sent[1].values.value("msid"), "3672200002");
    EXPECT_EQ(f.scalar("SELECT comment FROM ksa_logs WHERE telszam = '3672200003' LIMIT 1"),
              "Kovács Anna Mária");

    // With the simulator answering a non-OK code, both deletions count as failures. The four
    // requests on the second endpoint are the two earlier inserts plus these two deletes.
    f.ksa2->setAnswer("99 - Szerver hiba");
    d.queueAnswer(true);
    EXPECT_EQ(BATCHUPLADTELSTOKSA(f.ctx, "Delete").failures, 2);
    EXPECT_EQ(d.messages().last(),
              "2 hiba volt a feltöltésben. Kérlek nézd át a ksa_log (adatbázis)táblát.");
    EXPECT_EQ(d.shown().last().title, "HIBA!!!");
    EXPECT_EQ(f.ksa2->requests().size(), 4);
}
