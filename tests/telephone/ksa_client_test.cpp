// The number-database client against two test number databases over HTTPS: the messages,
// the request counter, the log rows and files, the error texts and certificate checking.
#include "core/control_chars.h"
#include "phone_fixture.h"
#include "telephone/ksa_client.h"
#include "telephone/ksa_messages.h"
#include "telephone/ksa_sim_service.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <thread>

using namespace ktv;
using namespace ktv::telephone;
using ktv::test::PhoneFixture;

namespace {

// The six address parts in the order they fill Address_line1..5 and postcode; the fifth is empty.
const KsaAddress kAddress{"Pécs", "Fő", "utca", "12", "", "7621"};

} // namespace

TEST(KsaMessages, InsertAndDeleteMessagesAreOneLineEnvelopes) {
    const QString ins =
        insertModifyMessage("urn:x", 17, "2024-03-07T10:11:12.265+02:00", "3672200002",
                            {"Pécs & Co", "Fő", "utca", "12", "", "7621"});
    // The envelope is a single line with no breaks, and "&" is escaped. The comment element is
    // always sent empty here.
    EXPECT_EQ(ins,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope "
              "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
              "<ns2:SendEtsiMessageInsMod xmlns:ns2=\"urn:x\" ver=\"3.2.0\"><req_id>17</req_id>"
              "<time>2024-03-07T10:11:12.265+02:00</time><sk_d>830</sk_d><sk_s>830</sk_s>"
              "<bnr>112</bnr><eme_pos><msid type=\"MSISDN\">3672200002</msid></eme_pos>"
              "<caller_location><Address_line1>Pécs &amp; Co</Address_line1><Address_line2>Fő"
              "</Address_line2><Address_line3>utca</Address_line3><Address_line4>12"
              "</Address_line4><Address_line5></Address_line5><postcode>7621</postcode>"
              "<comment></comment></caller_location></ns2:SendEtsiMessageInsMod></soapenv:Body>"
              "</soapenv:Envelope>");
    // The delete message carries no req_id and no time, only the fixed code and the number.
    EXPECT_EQ(deleteMessage("urn:x", "3672200002"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope "
              "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
              "<ns2:DeleteRecord xmlns:ns2=\"urn:x\"><skCode>830</skCode><msId>3672200002</msId>"
              "</ns2:DeleteRecord></soapenv:Body></soapenv:Envelope>");
    // Milliseconds and offset come out fixed in this case: 09:05:01 on 2024-03-07 gives
    // "2024-03-07T09:05:01.265+02:00".
    EXPECT_EQ(ksaTimeText(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 1))),
              "2024-03-07T09:05:01.265+02:00");
    // The request id is read back from req_id; the delete message has none, so the result is
    // empty.
    EXPECT_EQ(GETTELSOAPREQID(ins), "17");
    EXPECT_EQ(GETTELSOAPREQID(deleteMessage("urn:x", "36")), "");
    EXPECT_EQ(GETTELSOAPRESPONSEMESSAGE("<a><out>00 - OK</out></a>"), "00 - OK");
    EXPECT_EQ(GETTELSOAPRESPONSEMESSAGE("<a>nothing</a>"), "");
    // Examples of number conversion: eight-digit 72200002 and nine-digit 201234567 gain "36",
    // while numbers already starting with 36 and the seven-digit one stay unchanged.
    for (const auto &[in, out] : {std::pair{"72200002", "3672200002"},
                                  {"3672200002", "3672200002"},
                                  {"361234567", "361234567"},
                                  {"201234567", "36201234567"},
                                  {"1234567", "1234567"}})
        EXPECT_EQ(ksaNumber(in), out) << in;
}

