// Loyalty contract processing: the tick check, the import of a folder of scanned forms, the
// claims of two operators, the work-order lines, processing in one unit, and the batch of work
// sheets.
#include "core/sql.h"
#include "loyalty/loyalty_forms.h"
#include "loyalty/loyalty_import.h"
#include "loyalty/loyalty_process.h"
#include "loyalty/loyalty_queue.h"
#include "loyalty/loyalty_services.h"
#include "loyalty/loyalty_worksheets.h"
#include "loyalty_fixture.h"
#include "support/batch_run.h"

#include <QDirIterator>
#include <gtest/gtest.h>

using namespace ktv;
using namespace ktv::loyalty;
using ktv::test::LoyaltyFixture;
using ktv::test::writeForm;

namespace {

QStringList formFields(int count, const QSet<int> &ticked) {
    QStringList f{QStringLiteral("1")};
    for (int n = 2; n <= count; ++n)
        f << (ticked.contains(n) ? QStringLiteral("1") : QStringLiteral("0"));
    return f;
}

QStringList filesIn(const QString &dir) {
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

CampaignSettings campaign() {
    return CampaignSettings{};
}

ProcessRequest request(const QString &rowId, const QString &user, const QStringList &products) {
    ProcessRequest r;
    r.rowId = rowId;
    r.user = user;
    r.productIds = products;
    r.start = QDate(2017, 3, 31);
    r.loyaltyEnd = QDate(2019, 3, 31);
    return r;
}

} // namespace

TEST(LoyaltyForms, TickChecks) {
    const struct {
        bool hkn;
        QSet<int> ticked;
        bool error;
        const char *text;
    } cases[] = {
        // Family TV and Mini internet, both without promotion.
        {false, {7, 13}, false, ""},
        {false, {6, 7}, true, "Több X: TV Akció nélkül! Kereszt X: TV+Net!"},
        {false,
         {9, 10, 17, 18},
         true,
         "Több X: TV Akciós! Több X: Internet akciós! Kereszt X: TV+Net! Kereszt X: TV+Net!"},
        {false, {6, 17}, true, "Kereszt X: TV+Net!"},
        // Only internet: the whole text is replaced.
        {false, {13, 14}, true, "Nézd át az X-eléseket!"},
        {false, {6, 21, 22}, true, "Nézd át az X-eléseket!"},
        {false, {9, 12, 34}, true, "Nézd át az X-eléseket!"},
        {false, {9, 12}, false, ""},
        {false, {9, 26, 27}, true, "Több X: Maxi akciós!"},
        {true, {2}, false, ""},
        {true, {2, 3}, true, "Több X: Hűség nélküli KTV nélküli internetnél!"},
        {true, {6, 9, 10}, true, "Több X: Akció & hűség idős KTV nélküli internetnél!"},
    };
    for (const auto &c : cases) {
        const ScannedForm f = readForm(formFields(c.hkn ? 10 : 34, c.ticked), c.hkn);
        EXPECT_EQ(f.error, c.error) << c.text;
        EXPECT_EQ(f.errorText, QString::fromUtf8(c.text));
    }
    // The group columns are the positions of the ticked boxes.
    const ScannedForm f = readForm(formFields(34, {3, 4, 7, 13, 25, 33}), false);
    QHash<QString, int> v;
    for (const auto &[c, n] : f.columns)
        v.insert(c, n);
    EXPECT_EQ(v.value("TvAD"), 2);
    EXPECT_EQ(v.value("TvBeallitas"), 1);
    EXPECT_EQ(v.value("TvAkcioNelkul"), 2);
    EXPECT_EQ(v.value("InternetAkcioNelkul"), 1);
    EXPECT_EQ(v.value("Telefon"), 5);
    EXPECT_EQ(v.value("MaxiAkcio"), 8);
    EXPECT_EQ(v.value("cbTvCsaladiCsomagAkcioNelkul"), 1);
    EXPECT_EQ(f.columns.size(), 10 + 33);
    // A short line and a value that is no number are findings of their own.
    ScannedForm shortLine = readForm(formFields(20, {7}), false);
    EXPECT_TRUE(shortLine.error);
    EXPECT_EQ(shortLine.errorText, "Hiányos sor: 20 mező!");
    QStringList bad = formFields(10, {});
    bad[3] = "x";
    EXPECT_EQ(readForm(bad, true).errorText, "Hibás mezőérték!");

    EXPECT_TRUE(isHknFileName("201702-004711-HKN-0.csv"));
    EXPECT_FALSE(isHknFileName("201702-004711-H-0.csv"));
    for (const char *id : {"", "0", "12a", "1 OR 1=1", "1234567890", "-5"})
        EXPECT_FALSE(validSubId(id)) << id;
    EXPECT_TRUE(validSubId("004711"));
    // The last line is read whether or not the file ends with a line feed.
    EXPECT_EQ(lastFormLine("fej\r\n1;0;1"), "1;0;1");
    EXPECT_EQ(lastFormLine("fej\r\n1;0;1\r\n"), "1;0;1");
    EXPECT_EQ(lastFormLine("fej\r\n1;0;1\r\n\x1A"), "1;0;1");
}

TEST(LoyaltyImport, AFolderOfFormsAndTheImportAgain) {
    LoyaltyFixture f;
    const QString dir = f.spool();
    writeForm(dir, "201702-000001-H-0.csv", "1", {3, 4, 10, 18}, 34);
    writeForm(dir, "201702-000002-HKN-0.csv", "2", {6}, 10, false); // no final line feed
    writeForm(dir, "201702-000003-H-0.csv", "3", {6, 7}, 34);       // faulty ticks
    writeForm(dir, "201702-009999-H-0.csv", "9999", {7}, 34);       // no campaign row
    writeForm(dir, "201702-00000x-H-0.csv", "1 OR 1=1", {7}, 34);   // unreadable id
    writeForm(dir, "201702-000004-H-0.csv", "4", {7}, 34);          // row already processed
    const QDateTime start(QDate(2024, 5, 6), QTime(8, 9, 10));
    ImportSummary s = IMPORT_CSVS(f.ctx, campaign(), "kovacs", {}, start);
    EXPECT_EQ(s.line(), "loyalty import: 3 imported, 2 to duplicates, 1 skipped");
    EXPECT_TRUE(s.problems.isEmpty()) << s.problems.join('|').toStdString();

    EXPECT_EQ(f.scalar("SELECT CONCAT_WS('|', campaign_id, barcode, csv, Error, TvAD, "
                       "TvBeallitas, TvAkcios, InternetAkcios, cbTvCsaladiCsomagAkcios, "
                       "cbInternetMidiCsomagAkcios, processed, locked) FROM campaigns WHERE id=1"),
              "201702-H|201702-000001-H|" + formFields(34, {3, 4, 10, 18}).join(';') +
                  "|0|2|1|2|2|1|1|0|0");
    EXPECT_EQ(f.scalar("SELECT CONCAT_WS('|', campaign_id, cbAkciosKtvNelkulNetMini, Error, "
                       "IFNULL(TvAD,'-')) FROM campaigns WHERE id=2"),
              "201702-HKN|1|0|-");
    EXPECT_EQ(f.scalar("SELECT CONCAT_WS('|', Error, cError) FROM campaigns WHERE id=3"),
              "1|Több X: TV Akció nélkül! Kereszt X: TV+Net!");
    EXPECT_EQ(f.scalar("SELECT CONCAT_WS('|', barcode, csv) FROM campaigns WHERE id=4"),
              "régi|régi");
    // The other campaign's row of the same subscriber is not touched.
    EXPECT_EQ(f.scalar("SELECT IFNULL(barcode, '-') FROM campaigns WHERE id=5"), "-");

    EXPECT_EQ(
        filesIn(dir + "/kesz"),
        QStringList({"201702-000001-H-0.csv", "201702-000002-HKN-0.csv", "201702-000003-H-0.csv"}));
    EXPECT_EQ(filesIn(dir + "/duplicates"),
              QStringList({"20240506_080910_kovacs_201702-009999-H-0.csv",
                           "20240506_080910_kovacs_201702-1_OR_1_1-H-0.csv"}));
    // The processed subscriber's form stays where it is.
    EXPECT_EQ(filesIn(dir), QStringList({"201702-000004-H-0.csv"}));
    QFile log(f.env.dir.filePath("selvio_error.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll())
                    .contains("Hiányzó Kampány rekord! barcode=201702-009999-H"));

    // Processed and claimed rows are not reset by a second import of the same forms; a file
    // of that name already in kesz/ keeps its place.
    std::optional<FormRow> claimed = claimNextForm(f.ctx, campaign(), "nagy");
    ASSERT_TRUE(claimed);
    f.env.db.exec("UPDATE campaigns SET processed=1 WHERE id=3");
    writeForm(dir, "201702-000001-H-0.csv", "1", {7}, 34);
    writeForm(dir, "201702-000002-HKN-0.csv", "2", {7}, 10);
    writeForm(dir, "201702-000003-H-0.csv", "3", {7}, 34);
    s = IMPORT_CSVS(f.ctx, campaign(), "kovacs", dir, start);
    const QString heldRow = claimed->id;
    EXPECT_EQ(s.line(), "loyalty import: 1 imported, 0 to duplicates, 3 skipped");
    EXPECT_EQ(
        f.scalar("SELECT CONCAT_WS('|', locked, locked_user) FROM campaigns WHERE id=" + heldRow),
        "1|nagy");
    EXPECT_EQ(f.scalar("SELECT cbTvCsaladiCsomagAkcios FROM campaigns WHERE id=" + heldRow), "1");
    EXPECT_EQ(f.scalar("SELECT CONCAT_WS('|', processed, Error) FROM campaigns WHERE id=3"), "1|1");
    EXPECT_EQ(filesIn(dir + "/kesz").size(), 4);
}

TEST(LoyaltyQueue, TwoOperatorsNeverShareAForm) {
    LoyaltyFixture f;
    f.env.db.exec("UPDATE campaigns SET barcode='b', csv='c' WHERE id IN (1,2,3)");
    ScriptedDialogs otherDialogs;
    Context other(otherDialogs, f.env.dir.path());
    other.st = f.ctx.st;
    ASSERT_TRUE(SQL_CONNECT(other));
    SQL_DATABASE_CONNECT(other);

    std::optional<FormRow> a = claimNextForm(f.ctx, campaign(), "kovacs");
    std::optional<FormRow> b = claimNextForm(other, campaign(), "nagy");
    std::optional<FormRow> c = claimNextForm(other, campaign(), "nagy");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(QStringList({a->id, b->id, c->id}), QStringList({"1", "2", "3"}));
    EXPECT_TRUE(a->claimed);
    // Processed (4) and other campaigns' rows (5) are never offered.
    EXPECT_FALSE(claimNextForm(f.ctx, campaign(), "kovacs"));

    // The subscriber path shows a form held by another operator read-only, with the name.
    std::optional<FormRow> held = openSubscriberForm(f.ctx, campaign(), "2", "kovacs");
    ASSERT_TRUE(held);
    EXPECT_FALSE(held->claimed);
    EXPECT_EQ(held->lockedBy, "nagy");
    EXPECT_EQ(f.scalar("SELECT locked_user FROM campaigns WHERE id=2"), "nagy");
    // Another operator's release does nothing; the holder's does.
    releaseForm(f.ctx, "2", "kovacs");
    EXPECT_EQ(f.scalar("SELECT locked FROM campaigns WHERE id=2"), "1");
    releaseForm(other, "2", "nagy");
    held = openSubscriberForm(f.ctx, campaign(), "2", "kovacs");
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->claimed);
    EXPECT_FALSE(openSubscriberForm(f.ctx, campaign(), "1234", "kovacs"));

    // Faulty or postponed: set aside and released, then no longer offered.
    EXPECT_FALSE(setAside(f.ctx, "3", "kovacs", 1)); // held by nagy
    EXPECT_TRUE(setAside(other, "3", "nagy", 2));
    EXPECT_EQ(f.scalar("SELECT CONCAT(hibasnak_jelolve, locked) FROM campaigns WHERE id=3"), "20");

    // Claims left behind by a crashed workstation are released by name or all at once.
    EXPECT_EQ(unlockForms(f.ctx, campaign(), "nagy"), 0);
    EXPECT_EQ(unlockForms(f.ctx, campaign(), "kovacs"), 2);
    f.env.db.exec("UPDATE campaigns SET locked=1, locked_user='x' WHERE id IN (1,2)");
    test::BatchRun r =
        test::runKtvBatch(f.env.db.name(), f.env.dir.path(), {"loyalty", "unlock", "--all"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), "loyalty unlock: 2 form(s) released");
    r = test::runKtvBatch(f.env.db.name(), f.env.dir.path(), {"loyalty", "unlock"});
    EXPECT_EQ(r.code, 2);
}

TEST(LoyaltyServices, NewProductsAndWorkOrderLines) {
    LoyaltyFixture f;
    f.env.db.exec("UPDATE campaigns SET cbTvCsaladiCsomagAkcios=1, cbInternetMidiCsomagAkcios=1, "
                  "cbMaxiAkcioMaxiDuo=1, cbInternetMiniCsomagAkcioNelkul=1, "
                  "cbTvMiniAlapCsomagAkcios=1 WHERE id=1");
    const std::optional<FormRow> form = readFormRow(f.ctx, "1");
    ASSERT_TRUE(form);
    // Descriptions naming no tick column, or with anything but ids, and other campaigns'
    // rows are left out; each product once, by group.
    const QList<Product> wanted = newProducts(f.ctx, campaign(), *form);
    QStringList ids;
    for (const Product &p : wanted)
        ids << p.id;
    EXPECT_EQ(ids, QStringList({"210", "231", "280"}));

    const QList<ServiceRow> current = currentServices(f.ctx, campaign(), "1");
    QStringList rates;
    for (const ServiceRow &s : current)
        rates << s.productId + "@" + s.locationId + "=" + s.fee;
    // Ended before the cut-off: not current. The rate's own fee wins over the price.
    EXPECT_EQ(rates, QStringList({"220@10=1000", "200@10=4000", "230@10=3900", "240@11=1500"}));

    auto product = [&](const char *id) {
        for (const Product &p : searchProducts(f.ctx, ""))
            if (p.id == id) return p;
        return Product{};
    };
    const struct {
        const char *what;
        QList<Product> wanted;
        const char *changes, *disconnections, *connections;
    } cases[] = {
        {"successor and a change",
         {product("210"), product("231")},
         "Vált.:231: Net Midi |",
         " Kikötés: 240: Telefon Solo |",
         ""},
        {"another TV product",
         {product("201"), product("231"), product("240")},
         "Vált.:201: Mini TV |Vált.:231: Net Midi |Vált.:240: Telefon Solo |",
         "",
         ""},
        {"nothing wanted but a package",
         {product("280")},
         "",
         " Kikötés: 200: Családi TV | Kikötés: 230: Net Mini | Kikötés: 240: Telefon Solo |",
         ""},
    };
    for (const auto &c : cases) {
        const WorkOrderLines l = workOrderLines(current, c.wanted);
        EXPECT_EQ(l.changes, QString::fromUtf8(c.changes)) << c.what;
        EXPECT_EQ(l.disconnections, QString::fromUtf8(c.disconnections)) << c.what;
        EXPECT_EQ(l.connections, QString::fromUtf8(c.connections)) << c.what;
    }
    // A connection where the subscriber has nothing of the code.
    QList<ServiceRow> tvOnly{current.at(1)};
    EXPECT_EQ(workOrderLines(tvOnly, {product("210"), product("231")}).connections,
              "Bekötés: 231: Net Midi |");
    // The catalogue: active products of the codes and group 8, by group and name.
    QStringList found;
    for (const Product &p : searchProducts(f.ctx, "Net"))
        found << p.id;
    EXPECT_EQ(found, QStringList({"101", "231", "230"}));
}

TEST(LoyaltyProcess, OneUnitOnceAtItsLocation) {
    LoyaltyFixture f;
    f.env.db.exec("UPDATE campaigns SET barcode='b', csv='c' WHERE id IN (1,2)");
    ASSERT_TRUE(claimNextForm(f.ctx, campaign(), "kovacs"));
    const QString before = f.scalar("SELECT GROUP_CONCAT(CONCAT(id,':',lej) ORDER BY id) FROM "
                                    "rates");

    // A product that does not exist: nothing is written, the row stays to process.
    ProcessRequest r = request("1", "kovacs", {"210", "999"});
    ProcessOutcome o = HUSEGFELDOLGOZ(f.ctx, campaign(), r);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, "Nem létező termék: 999");
    EXPECT_EQ(f.scalar("SELECT GROUP_CONCAT(CONCAT(id,':',lej) ORDER BY id) FROM rates"), before);
    EXPECT_EQ(f.scalar("SELECT CONCAT(processed, locked) FROM campaigns WHERE id=1"), "01");

