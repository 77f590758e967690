// Fault tickets: the report, its correction, the visit and repair, deletion, and the printed
// work sheet, on the small ledger of the billing suites.
#include "desk/desk_sheet.h"
#include "support/batch_run.h"
#include "support/ledger_fixture.h"
#include "worksheets/fault_tickets.h"
#include "worksheets/worksheet_page.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace ktv;
using namespace ktv::worksheets;

namespace {

// Fixture on the ledger database: the constructor gives subscriber 1 at location 10 two fees that
// run from 30 days before the fixture's today to 2099.12.31 and one fee that ended in 2020. This
// lets the worksheet tests check that only current fees are listed. The invoice of kind S (8000)
// and payment of kind B (3000) give the -5000 balance.
struct Tickets : test::LedgerFixture {
    // The %1 placeholder is filled with day(-30) in both fee rows, so those fees are current
    // whenever the suite runs.
    Tickets() : LedgerFixture(QStringLiteral("worksheets")) {
        // Subscriber 1: two current fees and one ended; an invoice of 8000 and a payment of
        // 3000 (balance -5000).
        env.db.exec(QStringLiteral("INSERT INTO rates (provlocation_id, sub_id, product_id, "
                                   "kezdete, lej) VALUES (10,1,100,%1,'2099.12.31'),"
                                   "(10,1,101,%1,'2099.12.31'),(10,1,102,'2020.01.01',"
                                   "'2020.12.31');"
                                   "INSERT INTO invoices (sub_id, jel, biz, datum, db, ft, storno) "
                                   "VALUES (1,'S','1001','2024.03.01',1,8000,' '),"
                                   "(1,'B','B1','2024.03.05',1,3000,' ');"
                                   "UPDATE provlocations SET provname='Családi ház' WHERE id=10")
                        .arg(day(-30)));
    }

    // A complete entry: the EntryChecks "complete" case expects entryProblem to return an empty
    // string for it. The single quote in c2 makes the save-and-load round trip show that the quote
    // survives the SQL unchanged.
    TicketEntry entry() const {
        TicketEntry e;
        e.subId = QStringLiteral("1");
        e.locationId = QStringLiteral("10");
        e.date = QDate(2024, 5, 6);
        e.time = QStringLiteral("09:15");
        e.panasz = QStringLiteral("Nincs kép");
        e.panaszkat = QStringLiteral("KTV");
        e.c1 = QStringLiteral("Minden csatorna szemcsés");
        e.c2 = QStringLiteral("O'Brien szerint");
        e.felv = QStringLiteral("Kovács");
        e.othon = QStringLiteral("délután");
        return e;
    }
    // The entry carries no ticket id, so HIBBEJMENT inserts a new row and returns its id; the
    // tests treat an empty string as a failed save.
    QString newTicket() { return HIBBEJMENT(ctx, entry()); }
};

// Returns the first text item drawn exactly at (x, y), or null. The doubles are compared with ==,
// so a cell must be named by the exact coordinates it was drawn at. The pointer refers into
// p.items and lives as long as the page.
const print::TextItem *textAt(const print::Page &p, double x, double y) {
    for (const print::Item &i : p.items)
        if (const auto *t = std::get_if<print::TextItem>(&i); t && t->x == x && t->y == y) return t;
    return nullptr;
}

QString textAtOr(const print::Page &p, double x, double y) {
    const print::TextItem *t = textAt(p, x, y);
    return t ? t->text : QStringLiteral("<none>");
}

} // namespace

// Accepted times have a two-digit hour from 00 to 23 and a two-digit minute from 00 to 59, joined
// by a colon. A leading space, a missing colon or a one-digit minute is rejected. clockNow must
// itself pass the check.
TEST(FaultTickets, ClockTimes) {
    const struct {
        const char *text;
        bool ok;
    } cases[] = {{"00:00", true},  {"09:15", true},  {"23:59", true},  {" 7:30", false},
                 {"24:00", false}, {"99:99", false}, {"12:60", false}, {"", false},
                 {":", false},     {"1230", false},  {"12:3", false}};
    // Each case's text is streamed into the message, so a failure names the string that broke.
    for (const auto &c : cases)
        EXPECT_EQ(validClockTime(QString::fromUtf8(c.text)), c.ok) << c.text;
    EXPECT_TRUE(validClockTime(clockNow()));
}

