// Posting the working list: the duplicate test and the operator's override, rows that are
// never posted, the close routine's parking, and two workstations saving one list at once.
#include "bank_fixture.h"

#include "core/scripted_dialogs.h"
#include "payments/bank_worklist.h"
#include "payments/receipt_storno.h"

#include <QSet>
#include <QTemporaryDir>
#include <thread>

using namespace ktv;
using namespace ktv::test;
using payments::BankWorkList;

namespace {

// Builds a statement item with only the id, amount, remittance text and value date set. Every
// other field keeps its default, so tests that need raw credit or debit date strings set them on
// the returned copy.
StmItem item(const QString &id, qint64 ft, const QString &text,
             const QDate &d = QDate(2024, 3, 15)) {
    StmItem i;
    i.txId = id;
    i.forints = ft;
    i.remittance = text;
    i.valueDate = d;
    return i;
}

// Writes one statement file under Bank/: a single header line dated 2024-03-15, then one line per
// item in the given order. A failed write is a fatal failure, but it returns only from this
// helper, so the calling test keeps running.
void writeKerla(BankFixture &f, const QString &name, const QList<StmItem> &items) {
    QStringList lines{stmHeaderLine("Kerlai kirendeltseg", QDate(2024, 3, 15))};
    for (const StmItem &i : items)
        lines << stmItemLine(i);
    ASSERT_TRUE(f.write("Bank/" + name, lines));
}

// Returns the first row whose raw line contains the fragment, or nullptr. Callers dereference the
// result unchecked, so the fragment must match a loaded row. The pointer points into l.rows and is
// only good until the list is reloaded or resized.
payments::DepositRow *rowOf(BankWorkList &l, const QString &part) {
    for (payments::DepositRow &r : l.rows)
        if (r.line.contains(part)) return &r;
    return nullptr;
}

} // namespace

