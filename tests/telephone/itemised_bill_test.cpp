// The itemised phone bill: the period checks, the call lines of the month's files and the
// spreadsheet read back cell by cell.
#include "phone_fixture.h"
#include "telephone/itemised_bill.h"

#include <QProcess>
#include <QXmlStreamReader>

using namespace ktv;
using namespace ktv::telephone;
using ktv::test::PhoneFixture;

namespace {

// One cell as read back from the sheet XML. style is the s attribute, or 0 when a cell has none.
struct Cell {
    QString value;   // shared strings resolved
    QString formula; // stored form, without "="
    int style = 0;
};

// Runs the external unzip tool to print one archive member to stdout. It waits at most ten seconds
// and gives an empty array when the member or the tool is missing.
QByteArray unzipped(const QString &file, const QString &member) {
    QProcess p;
    p.start("unzip", {"-p", file, member});
    p.waitForFinished(10000);
    return p.readAllStandardOutput();
}

// The first sheet's cells by reference ("A1").
QMap<QString, Cell> sheetCells(const QString &file) {
    // Shared strings are kept in the order of their t elements, so a cell's index into them finds
    // its text.
    QStringList shared;
    QXmlStreamReader s(unzipped(file, "xl/sharedStrings.xml"));
    while (!s.atEnd())
        if (s.readNext() == QXmlStreamReader::StartElement && s.name() == QLatin1String("t"))
            shared << s.readElementText();
    QMap<QString, Cell> cells;
    QXmlStreamReader x(unzipped(file, "xl/worksheets/sheet1.xml"));
    QString ref, type;
    while (!x.atEnd()) {
        // Only start elements matter: a c element sets the current reference and type, and the
        // following v or f fills that cell.
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == QLatin1String("c")) {
            ref = x.attributes().value("r").toString();
            type = x.attributes().value("t").toString();
            cells[ref].style = x.attributes().value("s").toInt();
        } else if (x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            // Type "s" means v holds a shared-string index: "3" gives the fourth string.
            cells[ref].value = type == "s" ? shared.value(v.toInt()) : v;
        } else if (x.name() == QLatin1String("f")) {
            cells[ref].formula = x.readElementText();
        }
    }
    return cells;
}

} // namespace

TEST(ItemisedBill, PeriodChecksTitleAndSplitting) {
    struct {
        const char *period, *message;
    } periods[] = {{"2024-05", ""},
                   {"2024-5", "Hibás az időszak megadás"},
                   {"2010-05", "Hibás az év"},
                   {"2041-01", "Hibás az év"},
                   {"2024-13", "Hibás a hónap"},
                   {"2024-00", "Hibás a hónap"}};
    // An empty text means the period is accepted. The format needs a two-digit month, and years
    // 2010 and 2041 are both rejected.
    for (const auto &p : periods)
        EXPECT_EQ(periodError(p.period), QString::fromUtf8(p.message)) << p.period;
    // The title names the invoice of the following month: 2013-12 gives 2014, month 1, and 2024-05
    // gives 2024, month 6.
    EXPECT_EQ(
        itemisedBillTitle("72200002", "2013-12"),
        "72200002-es telefonszámhoz tartozó, 2014. 1. havi számlán található forgalmi tételek");
    EXPECT_EQ(
        itemisedBillTitle("72200002", "2024-05"),
        "72200002-es telefonszámhoz tartozó, 2024. 6. havi számlán található forgalmi tételek");
    // DARABOL splits on ";" and pads to at least four parts; longer input keeps every part.
    EXPECT_EQ(DARABOL("a;b"), (QStringList{"a", "b", "", ""}));
    EXPECT_EQ(DARABOL("1;2;3;4;5").size(), 5);
}

