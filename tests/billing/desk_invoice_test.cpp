// The desk invoice: numbering, the save checks in their order, what one save writes, that a
// failed save leaves nothing (its number included), cancellation, reading and print counts.
#include "billing/collection.h"
#include "billing/desk_invoice.h"
#include "ledger/invoice_records.h"
#include "core/sql_literal.h"
#include "support/ledger_fixture.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace ktv;
using namespace ktv::billing;

namespace {

// The fixture is seeded for the desk tests. Its tests expect the SzamlaSzam counter to stand at
// 1041, so the first number issued is 1042.
struct Invoices : ktv::test::LedgerFixture {
    Invoices() : LedgerFixture(QStringLiteral("deskinv"))
    {
        // Three traffic records are added: one unbilled for subscriber 1, one already marked 'I',
        // and one unbilled for subscriber 2. "szlazva IS NULL = 2" checks later mean that no save
        // marked either unbilled record.
        env.db.exec(QStringLiteral(
            "INSERT INTO nf_invoices (sub_id, provlocation_id, a_number, quantity, unit_price, "
            "netto, vat_key, szj_num, szlazva) VALUES (1,10,'1',60,0,0,'A27','64.20.11',NULL),"
            "(1,10,'1',60,0,0,'A27','64.20.11','I'),(2,20,'2',60,0,0,'A27','64.20.11',NULL)"));
    }
    // Builds a desk invoice for subscriber 1 that is performed and issued today and due in 8 days.
    // Prices are gross in hundredths and quantities in thousandths: 127000 reads back as 1270 and
    // 2000 as 2.
    DeskInvoice invoice(QList<BillableLine> lines = {})
    {
        DeskInvoice d;
        d.subId = "1";
        d.paymentMode = "Csekk";
        d.performance = today;
        d.issue = today;
        d.due = today.addDays(8);
        d.remark = "Március";
        // An empty argument means the two default lines, so a test that needs no lines has to
        // clear them after the call.
        if (lines.isEmpty()) {
            BillableLine l;
            l.locationId = "10", l.productId = "100", l.name = "Alap TV";
            l.quantity = 2000, l.price = 127000, l.vatRate = 27;
            l.itj = "61.10", l.unit = "hó";
            lines << l;
            // The second line reuses l, so it keeps location 10, the 27 % rate, the code and the
            // unit. Only the fields set here change, giving a discount of 1 at -50.50.
            l.productId = "900", l.name = "Kedvezmény", l.quantity = 1000, l.price = -5050;
            l.remark = "megj";
            lines << l;
        }
        d.lines = lines;
        return d;
    }
    QString counter() { return scalar("SELECT Ertek FROM rendszer WHERE Azonositonev='SzamlaSzam'"); }
    // Counts all rows of a table through the fixture's count helper.
    qint64 rows(const QString &table) { return count("SELECT COUNT(*) FROM " + table); }
};

} // namespace

// Each call advances the stored counter and returns the new value. Once the counter row is gone,
// the call yields an empty string instead of a number.
TEST(DeskInvoice, NumberComesFromTheCounter)
{
    Invoices f;
    EXPECT_EQ(SZLASZAM(f.ctx), "1042");
    EXPECT_EQ(f.counter(), "1042");
    EXPECT_EQ(SZLASZAM(f.ctx), "1043");
    f.env.db.exec("DELETE FROM rendszer WHERE Azonositonev='SzamlaSzam'");
    EXPECT_EQ(SZLASZAM(f.ctx), QString());
}