// Four statement items are used. The first two match, by amount and date, a live and an archived
// desk payment. The two 800 items carry the same reference. A direct-debit file adds a 6000 item
// for 4711, which the invoice inserted below already covers.
TEST(BankSave, AlreadyPaidItemsAreHeldUntilTheOperatorOrdersThemPosted) {
    BankFixture f;
    f.env.db.exec("INSERT INTO invoices (sub_id, biz, datum, db, ft, jel, megj) VALUES "
                  "(4711, '77', '2024-03-15', 1, 5000, 'B', 'PTAR'); "
                  "INSERT INTO invoices_archive (sub_id, biz, datum, db, ft, jel, megj) VALUES "
                  "(98, '66', '2023-12-28', 1, 1200, 'B', 'PTAR')");
    writeKerla(f, "a.stm",
               {item("KER000000000001", 5000, "IDS9004711"),
                item("KER000000000002", 1200, "IDS5000098", QDate(2023, 12, 28)),
                item("KER000000000003", 800, "IDS9004711 egyik"),
                item("KER000000000004", 800, "IDS9004711 masik")});
    // The direct-debit item for subscriber 4711. The 6000 invoice dated 2024-03-12, inserted next,
    // is what makes it look paid.
    UgiroItem u{1, 6000, QDate(2024, 3, 10), "00", QDate(2024, 3, 12), 4711};
    f.env.db.exec("INSERT INTO invoices (sub_id, biz, datum, db, ft, jel) VALUES "
                  "(4711, '78', '2024-03-12', 1, 6000, 'B')");
    ASSERT_TRUE(f.write("Ugiro/u.142", {ugiroHeaderLine(QDate(2024, 3, 12)), ugiroItemLine(u),
                                        ugiroTrailerLine(1)}));
    // importAll reads both the statement file and the direct-debit file into bank_deposits. load
    // builds the working list from the stored deposits.
    f.importAll();
    BankWorkList list = f.load();
    payments::SaveResult r = payments::postWorkList(f.ctx, list);
    ASSERT_TRUE(r.ok);
    // The live and the archived payment, the earlier of two equal items in one list, and the
    // direct-debit item found paid; only the first 800 is posted.
    EXPECT_EQ(r.alreadyPaid, 4);
    EXPECT_EQ(r.posted, 1);
    // count returns the query's single value, which here is the id of invoice 77 rather than a
    // number of rows.
    const qint64 live = f.count("SELECT id FROM invoices WHERE biz = '77'");
    // A held deposit records the payment it matched: that payment's invoice id, receipt number and
    // subscriber.
    EXPECT_EQ(f.scalar("SELECT CONCAT(status, '|', invoice_id, '|', biz, '|', sub_id) FROM "
                       "bank_deposits WHERE csvrecord LIKE '%KER000000000001%'"),
              QString("already_payed|%1|77|4711").arg(live));
    EXPECT_EQ(f.scalar("SELECT CONCAT(status, '|', biz) FROM bank_deposits WHERE csvrecord LIKE "
                       "'%KER000000000002%'"),
              "already_payed|66");
    // Whichever 800 item was posted received a new receipt number. Its held twin must name that
    // same receipt.
    const QString postedBiz = f.scalar("SELECT biz FROM bank_deposits WHERE csvrecord LIKE "
                                       "'%IDS9004711 egyik%'");
    EXPECT_EQ(f.scalar("SELECT CONCAT(status, '|', biz) FROM bank_deposits WHERE csvrecord LIKE "
                       "'%IDS9004711 masik%'"),
              "already_payed|" + postedBiz);
    // Each held item writes one line to the error log. The fields of the first line are checked
    // verbatim.
    const QStringList log = f.errorLog().filter("already_payed: #");
    ASSERT_EQ(log.size(), 4);
    EXPECT_TRUE(log.at(0).contains(", status=identified, creator=auto, deposit_date=2024.03.15., "
                                   "CSV=12"))
        << log.at(0).toStdString();

    // Reloaded, the held items keep their status and subscriber.
    list = f.load();
    // After the save only the four held rows remain in the list, because the posted 800 no longer
    // loads.
    ASSERT_EQ(list.rows.size(), 4);
    payments::DepositRow *first = rowOf(list, "KER000000000001");
    EXPECT_EQ(first->status, "already_payed");
    EXPECT_EQ(first->subId, "4711");
    // The override buttons are tied to the held status and do not appear for an identified row.
    EXPECT_TRUE(payments::alreadyPaidButtonsShown(first->status));
    EXPECT_FALSE(payments::alreadyPaidButtonsShown("identified"));
    // Ordering a held row posted gives it a payin status. Bank rows and direct-debit rows get
    // distinct variants, and the direct-debit row is found by its own line prefix.
    ASSERT_TRUE(payments::ONCLICK_ALREADYPAYEDBUT_OK(f.ctx, *first));
    EXPECT_EQ(first->status, "already_payed_but_payin");
    payments::DepositRow *ugiro = rowOf(list, "02000001");
    ASSERT_TRUE(payments::ONCLICK_ALREADYPAYEDBUT_OK(f.ctx, *ugiro));
    EXPECT_EQ(ugiro->status, "ugiro_payed_but_payin");
    payments::DepositRow *archived = rowOf(list, "KER000000000002");
    ASSERT_TRUE(payments::ONCLICK_ALREADYPAYEDBUT_NO(f.ctx, *archived));
    EXPECT_EQ(f.scalar("SELECT status FROM bank_deposits WHERE csvrecord LIKE "
                       "'%KER000000000002%'"),
              "already_payed_but_no"); // stored at once

    // The second save posts exactly the two rows ordered posted. The 5000 item becomes a second
    // invoice next to desk invoice 77, so two matching invoices exist afterwards.
    r = payments::postWorkList(f.ctx, list);
    EXPECT_EQ(r.posted, 2);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoices WHERE sub_id = 4711 AND datum = '2024-03-15' "
                      "AND ft = 5000 AND jel = 'B'"),
              2);
    EXPECT_EQ(f.scalar("SELECT status FROM bank_deposits WHERE csvrecord LIKE "
                       "'%KER000000000001%'"),
              "already_payed_but_payin");
    EXPECT_EQ(f.scalar("SELECT status FROM bank_deposits WHERE csvrecord LIKE '02000001%'"),
              "ugiro_payed_but_payin");
    EXPECT_EQ(f.load().rows.size(), 1); // the second 800 waits for a decision
}