TEST(ItemisedBill, CallsOfTheMonthWrittenAsASpreadsheet) {
    PhoneFixture f;
    // Two files of May (one without a final line feed), one of June, one of another type.
    f.env.db.exec(
        "INSERT INTO " + f.netphone("nfsg") +
        " (file_type, datum, file_content) VALUES "
        "(5,'2024-05-31 23:00:00','1;72200002;301234567;20240512;101500;65;12.50;HUF;Belföldi "
        "mobil hívás\\n2;72200009;72111111;20240501;080000;10;1.00;HUF;Helyi hívás\\n3; "
        "72200002 ;72333333;20240503;235959;7;0.40;HUF;Helyi hívás\\n'),"
        "(5,'2024-05-15 10:00:00','4;72200002;004930123;20240503;090000;600;45.00'),"
        "(5,'2024-06-01 00:00:00','5;72200002;301111111;20240601;000001;1;1;HUF;Helyi hívás'),"
        "(4,'2024-05-20 00:00:00','6;72200002;301111111;20240520;000001;1;1;HUF;x')");
    // The selected list line. The number is taken from it; the "H" line later on is refused with a
    // message.
    const QString line = "P 2          72200002      Kezdet: 2024.01.05.";

    // queueInput answers the period prompt. April has no file, so only a message is shown and no
    // file name is returned.
    f.env.dialogs.queueInput("2024-04");
    EXPECT_EQ(TELSZLARESZLETEZ(f.ctx, line), "");
    EXPECT_EQ(f.env.dialogs.messages().last(), "Nincs adat");
    f.env.dialogs.queueInput("2024-13");
    EXPECT_EQ(TELSZLARESZLETEZ(f.ctx, line), "");
    EXPECT_EQ(f.env.dialogs.messages().last(), "Hibás a hónap");
    EXPECT_EQ(TELSZLARESZLETEZ(f.ctx, "H 10         Cím"), "");
    EXPECT_EQ(f.env.dialogs.messages().last(), "Válasszon Telefont!");

    // Only type-5 files dated in May count, so the June file and the type-4 file are left out. The
    // 72200009 call is dropped, while " 72200002 " with blanks still matches.
    f.env.dialogs.queueInput("2024-05");
    const QString file = TELSZLARESZLETEZ(f.ctx, line);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(f.env.dialogs.sawText("Türelem, dolgozom... Telefonszám: 72200002"));
    EXPECT_EQ(f.env.dialogs.shown().last().kind, "wait");
    EXPECT_EQ(f.env.dialogs.shown().last().text, "");

    const QMap<QString, Cell> c = sheetCells(file);
    EXPECT_EQ(
        c.value("A1").value,
        "72200002-es telefonszámhoz tartozó, 2024. 6. havi számlán található forgalmi tételek");
    QStringList heads;
    for (const char *col : {"A2", "B2", "C2", "D2", "E2", "F2", "G2", "H2"})
        heads << c.value(col).value;
    EXPECT_EQ(heads, (QStringList{"Telefonszám", "Hívott szám", "Hívás dátuma", "Hívás időpontja",
                                  "Hívás időtartama (mp)", "NETTÓ Összeg (HUF)",
                                  "BRUTTÓ Összeg (HUF)", "Hívás típusa"}));
    // Sorted by date and time: 05-03 09:00 (7 fields), 05-03 23:59:59, 05-12 10:15.
    EXPECT_EQ(c.value("A3").value, "72200002");
    EXPECT_EQ(c.value("B3").value, "004930123"); // text, leading zeros kept
    // Dates are numeric serials, and time is a fraction of a day: 09:00:00 is 9/24 = 0.375.
    EXPECT_EQ(c.value("C3").value, "45415");     // 2024-05-03 as a date serial
    EXPECT_EQ(c.value("D3").value.toDouble(), 0.375);
    EXPECT_EQ(c.value("E3").value, "600");
    EXPECT_EQ(c.value("F3").value, "45");
    // The seven-field call has no currency or type, so row 3 gets no gross formula and an empty
    // type.
    EXPECT_FALSE(c.contains("G3") && !c.value("G3").formula.isEmpty());
    EXPECT_TRUE(c.value("H3").value.isEmpty());
    EXPECT_EQ(c.value("A4").value, " 72200002 ");
    // Gross is a formula, net times 1.27: 12.5 * 1.27 = 15.875 in row 5.
    EXPECT_EQ(c.value("G4").formula, "F4*1.27");
    EXPECT_EQ(c.value("H4").value, "Helyi hívás");
    EXPECT_EQ(c.value("B5").value, "301234567");
    EXPECT_EQ(c.value("F5").value, "12.5");
    EXPECT_EQ(c.value("G5").formula, "F5*1.27");
    EXPECT_NEAR(c.value("G5").value.toDouble(), 15.875, 1e-9);
    EXPECT_EQ(c.value("H5").value, "Belföldi mobil hívás");
    EXPECT_FALSE(c.contains("A6") && !c.value("A6").value.isEmpty());
    // Totals below the calls.
    EXPECT_EQ(c.value("E6").value, "Nettó Összesen:");
    // The net sum starts at the header row F2, whose text adds nothing: 45 + 0.4 + 12.5 = 57.9.
    EXPECT_EQ(c.value("F6").formula, "SUM(F2:F5)");
    EXPECT_NEAR(c.value("F6").value.toDouble(), 57.9, 1e-9);
    EXPECT_EQ(c.value("E7").value, "Bruttó Összesen:");
    // The gross sum runs from G3, and G3 is empty, so it is (0.4 + 12.5) * 1.27.
    EXPECT_EQ(c.value("G7").formula, "SUM(G3:G5)");
    EXPECT_NEAR(c.value("G7").value.toDouble(), (0.4 + 12.5) * 1.27, 1e-9);
    // The title's font, the date and time formats.
    const QByteArray styles = unzipped(file, "xl/styles.xml");
    EXPECT_TRUE(styles.contains("Arial CE"));
    EXPECT_TRUE(styles.contains("yyyy.mm.dd"));
    EXPECT_TRUE(styles.contains("hh:mm:ss"));
}
