// Billing batches around the run: the town list, picking and unpicking, the checks before the
// billing window opens, the print-status list with its marks and export, and the mass credit.
#include "billing/billing_batches.h"
#include "billing/mass_credit.h"
#include "billing/print_status.h"
#include "support/ledger_fixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ktv;
using namespace ktv::billing;

namespace {

// Fixture over the shared ledger test database; batches() counts the rows of cities_for_invoices,
// one row per billing batch.
struct Batches : ktv::test::LedgerFixture {
    Batches() : LedgerFixture(QStringLiteral("batches")) {}
    qint64 batches() { return count("SELECT COUNT(*) FROM cities_for_invoices"); }
};

// Prints one archive entry to stdout with the external unzip tool and waits up to ten seconds; if
// the tool or entry is missing, the result is empty and the contains checks below fail instead of
// the test crashing.
QString unzip(const QString &file, const QString &entry) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, entry});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Covers the town list of a month, picking one town and picking all, the pending list, and giving
// a batch back.
TEST(BillingBatches, TownsArePickedOncePerMonth) {
    Batches f;
    auto towns = townsToBill(f.ctx, 2024, 2);
    ASSERT_TRUE(towns);
    ASSERT_EQ(towns->size(), 2);
    // Pécs is expected second in the list of two towns.
    const TownToBill &pecs = towns->at(1);
    EXPECT_EQ(pecs.name, "Pécs");
    EXPECT_EQ(pecs.irsz, "7621");
    EXPECT_EQ(pecs.active, 2);
    EXPECT_EQ(pecs.statusM, 1);
    EXPECT_EQ(townsToBill(f.ctx, 2024, 2, "Pé")->size(), 1);
    // A bare "%" matches nothing, so the filter text is not used as a LIKE pattern.
    EXPECT_TRUE(townsToBill(f.ctx, 2024, 2, "%")->isEmpty()); // the text is a prefix, not a pattern

    // Picking the same town twice (two workstations) gives one batch.
    qint64 id = 0, again = 0;
    // The second pick of the same town and month reports AlreadyPicked and still writes the
    // existing batch id, so both workstations end up on one batch.
    EXPECT_EQ(pickTown(f.ctx, 1, 2024, 2, &id), PickOutcome::Picked);
    EXPECT_EQ(pickTown(f.ctx, 1, 2024, 2, &again), PickOutcome::AlreadyPicked);
    EXPECT_EQ(again, id);
    EXPECT_EQ(f.batches(), 1);
    // Each counter is packed into one decimal digit: 2 subscribers, 2 with status A, 1 with status
    // M and batch status 0 give 2*1000 + 2*100 + 1*10 + 0 = 2210.
    EXPECT_EQ(f.count("SELECT count_subs * 1000 + count_status_A * 100 + count_status_M * 10 + "
                      "status FROM cities_for_invoices"),
              2210);
    // The picked town drops out only for the month it was picked for.
    EXPECT_EQ(townsToBill(f.ctx, 2024, 2)->size(), 1); // Pécs left the list of the month
    EXPECT_EQ(townsToBill(f.ctx, 2024, 3)->size(), 2); // but not of another month
    auto pending = pendingBatches(f.ctx, 2024, 2);
    ASSERT_EQ(pending->size(), 1);
    EXPECT_EQ(pending->at(0).town, "Pécs");
    EXPECT_EQ(pending->at(0).subscribers, 2);

    // "Összes település..." picks what is left.
    EXPECT_EQ(pickAllTowns(f.ctx, 2024, 2), 1);
    EXPECT_EQ(pickAllTowns(f.ctx, 2024, 2), 0);
    EXPECT_EQ(f.batches(), 2);
    // Once subscriber 4 is marked 'S', town 2 has no subscriber to count in month 4, and the pick
    // is refused without making a batch.
    f.env.db.exec("UPDATE subs SET aktiv = 'S' WHERE id = 4");
    EXPECT_EQ(pickTown(f.ctx, 2, 2024, 4), PickOutcome::NoSubscribers);

    // A pending batch can be given back; the town comes back to the list.
    EXPECT_EQ(unpickBatch(f.ctx, id, 60), UnpickOutcome::Deleted);
    EXPECT_EQ(unpickBatch(f.ctx, id, 60), UnpickOutcome::Gone);
    // Only Pécs comes back; Kisbár stays picked by pickAllTowns.
    EXPECT_EQ(townsToBill(f.ctx, 2024, 2)->size(), 1);
    EXPECT_FALSE(unpickMessage(UnpickOutcome::HasInvoices).isEmpty());

    // FALUGYUJT returns the fixture's town names in this order.
    EXPECT_EQ(FALUGYUJT(f.ctx), QStringList({"Kisbár", "Pécs"}));
    EXPECT_EQ(SETVIDOSZAK(3), "Március");
    EXPECT_EQ(monthName(12), "December");
    // A month outside 1..12 gives a null string.
    EXPECT_EQ(monthName(13), QString());
}