TEST(BankSave, ItemsWithoutAmountDateOrSubscriberAreNeverPosted) {
    BankFixture f;
    // An item with a zero amount loads with amount "0" and must not be posted.
    StmItem zero = item("KER000000000011", 0, "IDS9004711");
    StmItem undated = item("KER000000000012", 500, "IDS9004711");
    // The credit date has month 13 and there is no debit date, so the row has no date and shows
    // "-".
    undated.creditDateRaw = "20241399";
    undated.debitDateRaw = "";
    StmItem fallback = item("KER000000000013", 600, "IDS9004711");
    // The credit date cannot be read, so the date falls back to the debit date. 2024-02-29 is
    // valid because 2024 is a leap year.
    fallback.creditDateRaw = "XX";
    fallback.debitDateRaw = "20240229";
    writeKerla(f, "z.stm", {zero, undated, fallback});
    f.importAll();
    BankWorkList list = f.load();
    EXPECT_EQ(rowOf(list, "KER000000000011")->amount, "0");
    EXPECT_EQ(rowOf(list, "KER000000000012")->date, "-");
    EXPECT_EQ(rowOf(list, "KER000000000013")->date, "2024.02.29.");
    // A direct-debit row without a subscriber that the operator gave a date to.
    payments::DepositRow *orphan = rowOf(list, "KER000000000012");
    // Even with a status and a date set by hand, the "----" subscriber keeps this row from being
    // posted.
    orphan->subId = "----";
    orphan->status = "ugiro";
    orphan->date = "2024.03.01.";
    const payments::SaveResult r = payments::postWorkList(f.ctx, list);
    EXPECT_EQ(r.posted, 1); // only the one with a fallback date
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoices"), 1);
    // The zero-amount row and the subscriber-less row both stay new. Only the fallback-dated row
    // became an invoice.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM bank_deposits WHERE status = 'new'"), 2);
}

TEST(BankSave, ClosingParksOnlyUnknownItemsOlderThanFortyDays) {
    BankFixture f;
    writeKerla(f, "p.stm",
               {item("KER000000000021", 100, "senki"), item("KER000000000022", 200, "senki sem"),
                item("KER000000000023", 300, "IDS9004711")});
    f.importAll();
    // Only item 21 is backdated past forty days. Item 22 is just as unknown but fresh, and item 23
    // carries a reference.
    f.env.db.exec("UPDATE bank_deposits SET created = NOW() - INTERVAL 41 DAY WHERE csvrecord "
                  "LIKE '%KER000000000021%'");
    BankWorkList list = f.load();
    // While the busy flag is set, closing is refused with a message and nothing is stored.
    list.busy = true;
    EXPECT_FALSE(payments::ONCLICK_WINDOWCLOSE(f.ctx, list));
    EXPECT_EQ(f.env.dialogs.messages().last(),
              "Háttér folyamat futása alatt nem léphet ki! Kérem várjon.");
    list.busy = false;
    // A hand-set row makes closing ask whether to post the manual rows. The queued "no" answer
    // discards the manual setting.
    rowOf(list, "KER000000000023")->status = "manual";
    f.env.dialogs.clear();
    f.env.dialogs.queueAnswer(false); // do not save the hand-set row
    EXPECT_TRUE(payments::ONCLICK_WINDOWCLOSE(f.ctx, list));
    EXPECT_EQ(f.env.dialogs.questions(),
              QStringList{"Kézzel beazonosított sorok száma=1 és mégis befizetendő=0! Ha IGEN-re "
                          "kattintasz, akkor most megtörténik a csoportos BEFIZETÉS rögzítése. Ha "
                          "NEM-re, akkor elvesznek a kézi beállítások."});
    // Only the old unknown item is parked, with the fixture's operator as creator. The other two
    // stay new with no creator, and nothing is posted.
    EXPECT_EQ(f.scalar("SELECT GROUP_CONCAT(CONCAT(status, ':', IFNULL(creator, '')) ORDER BY id) "
                       "FROM bank_deposits"),
              "pause:kovacs,new:,new:");
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoices"), 0);
}

