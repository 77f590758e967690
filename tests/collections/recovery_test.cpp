// Debt recovery: who gets a case, importing twice (and from two workstations at once), the
// filters and orderings, saving and deleting cases, the discount browser and the hand-over list.
#include "collections/recovery.h"
#include "core/sql.h"
#include "support/batch_run.h"
#include "support/test_schema.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <thread>

using namespace ktv;
using namespace ktv::collections;

namespace {

// Shared setup for the recovery tests: the schema, the acting user and a seed of subscribers and
// old cases. ctx binds to env.ctx, so it must stay declared after env, because members initialise
// in declaration order.
struct RecoveryDb {
    test::TestEnv env;
    Context &ctx = *env.ctx;
    explicit RecoveryDb(const QString &tag) : env(tag) {
        // The schema must be loaded before the inserts, which rely on its tables and triggers.
        test::loadSchema(env);
        env.setUser(QStringLiteral("kovacs"));
        // Former subscribers (M) who owe 1000 each unless said otherwise; earlier cases in
        // every state. ft_status follows the ledger through the triggers.
        env.db.exec(QStringLiteral(
            "INSERT INTO cities (id, name, irsz) VALUES (1,'Pécs','7621'),(2,'Kisbár','7900');"
            "INSERT INTO streets (id, name) VALUES (5,'Fő utca'),(6,'Rét utca');"
            "INSERT INTO subs (id, name, city_id, street_id, hsz, aktiv, nyitoft, tel) VALUES "
            "(1,'Egy',1,5,'12','M',-1000,'301'),(2,'Kettő',1,5,'14','M',-1000,''),"
            "(3,'Három',1,6,'12','M',-1000,''),(4,'Négy',1,5,'3','M',-1000,''),"
            "(5,'Öt',2,5,'1','M',-1000,''),(6,'Hat',2,5,'2','M',-1000,''),"
            "(7,'Hét',2,5,'3','M',-1000,''),(8,'Nyolc',2,5,'4','M',-1000,''),"
            "(9,'Kilenc',2,5,'5','M',-1000,''),(10,'Tíz',2,5,'6','M',-1000,''),"
            "(11,'Aktív',1,5,'7','A',-1000,''),(12,'Túlfizető',1,5,'8','M',1000,''),"
            "(13,'Rendezett',1,5,'9','L',0,''),(14,'Szünetelő',1,5,'10','S',-500,'');"
            "INSERT INTO recuperations (sub_id, datum, name, status) VALUES "
            "(2,'2024-01-01','Kettő','behajtva'),"
            "(3,'2024-01-01','Három','atadni'),(4,'2024-01-01','Négy','atadva'),"
            "(5,'2024-01-01','Öt','behajthatatlan'),(6,'2024-01-01','Hat','torolni'),"
            "(7,'2024-01-01','Hét','felhivni'),(8,'2024-01-01','Nyolc','felhivva'),"
            "(9,'2024-01-01','Kilenc',''),"
            "(10,'2023-01-01','Tíz','atadni'),(10,'2024-01-01','Tíz','behajtva');"));
    }
    // Cases dated today are the ones opened during the test, since every seeded case is dated 2023
    // or 2024. A case opened twice would show twice, so comparing this list also proves that each
    // case was opened once.
    QList<qint64> openedFor() {
        Result r = SQL(ctx, QStringLiteral("SELECT sub_id FROM recuperations WHERE datum = "
                                           "CURDATE() ORDER BY sub_id"));
        QList<qint64> out;
        for (int i = 1; i <= r.rowCount(); ++i)
            out << r.row(i).integer(QStringLiteral("sub_id"));
        return out;
    }
};

// Maps cases to their subscribers in the returned order. A subscriber with several cases appears
// once for each of them, and an empty optional gives an empty list.
QList<qint64> caseIds(const std::optional<QList<RecoveryCase>> &cases) {
    QList<qint64> out;
    if (cases)
        for (const RecoveryCase &c : *cases)
            out << c.subId;
    return out;
}

} // namespace