// Covers the checks run before the billing window opens: rates still missing, and subscribers not
// yet active.
TEST(BillingBatches, OpeningChecks) {
    Batches f;
    // Nobody has a rate yet.
    OpeningCheck c = billingOpeningCheck(f.ctx);
    // The rates table starts empty, so a missing rate is reported.
    EXPECT_TRUE(c.missingRates);
    // Subscribers 1, 2 and 4 get rates; subscriber 4's ends today (f.day(0)), the others far
    // ahead.
    f.env.db.exec("INSERT INTO rates (provlocation_id, sub_id, product_id, lej) VALUES "
                  "(10,1,100,'2050.01.01'),(20,2,100,'2050.01.01'),(40,4,100," +
                  f.day(0) + ")");
    // A rate that ends today still counts as missing; moving its end to tomorrow clears the flag.
    EXPECT_TRUE(billingOpeningCheck(f.ctx).missingRates); // 4's rate ends today
    f.env.db.exec("UPDATE rates SET lej = " + f.day(1) + " WHERE sub_id = 4");
    c = billingOpeningCheck(f.ctx);
    EXPECT_FALSE(c.missingRates);
    EXPECT_EQ(c.newSubscribers, 0);
    // Putting subscriber 3 into state 'U' makes it count as one new subscriber.
    f.env.db.exec("UPDATE subs SET aktiv = 'U' WHERE id IN (3)");
    EXPECT_EQ(billingOpeningCheck(f.ctx).newSubscribers, 1);
    // The message carries a line of 56 dashes directly before its closing text.
    EXPECT_TRUE(missingRatesMessage().contains(QString(56, '-') + "\nMost a szűrt listát"));
    // The count is placed into the question as given.
    EXPECT_EQ(newSubscribersQuestion(3),
              "Van 3 ÚJ, MÉG NEM AKTÍV előfizető.\nSzeretné most átnézni a listát?\nHA NEM, "
              "akkor folytatódik a számlázás modul betöltése.");
}