TEST(BankSave, TwoWorkstationsSavingTheSameListPostEveryDepositOnce) {
    BankFixture f;
    QList<StmItem> items;
    // 120 items alternate between the two references. Their amounts run from 1000 to 1119, so each
    // deposit can be matched to exactly one invoice by amount.
    for (int i = 0; i < 120; ++i)
        items << item(QString("KER%1").arg(i, 12, 10, QChar('0')), 1000 + i,
                      i % 2 ? "IDS9004711" : "IDS5000098");
    writeKerla(f, "two.stm", items);
    f.importAll();
    // Only the database name is shared. Each thread opens its own connection to that database.
    const QString db = f.env.db.name();

    // Per-thread outcome, read by the main thread only after both threads are joined.
    struct Station {
        payments::SaveResult result;
        bool loaded = false;
    };
    Station stations[2];
    // Each station builds its own dialogs, temporary directory, Context and user, so the two
    // threads share nothing but the database.
    auto work = [&db](Station &out, int seed) {
        ScriptedDialogs dialogs;
        QTemporaryDir dir;
        Context ctx(dialogs, dir.path());
        const ConnectionSettings s = serverSettings();
        test::useServer(ctx, s, db);
        ctx.st.AUSER = User{seed, QString("pult%1").arg(seed), {}, {}, {}, 0, true};
        // On a connection failure the station returns with loaded still false, and the assertion
        // after the joins reports it.
        if (!SQL_CONNECT(ctx)) return;
        SQL_DATABASE_CONNECT(ctx);
        BankWorkList list;
        out.loaded = payments::GRIDFILL_BANKDEPOSITSTABLE(ctx, list) && list.rows.size() == 120;
        // One saves from the top, the other from the bottom: they meet in the middle.
        if (seed == 2) std::reverse(list.rows.begin(), list.rows.end());
        payments::SaveOptions opt;
        // Each save works in blocks of seven rows.
        opt.blockRows = 7;
        out.result = payments::postWorkList(ctx, list, opt);
    };
    std::thread a(work, std::ref(stations[0]), 1), b(work, std::ref(stations[1]), 2);
    a.join();
    b.join();
    ASSERT_TRUE(stations[0].loaded && stations[1].loaded);
    EXPECT_TRUE(stations[0].result.ok && stations[1].result.ok);
    // Every deposit is posted by exactly one station and skipped by the other, so both the posted
    // sums and the skipped sums come to 120.
    EXPECT_EQ(stations[0].result.posted + stations[1].result.posted, 120);
    EXPECT_EQ(stations[0].result.skipped + stations[1].result.skipped, 120);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoices WHERE jel = 'B'"), 120);
    EXPECT_EQ(f.count("SELECT COUNT(DISTINCT invoice_id) FROM bank_deposits WHERE status = "
                      "'identified'"),
              120);
    // Distinct receipt numbers show that no receipt number was issued twice across the two
    // stations.
    EXPECT_EQ(f.count("SELECT COUNT(DISTINCT biz) FROM invoices WHERE jel = 'B'"), 120);
    EXPECT_EQ(f.scalar("SELECT Ertek FROM rendszer WHERE Azonositonev = 'BizSzam'"), "620");
    // Each payment is the one its deposit names, for the deposit's subscriber and amount.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM bank_deposits d JOIN invoices i ON i.id = "
                      "d.invoice_id AND i.biz = d.biz AND i.sub_id = d.sub_id AND i.ft = d.amount"),
              120);
}

