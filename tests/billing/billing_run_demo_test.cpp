// The billing run on generated demo data: every invoice holds, line for line, what the
// per-subscriber collection rules give; and ktv-batch billing-run killed (SIGKILL) at
// arbitrary moments and started again leaves exactly one whole invoice per active subscriber
// and the counters of an uninterrupted run.
#include "billing/billing_batches.h"
#include "billing/billing_run.h"
#include "billing/collection.h"
#include "demo/demo_data.h"
#include "core/sql.h"
#include "core/utilities.h"
#include "support/test_schema.h"
#include "written_lines.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace ktv;
using namespace ktv::billing;
using namespace ktv::test;

namespace {

// Fixture for one demo database: it loads the schema, acts as user szamlazo, and generates 400
// demo subscribers with seed 7 over one month. `today` is read from the server's CURDATE() so that
// the queried billing month matches the dates the SQL uses.
struct Demo {
    TestEnv env;
    Context &ctx = *env.ctx;
    QDate today;

    explicit Demo(const QString &tag) : env(tag) {
        loadSchema(env);
        env.setUser(QStringLiteral("szamlazo"));
        DemoOptions opt;
        opt.subscribers = 400;
        opt.seed = 7;
        opt.months = 1;
        QString error;
        EXPECT_TRUE(generateDemoData(ctx, opt, nullptr, &error)) << error.toStdString();
        // Result rows and values are 1-based here, as in the loops below, so row(1).value(1) is
        // the first column of the first row.
        today = SQL(ctx, QStringLiteral("SELECT CURDATE()")).row(1).value(1).date();
    }
    // Reads the first column of the first row as an integer, for COUNT, SUM and single-value
    // queries.
    qint64 count(const QString &sql) { return SQL(ctx, sql).row(1).value(1).integer(); }
    QList<qint64> activeSubscribers() {
        // Ordered by id, so active.at(0) and active.at(1) in the first test pick the same
        // subscribers on every run of the seeded data.
        Result r = SQL(ctx, QStringLiteral("SELECT id FROM subs WHERE aktiv = 'A' ORDER BY id"));
        QList<qint64> out;
        for (int i = 1; i <= r.rowCount(); ++i)
            out << r.row(i).value(1).integer();
        return out;
    }
    // What the per-subscriber rules give (rate dates are not stored on invoice lines).
    QHash<qint64, QList<BillableLine>> expected(int months) {
        // Builds each active subscriber's lines by concatenating the results of the per-subscriber
        // collection functions, in the same order for every subscriber.
        QHash<qint64, QList<BillableLine>> out;
        for (qint64 sub : activeSubscribers()) {
            const QString id = QString::number(sub);
            QList<BillableLine> lines = DIJFELGYUJT(ctx, id, "A") + TELFELGYUJT(ctx, id) +
                                        KEDVEZMENYGYUJT(ctx, HELYFELGYUJT(ctx, id).ids);
            for (BillableLine &l : lines)
                l.start.clear(), l.end.clear();
            // billedLines gets the same month count as the run's parameters, so the expected lines
            // can be compared one for one with what the run wrote.
            out.insert(sub, billedLines(lines, months));
        }
        return out;
    }
    // Every run invoice of the month, as billable lines by subscriber.
    QHash<qint64, QList<BillableLine>> written() {
        // Only headers whose batch belongs to today's year and month, and only their lines with
        // jel = 'S'. Ordering by i.id keeps each subscriber's list in write order, which matters
        // because the lists are compared for equality.
        Result r = SQL(
            ctx, QStringLiteral("SELECT h.sub_id, i.provlocation_id, i.product_id, i.cikk, i.db, "
                                "i.ft, i.afa, i.itj, i.me, i.forras, i.comment FROM invoiceheaders "
                                "h JOIN cities_for_invoices b ON b.id = h.cities_for_invoices_id "
                                "AND b.`year` = %1 AND b.`month` = %2 JOIN invoices i ON i.biz = "
                                "h.bizszam AND i.jel = 'S' ORDER BY i.id")
                     .arg(today.year())
                     .arg(today.month()));
        QHash<qint64, QList<BillableLine>> out;
        for (int i = 1; i <= r.rowCount(); ++i) {
            const Row row = r.row(i);
            // operator[] adds a subscriber on its first line. A subscriber with no written lines
            // has no entry, so got.value(sub) gives an empty list.
            out[row.integer("sub_id")] << test::writtenLine(row);
        }
        return out;
    }
};

// Returns true at the first line in any subscriber's list that matches the predicate. It returns
// false on an empty hash.
bool any(const QHash<qint64, QList<BillableLine>> &all,
         const std::function<bool(const BillableLine &)> &pred) {
    for (const QList<BillableLine> &lines : all)
        for (const BillableLine &l : lines)
            if (pred(l)) return true;
    return false;
}

} // namespace

