// The exchange simulator: record layouts it refuses, the lines' state it keeps from the
// queue, and a month of traffic with charges and limit entries.
#include "phone_fixture.h"
#include "telephone/exchange_orders.h"
#include "telephone/exchange_sim.h"
#include "telephone/phone_activation.h"

using namespace ktv;
using namespace ktv::telephone;
using ktv::test::PhoneFixture;

TEST(ExchangeSimParse, RecordLayoutsAreChecked) {
    ExchangeSimOptions o{"DELVI", "sip.example.hu"};
    const QString head = "0000007\t1\tINS\tVAS\t2024-03-07\tDELVI\t1\t2\t";
    EXPECT_TRUE(parseOrder(head + "+3672200002\t\tCLIP", "0000007", o).ok());
    const ParsedOrder fwd = parseOrder(head + "+3672200002\t\tCFWD_ALL\t301234567", "0000007", o);
    EXPECT_TRUE(fwd.ok()) << fwd.error.toStdString();
    EXPECT_EQ(fwd.forward, "301234567");
    struct Case {
        QString record, why;
    } cases[] = {
        {head + "+3672200002\t\tCLIP", "file name"}, // under another file name (below)
        {head + "+3672200002\t\tCLIP\n", "line end"},
        {head + "+36722000\t\tCLIP", "field 9"},
        {head + "+3672200002\t\tCLIPX", "unknown service"},
        {head + "+3672200002\t\tCLIP\t301234567", "11"},
        {head + "+3672200002\t\tCFWD_B", "12"},
        {QString(head).replace("DELVI", "OTHER") + "+3672200002\t\tCLIP", "operator"},
        {QString(head).replace("2024-03-07", "2024-3-7") + "+3672200002\t\tCLIP", "date"},
        {QString(head).replace("\tINS\t", "\tADD\t") + "+3672200002\t\tCLIP", "operation"},
        {"0000007\t1\tINS\tSER\t2024-03-07\tDELVI\t1\t2\t\t\t\t\tY\tKovács\t7621\t5000\tFő\t\t\t",
         "package"},
        {"0000007\t1\tINS\tSER\t2024-03-"
         "07\tDELVI\t1\t2\t\t\t\t\tN\tKovács\t7621\t5000\tFő\t\t\tSOLO",
         "field 13"},
        {"0000007\t1\tINS\tNUM\t2024-03-07\tDELVI\t1\t2\t+3672200002\t\t\t\t\t\t\t\t+3672200002@"
         "other.hu\tpw",
         "domain"},
    };
    bool first = true;
    for (const Case &c : cases) {
        const ParsedOrder p = parseOrder(c.record, first ? "0000008" : "0000007", o);
        first = false;
        EXPECT_TRUE(p.error.contains(c.why, Qt::CaseInsensitive))
            << c.why.toStdString() << ": " << p.error.toStdString();
    }
}

