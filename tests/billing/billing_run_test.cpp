// The monthly billing run on a small ledger: what one run writes (lines, headers, numbers,
// telephone marks, counters, balance states), the VAT limit, a failing subscriber, a batch run
// twice or taken over, continuing an interrupted batch, and the correction invoices.
#include "billing/batch_claim.h"
#include "billing/billing_batches.h"
#include "billing/billing_run.h"
#include "billing/collection.h"
#include "billing/invoice_totals.h"
#include "core/utilities.h"
#include "support/ledger_fixture.h"
#include "written_lines.h"

#include <gtest/gtest.h>

using namespace ktv;
using namespace ktv::billing;

namespace {

struct RunFixture : ktv::test::LedgerFixture {
    RunFixture() : LedgerFixture(QStringLiteral("billrun")) {
        env.db.exec(
            QStringLiteral(
                "INSERT INTO subs (id, name, city_id, street_id, hazszam, hsz, aktiv, nyitoft, "
                "szla_kezbesites, fizmod) VALUES "
                "(5,'Tóth Gáspár',1,5,'20','20','A',0,'Házhoz','Átutalás'),"
                "(6,'Fekete Kft.',2,5,'2','2','A',0,'Posta','Csekk'),"
                "(7,'Fehér Bt.',2,5,'3','3','A',0,'Email','Csekk'),"
                "(8,'Új Ödön',1,5,'22','22','U',0,'Posta','Csekk');"
                "INSERT INTO provlocations (id, sub_id, city_id, street_id, hsz) VALUES "
                "(50,5,1,5,'20'),(60,6,2,5,'2'),(70,7,2,5,'3');"
                "INSERT INTO products (id, csoport, nev, itj, afa, me, ft) VALUES "
                "(901,7,'Hálózatépítés','43.21',20,'db',200000),"
                "(902,7,'Hálózatbővítés','43.21',20,'db',199999.98);"
                "INSERT INTO rates (provlocation_id, sub_id, product_id, db, eft, kezdete, lej, "
                "comment) VALUES "
                "(10,1,100,1,0,%1,'2050.01.01',''),(10,1,101,2,1500,%1,'2050.01.01','egyedi ár'),"
                "(10,1,102,1,0,%1,'2050.01.01',''),(10,1,103,1,0,%1,'2050.01.01',''),"
                "(10,1,800,1,0,%1,'2050.01.01',''),(11,1,100,1,2800,%1,'2050.01.01',''),"
                "(20,2,800,1,0,%1,'2050.01.01',''),(20,2,100,1,0,%1,'2050.01.01',''),"
                "(30,3,100,1,0,%1,'2050.01.01',''),(40,4,101,1,0,%1,'2050.01.01',''),"
                "(50,5,103,1,0,%1,'2050.01.01',''),(60,6,901,1,0,%1,'2050.01.01',''),"
                "(70,7,902,1,0,%1,'2050.01.01','');"
                "INSERT INTO nf_invoices (sub_id, provlocation_id, a_number, description, "
                "quantity, "
                "unit_price, netto, vat_key, szj_num, date_from, date_to, invoice_group_1, "
                "tariff_package, szlazva) VALUES "
                "(1,10,'72555111','Helyi',125,0,0,'A27','SZJ "
                "64.20.11','2024.01.01','2024.01.31','',"
                "NULL,NULL),"
                "(1,10,'72555111','Kapcs',1,500,500,'A27','SZJ 64.20.28','2024.01.01','2024.01.31',"
                "'KD','Alap',NULL),"
                "(1,10,'72555111','Régi',60,0,0,'A27','SZJ 64.20.11','2023.12.01','2023.12.31','',"
                "NULL,'I')")
                .arg(day(-30)));
        params.performance = QDate(2024, 1, 31);
        params.issue = QDate(2024, 2, 5);
        params.due = QDate(2024, 2, 15);
        params.months = 3;
        params.periodText = QStringLiteral("Február");
    }

    RunParams params;