TEST(BillingRunDemo, EveryLineIsWhatThePerSubscriberRulesGive) {
    Demo d(QStringLiteral("rundemo"));
    const QList<qint64> active = d.activeSubscribers();
    // More than 300 of the 400 generated subscribers must be active, and the first two active ids
    // are needed below.
    ASSERT_GT(active.size(), 300);
    // A zero-priced rate (dropped) and a subscriber whose three months reach the VAT limit.
    const qint64 zeroSub = active.at(0), vatSub = active.at(1);
    // One statement string with several inserts. Each rate goes on a single provlocation of its
    // subscriber (LIMIT 1) and starts yesterday, so it is already current today.
    d.env.db.exec(
        QStringLiteral("INSERT INTO products (id, csoport, nev, itj, afa, me, ft) VALUES "
                       "(950, 7, 'Hálózatépítés', '43.21', 20, 'db', 200000);"
                       "INSERT INTO rates (provlocation_id, sub_id, product_id, db, eft, kezdete, "
                       "lej) SELECT id, sub_id, 11, 1, 0, CURDATE() - INTERVAL 1 DAY, '2050.01.01' "
                       "FROM provlocations WHERE sub_id = %1 LIMIT 1;"
                       "INSERT INTO rates (provlocation_id, sub_id, product_id, db, eft, kezdete, "
                       "lej) SELECT id, sub_id, 950, 1, 0, CURDATE() - INTERVAL 1 DAY, "
                       "'2050.01.01' FROM provlocations WHERE sub_id = %2 LIMIT 1")
            .arg(zeroSub)
            .arg(vatSub));
    // Computed after the inserts so the two new rates are included, and with the same three months
    // as p.months.
    const auto expected = d.expected(3);

    // The data holds every kind of line.
    EXPECT_TRUE(any(expected, [](const BillableLine &l) { return l.productId == "11"; }));
    EXPECT_TRUE(
        any(expected, [](const BillableLine &l) { return l.unit == "Db" && l.origin == "T"; }));
    EXPECT_TRUE(
        any(expected, [](const BillableLine &l) { return l.price < 0 && l.name.contains('{'); }));
    EXPECT_TRUE(
        any(expected, [](const BillableLine &l) { return l.remark.startsWith("Egyedi ár"); }));
    // At least one rate of a product in group 8 is current today for an active subscriber.
    EXPECT_GT(d.count("SELECT COUNT(*) FROM rates r JOIN products p ON p.id = r.product_id AND "
                      "p.csoport = 8 JOIN subs s ON s.id = r.sub_id AND s.aktiv = 'A' WHERE "
                      "r.kezdete <= CURDATE() AND r.lej > CURDATE()"),
              0);

    RunParams p;
    p.performance = d.today;
    p.issue = d.today;
    p.due = d.today.addDays(10);
    p.months = 3;
    p.periodText = SETVIDOSZAK(d.today.month());
    // Creates this month's town batches, and at least one is required. Their ids are then
    // collected from the pending list.
    ASSERT_GT(pickAllTowns(d.ctx, d.today.year(), d.today.month()), 0);
    QList<qint64> ids;
    const auto pending = pendingBatches(d.ctx, d.today.year(), d.today.month());
    for (const BatchRow &b : *pending)
        ids << b.id;
    RunOptions o;
    o.groupSize = 37;
    const RunResult r = runTownBatches(d.ctx, ids, p, o);
    // Every active subscriber except vatSub is invoiced. zeroSub still gets an invoice even though
    // its zero-priced line is dropped.
    EXPECT_EQ(r.invoices, active.size() - 1);

    const auto got = d.written();
    for (qint64 sub : active) {
        // The VAT-limit subscriber must have no invoice at all, not even an empty one.
        if (sub == vatSub) {
            EXPECT_FALSE(got.contains(sub));
            continue;
        }
        EXPECT_EQ(got.value(sub), expected.value(sub)) << "subscriber " << sub;
    }
    // Summed over this month's closed batches, exactly one error is counted: the refused VAT-limit
    // subscriber.
    EXPECT_EQ(d.count("SELECT SUM(count_invoice_errors) FROM cities_for_invoices WHERE status = 1 "
                      "AND `month` = MONTH(CURDATE()) AND `year` = YEAR(CURDATE())"),
              1);
}