TEST(BankSave, ReassigningACancelledDepositFreezesItsOldPayment) {
    BankFixture f;
    writeKerla(f, "s.stm", {item("KER000000000031", 4000, "IDS9004711")});
    f.importAll();
    BankWorkList list = f.load();
    ASSERT_TRUE(payments::postWorkList(f.ctx, list).ok);
    // count returns the only deposit's invoice_id, which is the payment it was posted as.
    const qint64 payment = f.count("SELECT invoice_id FROM bank_deposits");
    // Cancelled at the desk, parked and renewed: the deposit is "new" and still names it.
    f.env.db.exec("UPDATE invoices SET storno = 'F' WHERE id = " + QString::number(payment) +
                  "; UPDATE bank_deposits SET status = 'new'");
    list = f.load();
    ASSERT_EQ(list.rows.size(), 1);
    payments::DepositRow &row = list.rows[0];
    row.status = "new";
    // The first question is answered no, so the assignment is declined and neither the row nor the
    // invoice changes.
    f.env.dialogs.queueAnswer(false);
    EXPECT_EQ(payments::ONCLICK_OVERWRITEDEPOSITGRIDRECORD(f.ctx, row, "98", "Nagy Béla"),
              payments::AssignResult::Declined);
    EXPECT_EQ(row.subId, "4711");
    EXPECT_FALSE(f.scalar("SELECT megj FROM invoices").startsWith("Frozen"));

    f.env.dialogs.clear();
    // Two yes answers: the first agrees to overwrite the cancelled, already-posted item, and the
    // second agrees to overwrite the identified record.
    f.env.dialogs.queueAnswer(true);
    f.env.dialogs.queueAnswer(true);
    EXPECT_EQ(payments::ONCLICK_OVERWRITEDEPOSITGRIDRECORD(f.ctx, row, "98", "Nagy Béla"),
              payments::AssignResult::Done);
    EXPECT_EQ(f.env.dialogs.questions(),
              QStringList({"Már befizetett, de sztornózott tétel. Szeretnéd felülírni? Ha "
                           "felülírod, akkor a befizetés többet nem lesz módosítható!",
                           "A befizetés rekord már azonosított. Szeretnéd felülírni?"}));
    // Before the save, the freeze mark carries the deposit id with a '#'. After posting it holds
    // the bare id, as checked below.
    EXPECT_EQ(f.scalar("SELECT megj FROM invoices WHERE id = " + QString::number(payment)),
              "Frozen: #" + row.id);
    EXPECT_EQ(row.status, "manual");
    const payments::SaveResult r = payments::postWorkList(f.ctx, list);
    EXPECT_EQ(r.posted, 1);
    // The reassigned deposit is saved as manual, for 98, with the fixture's operator as creator.
    EXPECT_EQ(f.scalar("SELECT CONCAT(status, '|', sub_id, '|', creator) FROM bank_deposits"),
              "manual|98|kovacs");
    EXPECT_EQ(f.scalar("SELECT megj FROM invoices WHERE id = " + QString::number(payment)),
              "Frozen: " + row.id);
}

namespace {

// The deposit of a 4,000 Ft item posted for 4711 and voided at the desk ("storno").
struct VoidedDeposit {
    // Referenced, not owned: the fixture must outlive this helper.
    BankFixture &f;
    qint64 first = 0; // the payment it was posted as
    QString firstBiz;
    // Posts the item, records the payment's id and receipt number, then voids that receipt with a
    // yes answer. This leaves the deposit in storno status.
    explicit VoidedDeposit(BankFixture &fx) : f(fx) {
        writeKerla(f, "v.stm", {item("KER000000000041", 4000, "IDS9004711")});
        f.importAll();
        BankWorkList list = f.load();
        EXPECT_TRUE(payments::postWorkList(f.ctx, list).ok);
        first = f.count("SELECT invoice_id FROM bank_deposits");
        firstBiz = f.scalar("SELECT biz FROM bank_deposits");
        f.env.dialogs.queueAnswer(true);
        EXPECT_EQ(payments::BIZSTORNO(f.ctx, firstBiz, QDate(2024, 3, 20)).status,
                  billing::ToggleStatus::Done);
        EXPECT_EQ(f.scalar("SELECT status FROM bank_deposits"), "storno");
    }
    // Assigns the listed deposit to `sub` and saves; an item found already paid is then
    // posted anyway on the operator's order and saved again.
    void reassignAndPost(const QString &sub, bool postAnyway) {
        BankWorkList list = f.load();
        ASSERT_EQ(list.rows.size(), 1);
        // One yes answer is queued for the overwrite question.
        f.env.dialogs.queueAnswer(true);
        ASSERT_EQ(payments::ONCLICK_OVERWRITEDEPOSITGRIDRECORD(f.ctx, list.rows[0], sub, "x"),
                  payments::AssignResult::Done);
        ASSERT_TRUE(payments::postWorkList(f.ctx, list).ok);
        list = f.load();
        // The row is only ordered posted when the reload shows it held as already_payed.
        if (postAnyway && !list.rows.isEmpty() && list.rows[0].status == "already_payed") {
            ASSERT_TRUE(payments::ONCLICK_ALREADYPAYEDBUT_OK(f.ctx, list.rows[0]));
            ASSERT_TRUE(payments::postWorkList(f.ctx, list).ok);
        }
    }
    // What the desk's "Rontott / Élő" does to the first payment.
    billing::ToggleStatus revive() {
        f.env.dialogs.queueAnswer(true);
        return payments::BIZSTORNO(f.ctx, firstBiz, QDate(2024, 3, 20)).status;
    }
    // Sums a subscriber's bank payments that are not voided. sub is pasted into the SQL as-is, so
    // it must be a plain number.
    qint64 live(const QString &sub) {
        return f.count("SELECT IFNULL(SUM(ft), 0) FROM invoices WHERE jel = 'B' AND storno = ' ' "
                       "AND sub_id = " + sub);
    }
};

} // namespace