    // The pending batches of February 2024 after picking every town.
    QList<qint64> pickAll() {
        EXPECT_GE(pickAllTowns(ctx, 2024, 2), 0);
        QList<qint64> ids;
        const auto pending = pendingBatches(ctx, 2024, 2);
        for (const BatchRow &b : *pending)
            ids << b.id;
        return ids;
    }
    qint64 batchOf(int city) {
        return count(QStringLiteral("SELECT id FROM cities_for_invoices WHERE city_id = %1 AND "
                                    "`year` = 2024 AND `month` = 2")
                         .arg(city));
    }
    qint64 field(qint64 batch, const QString &column) {
        return count(QStringLiteral("SELECT %1 FROM cities_for_invoices WHERE id = %2")
                         .arg(column)
                         .arg(batch));
    }
    qint64 invoicesOf(qint64 sub) {
        return count(
            QStringLiteral("SELECT COUNT(*) FROM invoiceheaders WHERE sub_id = %1").arg(sub));
    }
    // The invoice's lines as billable lines, in the order written.
    QList<BillableLine> writtenLines(qint64 number) {
        Result r = SQL(ctx, QStringLiteral("SELECT provlocation_id, product_id, cikk, db, ft, afa, "
                                           "itj, me, forras, comment FROM invoices WHERE biz = "
                                           "'%1' ORDER BY id")
                                .arg(number));
        QList<BillableLine> out;
        for (int i = 1; i <= r.rowCount(); ++i) {
            const Row row = r.row(i);
            out << test::writtenLine(row);
        }
        return out;
    }
};

// What the per-subscriber rules give, without the rate dates (not stored on invoice lines).
QList<BillableLine> expectedLines(Context &ctx, qint64 sub, int months) {
    const QString id = QString::number(sub);
    QList<BillableLine> lines = DIJFELGYUJT(ctx, id, "A") + TELFELGYUJT(ctx, id) +
                                KEDVEZMENYGYUJT(ctx, HELYFELGYUJT(ctx, id).ids);
    for (BillableLine &l : lines)
        l.start.clear(), l.end.clear();
    return billedLines(lines, months);
}

} // namespace