TEST(FaultTickets, ReportIsSavedAndCorrected) {
    Tickets f;
    const QString id = f.newTicket();
    ASSERT_FALSE(id.isEmpty());
    // Loading by id gives back the stored fields, so a correction starts from what was saved
    // rather than from the original entry.
    std::optional<TicketEntry> e = loadTicketEntry(f.ctx, id);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->subId, "1");
    EXPECT_EQ(e->locationId, "10");
    EXPECT_EQ(e->date, QDate(2024, 5, 6));
    EXPECT_EQ(e->time, "09:15");
    EXPECT_EQ(e->c2, "O'Brien szerint");
    // A new ticket is open (no repair date) and listed first on the desk.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM events WHERE elhar IS NULL"), 1);
    // USEREVENTS returns rows of columns; value(0).value(0) is the first column of the first row,
    // and is empty when the subscriber has no tickets.
    EXPECT_EQ(desk::USEREVENTS(f.ctx, "1").value(0).value(0), id);

    // The correction changes the same row.
    e->locationId = QStringLiteral("11");
    e->c3 = QStringLiteral("harmadik sor");
    // The loaded entry carries the ticket id, so HIBBEJMENT updates that row and returns the same
    // id; the count of 1 below shows that no second row was inserted.
    EXPECT_EQ(HIBBEJMENT(f.ctx, *e), id);
    EXPECT_EQ(f.scalar("SELECT CONCAT(provlocation_id, '/', c3) FROM events WHERE id=" + id),
              "11/harmadik sor");
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM events"), 1);

    // A ticket deleted meanwhile is not written again by its correction.
    f.env.db.exec("DELETE FROM events WHERE id=" + id);
    // With the row gone, the save returns an empty id and writes nothing.
    EXPECT_EQ(HIBBEJMENT(f.ctx, *e), QString());
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM events"), 0);
    EXPECT_FALSE(loadTicketEntry(f.ctx, id));
}

// entryProblem returns the message for a faulty entry, or an empty string. Each case changes one
// field of the complete entry, so the message it expects belongs to that field alone.
TEST(FaultTickets, EntryChecks) {
    Tickets f;
    const struct {
        const char *what;
        // A std::function is needed because each lambda has its own type, and the array needs one
        // member type.
        std::function<void(TicketEntry &)> change;
        const char *problem;
    } cases[] = {
        {"complete", [](TicketEntry &) {}, ""},
        {"masked but impossible time", [](TicketEntry &e) { e.time = "99:99"; },
         "Az időpontot óó:pp alakban add meg!"},
        {"empty time", [](TicketEntry &e) { e.time = ":"; }, "Az időpontot óó:pp alakban add meg!"},
        {"no date", [](TicketEntry &e) { e.date = QDate(); }, "Add meg a bejelentés dátumát!"},
        {"no location", [](TicketEntry &e) { e.locationId.clear(); }, "Válaszd ki a címet!"},
        {"41 characters", [](TicketEntry &e) { e.othon = QString(41, 'x'); },
         "Legfeljebb 40 karakter írható egy sorba!"},
    };
    for (const auto &c : cases) {
        TicketEntry e = f.entry();
        c.change(e);
        EXPECT_EQ(entryProblem(e), QString::fromUtf8(c.problem)) << c.what;
    }
}