TEST(BankSave, AVoidedDepositPostedAgainCountsOnce) {
    // Re-posted to the same subscriber (directly, or "post anyway" after it looked paid), or
    // to another subscriber who has a payment of the same amount that day: the first posting
    // is frozen, and reviving it at the desk is refused.
    struct Case {
        const char *sub;
        bool otherPaymentThatDay, postAnyway;
        // Expected live totals. In the third case, 98's own 4000 plus the deposit posted anyway
        // give 8000. In the fourth, the deposit stays held, leaving 4000. Re-posted to 4711, only
        // the new 4000 is live.
        qint64 live4711, live98;
    } cases[] = {{"4711", false, false, 4000, 0},
                 {"4711", false, true, 4000, 0},
                 {"98", true, true, 0, 8000},
                 {"98", true, false, 0, 4000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.sub) + (c.postAnyway ? " anyway" : "") +
                     (c.otherPaymentThatDay ? " other" : ""));
        // A fresh fixture per case keeps the freeze counts from adding up across cases.
        BankFixture f;
        VoidedDeposit d(f);
        if (c.otherPaymentThatDay)
            f.env.db.exec("INSERT INTO invoices (sub_id, biz, datum, db, ft, jel, storno, megj) "
                          "VALUES (98, '90', '2024-03-15', 1, 4000, 'B', ' ', 'PTAR')");
        d.reassignAndPost(c.sub, c.postAnyway);
        EXPECT_TRUE(f.scalar("SELECT megj FROM invoices WHERE id = " + QString::number(d.first))
                        .startsWith("Frozen: "));
        EXPECT_EQ(d.revive(), billing::ToggleStatus::Refused);
        EXPECT_EQ(d.live("4711"), c.live4711);
        EXPECT_EQ(d.live("98"), c.live98);
        // The other subscriber's own payment stays free to be voided.
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoices WHERE megj LIKE 'Frozen%'"), 1);
    }
}