TEST(BillingRun, WritesWhatThePerSubscriberRulesGive) {
    RunFixture f;
    QHash<qint64, QList<BillableLine>> expected;
    for (qint64 sub : {1, 2, 4, 5, 7})
        expected[sub] = expectedLines(f.ctx, sub, 3);
    ASSERT_EQ(expected[1].size(), 4 + 2 + 3); // fees, both telephone passes, three discounts

    const QList<qint64> batches = f.pickAll();
    ASSERT_EQ(batches.size(), 2); // Kisbár, Pécs
    RunOptions o;
    int calls = 0;
    o.progress = [&](const RunProgress &p) {
        ++calls;
        EXPECT_LE(p.done, p.total);
    };
    const RunResult r = runTownBatches(f.ctx, batches, f.params, o);
    EXPECT_FALSE(r.ok()); // subscriber 6 is over the VAT limit
    EXPECT_EQ(r.invoices, 5);
    EXPECT_GT(calls, 2);

    // One invoice per active subscriber, numbered in one block by town and subscriber.
    Result h = SQL(f.ctx, "SELECT sub_id, bizszam, megjegyzes, telj, kelt, fizhat, fizmod, db, "
                          "netto, brutto, finished, create_user, keszites_mod, szla_kezbesites, "
                          "cities_for_invoices_id FROM invoiceheaders ORDER BY bizszam");
    ASSERT_EQ(h.rowCount(), 5);
    QList<qint64> subs;
    for (int i = 1; i <= h.rowCount(); ++i) {
        const Row row = h.row(i);
        const qint64 sub = row.integer("sub_id");
        subs << sub;
        EXPECT_EQ(row.integer("bizszam"), 1041 + i);
        EXPECT_EQ(row.str("megjegyzes"), "Február");
        EXPECT_EQ(row.str("telj"), "2024.01.31");
        EXPECT_EQ(row.str("kelt"), "2024.02.05");
        EXPECT_EQ(row.str("fizhat"), "2024.02.15");
        EXPECT_EQ(row.integer("finished"), 1);
        EXPECT_EQ(row.str("create_user"), "kovacs");
        EXPECT_EQ(row.str("keszites_mod"), "csoportos");
        const QList<BillableLine> lines = f.writtenLines(row.integer("bizszam"));
        EXPECT_EQ(lines, expected[sub]) << sub;
        const InvoiceTotals t = invoiceTotals(expected[sub]);
        EXPECT_EQ(qRound64(row.num("brutto") * 100), t.gross) << sub;
        EXPECT_EQ(qRound64(row.num("netto") * 100), t.net) << sub;
        EXPECT_EQ(qRound64(row.num("db") * 1000), t.quantity) << sub;
    }
    EXPECT_EQ(subs, QList<qint64>({4, 7, 1, 2, 5})); // Kisbár first, by subscriber id
    EXPECT_EQ(f.scalar("SELECT fizmod FROM invoiceheaders WHERE sub_id = 5"), "Átutalás");
    EXPECT_EQ(f.scalar("SELECT Ertek FROM rendszer WHERE Azonositonev='SzamlaSzam'"), "1046");

    // VHo 3: a rate of quantity 1 at 3000 is billed as 3 pieces; lines carry the run's texts.
    Result tv = SQL(f.ctx, "SELECT db, ft, megj, sztelj, szhido, datum, fizmod, create_user, "
                           "jel, tipus, storno FROM invoices WHERE sub_id = 1 AND product_id = "
                           "100 AND provlocation_id = 10 AND ft > 0");
    ASSERT_EQ(tv.rowCount(), 1);
    EXPECT_EQ(tv.row(1).num("db"), 3);
    EXPECT_EQ(tv.row(1).num("ft"), 3000);
    EXPECT_EQ(tv.row(1).str("megj"), "Február");
    EXPECT_EQ(tv.row(1).str("datum"), "2024.02.05");
    EXPECT_EQ(tv.row(1).str("create_user"), "kovacs");
    EXPECT_EQ(tv.row(1).str("fizmod"), "Csekk");

    // The subscriber with only a zero-priced rate gets an invoice without lines.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoices i JOIN invoiceheaders h ON i.biz = "
                      "h.bizszam WHERE h.sub_id = 5"),
              0);
    EXPECT_EQ(f.count("SELECT brutto FROM invoiceheaders WHERE sub_id = 5"), 0);

    // Telephone records: the billed ones carry the invoice number, the old one is untouched.
    const QString n1 = f.scalar("SELECT bizszam FROM invoiceheaders WHERE sub_id = 1");
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM nf_invoices WHERE sub_id = 1 AND szlazva = 'I' AND "
                      "invoice_biz = '" +
                      n1 + "'"),
              2);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM nf_invoices WHERE invoice_biz IS NULL"), 1);

    // The batches: closed, counted per delivery mode; the VAT-limit subscriber is an error.
    const qint64 pecs = f.batchOf(1), kisbar = f.batchOf(2);
    EXPECT_EQ(f.field(pecs, "status"), 1);
    EXPECT_EQ(f.field(pecs, "count_invoices"), 3);
    EXPECT_EQ(f.field(pecs, "invoiceheader_count"), 3);
    EXPECT_EQ(f.field(pecs, "count_invoice_errors"), 0);
    EXPECT_EQ(f.field(pecs, "count_inv_posta"), 1);
    EXPECT_EQ(f.field(pecs, "count_inv_sargacsekk"), 1);
    EXPECT_EQ(f.field(pecs, "count_subs"), 3);
    EXPECT_EQ(f.field(pecs, "count_status_M"), 1);
    EXPECT_EQ(f.count("SELECT run_owner IS NULL FROM cities_for_invoices WHERE id = " +
                      QString::number(pecs)),
              1);
    EXPECT_EQ(f.field(kisbar, "count_invoices"), 2);
    EXPECT_EQ(f.field(kisbar, "count_invoice_errors"), 1);
    EXPECT_EQ(f.field(kisbar, "count_inv_email"), 1);

    // Three months: a VAT content of exactly 100000 is refused, 99999.99 is invoiced.
    EXPECT_EQ(f.invoicesOf(6), 0);
    EXPECT_EQ(f.invoicesOf(7), 1);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM system_events WHERE modul = 'Do_CreateInvoices' AND "
                      "sub_id = '6' AND `type` = 'warning' AND msg = 'Számla nem készült, mert "
                      "az ÁFA tartalom több lenne mint 100 eFt.'"),
              1);
    EXPECT_TRUE(r.notes().join("\n").contains("Kisbár"));

    // Balance states follow the new invoices, as the ledger triggers would have left them.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM subs s WHERE NOT (s.ft_status <=> "
                      "F_ft_status(F_Egyenleg(s.id)))"),
              0);
    EXPECT_EQ(f.scalar("SELECT ft_status FROM subs WHERE id = 1"), "tartozik");

    // Run again: nothing is left to do.
    const RunResult again = runTownBatches(f.ctx, batches, f.params);
    EXPECT_EQ(again.invoices, 0);
    EXPECT_EQ(again.batches.at(0).status, BatchStatus::AlreadyClosed);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoiceheaders"), 5);
}

