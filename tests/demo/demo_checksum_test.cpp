// The demo-data generator gives exactly the recorded rows for a fixed seed: every table of the
// working database is summed up (row count and a CRC over every column) and compared with the
// values below. A change in the generator's code that is meant to keep its rows (moving or
// splitting it) must keep these sums.
#include "demo/demo_data.h"
#include "support/test_schema.h"

#include <gtest/gtest.h>

#include <map>

using namespace ktv;
using namespace ktv::test;

namespace {

// Table -> "rows:crc" for seed 42, 200 subscribers, 3 months, reference day 2024.03.14,
// recorded from the generator as it stood in core/demo_data.cpp before it was split into demo/,
// taken again when the pending traffic got its minute prices and the report data was added,
// and again when the payment and invoice lists got their rows (bank deposits, void receipts,
// unprinted invoices, the closed year in the archive).
// Update these values ONLY when the demo content changes on purpose (new tables or rows in the
// generator); a refactoring of the generator must leave them as they are.
const std::map<QString, QString> kExpected = {
    {QStringLiteral("akcios"), QStringLiteral("7:13475333741")},
    {QStringLiteral("bank_deposits"), QStringLiteral("495:1066005635930")},
    {QStringLiteral("banks"), QStringLiteral("9:10889646002")},
    {QStringLiteral("campaign_descr"), QStringLiteral("0:0")},
    {QStringLiteral("campaigns"), QStringLiteral("0:0")},
    {QStringLiteral("cities"), QStringLiteral("24:49034835263")},
    {QStringLiteral("cities_for_invoices"), QStringLiteral("72:163198447846")},
    {QStringLiteral("digit_nodes"), QStringLiteral("55:125044962162")},
    {QStringLiteral("digit_states"), QStringLiteral("77:177948031561")},
    {QStringLiteral("digit_types"), QStringLiteral("5:12673690610")},
    {QStringLiteral("digits"), QStringLiteral("120:276804157619")},
    {QStringLiteral("events"), QStringLiteral("12:20740016321")},
    {QStringLiteral("invoiceheaders"), QStringLiteral("542:1141749937051")},
    {QStringLiteral("invoices"), QStringLiteral("1418:3126579638239")},
    {QStringLiteral("invoices_archive"), QStringLiteral("697:1465555088013")},
    {QStringLiteral("koztertip"), QStringLiteral("12:26900068400")},
    {QStringLiteral("ksa_logs"), QStringLiteral("0:0")},
    {QStringLiteral("nf_invoices"), QStringLiteral("298:639876007443")},
    {QStringLiteral("phones"), QStringLiteral("55:115510903174")},
    {QStringLiteral("product_descs"), QStringLiteral("13:24000759218")},
    {QStringLiteral("products"), QStringLiteral("29:57733083493")},
    {QStringLiteral("products_detail"), QStringLiteral("12:26119012998")},
    {QStringLiteral("provlocations"), QStringLiteral("228:488379145899")},
    {QStringLiteral("rates"), QStringLiteral("622:1339638323077")},
    {QStringLiteral("recuperations"), QStringLiteral("12:27190492147")},
    {QStringLiteral("rendszer"), QStringLiteral("9:21507143768")},
    {QStringLiteral("streets"), QStringLiteral("42:85946510567")},
    {QStringLiteral("subs"), QStringLiteral("200:426509668550")},
    {QStringLiteral("subs_name_grams"), QStringLiteral("2096:4481699090970")},
    {QStringLiteral("subs_searchhistories"), QStringLiteral("0:0")},
    {QStringLiteral("system_events"), QStringLiteral("0:0")},
    {QStringLiteral("users"), QStringLiteral("0:0")},
};

Result q(Connection &c, const QString &sql) {
    Result r = c.query(sql);
    if (r.error()) ADD_FAILURE() << r.errorText().toStdString() << "\n" << sql.toStdString();
    return r;
}

// Every base table with its row count and the sum of a CRC32 over all its columns (NULL kept
// apart from text). Columns the server fills with the current time are left out.
std::map<QString, QString> tableSums(Connection &c) {
    std::map<QString, QString> out;
    Result tables =
        q(c, QStringLiteral("SELECT table_name AS t FROM information_schema.tables WHERE "
                            "table_schema = DATABASE() AND table_type = 'BASE TABLE' "
                            "ORDER BY table_name"));
    for (int i = 1; i <= tables.rowCount(); ++i) {
        const QString table = tables.row(i).str(QStringLiteral("t"));
        Result cols =
            q(c, QStringLiteral("SELECT column_name AS c FROM information_schema.columns WHERE "
                                "table_schema = DATABASE() AND table_name = '%1' AND "
                                "IFNULL(LOWER(column_default), '') NOT LIKE 'current_timestamp%' "
                                "ORDER BY ordinal_position")
                     .arg(table));
        QStringList parts;
        for (int k = 1; k <= cols.rowCount(); ++k)
            parts << QStringLiteral("IFNULL(`%1`, '\\\\N')")
                         .arg(cols.row(k).str(QStringLiteral("c")));
        Result sum = q(c, QStringLiteral("SELECT COUNT(*) AS n, IFNULL(SUM(CRC32(CONCAT_WS('|', "
                                         "%1))), 0) AS crc FROM `%2`")
                              .arg(parts.join(QStringLiteral(", ")), table));
        out[table] = QStringLiteral("%1:%2").arg(sum.row(1).str(QStringLiteral("n")),
                                                 sum.row(1).str(QStringLiteral("crc")));
    }
    return out;
}

} // namespace

TEST(DemoChecksum, SameRowsAsRecorded) {
    TestEnv env(QStringLiteral("demosum"));
    ASSERT_TRUE(loadSchema(env));
    DemoOptions opt;
    opt.subscribers = 200;
    opt.seed = 42;
    opt.months = 3;
    opt.today = QDate(2024, 3, 14);
    opt.reportRows = true;
    DemoSummary s;
    QString error;
    ASSERT_TRUE(generateDemoData(*env.ctx, opt, &s, &error)) << error.toStdString();

    const std::map<QString, QString> actual = tableSums(*env.ctx->OSERVER);
    QString listing;
    for (const auto &[table, sum] : actual)
        listing += QStringLiteral("    {QStringLiteral(\"%1\"), QStringLiteral(\"%2\")},\n")
                       .arg(table, sum);
    EXPECT_FALSE(actual.empty());
    for (const auto &[table, sum] : actual) {
        // A table added to the schema later counts only when the generator fills it.
        auto it = kExpected.find(table);
        const QString recorded = it == kExpected.end() ? QStringLiteral("0:0") : it->second;
        EXPECT_EQ(sum, recorded) << table.toStdString();
    }
    for (const auto &[table, sum] : kExpected)
        EXPECT_TRUE(actual.count(table)) << "table gone: " << table.toStdString();
    if (HasFailure()) std::printf("current sums:\n%s", listing.toUtf8().constData());
}