    // Another operator cannot process the form held by this one.
    EXPECT_EQ(HUSEGFELDOLGOZ(f.ctx, campaign(), request("1", "nagy", {"210"})).message,
              "Ezt a szerződést más dolgozza fel: kovacs");

    r = request("1", "kovacs", {"210", "231", "280"});
    r.workOrder = true;
    r.panasz = "Hűség";
    r.panaszkat = "Kampány";
    r.c1 = "Vált.:231: Net Midi |Vált.:240: Telefon Solo |Vált.:201: Mini TV |";
    r.c2 = " Kikötés: 240: Telefon Solo |";
    r.othon = "TV beállítást kér!";
    o = HUSEGFELDOLGOZ(f.ctx, campaign(), r);
    ASSERT_TRUE(o.ok) << o.message.toStdString();
    // Ended at the location of the new rates only, and only from the cut-off on: the HD rate
    // (64.20.31), the rate ended in 2016 and the phone at location 11 stay.
    EXPECT_EQ(f.scalar("SELECT GROUP_CONCAT(CONCAT(id,':',lej) ORDER BY id) FROM rates WHERE id "
                       "BETWEEN 501 AND 505"),
              "501:2017-03-31,502:2050-01-01,503:2017-03-31,504:2016-12-31,505:2050-01-01");
    EXPECT_EQ(f.scalar("SELECT GROUP_CONCAT(CONCAT_WS('/', provlocation_id, product_id, sub_id, "
                       "db, eft, kezdete, lej, state) ORDER BY product_id) FROM rates WHERE id > "
                       "505"),
              "10/210/1/1/0.00/2017-03-31/2050-01-01/A,10/231/1/1/0.00/2017-03-31/2050-01-01/A,"
              "10/280/1/1/0.00/2017-03-31/2019-03-31/A");
    EXPECT_EQ(f.scalar("SELECT CONCAT_WS('|', provlocation_id, product_id, sub_id, datum = "
                       "CURDATE(), ora <> '', panasz, panaszkat, jogos, c1, c2, c3, othon, felv) "
                       "FROM events WHERE id=" +
                       o.eventId),
              "10|0|1|1|1|Hűség|Kampány|I|" + r.c1 + "|" + r.c2 + "||TV beállítást kér!|kovacs");
    EXPECT_EQ(f.scalar("SELECT CONCAT_WS('|', processed, locked, processed_user, event_id, "
                       "processed_datetime IS NOT NULL) FROM campaigns WHERE id=1"),
              "1|0|kovacs|" + o.eventId + "|1");