TEST(BankSave, ReassigningAnAlreadyPaidDepositLeavesThePaymentItFoundAlone) {
    // A genuine desk payment made the deposit look paid; the deposit goes to another
    // subscriber. The desk payment is not the deposit's and stays free to be voided.
    BankFixture f;
    // The genuine desk payment for 4711, same amount and date as the statement item.
    f.env.db.exec("INSERT INTO invoices (sub_id, biz, datum, db, ft, jel, storno, megj, tipus) "
                  "VALUES (4711, '77', '2024-03-15', 1, 5000, 'B', ' ', 'PÉNZTÁRI BEFIZETÉS', "
                  "'PTAR')");
    writeKerla(f, "p.stm", {item("KER000000000051", 5000, "IDS9004711")});
    f.importAll();
    BankWorkList list = f.load();
    ASSERT_TRUE(payments::postWorkList(f.ctx, list).ok);
    // The deposit is held and names desk receipt 77 as the payment it found.
    ASSERT_EQ(f.scalar("SELECT CONCAT(status, '|', biz) FROM bank_deposits"), "already_payed|77");
    list = f.load();
    ASSERT_EQ(list.rows.size(), 1);
    f.env.dialogs.queueAnswer(true);
    // One yes answer reassigns the held deposit to subscriber 98.
    ASSERT_EQ(payments::ONCLICK_OVERWRITEDEPOSITGRIDRECORD(f.ctx, list.rows[0], "98", "x"),
              payments::AssignResult::Done);
    const payments::SaveResult r = payments::postWorkList(f.ctx, list);
    EXPECT_EQ(r.posted, 1);
    // The desk payment's note is untouched, meaning it was not frozen.
    EXPECT_EQ(f.scalar("SELECT megj FROM invoices WHERE biz = '77'"), "PÉNZTÁRI BEFIZETÉS");
    f.env.dialogs.queueAnswer(true);
    // Voiding receipt 77 at the desk still succeeds and sets storno to 'F'.
    EXPECT_EQ(payments::BIZSTORNO(f.ctx, "77", QDate(2024, 3, 20)).status,
              billing::ToggleStatus::Done);
    EXPECT_EQ(f.scalar("SELECT storno FROM invoices WHERE biz = '77'"), "F");
}

TEST(BankSave, AFailedSaveOrParkingIsReportedWithWhatWasSavedBefore) {
    BankFixture f;
    writeKerla(f, "f.stm",
               {item("KER000000000061", 300, "IDS9004711"), item("KER000000000062", 200,
                                                                  "IDS5000098"),
                item("KER000000000063", 100, "senki")});
    f.importAll();
    // Payments for 98 cannot be written; parking cannot be stored.
    f.env.db.exec("CREATE TRIGGER t_no98 BEFORE INSERT ON invoices FOR EACH ROW IF NEW.sub_id = 98 "
                  "THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'nem írható'; END IF;"
                  "CREATE TRIGGER t_nopause BEFORE UPDATE ON bank_deposits FOR EACH ROW IF "
                  "NEW.status = 'pause' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                  "'nem parkolható'; END IF;"
                  "UPDATE bank_deposits SET created = NOW() - INTERVAL 41 DAY");
    BankWorkList list = f.load();
    // Block by block: the first block's payment stays, the failure names it.
    payments::SaveOptions one;
    // With one row per block, the 300 for 4711 is committed before the 98 row fails.
    one.blockRows = 1;
    const payments::SaveResult r = payments::postWorkList(f.ctx, list, one);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.posted, 1);
    // The failure report counts the payments saved before the error.
    EXPECT_TRUE(payments::savedBeforeFailure(r).contains("A hiba előtt mentve: 1 befizetés"))
        << payments::savedBeforeFailure(r).toStdString();

    // From the window: the failure only, never "KÉSZ".
    list = f.load();
    f.env.dialogs.clear();
    // A yes answer is queued for the window's confirmation question.
    f.env.dialogs.queueAnswer(true);
    const payments::SaveRun run = payments::SAVENEWBANKDEPOSITS(f.ctx, list);
    EXPECT_FALSE(run.result.ok);
    ASSERT_EQ(f.env.dialogs.messages().size(), 1);
    EXPECT_TRUE(f.env.dialogs.messages().at(0).contains("nem írható"));
    // The 4711 row was already posted and no longer loads, so this run saved nothing before
    // failing.
    EXPECT_TRUE(f.env.dialogs.messages().at(0).contains("A hiba előtt mentve: 0 befizetés"));

    // Closing: the unknown item cannot be parked, and the clerk is told so.
    list = f.load();
    f.env.dialogs.clear();
    // Closing still succeeds when parking fails. The clerk gets one message, and no deposit is
    // left paused.
    EXPECT_TRUE(payments::ONCLICK_WINDOWCLOSE(f.ctx, list));
    ASSERT_EQ(f.env.dialogs.messages().size(), 1);
    EXPECT_TRUE(f.env.dialogs.messages().at(0).startsWith(
        "A 40 napnál régebbi azonosítatlan tételek parkoltatása nem sikerült"));
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM bank_deposits WHERE status = 'pause'"), 0);
}