TEST(Recovery, ImportOpensCasesOnceForFormerDebtors) {
    RecoveryDb db(QStringLiteral("rec_imp"));
    // 1 no case; 2 and 10 latest case recovered; 9 latest case without status; 14 suspended
    // and owing. Open cases (3-8), the active (11), overpaid (12) and settled (13) get none.
    EXPECT_EQ(importNewCases(db.ctx), 5);
    EXPECT_EQ(db.openedFor(), (QList<qint64>{1, 2, 9, 10, 14}));
    // A second run on the same day opens nothing, because each of the five now has an open case.
    EXPECT_EQ(importNewCases(db.ctx), 0);
    // Subscriber 1 had no earlier case, so its only row is today's; for 10 the date limits the
    // match to the new case. ORDER BY sub_id puts 1 first.
    Result r =
        SQL(db.ctx, QStringLiteral("SELECT name, irsz, city, address, tel, egyenleg, "
                                   "status, tmp, toke FROM recuperations WHERE sub_id = 1 "
                                   "OR (sub_id = 10 AND datum = CURDATE()) ORDER BY sub_id"));
    ASSERT_EQ(r.rowCount(), 2);
    const Row one = r.row(1);
    // Street name and house number are joined without a space, and irsz and city come from the
    // cities table. toke is the debt as a positive number: egyenleg -1000 gives 1000.
    EXPECT_EQ(one.str(QStringLiteral("address")), QStringLiteral("Fő utca12"));
    EXPECT_EQ(one.str(QStringLiteral("irsz")), QStringLiteral("7621"));
    EXPECT_EQ(one.str(QStringLiteral("city")), QStringLiteral("Pécs"));
    EXPECT_EQ(one.str(QStringLiteral("tel")), QStringLiteral("301"));
    EXPECT_EQ(one.num(QStringLiteral("egyenleg")), -1000);
    EXPECT_EQ(one.num(QStringLiteral("toke")), 1000);
    EXPECT_EQ(one.str(QStringLiteral("status")), QStringLiteral("atadni"));
    // tmp of 10's new case holds the status of its latest earlier case, behajtva from 2024, not
    // the atadni of 2023.
    EXPECT_EQ(r.row(2).str(QStringLiteral("tmp")), QStringLiteral("behajtva"));
}

// Two batch processes run the import at once, for three rounds. Deleting today's cases first makes
// the same five subscribers eligible again in each round.
TEST(Recovery, TwoWorkstationsImportingAtOnceOpenEachCaseOnce) {
    RecoveryDb db(QStringLiteral("rec_race"));
    // Both stations start the import together, several times over fresh debtors.
    for (int round = 0; round < 3; ++round) {
        db.env.db.exec(QStringLiteral("DELETE FROM recuperations WHERE datum = CURDATE()"));
        int a = -1, b = -1;
        // The count is the third space-separated word of the summary: in "recovery import: 5 cases
        // opened", section 2 is "5". A failed run gives -1, which breaks the sum below.
        const auto run = [&](int *out) {
            const test::BatchRun got =
                test::runKtvBatch(db.env.db.name(), db.env.dir.path(), {"recovery", "import"});
            *out = got.code == 0 ? got.out.section(QLatin1Char(' '), 2, 2).toInt() : -1;
        };
        std::thread t1(run, &a), t2(run, &b);
        t1.join();
        t2.join();
        // However the two stations split the work, their counts must add up to five and the list
        // must hold no duplicate.
        EXPECT_EQ(a + b, 5) << a << " " << b;
        EXPECT_EQ(db.openedFor(), (QList<qint64>{1, 2, 9, 10, 14}));
    }
}