TEST(BillingRun, FailingSubscriberIsLoggedAndTheOthersAreInvoiced) {
    RunFixture f;
    // Lines the database refuses for subscribers 1 and 2 (a trigger stands in for any refused
    // write): their invoices cannot be written, the group's other subscribers' are.
    f.env.db.exec("CREATE TRIGGER t_refuse BEFORE INSERT ON invoices FOR EACH ROW IF NEW.sub_id "
                  "IN (1, 2) AND NEW.jel = 'S' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                  "'elutasítva'; END IF");
    f.params.months = 1;
    const RunResult r = runTownBatches(f.ctx, f.pickAll(), f.params);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(f.invoicesOf(1), 0);
    EXPECT_EQ(f.invoicesOf(2), 0);
    EXPECT_EQ(f.invoicesOf(5), 1);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM system_events WHERE modul = 'Do_CreateInvoices' "
                      "AND `type` = 'error' AND msg LIKE 'Számla nem készült: %'"),
              2);
    const qint64 pecs = f.batchOf(1);
    EXPECT_EQ(f.field(pecs, "status"), 1);
    EXPECT_EQ(f.field(pecs, "count_invoices"), 1);
    EXPECT_EQ(f.field(pecs, "count_invoice_errors"), 2);
    // Numbers stay gapless: the failed attempts gave theirs back.
    EXPECT_EQ(f.count("SELECT MAX(bizszam) - MIN(bizszam) + 1 - COUNT(*) FROM invoiceheaders"), 0);
    EXPECT_EQ(f.scalar("SELECT Ertek FROM rendszer WHERE Azonositonev='SzamlaSzam'"),
              QString::number(1041 + f.count("SELECT COUNT(*) FROM invoiceheaders")));
}

TEST(BillingRun, ABatchIsRunOnceAndATakenOverRunStops) {
    RunFixture f;
    const QList<qint64> batches = f.pickAll();
    const qint64 pecs = f.batchOf(1);

    // A second workstation starts the same batch while the first is between two groups: it is
    // told and writes nothing.
    ScriptedDialogs otherDialogs;
    Context second(otherDialogs, f.env.dir.path());
    second.st = f.ctx.st;
    ASSERT_TRUE(SQL_CONNECT(second));
    SQL_DATABASE_CONNECT(second);
    RunResult secondRun;
    qint64 headersSeen = -1;
    RunOptions o;
    o.groupSize = 1;
    o.progress = [&](const RunProgress &p) {
        if (p.batchId == pecs && p.done == 1 && headersSeen < 0) {
            headersSeen = f.count("SELECT COUNT(*) FROM invoiceheaders");
            secondRun = runTownBatches(second, {pecs}, f.params);
            EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoiceheaders"), headersSeen);
        }
    };
    const RunResult first = runTownBatches(f.ctx, batches, f.params, o);
    ASSERT_EQ(secondRun.batches.size(), 1);
    EXPECT_EQ(secondRun.batches.at(0).status, BatchStatus::Busy);
    EXPECT_TRUE(secondRun.batches.at(0).message.contains("éppen fut"));
    EXPECT_EQ(secondRun.invoices, 0);
    EXPECT_EQ(first.batches.at(1).status, BatchStatus::Closed);
    EXPECT_EQ(f.invoicesOf(1) + f.invoicesOf(2) + f.invoicesOf(5), 3);

    // A run whose batch is taken over (its heartbeat was too old) stops before its next group.
    RunFixture h;
    const QList<qint64> hb = h.pickAll();
    const qint64 hp = h.batchOf(1);
    RunOptions take;
    take.groupSize = 1;
    take.progress = [&](const RunProgress &p) {
        if (p.batchId == hp && p.done == 1)
            h.env.db.exec("UPDATE cities_for_invoices SET run_owner = 'masik-gep/1/x', "
                          "run_heartbeat = NOW() WHERE id = " +
                          QString::number(hp));
    };
    const RunResult stopped = runTownBatches(h.ctx, hb, h.params, take);
    EXPECT_EQ(stopped.batches.at(1).status, BatchStatus::Busy);
    EXPECT_EQ(h.count("SELECT COUNT(*) FROM invoiceheaders h JOIN subs s ON s.id = h.sub_id "
                      "WHERE s.city_id = 1"),
              1);
    EXPECT_EQ(h.field(hp, "status"), 0);
    EXPECT_EQ(h.field(hp, "count_invoices"), 1);
}