    // Never processed twice.
    const QString after = f.scalar("SELECT COUNT(*) FROM rates");
    o = HUSEGFELDOLGOZ(f.ctx, campaign(), r);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, "Ez a szerződés már fel van dolgozva!");
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM rates"), after);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM events"), "1");

    // A subscriber without current services has nowhere to put the new rates.
    ASSERT_TRUE(claimNextForm(f.ctx, campaign(), "kovacs"));
    EXPECT_EQ(HUSEGFELDOLGOZ(f.ctx, campaign(), request("2", "kovacs", {"231"})).message,
              "Az előfizetőnek nincs jelenlegi szolgáltatása!");
}

TEST(LoyaltyWorksheets, PrintedOnceAndOnlyWhatWasDrawn) {
    LoyaltyFixture f;
    f.env.db.exec("INSERT INTO events (id, sub_id, provlocation_id, datum, ora, c1) VALUES "
                  "(71,1,10,'2017.04.02','10:00','Vált.:231: Net Midi |'),"
                  "(72,4,40,'2017.04.02','11:00','Bekötés')");
    // Kisbár sorts before Pécs; row 2's work order no longer exists.
    f.env.db.exec("UPDATE campaigns SET processed=1, event_id=71 WHERE id=1;"
                  "UPDATE campaigns SET processed=1, event_id=999 WHERE id=2;"
                  "UPDATE campaigns SET processed=1, event_id=72 WHERE id=4;"
                  "UPDATE campaigns SET processed=1, event_id=NULL WHERE id=3");
    WorksheetBatch b = buildWorksheetBatch(f.ctx);
    EXPECT_EQ(b.job.pageCount(), 2);
    EXPECT_EQ(b.drawnRows, QStringList({"4", "1"}));
    EXPECT_EQ(b.missing, QStringList({"999"}));
    EXPECT_TRUE(b.job.pages().at(0).findText("Sorszám: 72"));

    // Without --mark-printed nothing counts; with it the drawn sheets count once.
    const QString pdf = f.env.dir.filePath("munkalapok.pdf");
    test::BatchRun r = test::runKtvBatch(f.env.db.name(), f.env.dir.path(),
                                         {"loyalty", "worksheets", "--pdf", pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), "loyalty worksheets: 2 sheet(s) written to " + pdf);
    EXPECT_TRUE(r.err.contains("work order 999 no longer exists"));
    EXPECT_EQ(f.scalar("SELECT SUM(nyomtatva) FROM campaigns"), "0");
    r = test::runKtvBatch(f.env.db.name(), f.env.dir.path(),
                          {"loyalty", "worksheets", "--pdf", pdf, "--mark-printed"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("marked printed"));
    EXPECT_FALSE(QFile::exists(pdf + ".part"));
    EXPECT_EQ(f.scalar("SELECT GROUP_CONCAT(CONCAT(id,':',nyomtatva) ORDER BY id) FROM campaigns"),
              "1:1,2:0,3:0,4:1,5:0");
    r = test::runKtvBatch(f.env.db.name(), f.env.dir.path(),
                          {"loyalty", "worksheets", "--pdf", pdf, "--mark-printed"});
    EXPECT_EQ(r.out.trimmed(), "loyalty worksheets: no work sheet to print");

    // The import from the command line.
    writeForm(f.spool(), "201702-000003-H-0.csv", "3", {7}, 34, false);
    f.env.db.exec("UPDATE campaigns SET processed=0 WHERE id=3");
    r = test::runKtvBatch(f.env.db.name(), f.env.dir.path(), {"loyalty", "import"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), "loyalty import: 1 imported, 0 to duplicates, 0 skipped");
    EXPECT_EQ(f.scalar("SELECT TvAkcioNelkul FROM campaigns WHERE id=3"), "2");
}