// Covers the print-status list of a month, its totals and warning text, the xlsx export and the
// to_print marks.
TEST(BillingBatches, PrintStatusMarksAndExport) {
    Batches f;
    // Six batches: ids 1 to 4 in February 2024, 5 in January and 6 in March. Batches 3 and 4 have
    // city_id 0; 3 carries a jovairtak list and 4 a szamlak list. Kisbár's batch holds one
    // 'csoportos' and one 'egyedi' header.
    f.env.db.exec(
        "INSERT INTO cities_for_invoices (id, city_id, `year`, `month`, status, count_invoices, "
        "count_invoice_errors, count_inv_posta, count_prn_posta, count_inv_kihordo, "
        "count_prn_kihordo, count_prn_jovairtak, jovairtak, szamlak, to_print) VALUES "
        "(1, 1, 2024, 2, 1, 3, 0, 2, 2, 1, 1, 0, NULL, NULL, 0),"
        "(2, 2, 2024, 2, 1, 2, 1, 2, 0, 0, 0, 0, NULL, NULL, 1),"
        "(3, 0, 2024, 2, 1, 1, 0, 1, 0, 0, 0, 1, '2001', NULL, 0),"
        "(4, 0, 2024, 2, 1, 1, 0, 0, 0, 0, 0, 0, NULL, '2002', 0),"
        "(5, 1, 2024, 1, 1, 9, 0, 9, 0, 0, 0, 0, NULL, NULL, 1),"
        "(6, 2, 2024, 3, 0, 0, 0, 0, 0, 0, 0, 0, NULL, NULL, 0);"
        "INSERT INTO invoiceheaders (sub_id, bizszam, tipus, keszites_mod, varos, irsz, "
        "cities_for_invoices_id) VALUES (1, 1001, 'SZAMLA', 'csoportos', 'Pécs', '7621', 1),"
        "(2, 1002, 'SZAMLA', 'csoportos', 'Pécs', '7621', 1),"
        "(4, 1003, 'SZAMLA', 'csoportos', 'Kisbár', '7900', 2),"
        "(4, 1004, 'SZAMLA', 'egyedi', 'Kisbár', '7900', 2)");
    // Only the four February batches are listed.
    auto s = printStatus(f.ctx, 2024, 2);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->rows.size(), 4);
    // The town-less batches first (they have no run invoices), then by town of the invoices.
    QStringList towns;
    for (const PrintStatusRow &r : s->rows)
        towns << r.town;
    // Batch 3 (with jovairtak) shows as JÓVÁÍRTAK and batch 4 (with szamlak) as CSOP.SZLA.JAV.;
    // the town batches follow, Kisbár before Pécs.
    EXPECT_EQ(towns, QStringList({"JÓVÁÍRTAK", "CSOP.SZLA.JAV.", "Kisbár", "Pécs"}));
    const PrintStatusRow &pecs = s->rows.at(3);
    EXPECT_EQ(pecs.irsz, "7621");
    // Pécs: 3 invoices; printed 3 = 2 Posta + 1 Kihordo; 2 headers link to batch 1.
    EXPECT_EQ(pecs.n[PsInvoices], 3);
    EXPECT_EQ(pecs.n[PsPrinted], 3);
    EXPECT_EQ(pecs.n[PsHeaders], 2);
    // Each delivery mode holds a pair of columns from PsModeFirst, made then printed, and Posta is
    // mode 2 here.
    EXPECT_EQ(pecs.n[PsModeFirst + 2 * 2], 2);     // Posta
    EXPECT_EQ(pecs.n[PsModeFirst + 2 * 2 + 1], 2); // Posta printed
    // Only one of Kisbár's two headers counts; the 'egyedi' one is left out.
    EXPECT_EQ(s->rows.at(2).n[PsHeaders], 1);      // the desk invoice is not the run's
    // marked follows to_print = 1 of batch 2.
    EXPECT_TRUE(s->rows.at(2).marked);
    EXPECT_EQ(s->rows.at(0).n[PsCredits], 1);
    EXPECT_TRUE(s->rows.at(0).irsz.isEmpty());
    // Invoices 3 + 2 + 1 + 1 = 7; printed 3 (Pécs) + 0 (Kisbár) + 1 (batch 3's
    // count_prn_jovairtak) + 0 = 4, which leaves 3 unprinted.
    EXPECT_EQ(s->totals[PsInvoices], 7);
    EXPECT_EQ(s->totals[PsPrinted], 4);
    EXPECT_EQ(s->unprinted(), 3);
    EXPECT_TRUE(s->statusIsWarning());
    EXPECT_EQ(s->statusText(), "Nyomtatandó számlák: 3 darab");
    EXPECT_EQ(unprintedWarning(*s), "Még nyomtatandó számla: 3 darab!");
    // 29 titles fill columns A through AC.
    EXPECT_EQ(printStatusHeaders().size(), 29);

    // The export: titles in A1..AC1, a row per batch, totals after the grid's own rows.
    QTemporaryDir dir;
    const QString file = dir.filePath("nyomtatas.xlsx");
    QString error;
    // The error text is printed only if the export fails.
    ASSERT_TRUE(exportPrintStatus(*s, file, &error)) << error.toStdString();
    const QString sheet = unzip(file, "xl/worksheets/sheet1.xml");
    const QString strings = unzip(file, "xl/sharedStrings.xml");
    EXPECT_TRUE(strings.contains("#RecID"));
    EXPECT_TRUE(strings.contains("Jav.számlák nyomtatva"));
    // AC1 holds the last title as a shared string.
    EXPECT_TRUE(sheet.contains("<c r=\"AC1\" t=\"s\">"));
    // Row 1 holds the titles, so the fourth listed batch, Pécs, lands on row 5.
    EXPECT_TRUE(sheet.contains("<c r=\"A5\"><v>1</v></c>"));    // Pécs's batch id
    EXPECT_TRUE(sheet.contains("<c r=\"E5\"><v>7621</v></c>")); // postcode as a number
    // Row 2 is the JÓVÁÍRTAK batch; with an empty postcode, no E2 cell is written at all.
    EXPECT_FALSE(sheet.contains("r=\"E2\""));                   // no postcode: an empty cell
    // Row 6 stays empty, and the totals go on row 7 with the invoice total 7 in column F.
    EXPECT_FALSE(sheet.contains("r=\"A6\""));                   // the separator row
    EXPECT_TRUE(sheet.contains("<c r=\"E7\" t=\"s\">"));        // "Összesen:"
    EXPECT_TRUE(sheet.contains("<c r=\"F7\"><v>7</v></c>"));
    EXPECT_TRUE(strings.contains("Összesen:"));
    // Kisbár printed 0 of 2: the G cell is red and faint; its styles exist.
    const QString styles = unzip(file, "xl/styles.xml");
    EXPECT_TRUE(styles.contains("FFFF0000"));
    EXPECT_TRUE(styles.contains("FFC0C0C0"));
    // Column G holds the printed count: Kisbár's 0 gets a style index, while Pécs's G5, which
    // printed all 3 it made, gets none.
    EXPECT_TRUE(sheet.contains(QRegularExpression("<c r=\"G4\" s=\"\\d+\"><v>0</v></c>")));
    EXPECT_TRUE(sheet.contains("<c r=\"G5\"><v>3</v></c>")); // printed as many as made
    // Writing into a directory that does not exist fails; the error argument may be left out.
    EXPECT_FALSE(exportPrintStatus(*s, dir.filePath("nincs/x.xlsx")));

    // Marks: one row, every listed row, then all of every month cleared.
    EXPECT_TRUE(setPrintMark(f.ctx, 1, true));
    EXPECT_TRUE(setPrintMark(f.ctx, 2, false));
    EXPECT_EQ(f.scalar("SELECT GROUP_CONCAT(id ORDER BY id) FROM cities_for_invoices WHERE "
                       "to_print = 1"),
              "1,5");
    // Marks batches 1 to 4 and leaves batch 5's mark alone, which gives 5 marked rows; March's
    // batch 6 stays unmarked.
    EXPECT_TRUE(markForPrint(f.ctx, {1, 2, 3, 4}));
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM cities_for_invoices WHERE to_print = 1"), 5);
    // Clears marks in every month, not only the listed one.
    EXPECT_TRUE(clearPrintMarks(f.ctx));
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM cities_for_invoices WHERE to_print = 1"), 0);

    // Makes every February batch fully printed: batch 3's one invoice now counts through its Posta
    // column, and batch 4's through count_prn_csopszlazva.
    f.env.db.exec("UPDATE cities_for_invoices SET count_prn_posta = count_inv_posta, "
                  "count_prn_kihordo = count_inv_kihordo, count_prn_jovairtak = 0, "
                  "count_prn_csopszlazva = IF(id = 4, 1, 0) WHERE "
                  "`month` = 2");
    s = printStatus(f.ctx, 2024, 2);
    EXPECT_FALSE(s->statusIsWarning());
    // With nothing left to print the text ends in a space, and no warning is given.
    EXPECT_EQ(s->statusText(), "Az eddig elkészült számlák ki lettek nyomtatva. ");
    EXPECT_TRUE(unprintedWarning(*s).isEmpty());
}