// After the import, rows without a city get Pécs and an address of "Fő utca" plus the subscriber
// id, and subscriber 2 gets a remark, so the town, street and remark filters have data to match.
TEST(Recovery, FiltersAndOrderings) {
    RecoveryDb db(QStringLiteral("rec_filt"));
    ASSERT_EQ(importNewCases(db.ctx), 5);
    SQL(db.ctx, QStringLiteral("UPDATE recuperations SET city = 'Pécs', address = CONCAT('Fő "
                               "utca', sub_id) WHERE city IS NULL"));
    SQL(db.ctx, QStringLiteral("UPDATE recuperations SET megjegyzes = 'hívni' WHERE sub_id = 2"));
    struct Case {
        const char *what;
        RecoveryFilter f;
        QList<qint64> subs;
    };
    // Builds a filter from the text boxes and the status label; order defaults to 0.
    auto flt = [](QString id, QString town, QString street, QString hsz, QString status,
                  int order = 0) {
        RecoveryFilter f;
        f.subId = id;
        f.town = town;
        f.street = street;
        f.houseNumber = hsz;
        f.status = status;
        f.order = order;
        return f;
    };
    // The id filter takes every case of subscriber 10, old and new. Törölni selects by the deleted
    // mark, so 6, with status torolni but no mark, is not listed. 2 drops out of the list without
    // remark because of the remark set above.
    const Case cases[] = {
        {"id: every case of the subscriber", flt("10", "", "", "", "Összes"), {10, 10, 10}},
        {"id wins over the town", flt("3", "Kis", "", "", "Összes"), {3}},
        {"town begins with, street begins with, house number anywhere",
         flt("", "Pécs", "Fő", "12", "Összes"),
         {1}},
        {"house number without street: only the town",
         flt("", "Pécs", "", "12", "Átadni"),
         {1, 2, 3, 10, 14}},
        {"a quote and a wildcard in the town are plain text", flt("", "P'%", "", "", "Összes"), {}},
        {"recovered", flt("", "", "", "", "Behajtva"), {2, 10}},
        {"to be deleted means marked", flt("", "", "", "", "Törölni"), {}},
        {"handed over without remark",
         flt("", "", "", "", "Üres megj+Átad"),
         {1, 3, 9, 10, 10, 14}},
        {"phoned", flt("", "", "", "", "Felhívva"), {8}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(caseIds(RECUP_GRID_FILL(db.ctx, c.f)), c.subs) << c.what;
    // Date box: cases opened on a day or in a month.
    RecoveryFilter byDate;
    // A date in year-and-month form matches every case opened in that month; only 10's 2023 case
    // does.
    byDate.date = QStringLiteral("2023.01");
    EXPECT_EQ(caseIds(RECUP_GRID_FILL(db.ctx, byDate)), (QList<qint64>{10}));
    // Orderings: by name puts "Egy" first, by date the 2023 case first.
    RecoveryFilter o;
    o.order = 1;
    EXPECT_EQ(RECUP_GRID_FILL(db.ctx, o)->first().name, QStringLiteral("Egy"));
    o.order = 5;
    EXPECT_EQ(RECUP_GRID_FILL(db.ctx, o)->first().date, QDate(2023, 1, 1));
    const auto all = RECUP_GRID_FILL(db.ctx, {});
    ASSERT_TRUE(all);
    // Each row gives as many cells as there are column titles, which keeps the grid and its header
    // aligned.
    EXPECT_EQ(all->first().cells().size(), recoveryColumnTitles().size());
}

// Amounts arrive as text: inner and surrounding spaces are accepted, and the remark is trimmed.
// The label Törölni maps to status torolni and sets the deleted mark.
TEST(Recovery, SavingMovesACaseThroughItsStates) {
    RecoveryDb db(QStringLiteral("rec_save"));
    ASSERT_EQ(importNewCases(db.ctx), 5);
    const qint64 id = SQL(db.ctx, QStringLiteral("SELECT id FROM recuperations WHERE sub_id = 1"))
                          .row(1)
                          .integer(QStringLiteral("id"));
    RecoveryEdit e;
    e.id = id;
    e.discount = QStringLiteral("500");
    e.devicePrice = QStringLiteral("12 000");
    e.handlingCost = QStringLiteral("2000");
    e.interest = QStringLiteral(" 300 ");
    e.remark = QStringLiteral("  levél ment ");
    e.agencyRef = QStringLiteral("K-1");
    e.statusLabel = QStringLiteral("Törölni");
    // Worked: principal 500 + 12000 - (-1000) = 13500, and the amount to recover is 13500 + 2000 +
    // 300 = 15800.
    auto saved = ONACTION_SAVERECUPERATIONRECORD(db.ctx, e);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->deleted);
    EXPECT_EQ(saved->status, QStringLiteral("torolni"));
    EXPECT_EQ(saved->remark, QStringLiteral("levél ment"));
    // Principal = discount + device price - balance; to recover adds cost and interest.
    EXPECT_EQ(saved->principal, 500 + 12000 + 1000);
    EXPECT_EQ(saved->toRecover, 13500 + 2000 + 300);
    RecoveryFilter marked;
    marked.status = QStringLiteral("Törölni");
    EXPECT_EQ(caseIds(RECUP_GRID_FILL(db.ctx, marked)), (QList<qint64>{1}));
    // Any other status clears the mark; a later payment counts as recovered.
    SQL(db.ctx, QStringLiteral("INSERT INTO invoices (sub_id, biz, datum, db, ft, jel, storno) "
                               "VALUES (1, 'B9', CURDATE(), 1, 800, 'B', ' ')"));
    // An 800 forint B invoice for 1, dated today, counts as recovered, leaving 15800 - 800 =
    // 15000. Any label other than Törölni clears the mark.
    e.statusLabel = QStringLiteral("Átadva");
    saved = ONACTION_SAVERECUPERATIONRECORD(db.ctx, e);
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->deleted);
    EXPECT_EQ(saved->recovered, 800);
    EXPECT_EQ(saved->toRecover, 15800 - 800);
    EXPECT_EQ(caseIds(RECUP_GRID_FILL(db.ctx, marked)), (QList<qint64>{}));

    // Refused saves write nothing: a bad amount, or no status chosen.
    const struct {
        const char *discount;
        const char *status;
        const char *message;
    } refused[] = {{"1,5", "Átadni", "Hibás összeg (Akciós kedv.): egész forintot adj meg!"},
                   {"12abc", "Átadni", "Hibás összeg (Akciós kedv.): egész forintot adj meg!"},
                   {"1 20", "Átadni", "Hibás összeg (Akciós kedv.): egész forintot adj meg!"},
                   {"100", "", "Válassz státuszt a mentés előtt!"}};
    // bad copies the last good edit, so only the discount and the status differ. Each refused save
    // must leave the stored case at atadva with discount 500. "1 20" is refused while "12 000"
    // passed, so a group of two digits after a space is not accepted.
    for (const auto &r : refused) {
        RecoveryEdit bad = e;
        bad.discount = QLatin1String(r.discount);
        bad.statusLabel = QString::fromUtf8(r.status);
        // The dialogs are cleared so that value(0) is the message of this save.
        db.env.dialogs.clear();
        EXPECT_FALSE(ONACTION_SAVERECUPERATIONRECORD(db.ctx, bad)) << r.discount;
        EXPECT_EQ(db.env.dialogs.messages().value(0), QString::fromUtf8(r.message));
        EXPECT_EQ(loadRecoveryCase(db.ctx, id)->status, QStringLiteral("atadva"));
        EXPECT_EQ(loadRecoveryCase(db.ctx, id)->discount, 500);
    }
    // wholeForints reads a sign and space-separated groups, and it reads empty text as 0.
    EXPECT_EQ(wholeForints(QStringLiteral("-1 234 567")), -1234567);
    EXPECT_EQ(wholeForints(QString()), 0);
}