TEST(FaultTickets, RepairKeepsRemarksAndOpenTickets) {
    Tickets f;
    const QString id = f.newTicket();
    // c5 is left empty on purpose, to show that empty old lines are dropped from the remark rather
    // than kept as blank lines.
    f.env.db.exec("UPDATE events SET c4='Kábel cserélve', c5='', c6='Jel jó', "
                  "elharleir='Csatlakozó oxidált' WHERE id=" +
                  id);
    std::optional<TicketRepair> t = loadTicketRepair(f.ctx, id);
    ASSERT_TRUE(t);
    // The earlier lines keep their separation in the remark box.
    EXPECT_EQ(t->remark, "Kábel cserélve\nJel jó\nCsatlakozó oxidált");
    // Empty repair and notification times propose the current time; dates stay empty.
    EXPECT_TRUE(validClockTime(t->repairTime));
    EXPECT_TRUE(validClockTime(t->notifyTime));
    EXPECT_TRUE(t->visitTime.isEmpty());
    EXPECT_FALSE(t->repairDate.isValid());
    EXPECT_EQ(t->notifyMode, "Személyesen");

    // A visit without a repair: saved, the ticket stays open.
    t->visitDate = QDate(2024, 5, 7);
    t->visitTime = QStringLiteral("10:00");
    t->technician = QStringLiteral("Szabó");
    // LEVEL_UPDATE appends the six readings to the remark, each with its label. The expected text
    // below traces them in order: 62 as modem DS level, 38 as DS SNR, 101 as US level, 35 as US
    // SNR, 60 as box level and 37 as SNR.
    t->remark = LEVEL_UPDATE(t->remark, {"62", "38", "101", "35", "60", "37"});
    ASSERT_TRUE(HIBBEJMENT2(f.ctx, id, *t));
    // After the save, c4 to c6 are empty because their text now lives in elharleir. elhar stays
    // NULL without a repair date, ertdat stays NULL, and jogos is N when justified is false.
    EXPECT_EQ(f.scalar("SELECT CONCAT_WS('|', kiszal, kiszalora, IFNULL(elhar,'open'), "
                       "IFNULL(ertdat,'none'), c4, c5, c6, jogos) FROM events WHERE id=" +
                       id),
              "2024-05-07|10:00|open|none||||N");
    EXPECT_EQ(f.scalar("SELECT elharleir FROM events WHERE id=" + id),
              "Kábel cserélve\nJel jó\nCsatlakozó oxidált Modem DS szint:62 DS SNR:38 US "
              "szint:101 US SNR:35 Box szint:60 SNR:37");

    // Opening and saving again does not repeat the merged lines; the repair date closes it.
    t = loadTicketRepair(f.ctx, id);
    ASSERT_TRUE(t);
    t->repairDate = QDate(2024, 5, 8);
    t->notifyMode = QStringLiteral("Telefonon");
    t->justified = true;
    ASSERT_TRUE(HIBBEJMENT2(f.ctx, id, *t));
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM events WHERE elhar IS NULL"), 0);
    EXPECT_EQ(f.scalar("SELECT CONCAT_WS('|', elhar, elharora <> '', c7, jogos) FROM events "
                       "WHERE id=" +
                       id),
              "2024-05-08|1|Telefonon|I");
    // (length - length with every 'Kábel' removed) / length of 'Kábel' counts its occurrences; 1
    // shows the merged line was not repeated.
    EXPECT_EQ(f.count("SELECT (LENGTH(elharleir) - LENGTH(REPLACE(elharleir, 'Kábel', ''))) / "
                      "LENGTH('Kábel') FROM events WHERE id=" +
                      id),
              1);

    // Times are checked; a deleted ticket is not saved.
    t->notifyTime = QStringLiteral("25:61");
    // repairProblem names the field before the clock-time message; 25:61 fails both the hour and
    // the minute range.
    EXPECT_EQ(repairProblem(*t), "Értesítés ideje: az időpontot óó:pp alakban add meg!");
    f.env.db.exec("DELETE FROM events WHERE id=" + id);
    // HIBBEJMENT2 returns false for a ticket that is gone, and the count of 0 confirms it inserted
    // nothing.
    EXPECT_FALSE(HIBBEJMENT2(f.ctx, id, *t));
    EXPECT_FALSE(loadTicketRepair(f.ctx, id));
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM events"), 0);
}

TEST(FaultTickets, DeleteAsksFirst) {
    Tickets f;
    const QString id = f.newTicket();
    // Queued answers are given to the confirmation questions in order; the first, false, refuses
    // the deletion and the row stays.
    f.env.dialogs.queueAnswer(false);
    EXPECT_FALSE(HIBATOROL(f.ctx, id, "2024.05.06"));
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM events"), 1);
    f.env.dialogs.queueAnswer(true);
    EXPECT_TRUE(HIBATOROL(f.ctx, id, "2024.05.06"));
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM events"), 0);
    // questions().value(1) is the second question asked. It shows the id, two spaces, the date
    // passed in, and three question marks.
    EXPECT_EQ(f.env.dialogs.questions().value(1), "Törlöd: " + id + "  2024.05.06???");
}