TEST(DeskInvoice, SaveChecksInOrder)
{
    Invoices f;
    // 1. The VAT ceiling comes first, whatever the dates say.
    BillableLine big;
    // 49999505 is a gross price of 499995.05, which at 25 % carries 499995.05 / 5 = 99999.01 of
    // VAT, just over the ceiling.
    big.locationId = "10", big.productId = "100", big.vatRate = 25, big.price = 49999505;
    DeskInvoice d = f.invoice({big});
    // The issue date is moved three days back, which the back-dating check would refuse. VatLimit
    // still wins, so the ceiling is checked first, and it is reported only in the result, with no
    // dialog.
    d.issue = f.today.addDays(-3);
    DeskSaveResult r = SZLAMENT(f.ctx, d, f.today);
    EXPECT_EQ(r.status, DeskSaveStatus::VatLimit);
    EXPECT_TRUE(r.message.startsWith("Nem tudom a számlát menteni"));
    EXPECT_TRUE(f.env.dialogs.shown().isEmpty());
    big.price = 49999500; // exactly 99999 of VAT may be saved
    // A queued "no" answers the confirmation question, so a Declined status proves that every
    // earlier check passed.
    f.env.dialogs.queueAnswer(false);
    EXPECT_EQ(SZLAMENT(f.ctx, f.invoice({big}), f.today).status, DeskSaveStatus::Declined);

    // 2. Performance date 16 days before the issue date is refused, 15 accepted; after it too.
    d = f.invoice();
    // Sixteen days between performance and issue is one day over the limit; the refusal comes as
    // an error dialog titled "Hiba".
    d.performance = f.today.addDays(-16);
    f.env.dialogs.clear();
    EXPECT_EQ(SZLAMENT(f.ctx, d, f.today).status, DeskSaveStatus::Refused);
    EXPECT_EQ(f.env.dialogs.messages(),
              QStringList({"A teljesítés és a számla kelte dátumok közötti különbség\n"
                           "meghaladja a megengedett maximális 15 napot"}));
    EXPECT_EQ(f.env.dialogs.shown().at(0).title, "Hiba");
    // Fifteen days before and ten days after both reach the question, so the limit applies only to
    // a performance date that precedes the issue date.
    for (int offset : {-15, 10}) {
        d.performance = f.today.addDays(offset);
        f.env.dialogs.queueAnswer(false);
        EXPECT_EQ(SZLAMENT(f.ctx, d, f.today).status, DeskSaveStatus::Declined) << offset;
    }
    // 3. Only today's date.
    d = f.invoice();
    // The issue date is compared with the today argument given to SZLAMENT, not with the clock.
    d.issue = f.today.addDays(-1);
    f.env.dialogs.clear();
    EXPECT_EQ(SZLAMENT(f.ctx, d, f.today).status, DeskSaveStatus::Refused);
    EXPECT_EQ(f.env.dialogs.messages(),
              QStringList({"Visszadátumozva nem készíthet számlát, csak a mai napra!"}));
    // No lines, or a due date before the issue date: refused with a message, nothing taken.
    struct Case {
        bool noLines;
        int dueOffset;
        QString message;
    } refusals[] = {
        {true, 8, "A számlán nincs egyetlen sor sem, üres számla nem menthető!"},
        {false, -1, "A fizetési határidő nem lehet korábbi a számla keltezésénél!"}};
    for (const Case &c : refusals) {
        d = f.invoice();
        // invoice() fills in the default lines first, so they are cleared here to get an empty
        // invoice.
        if (c.noLines)
            d.lines.clear();
        d.due = f.today.addDays(c.dueOffset);
        f.env.dialogs.clear();
        EXPECT_EQ(SZLAMENT(f.ctx, d, f.today).status, DeskSaveStatus::Refused);
        EXPECT_EQ(f.env.dialogs.messages(), QStringList({c.message}));
    }
    d = f.invoice();
    // A due date equal to the issue date passes the due-date check.
    d.due = f.today; // due on the issue date is accepted
    f.env.dialogs.queueAnswer(false);
    EXPECT_EQ(SZLAMENT(f.ctx, d, f.today).status, DeskSaveStatus::Declined);
    // 4. The question; no writes nothing and takes no number.
    f.env.dialogs.clear();
    f.env.dialogs.queueAnswer(false);
    EXPECT_EQ(SZLAMENT(f.ctx, f.invoice(), f.today).status, DeskSaveStatus::Declined);
    EXPECT_EQ(f.env.dialogs.questions(), QStringList({"Mehet a számla mentése ?"}));
    EXPECT_EQ(f.counter(), "1041");
    EXPECT_EQ(f.rows("invoiceheaders"), 0);
}