TEST(KsaMessages, RequestIdsAreConsecutiveWrapAndNeverShared) {
    PhoneFixture f;
    // No counter row yet: it is created and the first id is 1.
    EXPECT_EQ(takeKsaRequestId(f.ctx), 1);
    EXPECT_EQ(takeKsaRequestId(f.ctx), 2);
    // A counter set up at 0 never sends 0.
    f.env.db.exec("UPDATE rendszer SET Ertek = '0' WHERE Azonositonev = 'KSA_req_id'");
    // A stored 0 is skipped, so 1 is sent first.
    EXPECT_EQ(takeKsaRequestId(f.ctx), 1);
    EXPECT_EQ(takeKsaRequestId(f.ctx), 2);
    f.env.db.exec("UPDATE rendszer SET Ertek = '99998' WHERE Azonositonev = 'KSA_req_id'");
    EXPECT_EQ(takeKsaRequestId(f.ctx), 99998);
    EXPECT_EQ(takeKsaRequestId(f.ctx), 99999);
    // Ids stay within 1..99999: after 99999 the next is 1, and the row then holds 2.
    EXPECT_EQ(takeKsaRequestId(f.ctx), 1);
    EXPECT_EQ(f.scalar("SELECT Ertek FROM rendszer WHERE Azonositonev = 'KSA_req_id'"), "2");

    // Two workstations taking ids at the same time never get the same one.
    auto other = std::make_unique<Context>(f.env.dialogs, f.env.dir.path());
    other->st = f.ctx.st;
    other->netphoneDb = f.ctx.netphoneDb;
    ASSERT_TRUE(SQL_CONNECT(*other));
    SQL_DATABASE_CONNECT(*other);
    QList<qint64> a, b;
    std::thread t([&] {
        for (int i = 0; i < 60; ++i)
            b << takeKsaRequestId(*other);
    });
    for (int i = 0; i < 60; ++i)
        a << takeKsaRequestId(f.ctx);
    t.join();
    QSet<qint64> all;
    for (qint64 id : a + b) {
        EXPECT_GT(id, 0);
        all.insert(id);
    }
    // 120 distinct ids out of 2 × 60 shows that no id was handed to both connections.
    EXPECT_EQ(all.size(), 120);
}

TEST(KsaClient, InsertGoesToBothEndpointsWithOneRequestId) {
    PhoneFixture f;
    f.startKsa();
    f.env.db.exec(
        "INSERT INTO rendszer (Csoport, Azonositonev, Ertek) VALUES (2,'KSA_req_id','41')");
    // Action, number, location id "10", address and a name that is only logged and shown.
    const QString answer =
        SOAPKSAFUNC(f.ctx, "InsertModify", "72200002", "10", kAddress, "Kovács Anna Mária");
    EXPECT_EQ(answer, "00 - OK");
    for (auto *sim : {f.ksa1.get(), f.ksa2.get()}) {
        ASSERT_EQ(sim->accepted("SendEtsiMessageInsMod").size(), 1);
        const auto &r = sim->accepted("SendEtsiMessageInsMod").at(0);
        // Both endpoints get the same req_id, 41, taken once from the counter for the whole
        // insert.
        EXPECT_EQ(r.values.value("req_id"), "41");
        EXPECT_EQ(r.values.value("msid"), "3672200002");
        // The name is logged, never sent.
        EXPECT_EQ(r.values.value("comment"), "");
        EXPECT_FALSE(r.body.contains("Kovács Anna"));
        EXPECT_EQ(sim->registered().value("3672200002"), "Pécs|Fő|utca|12||7621");
    }
    // One ksa_logs row per server, holding the address parts, the logged name in comment, and each
    // answer.
    EXPECT_EQ(f.column("SELECT CONCAT_WS('|', provlocation_id, server, action, req_id, telszam, "
                       "status, varos, kozterulet_neve, kozterulet_tipusa, hsz, emelet_ajto, "
                       "postcode, comment, response) FROM ksa_logs ORDER BY id"),
              (QStringList{"10|1|InsertModify|41|3672200002|0|Pécs|Fő|utca|12||7621|Kovács Anna "
                           "Mária|00 - OK",
                           "10|2|InsertModify|41|3672200002|0|Pécs|Fő|utca|12||7621|Kovács Anna "
                           "Mária|00 - OK"}));
    // Both rows share one send value.
    EXPECT_EQ(f.scalar("SELECT COUNT(DISTINCT send) FROM ksa_logs"), "1");
    const QStringList files = QDir(f.ctx.path("Xml/KSA")).entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    EXPECT_TRUE(files.first().endsWith("_3672200002_ins.xml")) << files.first().toStdString();
    // The saved message file starts with a 14-character stamp before the first "_" and ends with
    // the number and "_ins.xml".
    EXPECT_EQ(files.first().section('_', 0, 0).size(), 14);
    EXPECT_EQ(f.env.dialogs.shown().first().kind, "wait");
    EXPECT_EQ(f.env.dialogs.shown().first().text,
              "72200002 feltöltése/törlése KSA-ba: Kovács Anna Mária");
}