// deleteMarkedCases removes the one marked case and reports 1; a second call finds none.
TEST(Recovery, DeletingMarkedCasesAndImportingAgain) {
    RecoveryDb db(QStringLiteral("rec_del"));
    // Subscriber 6's old case is marked deleted (its status "torolni" keeps it closed).
    SQL(db.ctx, QStringLiteral("UPDATE recuperations SET deleted = 1 WHERE sub_id = 6"));
    EXPECT_EQ(deleteMarkedCases(db.ctx), 1);
    EXPECT_EQ(deleteMarkedCases(db.ctx), 0);
    // With its case gone and the debt still there, the next import opens a new one.
    ASSERT_EQ(importNewCases(db.ctx), 6);
    EXPECT_TRUE(db.openedFor().contains(6));
}

// Promotions are products in group 8. Subscriber 1 has a 2024 promotion rate, a June 2024
// promotion rate inside it and a TV rate. Of the invoice lines, only the archived one and the June
// one are counted. Each of the others differs from them in one field: storno F, product 11, itj
// SZJ 1, a positive amount, or a 2025 date outside both rates.
TEST(Recovery, DiscountBrowserLinesAndSums) {
    RecoveryDb db(QStringLiteral("rec_disc"));
    db.env.db.exec(QStringLiteral(
        "INSERT INTO products (id, csoport, nev, ft) VALUES (80, 8, 'Akció', 0), (1, 1, 'TV', 0);"
        "INSERT INTO rates (sub_id, product_id, db, kezdete, lej) VALUES "
        "(1, 80, 1, '2024-01-01', '2024-12-31'), (1, 80, 1, '2024-06-01', '2024-06-30'),"
        "(1, 1, 1, '2020-01-01', '2050-01-02');"
        "INSERT INTO invoices_archive (sub_id, biz, datum, db, ft, jel, storno, cikk, itj, "
        "product_id) VALUES (1, '10', '2024-02-01', 1, -500.60, 'S', ' ', 'Kedv A', '61', 5);"
        "INSERT INTO invoices (sub_id, biz, datum, db, ft, jel, storno, cikk, itj, product_id) "
        "VALUES (1, '20', '2024-06-15', 2, -300, 'S', ' ', 'Kedv B', '61', 5),"
        "(1, '21', '2024-03-01', 1, -100, 'S', 'F', 'storno', '61', 5),"
        "(1, '22', '2024-03-01', 1, -100, 'S', ' ', 'telefon', '61', 11),"
        "(1, '23', '2024-03-01', 1, -100, 'S', ' ', 'szj', 'SZJ 1', 5),"
        "(1, '24', '2024-03-01', 1, 100, 'S', ' ', 'pozitív', '61', 5),"
        "(1, '25', '2025-03-01', 1, -100, 'S', ' ', 'később', '61', 5);"));
    const auto lines = FILLGRID_RECUPAKCIOSKEDVEZMENYEK(db.ctx, 1);
    ASSERT_TRUE(lines);
    // The archived line first; the June line once for each of the two rates it falls into.
    QStringList items;
    for (const DiscountLine &l : *lines)
        items << l.item;
    EXPECT_EQ(items, (QStringList{"Kedv A", "Kedv B", "Kedv B"}));
    // Each amount is quantity times price: 2 × -300 = -600 for each of the two June lines, plus
    // -500.60.
    EXPECT_DOUBLE_EQ(discountTotal(*lines), -500.60 - 600 - 600);
    // In the tail sum, -500.60 enters as -500, so the fraction is dropped toward zero.
    const DiscountTail all = discountTail(*lines, 0);
    EXPECT_DOUBLE_EQ(all.sum, -500 - 600 - 600); // whole-forint amounts
    EXPECT_DOUBLE_EQ(all.count, 1 + 2);          // the first row of each date's run
    EXPECT_DOUBLE_EQ(discountTail(*lines, 2).count, 2);
    // The database function claims the same amount.
    EXPECT_DOUBLE_EQ(SQL(db.ctx, QStringLiteral("SELECT F_akcio_igenybevett_kedvezmeny(1)"))
                         .row(1)
                         .value(1)
                         .number(),
                     -discountTotal(*lines));
    // Subscriber id 0 gives a list that is present but empty.
    EXPECT_TRUE(FILLGRID_RECUPAKCIOSKEDVEZMENYEK(db.ctx, 0)->isEmpty());
}

