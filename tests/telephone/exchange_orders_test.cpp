// Order records for the exchange: their layout field by field, the sequence numbers from the
// order log, the queue, the service flags and the test-mode rule.
#include "phone_fixture.h"
#include "telephone/exchange_orders.h"
#include "telephone/phone_services.h"
#include "telephone/phone_vas.h"

#include <QDirIterator>
#include <QFile>

using namespace ktv;
using namespace ktv::telephone;
using ktv::test::PhoneFixture;

namespace {

// Builds the six-value head shared by every record in this file; the record builders put a "1" in
// front of it, so each record opens with "1", op, type, 2024-03-07, the operator, "1" and "42"
// (seven fields).
OrderHead head(const QString &op, const QString &type) {
    return OrderHead{op,
                     type,
                     QDate(2024, 3, 7),
                     QStringLiteral("DELVI"),
                     QStringLiteral("1"),
                     QStringLiteral("42")};
}

// Splits on TAB only and keeps empty parts, so empty fields in the middle or at the end still
// count toward the size checks.
QStringList fields(const QString &record) {
    return record.split(QLatin1Char('\t'));
}

} // namespace

// Expected lists start at field 2, since field 1 (the padded sequence) is added only by
// sequencedRecord; list index k is field k+2, so index 7 is field 9.
TEST(OrderRecords, LayoutFieldByField) {
    const QStringList common = {"1", "INS", "VAS", "2024-03-07", "DELVI", "1", "42"};
    // A plain service: 11 fields, no forwarding target.
    EXPECT_EQ(fields(vasRecord(head("INS", "VAS"), "72200001", 1, "301234567")),
              (common + QStringList{"+3672200001", "", "CLIP"}));
    // Forwarding services carry the target in field 12.
    EXPECT_EQ(fields(vasRecord(head("DEL", "VAS"), "72200001", 13, " 301234567 ")),
              (QStringList{"1", "DEL", "VAS", "2024-03-07", "DELVI", "1", "42", "+3672200001", "",
                           "CFWD_ANS", "301234567"}));
    // A subscriber record is 19 values (fields 2..20): fields 9-12 are empty, "Y" sits in field
    // 13, then name, postcode, limit, street, two empty fields and the tariff package last in
    // field 20.
    EXPECT_EQ(fields(serRecord(head("UPD", "SER"), "Kovács Anna", "7621", limitText(3937.01),
                               "Fő utca", "SOLO")),
              (QStringList{"1", "UPD", "SER", "2024-03-07", "DELVI", "1", "42", "", "", "", "", "Y",
                           "Kovács Anna", "7621", "3937.01", "Fő utca", "", "", "SOLO"}));
    // A number record has the number in field 9, seven empty fields, then the SIP URI built as the
    // +36 number, "@" and the domain, and the password last.
    const QStringList num =
        fields(numRecord(head("INS", "NUM"), "72200001", "sip.example.hu", "Ab3dE6gH"));
    ASSERT_EQ(num.size(), 17); // fields 2..18
    EXPECT_EQ(num.mid(7, 1), QStringList{"+3672200001"});
    EXPECT_EQ(num.mid(8, 7), QStringList(7, QString()));
    EXPECT_EQ(num.mid(15), (QStringList{"+3672200001@sip.example.hu", "Ab3dE6gH"}));
    // Even with no forwarding target the record ends without a line feed, so each record stays a
    // single line.
    EXPECT_FALSE(vasRecord(head("INS", "VAS"), "72200001", 1, {}).contains('\n'));
    // The sequence is zero-padded to seven digits and joined to the record by a TAB: 42 gives
    // "0000042".
    EXPECT_EQ(sequencedRecord(42, "x"), "0000042\tx");
    // Whole amounts lose their decimals, and others are rounded to two places: 3937.007874 gives
    // "3937.01".
    EXPECT_EQ(limitText(5000), "5000");
    EXPECT_EQ(limitText(3937.007874), "3937.01");
}