TEST(KsaClient, DeleteLogsAnEmptyRequestIdAndOnlyTheSecondAnswerCounts) {
    PhoneFixture f;
    f.startKsa();
    f.ksa1->setAnswer("12 - Ismeretlen szám");
    // The first server's error is only logged. The returned answer is the second server's "00 -
    // OK".
    EXPECT_EQ(SOAPKSAFUNC(f.ctx, "Delete", "3672200002", "10", kAddress, "X"), "00 - OK");
    f.ksa1->resetBehaviour();
    f.ksa2->setAnswer("12 - Ismeretlen szám");
    EXPECT_EQ(SOAPKSAFUNC(f.ctx, "Delete", "72200002", "10", kAddress, "X"),
              "12 - Ismeretlen szám");
    // Deletes log req_id as an empty string, not NULL, and store each server's answer in its own
    // row.
    EXPECT_EQ(f.column("SELECT CONCAT(server, ':', action, ':', IFNULL(req_id, 'NULL'), ':', "
                       "response) FROM ksa_logs ORDER BY id"),
              (QStringList{"1:Delete::12 - Ismeretlen szám", "2:Delete::00 - OK",
                           "1:Delete::00 - OK", "2:Delete::12 - Ismeretlen szám"}));
    EXPECT_EQ(f.ksa2->accepted("DeleteRecord").at(0).values.value("msId"), "3672200002");
    // No counter row is created, because a delete takes no request id.
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM rendszer WHERE Azonositonev = 'KSA_req_id'"), "0");
}

TEST(KsaClient, FailuresComeBackAsTexts) {
    PhoneFixture f;
    f.startKsa();
    f.ksa2->setHttpStatus(503);
    const QString status = SOAPKSAFUNC(f.ctx, "Delete", "72200002", "10", kAddress, "X");
    // An HTTP error status gives a text naming server 2 and the status code.
    EXPECT_TRUE(status.startsWith("Hiba a szerver elérésében. Szerver: 2  #3:       503\n"))
        << status.toStdString();
    f.ksa2->resetBehaviour();
    // An endpoint that never answers, and below one that is stopped, gives the "#1:0" send-error
    // text.
    f.ksa2->setSilent(true); // the time-out
    const QString silent = SOAPKSAFUNC(f.ctx, "Delete", "72200002", "10", kAddress, "X");
    EXPECT_TRUE(silent.startsWith("Hiba a küldésben. Szerver: 2 #1:0\n")) << silent.toStdString();
    f.ksa2->stop(); // nobody listening
    EXPECT_TRUE(SOAPKSAFUNC(f.ctx, "Delete", "72200002", "10", kAddress, "X")
                    .startsWith("Hiba a küldésben. Szerver: 2 #1:0\n"));
    // Each of the three failures still leaves a log row for server 2 with an empty response.
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM ksa_logs WHERE server = '2' AND response = ''"), "3");
    // "Modify" is not an accepted action, so nothing is sent and only the missing-parameter
    // message is shown.
    EXPECT_EQ(SOAPKSAFUNC(f.ctx, "Modify", "72200002", "10", kAddress, "X"), "");
    EXPECT_EQ(f.env.dialogs.messages().last(),
              "A függvény műveleti paraméter hiányában nem futott le!");
}

TEST(KsaClient, CertificateOfAnUnknownAuthorityIsRefused) {
    PhoneFixture f;
    f.startKsa();
    // Without the private authority the system's authorities are used: no trust, no message.
    f.ctx.ini()->remove("KSA/CaFile");
    const QString answer = SOAPKSAFUNC(f.ctx, "Delete", "72200002", "10", kAddress, "X");
    EXPECT_TRUE(answer.startsWith("Hiba a küldésben. Szerver: 2 #1:0\n")) << answer.toStdString();
    EXPECT_TRUE(f.ksa2->requests().isEmpty());
    // Plain HTTP is never used, whatever the endpoint says.
    auto ini = f.ctx.ini();
    ini->setValue("KSA/CaFile", "ca.pem");
    ini->setValue("KSA/Endpoint2", "http://127.0.0.1:" + QString::number(f.ksa2->port()));
    ini->sync();
    EXPECT_TRUE(SOAPKSAFUNC(f.ctx, "Delete", "72200002", "10", kAddress, "X")
                    .startsWith("Hiba a küldésben. Szerver: 2 #1:0\n"));
    EXPECT_TRUE(f.ksa2->requests().isEmpty());
}