// Runs the batch program for import, list and purge against one database. The list for atadni
// writes seven cases: the five new ones plus the seeded atadni cases of 3 (from 2024) and 10 (from
// 2023).
TEST(Recovery, HeadlessImportListAndPurge) {
    RecoveryDb db(QStringLiteral("rec_batch"));
    const QString dir = db.env.dir.path();
    auto run = [&](const QStringList &args) {
        return test::runKtvBatch(db.env.db.name(), dir, args);
    };
    auto got = run({"recovery", "import"});
    EXPECT_EQ(got.code, 0) << got.err.toStdString();
    EXPECT_EQ(got.out.trimmed(), QStringLiteral("recovery import: 5 cases opened"));
    got = run({"recovery", "import"});
    EXPECT_EQ(got.out.trimmed(), QStringLiteral("recovery import: 0 cases opened"));
    const QString xlsx = dir + QStringLiteral("/atadni.xlsx");
    got = run({"recovery", "list", "--status", "atadni", "--xlsx", xlsx});
    EXPECT_EQ(got.code, 0) << got.err.toStdString();
    EXPECT_EQ(got.out.trimmed(), QStringLiteral("recovery list: 7 cases written to ") + xlsx);
    // The workbook's text lives in xl/sharedStrings.xml, and unzip -p prints that entry to
    // standard output.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")});
    ASSERT_TRUE(unzip.waitForFinished());
    const QString strings = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(strings.contains(QStringLiteral("Behajtandó")));
    EXPECT_TRUE(strings.contains(QStringLiteral("Fő utca12")));
    // An unknown status name ends with a non-zero exit code.
    EXPECT_NE(run({"recovery", "list", "--status", "nincs", "--xlsx", xlsx}).code, 0);
    // Marking 3 and 4 deleted makes purge remove exactly those two old cases.
    SQL(db.ctx, QStringLiteral("UPDATE recuperations SET deleted = 1 WHERE sub_id IN (3, 4)"));
    got = run({"recovery", "purge"});
    EXPECT_EQ(got.out.trimmed(), QStringLiteral("recovery purge: 2 cases deleted"));
}