TEST(Worksheet, PageOfAnOpenTicket) {
    Tickets f;
    const QString id = f.newTicket();
    print::PageJob job;
    // MLAPNYOMT draws the worksheet of an existing ticket into the job as a single page.
    ASSERT_TRUE(MLAPNYOMT(f.ctx, job, id));
    ASSERT_EQ(job.pageCount(), 1);
    const print::Page &p = job.pages().at(0);
    EXPECT_TRUE(p.findText("M u n k a l a p"));
    EXPECT_TRUE(p.findText("Sorszám: " + id));
    EXPECT_TRUE(p.findText("Kovács Anna")); // the letterhead's customer block
    EXPECT_TRUE(p.findText("+3672555111")); // with the phone
    const struct {
        double x, y;
        const char *text;
    } cells[] = {
        {10, 55, "Bejelentés helye: [ID: 10]  Családi ház"},
        {35, 60, "Pécs Fő utca 12"},
        {40, 70, "2024.05.06 09:15"},
        {40, 75, "Nincs kép"},
        {40, 80, "KTV"},
        {40, 95, "Minden csatorna szemcsés"},
        {40, 100, "O'Brien szerint"},
        {110, 110, "délután"},
        {130, 70, "Díjcsomagok: "},
        // Two current fees (the ended one is not shown), then the balance two rows lower.
        {130, 74, "Alap TV"},
        {130, 76, "Net 100"},
        {130, 80, "Hátralék:      5 000 Ft"},
        {50, 126, QString(145, '.').toUtf8().constData()},
        {50, 150, QString(145, '.').toUtf8().constData()},
        {10, 190, ("Kiszállás ideje : " + QString(30, '.')).toUtf8().constData()},
        {70, 200, (" időpontja :" + QString(30, '.')).toUtf8().constData()},
        {10, 220, "Előfizető értesítésének módja: helyszínen  telefonon  emailben"},
        {10, 235, ("Szerelő:" + QString(50, '.')).toUtf8().constData()},
        {10, 245, "Jogos : "},
    };
    // With no repair yet, the visit, time, technician and remark cells are drawn as dotted blanks.
    for (const auto &c : cells)
        EXPECT_EQ(textAtOr(p, c.x, c.y), QString::fromUtf8(c.text)) << c.x << "," << c.y;
    // The date range sits at x=175 on the row of the first fee, Alap TV.
    EXPECT_EQ(textAtOr(p, 175, 74), f.today.addDays(-30).toString("yyyy.MM.dd") + " - 2099.12.31");

    // A ticket that no longer exists draws nothing.
    print::PageJob none;
    // An unknown id yields false and adds no page to the job.
    EXPECT_FALSE(MLAPNYOMT(f.ctx, none, "987654"));
    EXPECT_EQ(none.pageCount(), 0);
    // worksheetJob returns an empty optional for the same unknown id.
    EXPECT_FALSE(worksheetJob(f.ctx, "987654"));
}