TEST(KsaSimChecks, MessagesOfTheWrongShapeAreRefused) {
    KsaSim::Options o;
    o.ns = "urn:test:etsi";
    const QString ok = insertModifyMessage("urn:test:etsi", 5, "2024-03-07T10:11:12.265+02:00",
                                           "3672200002", kAddress);
    struct Case {
        QString body, why;
    } cases[] = {
        {QString(ok).replace("urn:test:etsi", "urn:other"), "namespace"},
        {QString(ok).replace("<sk_d>830", "<sk_d>831"), "sk_d"},
        {QString(ok).replace("><soapenv:Body>", ">\n<soapenv:Body>"), "one line"},
        {QString(ok).replace("<bnr>112</bnr>", ""), "children"},
        {QString(ok).replace("3672200002", "72200002"), "msid"},
        {QString(ok).replace("<req_id>5<", "<req_id>100000<"), "req_id"},
    };
    for (const Case &c : cases) {
        KsaSim::Request rec;
        // check returns the reason for refusing a body, and each case's reason must name what is
        // wrong: namespace, sk_d, line breaks, missing children, msid without 36, or a req_id over
        // 99999.
        const QString why = KsaSimService(o).check(c.body.toUtf8(), rec);
        EXPECT_TRUE(why.contains(c.why, Qt::CaseInsensitive))
            << c.why.toStdString() << ": " << why.toStdString();
    }
    KsaSim::Request rec;
    // The unchanged message passes with an empty reason.
    EXPECT_EQ(KsaSimService(o).check(ok.toUtf8(), rec), "");
}

TEST(KsaClient, OversizedAnswersFailAndControlCharactersNeverReachTheMessage) {
    PhoneFixture f;
    f.startKsa();
    // Control characters pasted into an address become blanks: the message stays well-formed.
    const KsaAddress pasted{"Pécs\r\n", "Fő\tút", "utca\x01", "12\x0b", "", "7621"};
    EXPECT_EQ(SOAPKSAFUNC(f.ctx, "InsertModify", "72200003", "10", pasted, "X"), "00 - OK");
    const QString registered = f.ksa2->registered().value("3672200003");
    EXPECT_TRUE(registered.startsWith("Pécs")) << registered.toStdString();
    EXPECT_TRUE(registered.contains("Fő út")) << registered.toStdString();
    EXPECT_FALSE(hasControlChars(registered));
    // An answer over 16 MB is a failure; nothing of it is kept.
    f.ksa2->setAnswer(QString(17 * 1024 * 1024, 'x'));
    const QString big = SOAPKSAFUNC(f.ctx, "Delete", "72200003", "10", kAddress, "X");
    EXPECT_TRUE(big.startsWith("Hiba a küldésben. Szerver: 2 #1:")) << big.left(200).toStdString();
    EXPECT_LT(big.size(), 1000);
    // The longest stored response is 7 characters, the length of "00 - OK", so nothing of the
    // oversized answer was stored.
    EXPECT_EQ(f.scalar("SELECT MAX(LENGTH(response)) FROM ksa_logs"), "7");
}

TEST(KsaSimCommand, TheTestAuthorityNeverReplacesTheConfiguredOne) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("Rendszer"));
    const QString realCa = dir.filePath("Rendszer/real-ca.pem");
    {
        QFile f(realCa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("THE REAL AUTHORITY\n");
    }
    {
        QSettings ini(dir.filePath("ktv.ini"), QSettings::IniFormat);
        ini.setValue("KSA/CaFile", "Rendszer/real-ca.pem");
    }
    // Run once with the default place for the test authority and once with --ca-out.
    for (const QStringList &extra :
         {QStringList{}, QStringList{"--ca-out", dir.filePath("own.pem")}}) {
        QProcess p;
        p.start(QStringLiteral(KTV_BIN_DIR "/ktv-batch"),
                QStringList{"--workdir", dir.path(), "ksa-sim", "--port", "0"} + extra);
        QString out;
        // Up to 100 waits of 100 ms for the "listening" line.
        for (int i = 0; i < 100 && !out.contains("listening"); ++i) {
            p.waitForReadyRead(100);
            out += QString::fromUtf8(p.readAllStandardOutput());
        }
        EXPECT_TRUE(out.contains("listening")) << out.toStdString();
        p.terminate();
        EXPECT_TRUE(p.waitForFinished(10000));
        QFile f(realCa);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The configured authority file is left byte for byte as written.
        EXPECT_EQ(f.readAll(), "THE REAL AUTHORITY\n");
        const QString own =
            extra.isEmpty() ? dir.filePath("Rendszer/ksa-test-ca.pem") : dir.filePath("own.pem");
        EXPECT_TRUE(out.contains(own)) << out.toStdString();
        QFile ownFile(own);
        ASSERT_TRUE(ownFile.open(QIODevice::ReadOnly)) << own.toStdString();
        EXPECT_TRUE(ownFile.readAll().startsWith("-----BEGIN CERTIFICATE-----"));
    }
}