// Covers crediting a list of invoice numbers at once; the credit notes form a batch of their own.
TEST(BillingBatches, MassCreditMakesABatchOfTheCreditNotes) {
    Batches f;
    // Two finished invoices, 2001 and 2002, each with a header and one line, delivered by Posta
    // and SargaCsekk.
    f.env.db.exec(
        "INSERT INTO invoiceheaders (sub_id, bizszam, tipus, jel, storno, keszites_mod, "
        "szla_kezbesites, kelt, finished, db, netto, brutto) VALUES "
        "(1, 2001, 'SZAMLA', 'S', ' ', 'csoportos', 'Posta', CURDATE(), 1, 1, 1000, 1270),"
        "(2, 2002, 'SZAMLA', 'S', ' ', 'csoportos', 'SargaCsekk', CURDATE(), 1, 1, 1000, 1270);"
        "INSERT INTO invoices (sub_id, biz, datum, db, ft, afa, jel, tipus, storno) VALUES "
        "(1, '2001', CURDATE(), 1, 1270, 27, 'S', 'SZAMLA', ' '),"
        "(2, '2002', CURDATE(), 1, 1270, 27, 'S', 'SZAMLA', ' ')");
    // Splits on commas and line breaks and drops empty pieces, so "\r\n," yields no blank entry.
    EXPECT_EQ(massCreditPieces("2001,2002\r\n,999"), QStringList({"2001", "2002", "999"}));
    EXPECT_EQ(massCreditPieces("1, 2"), QStringList({"1", " 2"})); // blanks stay
    QList<int> progress;
    // The callback gets one progress value per piece, ending at 100.
    const MassCreditResult r =
        massCredit(f.ctx, "2001,2002\r\n,999", f.today, [&](int p) { progress << p; });
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.made, 2);
    EXPECT_EQ(r.wrong, 1);
    // The two credit notes take the next numbers of the numbering, in input order.
    EXPECT_EQ(r.numbers, QStringList({"1042", "1043"}));
    EXPECT_EQ(progress.size(), 3);
    EXPECT_EQ(progress.last(), 100);
    EXPECT_EQ(massCreditMessage(r), "2 darab jóváíró számla készült. Hibásan megadott (nem "
                                    "létező) számlaszámok: 1 darab.");
    const QString b = QString::number(r.batchId);
    // The batch records its credit notes as a comma-separated list.
    EXPECT_EQ(f.scalar("SELECT jovairtak FROM cities_for_invoices WHERE id = " + b), "1042,1043");
    // 2 subscribers, 2 invoices, 2 headers, status 1: 2*1000 + 2*100 + 2*10 + 1 = 2221.
    EXPECT_EQ(f.count("SELECT count_subs * 1000 + count_invoices * 100 + invoiceheader_count * "
                      "10 + status FROM cities_for_invoices WHERE id = " +
                      b),
              2221);
    // The delivery counts follow the credited invoices: one Posta and one SargaCsekk.
    EXPECT_EQ(f.count("SELECT count_inv_posta * 10 + count_inv_sargacsekk FROM "
                      "cities_for_invoices WHERE id = " +
                      b),
              11);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoiceheaders WHERE tipus = 'JOVAIR' AND "
                      "cities_for_invoices_id = " +
                      b),
              2);
    // Like batch 3 above, the batch has city_id 0 and no town.
    EXPECT_EQ(f.count("SELECT city_id FROM cities_for_invoices WHERE id = " + b), 0);
}