TEST(DeskInvoice, SaveWritesTheWholeInvoice)
{
    Invoices f;
    f.env.dialogs.queueAnswer(true);
    const DeskSaveResult r = SZLAMENT(f.ctx, f.invoice(), f.today);
    ASSERT_EQ(r.status, DeskSaveStatus::Saved) << r.message.toStdString();
    EXPECT_EQ(r.number, 1042);
    EXPECT_EQ(f.counter(), "1042");

    // Result rows are 1-based, as row(1) here and the loops from 1 to rowCount() elsewhere show.
    Result h = SQL(f.ctx, "SELECT * FROM invoiceheaders");
    ASSERT_EQ(h.rowCount(), 1);
    const Row hr = h.row(1);
    EXPECT_EQ(hr.integer("bizszam"), 1042);
    EXPECT_EQ(hr.str("megjegyzes"), "Március");
    EXPECT_EQ(hr.date("kelt"), f.today);
    EXPECT_EQ(hr.date("fizhat"), f.today.addDays(8));
    EXPECT_EQ(hr.str("nev"), "Kovács Anna");
    EXPECT_EQ(hr.str("varos"), "Pécs");
    EXPECT_EQ(hr.str("kozterulet_neve"), "Fő");
    EXPECT_EQ(hr.str("fizmod"), "Csekk");
    EXPECT_EQ(hr.str("tipus"), "SZAMLA");
    EXPECT_EQ(hr.str("jel"), "S");
    EXPECT_EQ(hr.str("keszites_mod"), "egyedi");
    EXPECT_EQ(hr.str("madetype"), "normal");
    EXPECT_EQ(hr.str("szla_kezbesites"), "Posta");
    EXPECT_EQ(hr.str("create_user"), "kovacs");
    EXPECT_EQ(hr.integer("finished"), 1);
    EXPECT_EQ(hr.integer("cities_for_invoices_id"), 0);
    // 2 x 1270 at 27 % -> 2540 / 2000, plus -50.50 at 27 % -> -39.76.
    EXPECT_EQ(hr.str("brutto"), "2489.5");
    EXPECT_EQ(hr.str("netto"), "1960.24");
    // db is the sum of the line quantities, 2 + 1.
    EXPECT_EQ(hr.str("db"), "3");

    Result l = SQL(f.ctx, "SELECT * FROM invoices WHERE jel='S' ORDER BY id");
    ASSERT_EQ(l.rowCount(), 2);
    EXPECT_EQ(l.row(1).str("biz"), "1042");
    EXPECT_EQ(l.row(1).str("cikk"), "Alap TV");
    EXPECT_EQ(l.row(1).str("db"), "2");
    EXPECT_EQ(l.row(1).str("ft"), "1270");
    // Every line carries the invoice's remark in megj, while the line's own remark goes to
    // comment.
    EXPECT_EQ(l.row(1).str("megj"), "Március");
    EXPECT_EQ(l.row(1).str("utca"), "Fő utca");
    EXPECT_EQ(l.row(1).str("storno"), "");
    // The remark is NULL when empty; the desk leaves the lines' create_user empty.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoices WHERE comment IS NULL AND "
                      "create_user IS NULL"),
              1);
    EXPECT_EQ(l.row(2).str("comment"), "megj");
    EXPECT_EQ(l.row(2).str("ft"), "-50.5");
    // No telephone line on the invoice: no telephone record is marked.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM nf_invoices WHERE szlazva IS NULL"), 2);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM nf_invoices WHERE invoice_biz IS NOT NULL"), 0);
    // Balance and debt state follow the ledger.
    EXPECT_EQ(f.scalar("SELECT F_Egyenleg(1)"), "-2489.5");
    EXPECT_EQ(f.scalar("SELECT ft_status FROM subs WHERE id=1"), "tartozik");
}