TEST(OrderRecords, TabsAndLineBreaksInValuesNeverShiftAField) {
    // A pasted name or street with a TAB or a line break: still 19 fields (2..20), the tariff
    // package stays in field 20.
    const struct {
        // Each case pastes TABs, CR/LF or a control byte into the name, the street or the
        // postcode.
        const char *name, *street, *postcode;
    } sers[] = {{"Kovács\tAnna", "Fő utca", "7621"},
                {"Kovács Anna\r\n\tPLATINA", "Fő\tutca", "76\n21"},
                {"\tKovács\x01"
                 "Anna",
                 "Fő\r\nutca\t\t", "7621\t"}};
    for (const auto &c : sers) {
        const QString record =
            serRecord(head("INS", "SER"), QString::fromUtf8(c.name), QString::fromUtf8(c.postcode),
                      "5000", QString::fromUtf8(c.street), "SOLO");
        const QStringList f = fields(record);
        // Any TAB left in a value would add a field; the count must stay 19 whatever was pasted.
        ASSERT_EQ(f.size(), 19) << c.name;
        EXPECT_EQ(f.last(), "SOLO") << c.name;
        EXPECT_FALSE(record.contains('\n') || record.contains('\r')) << c.name;
        // Index 12 is field 14, the name. Even the case that opens with a TAB must start with the
        // name's letters, so that TAB becomes neither a separator nor a leading part of the field.
        EXPECT_TRUE(f.at(12).startsWith("Kovács")) << c.name;
    }
    const QStringList num =
        fields(numRecord(head("INS", "NUM"), "72200001\t", "sip.example.hu\n", "Ab3d\tE6gH\r\n"));
    ASSERT_EQ(num.size(), 17);
    // The inner TAB becomes a blank and the trailing CR LF is dropped: "Ab3d\tE6gH\r\n" gives
    // "Ab3d E6gH".
    EXPECT_EQ(num.last(), "Ab3d E6gH");
    const QStringList vas = fields(vasRecord(head("INS", "VAS"), "72200001", 14, "30\t1234567\n"));
    ASSERT_EQ(vas.size(), 11);
    // The forwarding target is cleaned the same way: "30\t1234567\n" gives "30 1234567".
    EXPECT_EQ(vas.last(), "30 1234567");
}

TEST(OrderRecords, ServiceTableHasTheSeventeenCodes) {
    const QStringList codes = {"CLIP",
                               "CLIR",
                               "CB-PREM",
                               "CB-INT",
                               "CB-MOB",
                               "CB-ALL",
                               "CB-FIX",
                               "CB-INC",
                               "CB-INF",
                               "CB-LOC",
                               "CHOLD",
                               "CFWD_B",
                               "CFWD_ANS",
                               "CFWD_ALL",
                               "CWAIT",
                               "CB-OP",
                               "SUBSCRIBER_IS_NOT_PRIVATE"};
    // Service numbers run from 1 to kServiceCount, and serviceCode/serviceNumber must map both
    // ways: 1 is CLIP, 17 is SUBSCRIBER_IS_NOT_PRIVATE.
    for (int n = 1; n <= kServiceCount; ++n) {
        EXPECT_EQ(serviceCode(n), codes[n - 1]);
        EXPECT_EQ(serviceNumber(codes[n - 1]), n);
        // Only 12..14 (CFWD_B, CFWD_ANS, CFWD_ALL) are forwarding services, and only these carry a
        // target field.
        EXPECT_EQ(isForwardingService(n), n >= 12 && n <= 14);
    }
    EXPECT_EQ(serviceCaption(9), "Tudakozók (197, 198, 199) tiltása");
    EXPECT_EQ(serviceCaption(17), "Céges");
}