TEST(Worksheet, BalanceRemarksAndRepairRows) {
    Tickets f;
    const QString id = f.newTicket();
    // No current fees: the balance line stands at row 76; the caption follows the sign.
    f.env.db.exec("DELETE FROM rates");
    const struct {
        const char *payment;
        const char *line;
    } balances[] = {{"3000", "Hátralék:      5 000 Ft"},
                    {"8000", "Hátralék:          0 Ft"},
                    {"9250", "Túlfizetés:      1 250 Ft"}};
    // The balance is payments minus invoices. 3000 - 8000 = -5000 shows as Hátralék 5 000, 8000 -
    // 8000 = 0 still uses Hátralék, and 9250 - 8000 = 1250 switches to Túlfizetés. The amount is
    // grouped with a space and padded to the right.
    for (const auto &b : balances) {
        f.env.db.exec(QStringLiteral("UPDATE invoices SET ft=%1 WHERE biz='B1'").arg(b.payment));
        const std::optional<print::PageJob> job = worksheetJob(f.ctx, id);
        ASSERT_TRUE(job);
        // The job returned by worksheetJob is named "Hiba".
        EXPECT_EQ(job->name(), "Hiba");
        EXPECT_EQ(textAtOr(job->pages().at(0), 130, 76), QString::fromUtf8(b.line)) << b.payment;
    }

    // Old remark lines before a repair stand on their own rows; after the repair the merged
    // text keeps one line per row and more than four lines share the last row.
    f.env.db.exec("UPDATE events SET c4='Első', c6='Harmadik', elharleir='' WHERE id=" + id);
    std::optional<WorksheetData> d = worksheetData(f.ctx, id);
    ASSERT_TRUE(d);
    print::PageJob before;
    // Before the repair, c4, c5 and c6 fill rows 132, 138 and 144, six units apart. The empty
    // elharleir and the empty c5 keep their dotted lines at rows 126 and 138.
    drawWorksheet(before, *d, {}, {});
    EXPECT_EQ(textAtOr(before.pages().at(0), 50, 126), QString(145, '.'));
    EXPECT_EQ(textAtOr(before.pages().at(0), 50, 132), "Első");
    EXPECT_EQ(textAtOr(before.pages().at(0), 50, 138), QString(145, '.'));
    EXPECT_EQ(textAtOr(before.pages().at(0), 50, 144), "Harmadik");

    // Five lines: a goes to 126, b to 132 and c to 138, while d and e share the last row 144,
    // joined by " / ".
    d->elharleir = "a\nb\nc\nd\ne";
    d->c4 = d->c5 = d->c6 = QString();
    d->visitDate = QDate(2024, 5, 7);
    d->visitTime = "10:00";
    d->notifyMode = "Telefonon";
    d->technician = "Szabó";
    const struct {
        const char *jogos, *text;
    } jogos[] = {{"I", "Jogos : Igen"}, {"N", "Jogos : Nem"}, {"", "Jogos : "}};
    for (const auto &j : jogos) {
        d->jogos = QString::fromUtf8(j.jogos);
        print::PageJob after;
        drawWorksheet(after, *d, {}, {});
        const print::Page &p = after.pages().at(0);
        EXPECT_EQ(textAtOr(p, 10, 245), QString::fromUtf8(j.text));
        EXPECT_EQ(textAtOr(p, 50, 126), "a");
        EXPECT_EQ(textAtOr(p, 50, 138), "c");
        EXPECT_EQ(textAtOr(p, 50, 144), "d / e");
        EXPECT_EQ(textAtOr(p, 10, 190), "Kiszállás ideje : 2024.05.07");
        EXPECT_EQ(textAtOr(p, 70, 190), " időpontja :10:00");
        EXPECT_EQ(textAtOr(p, 10, 220), "Előfizető értesítésének módja: Telefonon");
        EXPECT_EQ(textAtOr(p, 10, 235), "Szerelő:Szabó");
    }
}

TEST(Worksheet, HeadlessSheetAndTicketList) {
    Tickets f;
    const QString id = f.newTicket();
    TicketEntry second = f.entry();
    second.date = QDate(2024, 6, 1);
    second.panasz = QStringLiteral("Lassú net");
    const QString id2 = HIBBEJMENT(f.ctx, second);
    ASSERT_FALSE(id2.isEmpty());

    const QString pdf = f.env.dir.filePath("munkalap.pdf");
    // runKtvBatch runs the program headless against the fixture's database and directory; the
    // print worksheet command writes the sheet to the named PDF.
    test::BatchRun r = test::runKtvBatch(f.env.db.name(), f.env.dir.path(),
                                         {"print", "worksheet", id, "--pdf", pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("print worksheet: 1 page(s) written")) << r.out.toStdString();
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    // pdftotext must finish within 30 seconds, or the test stops here.
    ASSERT_TRUE(text.waitForFinished(30000));
    // Compared without blanks: the text tool spaces letters as it measures them.
    const QString body = QString::fromUtf8(text.readAllStandardOutput()).remove(' ');
    for (const QString &s : {QString("M u n k a l a p"), "Sorszám: " + id, QString("Alap TV"),
                             QString("Hátralék:"), QString("Minden csatorna szemcsés")})
        EXPECT_TRUE(body.contains(QString(s).remove(' '))) << s.toStdString();

    r = test::runKtvBatch(f.env.db.name(), f.env.dir.path(),
                          {"print", "worksheet", "987654", "--pdf", pdf + "2"});
    // A missing ticket gives exit code 1 and the missingTicketText message, and no PDF file is
    // created.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(missingTicketText("987654"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf + "2"));

    // The tickets command lists subscriber 1's tickets as tab-separated rows: id, date, time and
    // complaint. The later date (2024.06.01) comes first, and a summary line with the count closes
    // the list.
    r = test::runKtvBatch(f.env.db.name(), f.env.dir.path(), {"tickets", "1"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(id2 + "\t2024.06.01\t09:15\tLassú net\t"));
    EXPECT_TRUE(lines[1].startsWith(id + "\t2024.05.06\t"));
    EXPECT_EQ(lines[2], "tickets: 2 ticket(s) of subscriber 1");
}