TEST(ExchangeSim, LinesFollowTheQueueAndTrafficFillsTheBillingTables) {
    PhoneFixture f;
    f.startKsa();
    f.addLine(2, "72200002");
    f.addLine(3, "72200003", "1"); // active before the simulator ran
    // Line 2 is activated before the simulator first runs: its orders wait in the queue, so
    // it is not taken over as provisioned like line 3.
    ASSERT_EQ(TELAKTIVAL(f.ctx, "2"), SwitchOutcome::Done);
    ExchangeSim sim(f.ctx, {"DELVI", "sip.example.hu"});
    QString error;
    ASSERT_TRUE(sim.prepare(&error)) << error.toStdString();
    // A hand-made record with a wrong layout is rejected, the rest carried out in order.
    f.env.db.exec("INSERT INTO " + f.netphone("sgnf") +
                  " (datum, filename, file_content) VALUES (NOW(), '9999999', '9999999\t1\tINS')");
    QStringList log;
    ExchangeSim::Pass p = sim.processQueue([&log](const QString &l) { log << l; });
    EXPECT_EQ(p.done, 4);
    EXPECT_EQ(p.rejected, 1);
    EXPECT_TRUE(log.first().contains("INS\tSER done")) << log.first().toStdString();
    EXPECT_TRUE(f.queued().isEmpty());
    const QString lines = f.netphone("exchange_sim_lines");
    EXPECT_EQ(f.scalar("SELECT CONCAT_WS('|', telszam, subscriber_on, number_on, package, "
                       "hot_limit, sip_uri, services) FROM " +
                       lines + " WHERE line_id = 2"),
              "72200002|1|1|SOLO|5000.00|+3672200002@sip.example.hu|CLIP CB-PREM");
    EXPECT_EQ(f.scalar("SELECT CONCAT(number_on, services) FROM " + lines + " WHERE line_id = 3"),
              "1");
    EXPECT_EQ(f.scalar("SELECT reason FROM " + f.netphone("exchange_sim_orders") +
                       " WHERE verdict = 'rejected'"),
              "fewer than 8 fields");

    // A second NUM INS for the same line is refused by the exchange.
    TRANZKOD(f.ctx, numRecord({"INS", "NUM", QDate::currentDate(), "DELVI", "1", "2"}, "72200002",
                              "sip.example.hu", "pw"));
    p = sim.processQueue();
    EXPECT_EQ(p.rejected, 1);

    // One month of traffic: a file, charges, call records, consumption, and line 3 over its
    // (tiny) limit is barred.
    f.env.db.exec("UPDATE phones SET ftlimit = 1 WHERE id = 3");
    const TrafficResult t = produceTraffic(f.ctx, {"2024-05", 8, 3});
    ASSERT_TRUE(t.ok) << t.error.toStdString();
    EXPECT_EQ(t.lines, 2);
    EXPECT_EQ(t.barred, 1);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM " + f.netphone("nfsg") +
                       " WHERE file_type = 5 AND datum = '2024-05-31 23:00:00'"),
              "1");
    const QString file = SQL(f.ctx, "SELECT file_content FROM " + f.netphone("nfsg"))
                             .row(1)
                             .value("file_content")
                             .text();
    const QStringList calls = file.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(calls.size(), t.calls);
    EXPECT_EQ(calls.first().split(';').size(), 9);
    EXPECT_TRUE(calls.first().split(';').at(3).startsWith("202405"));
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM " + f.netphone("cdr_datas")),
              QString::number(t.calls));
    // Charges of the month equal the call amounts plus the connection fees.
    const QString fileSum = f.scalar("SELECT SUM(amount) FROM " + f.netphone("cdr_datas"));
    EXPECT_GT(fileSum.toDouble(), 0);
    EXPECT_EQ(f.scalar("SELECT SUM(netto) FROM nf_invoices WHERE invoice_group_1 = 'FORG'"),
              fileSum);
    EXPECT_EQ(f.scalar("SELECT SUM(quantity) FROM nf_invoices WHERE invoice_group_1 = 'KD'"),
              QString::number(t.calls));
    // Traffic carries the net price of a started minute, and the charge is whole minutes of it.
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM nf_invoices WHERE invoice_group_1 = 'FORG' AND "
                       "(unit_price <= 0 OR MOD(netto, unit_price) <> 0 OR "
                       "netto / unit_price < CEIL(quantity / 60))"),
              "0");
    EXPECT_GT(f.scalar("SELECT COUNT(*) FROM nf_invoices WHERE invoice_group_1 = 'FORG'").toInt(),
              0);
    EXPECT_EQ(f.column("SELECT phone_num FROM " + f.netphone("hotlimit")),
              QStringList{"3672200003"});
    EXPECT_EQ(f.scalar("SELECT limitstatus FROM phones WHERE id = 3"), "1");
    EXPECT_TRUE(
        f.scalar("SELECT services FROM " + lines + " WHERE line_id = 3").contains("CB-ALL"));
    // Running it again for the month does nothing twice.
    const TrafficResult again = produceTraffic(f.ctx, {"2024-05", 8, 3});
    EXPECT_TRUE(again.ok && again.alreadyThere);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM " + f.netphone("cdr_datas")),
              QString::number(t.calls));
}