TEST(OrderQueue, SequenceFromTheLogAndTheFlagOfTheLine) {
    PhoneFixture f;
    f.addLine(2, "72200002", "1");
    // Subscriber id, line id, number and forwarding target. The first two appear as "1" and "2" in
    // fields 7 and 8 of the queued record.
    const OrderLine line{"1", "2", "72200002", "301234567"};
    const OrderOutcome a = VASKOD(f.ctx, "INS", 12, line);
    // DEL of service 1 (CLIP) leaves out the line's forwarding target, because CLIP is not a
    // forwarding service.
    const OrderOutcome b = VASKOD(f.ctx, "DEL", 1, line);
    ASSERT_EQ(a.status, OrderStatus::Queued);
    // Sequences come from the order log, so two orders in a row get consecutive numbers.
    EXPECT_EQ(b.sequence, a.sequence + 1);
    Result q = SQL(f.ctx, "SELECT filename, file_content, datum FROM " + f.netphone("sgnf") +
                              " ORDER BY filename");
    ASSERT_EQ(q.rowCount(), 2);
    // The queue's file name is the sequence padded to seven digits, which keeps ORDER BY filename
    // in numeric order.
    EXPECT_EQ(q.row(1).str("filename"), QStringLiteral("%1").arg(a.sequence, 7, 10, QChar('0')));
    EXPECT_EQ(f.queued(),
              (QStringList{"1\tINS\tVAS\t" + QDate::currentDate().toString("yyyy-MM-dd") +
                               "\tDELVI\t1\t2\t+3672200002\t\tCFWD_B\t301234567",
                           "1\tDEL\tVAS\t" + QDate::currentDate().toString("yyyy-MM-dd") +
                               "\tDELVI\t1\t2\t+3672200002\t\tCLIP"}));
    // The log keeps the record without its number, under the same id.
    EXPECT_EQ(f.scalar("SELECT msg FROM " + f.netphone("sgnf_log") +
                       " WHERE id = " + QString::number(b.sequence)),
              f.queued().at(1));
    // Each service number n has its own column vasN on the line's phones row. The INS set vas12 to
    // 1 and the DEL rewrote vas1.
    EXPECT_EQ(f.scalar("SELECT CONCAT(vas12, '|', HEX(vas1)) FROM phones WHERE id = 2"), "1|20");
}

TEST(OrderQueue, TestModeLogsButNeitherQueuesNorFlags) {
    PhoneFixture f;
    f.addLine(2, "72200002", "1");
    // With LDEV set, the order is logged only. The outcome still reads Queued, but nothing reaches
    // the queue and the vas5 flag stays NULL.
    f.ctx.st.LDEV = true;
    const OrderOutcome o = VASKOD(f.ctx, "INS", 5, {"1", "2", "72200002", {}});
    EXPECT_EQ(o.status, OrderStatus::Queued);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM " + f.netphone("sgnf_log")), "1");
    EXPECT_TRUE(f.queued().isEmpty());
    EXPECT_EQ(f.scalar("SELECT IFNULL(vas5, '-') FROM phones WHERE id = 2"), "-");
    // A test environment with a test exchange of its own may queue its orders.
    f.ctx.ini()->setValue("Telefon/QueueInTestMode", "1");
    VASKOD(f.ctx, "INS", 5, {"1", "2", "72200002", {}});
    EXPECT_EQ(f.queued().size(), 1);
    EXPECT_EQ(f.scalar("SELECT vas5 FROM phones WHERE id = 2"), "1");
}

TEST(OrderQueue, FailedQueueInsertIsShownAndLeavesTheFlag) {
    PhoneFixture f;
    f.addLine(2, "72200002", "1", "vas4 = '1'");
    // Dropping the queue table makes the queue insert fail while the log table is still there.
    f.env.db.exec("DROP TABLE " + f.netphone("sgnf"));
    const OrderOutcome o = VASKOD(f.ctx, "DEL", 4, {"1", "2", "72200002", {}});
    EXPECT_TRUE(o.failed());
    ASSERT_FALSE(f.env.dialogs.messages().isEmpty());
    EXPECT_TRUE(f.env.dialogs.messages().last().contains("sgnf"))
        << f.env.dialogs.messages().last().toStdString();
    // The flag is changed only after a successful queue insert, so vas4 keeps "1".
    EXPECT_EQ(f.scalar("SELECT vas4 FROM phones WHERE id = 2"), "1");
    // The log row is written before the queue insert, so it survives the failure.
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM " + f.netphone("sgnf_log")), "1");
}