TEST(BillingRun, AnInterruptedBatchIsContinuedWhereItStopped) {
    RunFixture f;
    const QList<qint64> batches = f.pickAll();
    const qint64 pecs = f.batchOf(1);
    // The state a killed run leaves: one group committed, the claim of a process that is
    // gone, the batch pending.
    f.env.db.exec("UPDATE cities_for_invoices SET run_owner = 'masik-gep/1/x', run_heartbeat = "
                  "NOW() WHERE id = " +
                  QString::number(pecs));
    RunResult busy = runTownBatches(f.ctx, {pecs}, f.params);
    EXPECT_EQ(busy.batches.at(0).status, BatchStatus::Busy); // another computer, fresh lease
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoiceheaders"), 0);
    EXPECT_EQ(unpickBatch(f.ctx, pecs, 60), UnpickOutcome::Running);

    RunOptions o;
    o.groupSize = 1;
    o.leaseSeconds = 60;
    o.progress = [&](const RunProgress &p) {
        if (p.batchId == pecs && p.done == 1) // the run dies here
            f.env.db.exec("UPDATE cities_for_invoices SET run_owner = 'masik-gep/1/x', "
                          "run_heartbeat = NOW() - INTERVAL 10 MINUTE WHERE id = " +
                          QString::number(pecs));
    };
    f.env.db.exec("UPDATE cities_for_invoices SET run_heartbeat = NOW() - INTERVAL 10 MINUTE "
                  "WHERE id = " +
                  QString::number(pecs));
    runTownBatches(f.ctx, {pecs}, f.params, o);
    EXPECT_EQ(f.field(pecs, "status"), 0);
    EXPECT_EQ(f.field(pecs, "count_invoices"), 1);
    // Its invoices keep the batch from being deleted and the town out of the town list.
    EXPECT_EQ(unpickBatch(f.ctx, pecs, 60), UnpickOutcome::HasInvoices);
    EXPECT_TRUE(townsToBill(f.ctx, 2024, 2)->isEmpty());

    // The stale claim is taken over; the rest of the town is invoiced once.
    const RunResult rest = runTownBatches(f.ctx, batches, f.params);
    EXPECT_EQ(rest.invoices, 2 + 2); // Kisbár's two, the two Pécs subscribers still left
    for (qint64 sub : {1, 2, 5})
        EXPECT_EQ(f.invoicesOf(sub), 1) << sub;
    EXPECT_EQ(f.field(pecs, "status"), 1);
    EXPECT_EQ(f.field(pecs, "count_invoices"), 3);
    EXPECT_EQ(f.field(pecs, "invoiceheader_count"), 3);
    EXPECT_EQ(f.field(pecs, "count_invoice_errors"), 0);
    EXPECT_EQ(f.field(pecs, "count_inv_posta") + f.field(pecs, "count_inv_sargacsekk"), 2);
}

TEST(BillingRun, CorrectionInvoicesForTypedSubscribers) {
    RunFixture f;
    f.params.months = 1;
    // An inactive (3), an unknown (99), a repeated id and a piece that is not a number.
    const CorrectionResult r =
        runCorrectionInvoices(f.ctx, "1,3, 99,x;1,\r\n2,1", f.params, QDate(2024, 3, 9));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.invoices, 2);
    EXPECT_EQ(f.invoicesOf(1), 1);
    EXPECT_EQ(f.invoicesOf(2), 1);
    EXPECT_EQ(f.invoicesOf(3), 0);
    const QString b = QString::number(r.batchId);
    EXPECT_EQ(f.scalar("SELECT szamlak FROM cities_for_invoices WHERE id = " + b), "1042,1043");
    EXPECT_EQ(f.field(r.batchId, "city_id"), 0);
    EXPECT_EQ(f.field(r.batchId, "status"), 1);
    EXPECT_EQ(f.field(r.batchId, "`year`") * 100 + f.field(r.batchId, "`month`"), 202403);
    EXPECT_EQ(f.field(r.batchId, "count_subs"), 2);
    EXPECT_EQ(f.field(r.batchId, "count_invoices"), 2);
    EXPECT_EQ(f.field(r.batchId, "invoiceheader_count"), 2);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoiceheaders WHERE cities_for_invoices_id = " + b +
                      " AND keszites_mod = 'csoportos'"),
              2);
    // A correction batch is neither pending nor in the processed town list.
    EXPECT_TRUE(finishedBatches(f.ctx, 2024, 3)->isEmpty());
    EXPECT_EQ(parseIdList(" 7, 7,abc,-2,0,12 "), QList<qint64>({7, 12}));
    EXPECT_EQ(doneMessage(2), "Kész, 2 db számla készült!");
}