TEST(BillingRunDemo, KilledAnywhereAndRunAgainInvoicesEachSubscriberOnce) {
    Demo d(QStringLiteral("killdemo"));
    // The command line below passes no month count, and the run's lines are compared against
    // one-month billing.
    const auto expected = d.expected(1);
    // The invoice-number counter before any attempt. The checks at the end use it to prove the
    // numbers form one gapless block.
    const qint64 counterBefore =
        d.count("SELECT Ertek FROM rendszer WHERE Azonositonev = 'SzamlaSzam'");
    const ConnectionSettings s = serverSettings();
    const QString day = d.today.toString("yyyy.MM.dd");
    const QStringList args = {"--host",
                              s.host,
                              "--port",
                              QString::number(s.port),
                              "--user",
                              s.user,
                              "--database",
                              d.env.db.name(),
                              "--netphone-database",
                              d.env.db.netphoneName(),
                              "billing-run",
                              "--year",
                              QString::number(d.today.year()),
                              "--month",
                              QString::number(d.today.month()),
                              "--performance-date",
                              day,
                              "--issue-date",
                              day,
                              "--due-date",
                              d.today.addDays(8).toString("yyyy-MM-dd"),
                              "--group-size",
                              "2"};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password goes through the environment rather than the argument list.
    env.insert("KTV_DB_PASSWORD", s.password);

    // exitCode stays -1 until an attempt finishes by itself, and that ends the loop.
    int kills = 0, partial = 0, exitCode = -1;
    for (int attempt = 1; attempt <= 60 && exitCode < 0; ++attempt) {
        QProcess run;
        run.setProcessEnvironment(env);
        run.setWorkingDirectory(d.env.dir.path());
        run.start(QStringLiteral(KTV_BIN_DIR "/ktv-batch"), args);
        ASSERT_TRUE(run.waitForStarted());
        // Each attempt lives a little longer than the one before.
        if (run.waitForFinished(40 + 25 * attempt)) {
            exitCode = run.exitCode();
            // A run that finishes must print its summary line with this prefix.
            EXPECT_TRUE(run.readAllStandardOutput().startsWith("billing-run: "));
            break;
        }
        run.kill(); // SIGKILL: no clean-up of any kind
        // Waits for the killed process to be gone before the database is inspected.
        run.waitForFinished();
        ++kills;
        // Counts kills after which some batch was still open yet already had invoices, that is, a
        // kill that fell inside a town.
        if (d.count("SELECT COUNT(*) FROM cities_for_invoices WHERE status = 0 AND "
                    "count_invoices > 0") > 0)
            ++partial;
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_GT(kills, 0);
    // Without such a kill, the test would not have shown that a half-written town is continued.
    EXPECT_GT(partial, 0) << "no kill fell inside a town";

    // Exactly one whole invoice per active subscriber, with the lines of the rules.
    const QList<qint64> active = d.activeSubscribers();
    // The header count for this month equals the active count. The query below shows no subscriber
    // has two, and together they mean one invoice each.
    EXPECT_EQ(d.count("SELECT COUNT(*) FROM invoiceheaders h JOIN cities_for_invoices b ON b.id = "
                      "h.cities_for_invoices_id WHERE b.`month` = MONTH(CURDATE())"),
              active.size());
    EXPECT_EQ(d.count("SELECT COUNT(*) FROM (SELECT h.sub_id FROM invoiceheaders h JOIN "
                      "cities_for_invoices b ON b.id = h.cities_for_invoices_id WHERE b.`month` "
                      "= MONTH(CURDATE()) GROUP BY h.sub_id HAVING COUNT(*) > 1) x"),
              0);
    // A header a kill left unfinished would show here as finished = 0.
    EXPECT_EQ(d.count("SELECT COUNT(*) FROM invoiceheaders WHERE finished = 0"), 0);
    const auto got = d.written();
    for (qint64 sub : active)
        EXPECT_EQ(got.value(sub), expected.value(sub)) << "subscriber " << sub;

    // Numbers: one block without gaps, the counter at its end.
    const qint64 made = active.size();
    // The counter moved by exactly the number of invoices made, so no killed attempt used up a
    // number.
    EXPECT_EQ(d.count("SELECT Ertek FROM rendszer WHERE Azonositonev = 'SzamlaSzam'"),
              counterBefore + made);
    // The span from the lowest to the highest new number equals the invoice count, so the numbers
    // have no gaps.
    EXPECT_EQ(d.count("SELECT MAX(bizszam) - MIN(bizszam) + 1 FROM invoiceheaders WHERE "
                      "bizszam > " +
                      QString::number(counterBefore)),
              made);

    // Every batch closed with the counters of an uninterrupted run.
    Result b = SQL(
        d.ctx, QStringLiteral("SELECT b.id, b.status, b.run_owner, b.count_invoices, "
                              "b.invoiceheader_count, b.count_invoice_errors, "
                              "b.count_inv_dijbeszedo + b.count_inv_kihordo + b.count_inv_posta + "
                              "b.count_inv_email + b.count_inv_egyeb + b.count_inv_sargacsekk AS "
                              "modes, (SELECT COUNT(*) FROM invoiceheaders h WHERE "
                              "h.cities_for_invoices_id = b.id) AS headers, (SELECT COUNT(*) FROM "
                              "invoiceheaders h WHERE h.cities_for_invoices_id = b.id AND "
                              "h.szla_kezbesites = 'Posta') AS posta, b.count_inv_posta FROM "
                              "cities_for_invoices b WHERE b.`month` = MONTH(CURDATE()) AND "
                              "b.`year` = YEAR(CURDATE())"));
    // The demo data must produce more than ten town batches for this month.
    ASSERT_GT(b.rowCount(), 10);
    for (int i = 1; i <= b.rowCount(); ++i) {
        const Row row = b.row(i);
        // Tags each failure with the id of the batch being checked.
        SCOPED_TRACE(row.str("id").toStdString());
        EXPECT_EQ(row.integer("status"), 1);
        // A closed batch must not keep the claim of a run that was killed.
        EXPECT_TRUE(row.str("run_owner").isEmpty());
        EXPECT_EQ(row.integer("count_invoices"), row.integer("headers"));
        EXPECT_EQ(row.integer("invoiceheader_count"), row.integer("headers"));
        EXPECT_EQ(row.integer("count_invoice_errors"), 0);
        // The mode counters must add up to the batch's headers, so each invoice is counted once
        // across the delivery modes.
        EXPECT_EQ(row.integer("modes"), row.integer("headers"));
        EXPECT_EQ(row.integer("count_inv_posta"), row.integer("posta"));
    }
    // Telephone records billed once, on the invoice of their subscriber.
    EXPECT_EQ(d.count("SELECT COUNT(*) FROM nf_invoices n JOIN invoiceheaders h ON "
                      "CAST(n.invoice_biz AS UNSIGNED) = h.bizszam WHERE h.sub_id <> n.sub_id"),
              0);
}