TEST(OrderQueue, SubscriberRecordNeedsTheTelephonePackage) {
    PhoneFixture f;
    f.addLine(2, "72200002");
    const OrderLine line{"1", "2", "72200002", {}};
    ASSERT_EQ(SERKOD(f.ctx, "INS", 3937.01, line).status, OrderStatus::Queued);
    // Fields 9 onward: the fixture's name, postcode and street, the limit as limitText renders it,
    // and the package from the line's current telephone product.
    EXPECT_EQ(fields(f.queued().at(0)).mid(7),
              (QStringList{"", "", "", "", "Y", "Kovács Anna", "7621", "3937.01", "Fő utca", "", "",
                           "SOLO"}));
    // Only a group-4 product valid today counts; a digital package at the location does not.
    f.env.db.exec("UPDATE rates SET lej = '2021.01.01' WHERE id = 1;"
                  "INSERT INTO rates (provlocation_id, sub_id, product_id, kezdete, lej) VALUES "
                  "(10,1,16,'2020.01.01','2050.01.02')");
    EXPECT_EQ(SERKOD(f.ctx, "INS", 5000, line).status, OrderStatus::Skipped);
    EXPECT_EQ(f.env.dialogs.messages().last(), "AZ ügyfélnél nincs beállítva a telefonos csomag!");
    // A package name of blanks counts as empty and gives its own message. The one queued record
    // from the start is all that stays.
    f.env.db.exec("UPDATE products SET ext_package = '   ' WHERE id = 10;"
                  "UPDATE rates SET lej = '2050.01.02' WHERE id = 1");
    EXPECT_EQ(SERKOD(f.ctx, "INS", 5000, line).status, OrderStatus::Skipped);
    EXPECT_EQ(f.env.dialogs.messages().last(), "1 ügyfélnél üres a csomagnév!");
    EXPECT_EQ(f.queued().size(), 1);
}

TEST(OrderQueue, CompanyFlagFollowsTheResidentialType) {
    PhoneFixture f;
    f.addLine(2, "72200002", "1");
    f.addLine(3, "72200003");
    f.env.db.exec("UPDATE phones SET sub_id = 2 WHERE id = 3");
    EXPECT_EQ(TELCEGES(f.ctx, "1"), 1);
    EXPECT_EQ(TELCEGES(f.ctx, "2"), 1);
    const QStringList q = f.queued();
    ASSERT_EQ(q.size(), 2);
    EXPECT_EQ(fields(q[0]).mid(1, 1), QStringList{"DEL"});
    EXPECT_EQ(fields(q[0]).mid(5, 2), (QStringList{"1", "2"}));
    EXPECT_EQ(fields(q[1]).mid(1, 1), QStringList{"INS"});
    EXPECT_EQ(fields(q[1]).mid(5),
              (QStringList{"2", "3", "+3672200003", "", "SUBSCRIBER_IS_NOT_PRIVATE"}));
    EXPECT_EQ(f.column("SELECT CONCAT(id, ':', vas17) FROM phones ORDER BY id"),
              (QStringList{"2:", "3:1"}));
}

TEST(OrderQueue, TheSipPasswordNeverReachesTheLogs) {
    PhoneFixture f;
    f.addLine(2, "72200002", "1");
    // Both debug switches turn on SQL and error logging, so the password would reach a log file if
    // any query text carried it.
    f.ctx.st.DEBUGMODE = true;
    f.ctx.st.LGLOBALSQLDEBUG = true;
    const QString password = "Zq7Wx3Kp";
    const OrderLine line{"1", "2", "72200002", {}};
    ASSERT_EQ(NUMKOD(f.ctx, "INS", line, password).status, OrderStatus::Queued);
    // The queued record does carry the password, because the exchange needs it.
    EXPECT_TRUE(f.queued().last().endsWith("\t" + password)); // the exchange gets it
    // Dropping the queue table forces the failure path, which writes the error log as well.
    f.env.db.exec("DROP TABLE " + f.netphone("sgnf"));
    EXPECT_TRUE(NUMKOD(f.ctx, "DEL", line, password).failed());
    int logs = 0;
    QDirIterator it(f.env.dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_FALSE(text.contains(password)) << file.fileName().toStdString();
        if (file.fileName().endsWith(".log")) {
            ++logs;
            // Each log shows the password's place after the domain and a TAB as *** instead of the
            // value.
            EXPECT_TRUE(text.contains("sip.example.hu\t***'")) << file.fileName().toStdString();
        }
    }
    EXPECT_EQ(logs, 2); // sql.log and selvio_error.log
    for (const auto &s : f.env.dialogs.shown())
        EXPECT_FALSE(s.text.contains(password));
}