// Separates three cases: numbers that do not exist, numbers refused because they are already
// credited, and credit notes the database would not store.
TEST(BillingBatches, MassCreditTellsFailuresAndRefusalsFromWrongNumbers) {
    Batches f;
    f.env.db.exec(
        "INSERT INTO invoiceheaders (sub_id, bizszam, tipus, jel, storno, keszites_mod, "
        "szla_kezbesites, kelt, finished, db, netto, brutto) VALUES "
        "(1, 2001, 'SZAMLA', 'S', ' ', 'csoportos', 'Posta', CURDATE(), 1, 1, 1000, 1270),"
        "(2, 2002, 'SZAMLA', 'S', ' ', 'csoportos', 'Posta', CURDATE(), 1, 1, 1000, 1270);"
        "INSERT INTO invoices (sub_id, biz, datum, db, ft, afa, jel, tipus, storno) VALUES "
        "(1, '2001', CURDATE(), 1, 1270, 27, 'S', 'SZAMLA', ' '),"
        "(2, '2002', CURDATE(), 1, 1270, 27, 'S', 'SZAMLA', ' ');"
        // The database refuses subscriber 2's credit note.
        "CREATE TRIGGER t_nocredit BEFORE INSERT ON invoiceheaders FOR EACH ROW IF NEW.sub_id = 2 "
        "AND NEW.tipus = 'JOVAIR' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'tiltva'; "
        "END IF");
    // 2001 appears twice; the second time it is already credited by this same run.
    const MassCreditResult r = massCredit(f.ctx, "2001,2002,2001,999", f.today);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.made, 1);
    // A repeated number is refused, not counted as wrong.
    EXPECT_EQ(r.wrong, 1); // only 999
    // 2002 fails because the trigger rejects its insert.
    EXPECT_EQ(r.failed, QStringList({"2002"}));
    EXPECT_EQ(r.refused, QStringList({"A(z) 2001 számú számla már jóvá van írva (1042 számú "
                                      "jóváíró számla)!"}));
    const QString text = massCreditMessage(r);
    EXPECT_TRUE(text.startsWith("1 darab jóváíró számla készült. Hibásan megadott (nem létező) "
                                "számlaszámok: 1 darab.")) << text.toStdString();
    EXPECT_TRUE(text.contains("HIBA! Adatbázis-hiba miatt nem készült jóváíró számla ezekre a "
                              "számlaszámokra: 2002")) << text.toStdString();
    // The database's own message text is passed on to the user.
    EXPECT_TRUE(text.contains("tiltva")) << text.toStdString();
    // Only the credit note for 2001 is stored.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoiceheaders WHERE tipus = 'JOVAIR'"), 1);
}