TEST(DeskInvoice, AFailedSaveLeavesNothingAndGivesTheNumberBack)
{
    Invoices f;
    // The second line cannot be stored (its name is longer than the column): the header, the
    // first line, the telephone marks and the number all go with it.
    DeskInvoice d = f.invoice();
    // A 300-character name is longer than the line column, so the insert fails after the header
    // and the first line have been written.
    d.lines[1].name = QString(300, 'x');
    f.env.dialogs.queueAnswer(true);
    const DeskSaveResult r = SZLAMENT(f.ctx, d, f.today);
    EXPECT_EQ(r.status, DeskSaveStatus::Failed);
    EXPECT_TRUE(r.message.startsWith("A számla mentése nem sikerült: ")) << r.message.toStdString();
    EXPECT_EQ(f.rows("invoiceheaders"), 0);
    EXPECT_EQ(f.rows("invoices"), 0);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM nf_invoices WHERE szlazva IS NULL"), 2);
    // The counter is back at 1041, so taking the number is undone together with the rows.
    EXPECT_EQ(f.counter(), "1041");
    // The next invoice gets the number the failed one gave back.
    f.env.dialogs.queueAnswer(true);
    EXPECT_EQ(SZLAMENT(f.ctx, f.invoice(), f.today).number, 1042);

    // A subscriber that no longer exists fails the same way.
    d = f.invoice();
    // Subscriber 999 does not exist; the counter stays at 1042, the value left by the successful
    // save just above.
    d.subId = "999";
    f.env.dialogs.queueAnswer(true);
    EXPECT_EQ(SZLAMENT(f.ctx, d, f.today).status, DeskSaveStatus::Failed);
    EXPECT_EQ(f.counter(), "1042");
}

TEST(DeskInvoice, ALostConnectionIsReportedAsAFailure)
{
    Invoices f;
    // Writing the header takes a while; every connection caught in it (in the trigger's
    // pause) is killed.
    f.env.db.exec("CREATE TRIGGER slow_header BEFORE INSERT ON invoiceheaders FOR EACH ROW "
                  "SET @pause = SLEEP(3)");
    std::atomic<bool> stop{false};
    std::atomic<int> kills{0};
    // The killer uses a connection of its own. If it cannot open one, it returns at once, kills
    // stays 0 and the EXPECT_GT below fails.
    std::thread killer([&] {
        Connection c;
        if (!c.open(ktv::test::serverSettings()))
            return;
        while (!stop) {
            // It matches processes of the test database whose current statement text contains
            // @pause, and it polls every 30 ms until stop is set.
            Result r = c.query("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = " +
                               sqlStr(f.env.db.name()) + " AND INFO LIKE '%@pause%'");
            for (int i = 1; i <= r.rowCount(); ++i) {
                c.query("KILL CONNECTION " + r.row(i).value(1).toString());
                ++kills;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    });
    f.env.dialogs.queueAnswer(true);
    const DeskSaveResult r = SZLAMENT(f.ctx, f.invoice(), f.today);
    // The thread is stopped and joined before kills is read, so the count is final.
    stop = true;
    killer.join();
    EXPECT_GT(kills.load(), 0);
    EXPECT_EQ(r.status, DeskSaveStatus::Failed);
    EXPECT_TRUE(r.message.contains("megszakadt a kapcsolat")) << r.message.toStdString();
    // Nothing of it is left, its number included.
    EXPECT_EQ(f.rows("invoiceheaders"), 0);
    EXPECT_EQ(f.rows("invoices"), 0);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM nf_invoices WHERE szlazva IS NULL"), 2);
    EXPECT_EQ(f.counter(), "1041");
}

TEST(DeskInvoice, CancellationToggles)
{
    Invoices f;
    f.env.dialogs.queueAnswer(true);
    ASSERT_EQ(SZLAMENT(f.ctx, f.invoice(), f.today).status, DeskSaveStatus::Saved);
    // Brackets make a blank flag visible, and DISTINCT makes mixed flags show as more than one
    // entry.
    const QString flags = "SELECT GROUP_CONCAT(DISTINCT CONCAT('[', storno, ']')) FROM ";
    f.env.dialogs.queueAnswer(true);
    // The first toggle flags the lines and the header with F. The balance returns to 0, so a
    // cancelled invoice no longer counts.
    ToggleResult t = SZLASTORNO(f.ctx, "1042", f.today);
    EXPECT_EQ(t.status, ToggleStatus::Done);
    EXPECT_EQ(t.newFlag, "F");
    EXPECT_EQ(f.scalar(flags + "invoices WHERE biz='1042'"), "[F]");
    EXPECT_EQ(f.scalar(flags + "invoiceheaders WHERE bizszam=1042"), "[F]");
    EXPECT_EQ(f.scalar("SELECT F_Egyenleg(1)"), "0");
    f.env.dialogs.queueAnswer(true);
    // A second toggle restores the blank flag on both tables.
    t = SZLASTORNO(f.ctx, "1042", f.today);
    EXPECT_EQ(t.newFlag, " ");
    EXPECT_EQ(f.scalar(flags + "invoices WHERE biz='1042'"), "[ ]");
    EXPECT_EQ(f.scalar(flags + "invoiceheaders WHERE bizszam=1042"), "[ ]");
    // Declined, not selected, or from another year: nothing changes.
    f.env.dialogs.clear();
    f.env.dialogs.queueAnswer(false);
    EXPECT_EQ(SZLASTORNO(f.ctx, "1042", f.today).status, ToggleStatus::Declined);
    EXPECT_EQ(f.env.dialogs.questions(), QStringList({"Biztosan javít?"}));
    EXPECT_EQ(SZLASTORNO(f.ctx, "", f.today).status, ToggleStatus::NoSelection);
    // A reference date one year later makes the saved invoice belong to another year, which counts
    // as archived.
    EXPECT_EQ(SZLASTORNO(f.ctx, "1042", f.today.addYears(1)).status, ToggleStatus::Archive);
    // An invoice number that exists only in the archive table is refused with a message.
    f.env.db.exec("INSERT INTO invoices_archive (sub_id, jel, biz, datum, db, ft, storno) VALUES "
                  "(1,'S','77','2020.05.05',1,100,' ')");
    EXPECT_EQ(SZLASTORNO(f.ctx, "77", f.today).status, ToggleStatus::Archive);
    EXPECT_TRUE(f.env.dialogs.sawText("Az ARCHIVBAN nem javíthat!"));
    EXPECT_EQ(f.scalar(flags + "invoices WHERE biz='1042'"), "[ ]");
}

TEST(DeskInvoice, ReadingAndPrintCount)
{
    Invoices f;
    f.env.dialogs.queueAnswer(true);
    ASSERT_EQ(SZLAMENT(f.ctx, f.invoice(), f.today).status, DeskSaveStatus::Saved);
    // Each line of the invoice comes back as one row of 29 fields; the indices checked below are
    // positions in that row.
    auto rows = SZLAFORG(f.ctx, "1042");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    const QStringList &r = rows->at(0);
    ASSERT_EQ(r.size(), 29);
    EXPECT_EQ(r.at(0), "10");
    EXPECT_EQ(r.at(4), "Pécs Fő utca 12");
    EXPECT_EQ(r.at(5), "1042");
    EXPECT_EQ(r.at(7), "Alap TV");
    EXPECT_EQ(r.at(8), "2");
    EXPECT_EQ(r.at(9), "1270");
    EXPECT_EQ(r.at(12), " ");
    EXPECT_EQ(r.at(15), "0");
    EXPECT_EQ(r.at(16), "Kovács Anna");
    EXPECT_EQ(r.at(23), "hó");
    EXPECT_EQ(r.at(25), "1");
    EXPECT_EQ(r.at(27), "P7");

    // Each call adds one to the print count. The second row reads 2, so the count is shown on
    // every line of the invoice.
    EXPECT_TRUE(NYOMTATVA(f.ctx, "1042"));
    EXPECT_TRUE(NYOMTATVA(f.ctx, "1042"));
    EXPECT_EQ(SZLAFORG(f.ctx, "1042")->at(1).at(15), "2");

    // Only in the archive: the archive lines, with the defaults for unit and code.
    f.env.db.exec("INSERT INTO invoices_archive (sub_id, jel, biz, datum, db, ft, storno, cikk) "
                  "VALUES (1,'S','77','2020.05.05',1,100,' ','Régi')");
    rows = SZLAFORG(f.ctx, "77");
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->at(0).at(7), "Régi");
    EXPECT_EQ(rows->at(0).at(23), "Perc");
    EXPECT_EQ(rows->at(0).at(24), "64.20");
    EXPECT_TRUE(NYOMTATVA(f.ctx, "77"));
    EXPECT_EQ(f.scalar("SELECT nyomtatva FROM invoices_archive WHERE biz='77'"), "1");
    // An unknown number yields an empty list rather than no result.
    EXPECT_TRUE(SZLAFORG(f.ctx, "555")->isEmpty());
}

TEST(DeskInvoice, MarksExactlyTheTelephoneRecordsOnTheInvoice)
{
    Invoices f;
    // With the fixture's unbilled record '1', subscriber 1 has traffic for '1', '11' and '12', and
    // two connection-fee records for '14' that collect into one line.
    f.env.db.exec("INSERT INTO nf_invoices (sub_id, provlocation_id, a_number, description, "
                  "quantity, unit_price, netto, vat_key, szj_num, invoice_group_1, "
                  "tariff_package) VALUES "
                  "(1,10,'11','hívás',120,10,1200,'A27','64.20.11','',''),"
                  "(1,10,'12','hívás',60,10,600,'A27','64.20.11','',''),"
                  "(1,10,'14',NULL,1,500,500,'A27','64.20.11','KD','T1'),"
                  "(1,10,'14',NULL,1,500,500,'A27','64.20.11','KD','T1')");
    QList<BillableLine> lines = TELFELGYUJT(f.ctx, "1");
    ASSERT_EQ(lines.size(), 4); // three traffic lines, one connection fee for two records
    // The clerk removes the line of '12'; a record of '13' arrives while the window is open.
    lines.removeIf([](const BillableLine &l) { return l.name.startsWith("12 "); });
    // '13' is inserted after collection, so no line of the invoice covers it.
    f.env.db.exec("INSERT INTO nf_invoices (sub_id, provlocation_id, a_number, quantity, "
                  "unit_price, netto, vat_key, szj_num) VALUES (1,10,'13',60,10,600,'A27',"
                  "'64.20.11')");
    const DeskInvoice d = f.invoice(lines);
    f.env.dialogs.queueAnswer(true);
    ASSERT_EQ(SZLAMENT(f.ctx, d, f.today).status, DeskSaveStatus::Saved);
    auto unbilled = [&] {
        QStringList out;
        Result r = SQL(f.ctx, "SELECT a_number FROM nf_invoices WHERE szlazva IS NULL ORDER BY "
                              "a_number");
        for (int i = 1; i <= r.rowCount(); ++i)
            out << r.row(i).str("a_number");
        return out;
    };
    // Only the records behind the saved lines are marked: '12' was removed and '13' came later,
    // and '2' belongs to another subscriber. The order is string order.
    EXPECT_EQ(unbilled(), QStringList({"12", "13", "2"}));

    // The same lines saved a second time (a second window opened before): their records are
    // invoiced already, so nothing is written and the number goes back.
    f.env.dialogs.queueAnswer(true);
    // The same lines refer to records that are now marked, so the save fails and nothing is
    // written: still one header, counter 1042, marks unchanged.
    const DeskSaveResult again = SZLAMENT(f.ctx, d, f.today);
    EXPECT_EQ(again.status, DeskSaveStatus::Failed);
    EXPECT_TRUE(again.message.contains("időközben kiszámlázták")) << again.message.toStdString();
    EXPECT_EQ(f.rows("invoiceheaders"), 1);
    EXPECT_EQ(f.counter(), "1042");
    EXPECT_EQ(unbilled(), QStringList({"12", "13", "2"}));
}

TEST(DeskInvoice, TheLongestLineNamesTheRulesBuildAreStored)
{
    // A traffic line is the calling number (20) and the description (150); a discount line the
    // bundle's and the component's names (100 each) with " {" and "}".
    Invoices f;
    // The non-ASCII letters make the byte length exceed the character length, so the stored names
    // test widths counted in characters.
    const QString number(20, '9'), description = QString(149, QChar(0x151)) + "x";
    const QString bundle = QString(99, QChar(0x170)) + "B", part = QString(99, 'k') + "K";
    // The bundle and one component are given the longest names and current rates at location 10,
    // so KEDVEZMENYGYUJT builds a discount line naming both.
    f.env.db.exec("UPDATE products SET nev = '" + bundle + "' WHERE id = 800;"
                  "UPDATE products SET nev = '" + part + "' WHERE id = 100;"
                  "INSERT INTO rates (provlocation_id, sub_id, product_id, db, eft, kezdete, lej) "
                  "VALUES (10,1,800,1,0," + f.day(-30) + ",'2050.01.02'),"
                  "(10,1,100,1,0," + f.day(-30) + ",'2050.01.02');"
                  "INSERT INTO nf_invoices (sub_id, provlocation_id, a_number, description, "
                  "quantity, unit_price, netto, vat_key, szj_num) VALUES (1,10,'" + number +
                  "','" + description + "',60,10,600,'A27','64.20.11')");
    QList<BillableLine> lines = TELFELGYUJT(f.ctx, "1") + KEDVEZMENYGYUJT(f.ctx, {"10"});
    QStringList expected{number + " " + description, bundle + " {" + part + "}"};
    QStringList names;
    for (const BillableLine &l : lines)
        names << l.name;
    ASSERT_TRUE(names.contains(expected.at(0)));
    ASSERT_TRUE(names.contains(expected.at(1)));
    // 20 + 1 + 150 = 171 and 100 + 2 + 100 + 1 = 203 characters.
    EXPECT_EQ(expected.at(0).size(), 171);
    EXPECT_EQ(expected.at(1).size(), 203);
    f.env.dialogs.queueAnswer(true);
    const DeskSaveResult r = SZLAMENT(f.ctx, f.invoice(lines), f.today);
    ASSERT_EQ(r.status, DeskSaveStatus::Saved) << r.message.toStdString();
    for (const QString &name : expected) {
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoices WHERE biz = '1042' AND cikk = " +
                          sqlStr(name)),
                  1);
        // The closed years' table holds the same names.
        f.env.db.exec("INSERT INTO invoices_archive (sub_id, biz, cikk, jel) VALUES (1, '7', " +
                      sqlStr(name) + ", 'S')");
    }
    // The archive takes the 203-character name whole, so its cikk column is at least as wide as
    // the live table's.
    EXPECT_EQ(f.count("SELECT MAX(CHAR_LENGTH(cikk)) FROM invoices_archive"), 203);
}
