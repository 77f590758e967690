/*
 * Tests small helpers: UTC timestamps, XML month bounds, the digit check, the SUMT sums, xlsx
 * export, grid print layout and the service-location lookup. Exported workbooks are read back by
 * running the external unzip tool and searching the XML text. Print layout is checked as positions
 * in millimetres of the text items on each page, at a fixed clock time. The GridPrint fixture
 * creates a GUI application first because measuring text needs one. The lookup tests run against a
 * loaded test schema, or against no tables at all to reach the error path.
 */
#include "core/grid_export.h"
#include "core/grid_print.h"
#include "core/print/painter_render.h"
#include "core/print/text_metrics.h"
#include "core/utilities.h"
#include "support/test_schema.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTimeZone>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ktv;

namespace {

// Creates at most one QGuiApplication per process, on the offscreen platform unless one is set, so
// it runs without a display. argc and argv are static because Qt requires them to outlive the
// application.
void ensureGuiApp()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_utilities";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// `unzip -p` prints one archive entry to stdout. If unzip is missing or takes more than 30 s, the
// EXPECT fails and the text returned is empty.
QString unzipSheet(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file,
                                      QStringLiteral("xl/worksheets/sheet1.xml")});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString unzipEntry(const QString &file, const QString &entry)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, entry});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(Timestamp, UtcWithOffsetCarriesIntoTheDate)
{
    struct Case {
        QDateTime now;
        int offset;
        const char *expected;
    } cases[] = {
        {QDateTime(QDate(2018, 6, 11), QTime(9, 5, 0, 123), Qt::UTC), 0, "2018-06-11T09:05:00.123Z"},
        {QDateTime(QDate(2018, 6, 11), QTime(23, 30, 0, 5), Qt::UTC), 1, "2018-06-12T00:30:00.005Z"},
        {QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999), Qt::UTC), 1, "2024-01-01T00:59:59.999Z"},
        {QDateTime(QDate(2024, 3, 1), QTime(0, 10, 0), Qt::UTC), -1, "2024-02-29T23:10:00.000Z"},
        // A local time is taken in UTC first.
        {QDateTime(QDate(2018, 6, 11), QTime(11, 5, 0), QTimeZone(7200)), 0, "2018-06-11T09:05:00.000Z"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TIMESTAMP(c.offset, c.now), QString::fromLatin1(c.expected));
    // The live form has the same shape.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"))
                    .match(TIMESTAMP(0))
                    .hasMatch());
}

TEST(XmlDate, FirstOrLastDayOfTheMonth)
{
    struct Case {
        QDate date;
        const char *mode;
        const char *expected;
    } cases[] = {
        {QDate(2018, 6, 11), "S", "2018-06-01T00:00:00Z"},
        {QDate(2018, 6, 11), "E", "2018-06-30T12:00:00Z"},
        {QDate(2024, 2, 1), "", "2024-02-29T12:00:00Z"},
        {QDate(2024, 2, 29), "X", "2024-02-29T12:00:00Z"},
        {QDate(2023, 2, 15), "V", "2023-02-28T12:00:00Z"},
        {QDate(2023, 12, 31), "S", "2023-12-01T00:00:00Z"},
        {QDate(2023, 12, 1), "s", "2023-12-31T12:00:00Z"}, // only "S" means the start
        {QDate(), "S", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(XMLDATE(c.date, QString::fromLatin1(c.mode)), QString::fromLatin1(c.expected))
            << c.date.toString().toStdString() << " " << c.mode;
}

TEST(Numerikus, DigitsOnly)
{
    // An empty string counts as numeric.
    EXPECT_TRUE(NUMERIKUS(QString()));
    EXPECT_TRUE(NUMERIKUS(QStringLiteral("0123456789")));
    EXPECT_FALSE(NUMERIKUS(QStringLiteral("12 3")));
    EXPECT_FALSE(NUMERIKUS(QStringLiteral("-12")));
    EXPECT_FALSE(NUMERIKUS(QStringLiteral("1.5")));
    EXPECT_FALSE(NUMERIKUS(QStringLiteral("١٢"))); // other scripts' digits are not 0-9
}

TEST(Sumt, RangesAndColumns)
{
    const QList<double> list{1, 2, 3, 4.5};
    // Positions are 1-based and inclusive: (2,3) is 2+3=5, (3) is 3+4.5=7.5, and an end of 99 is
    // clipped to the list.
    EXPECT_DOUBLE_EQ(SUMT(list), 10.5);
    EXPECT_DOUBLE_EQ(SUMT(list, 2, 3), 5);
    EXPECT_DOUBLE_EQ(SUMT(list, 3), 7.5);
    EXPECT_DOUBLE_EQ(SUMT(list, 3, 99), 7.5);
    EXPECT_DOUBLE_EQ(SUMT(QList<double>{}), 0);
    const QList<QList<double>> rows{{1, 10, 100}, {2, 20, 200}, {3, 30}};
    // With rows, the first number is the column: column 2 is 10+20+30=60, and columns 2 to 3 add
    // 100+200 for 360. With an end column of 0 only column 1 is summed, here over rows 2 to 3:
    // 2+3=5.
    EXPECT_DOUBLE_EQ(SUMT(rows, 2), 60);
    EXPECT_DOUBLE_EQ(SUMT(rows, 2, 3), 360);
    EXPECT_DOUBLE_EQ(SUMT(rows, 1, 0, 2, 3), 5);
    EXPECT_DOUBLE_EQ(SUMT(rows, 3, 0, 3), 0); // missing element counts as nothing
}

TEST(GridExport, ExcelLayoutStartsAtA1WithoutHeadings)
{
    QTemporaryDir dir;
    GridTable g{{QStringLiteral("Név"), QStringLiteral("Összeg"), QStringLiteral("Kód")},
                {{QStringLiteral("Kovács Ödön"), QStringLiteral("1500"), QStringLiteral("0012")},
                 {QStringLiteral("Szűts <&> Éva"), QStringLiteral("-2,5"), QString()}}};
    const QString file = dir.filePath(QStringLiteral("e.xlsx"));
    QString err;
    ASSERT_TRUE(writeGridXlsx(g, file, SpreadsheetKind::Excel, &err)) << err.toStdString();
    const QString sheet = unzipSheet(file);
    const QString strings = unzipEntry(file, QStringLiteral("xl/sharedStrings.xml"));
    // Headings are not exported: row 1 is the first grid row.
    EXPECT_FALSE(strings.contains(QStringLiteral("Név")));
    EXPECT_TRUE(strings.contains(QStringLiteral("Kovács Ödön")));
    EXPECT_TRUE(strings.contains(QStringLiteral("Szűts &lt;&amp;&gt; Éva")));
    // "0012" stays a shared string because of its leading zero, while "-2,5" becomes the number
    // -2.5 with a point. The empty C2 writes no cell, and no row 3 exists.
    EXPECT_TRUE(strings.contains(QStringLiteral("0012"))); // leading zero keeps it a text
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A1\" t=\"s\">")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"B1\"><v>1500</v></c>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"B2\"><v>-2.5</v></c>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"C1\" t=\"s\">")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("r=\"C2\"")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("r=\"A3\"")));
    // Every column fitted.
    EXPECT_EQ(sheet.count(QStringLiteral("<col ")), 3);
}

TEST(GridExport, CalcLayoutHasStringsAndFitsTheSecondColumn)
{
    QTemporaryDir dir;
    GridTable g{{QStringLiteral("a"), QStringLiteral("b")},
                {{QStringLiteral("1"), QStringLiteral("Hosszú szöveg a második oszlopban")},
                 {QStringLiteral("2"), QStringLiteral("x")}}};
    const QString file = dir.filePath(QStringLiteral("c.xlsx"));
    ASSERT_TRUE(writeGridXlsx(g, file, SpreadsheetKind::OpenOffice));
    const QString sheet = unzipSheet(file);
    // In the OpenOffice layout even "1" and "2" are strings, and only column 2 gets a width entry.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A1\" t=\"s\">")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A2\" t=\"s\">")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("<v>1</v></c>")) &&
                 !sheet.contains(QStringLiteral("t=\"s\"><v>1</v>")));
    EXPECT_EQ(sheet.count(QStringLiteral("<col ")), 1);
    EXPECT_TRUE(sheet.contains(QStringLiteral("<col min=\"2\" max=\"2\"")));

    // A folder that does not exist makes the write return false.
    EXPECT_FALSE(writeGridXlsx(g, dir.filePath(QStringLiteral("nope/x.xlsx")),
                               SpreadsheetKind::OpenOffice));
}

TEST(GridExport, FilesGoToTheExportFolderUnderNewNames)
{
    QTemporaryDir dir;
    ScriptedDialogs d;
    Context ctx(d, dir.path());
    // Names are built under the context folder's Export subfolder with the given prefix and "_";
    // two calls in a row give different names.
    const QString a = gridExportFile(ctx, QStringLiteral("calc"));
    ASSERT_TRUE(writeGridXlsx({}, a, SpreadsheetKind::OpenOffice));
    const QString b = gridExportFile(ctx, QStringLiteral("calc"));
    EXPECT_TRUE(a.startsWith(dir.filePath(QStringLiteral("Export/calc_"))));
    EXPECT_NE(a, b);
    // Surrounding spaces are allowed, while an inner space, a leading zero as in "007", and the
    // empty string are not numbers; "0" alone is a number.
    EXPECT_TRUE(spreadsheetNumber(QStringLiteral("0")));
    EXPECT_TRUE(spreadsheetNumber(QStringLiteral(" 12.50 ")));
    EXPECT_FALSE(spreadsheetNumber(QStringLiteral("12 345")));
    EXPECT_FALSE(spreadsheetNumber(QStringLiteral("007")));
    EXPECT_FALSE(spreadsheetNumber(QStringLiteral("")));
}

class GridPrint : public ::testing::Test {
protected:
    void SetUp() override { ensureGuiApp(); }
    // A fixed time makes the printed date "2024-05-06 14:03:09" predictable.
    const QDateTime now{QDate(2024, 5, 6), QTime(14, 3, 9)};
};

TEST_F(GridPrint, EmptyGridPrintsHeaderAndZeroCount)
{
    GridTable g{{QStringLiteral("Kód"), QStringLiteral("Név")}, {}};
    print::PageJob job = gridPrintJob(QStringLiteral("Prog 3.8"), QStringLiteral("Városok"), g, now);
    ASSERT_EQ(job.pageCount(), 1);
    EXPECT_EQ(job.name(), QStringLiteral("Városok"));
    const print::Page &p = job.page(0);
    const print::TextItem *count = p.findText(QStringLiteral("Tételszám: 0"));
    ASSERT_NE(count, nullptr);
    // The count goes 7 mm below where the last row would be: with no rows that is 30+7=37.
    EXPECT_DOUBLE_EQ(count->y, 37);
    EXPECT_NE(p.findText(QStringLiteral("Prog 3.8")), nullptr);
    EXPECT_NE(p.findText(QStringLiteral("1. Oldal")), nullptr);
    const print::TextItem *title = p.findText(QStringLiteral("Városok"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->font.italic);
    EXPECT_EQ(title->align, print::Align::Center);
    EXPECT_NE(p.findText(QStringLiteral("2024-05-06 14:03:09")), nullptr);
    const print::TextItem *h2 = p.findText(QStringLiteral("Név"));
    ASSERT_NE(h2, nullptr);
    // The first column sits at 20, and each next one at the previous position plus 5 plus the
    // widest cell. The headings do not count, so an empty column puts "Név" at 20+0+5=25.
    EXPECT_DOUBLE_EQ(h2->x, 25); // an empty column is 0 wide
    EXPECT_EQ(p.lines().size(), 2);
}

TEST_F(GridPrint, ColumnsFollowTheWidestCellAndPagesBreakAfter280)
{
    GridTable g;
    g.headers = {QStringLiteral("Kód"), QStringLiteral("Megnevezés"), QStringLiteral("Irsz")};
    for (int i = 1; i <= 120; ++i)
        g.rows << QStringList{QString::number(i), QStringLiteral("Település %1").arg(i),
                              QStringLiteral("%1").arg(1000 + i)};
    const QList<double> cols = gridColumnPositions(g);
    ASSERT_EQ(cols.size(), 3);
    const print::Font f = print::Font::arial(7);
    EXPECT_DOUBLE_EQ(cols[0], 20);
    // Column 1 is 20 + 5 + the width of "120" in Arial 7, and column 2 adds 5 more plus the width
    // of "Település 120".
    EXPECT_NEAR(cols[1], 25 + print::textWidthMm(QStringLiteral("120"), f), 1e-9);
    EXPECT_NEAR(cols[2], cols[1] + 5 + print::textWidthMm(QStringLiteral("Település 120"), f),
                1e-9);

    print::PageJob job = gridPrintJob(QStringLiteral("P"), QStringLiteral("Lista"), g, now);
    // Rows at 35, 40, ... 280: 50 per page.
    ASSERT_EQ(job.pageCount(), 3);
    const print::TextItem *r50 = job.page(0).findText(QStringLiteral("Település 50"));
    ASSERT_NE(r50, nullptr);
    EXPECT_DOUBLE_EQ(r50->y, 280);
    const print::TextItem *r51 = job.page(1).findText(QStringLiteral("Település 51"));
    ASSERT_NE(r51, nullptr);
    EXPECT_DOUBLE_EQ(r51->y, 35);
    EXPECT_NE(job.page(1).findText(QStringLiteral("2. Oldal")), nullptr);
    EXPECT_NE(job.page(2).findText(QStringLiteral("Tételszám: 120")), nullptr);
    const print::TextItem *last = job.page(2).findText(QStringLiteral("Település 120"));
    ASSERT_NE(last, nullptr);
    // Row 120 is the 20th on page 3, at 130, and the count follows at 130+5+2=137.
    EXPECT_DOUBLE_EQ(last->y, 35 + 19 * 5);
    EXPECT_DOUBLE_EQ(job.page(2).findText(QStringLiteral("Tételszám: 120"))->y, last->y + 5 + 2);

    GridTable big = g;
    for (int i = 0; i < 1000; ++i)
        big.rows << QStringList{QStringLiteral("x")};
    // 1120 rows make 22 full pages plus 20 rows, so the count is on page index 22, with a space as
    // the thousands separator.
    EXPECT_NE(gridPrintJob(QStringLiteral("P"), QStringLiteral("L"), big, now)
                  .page(22)
                  .findText(QStringLiteral("Tételszám: 1 120")),
              nullptr);

    // A PNG of the first page is written only when KTV_PNG_OUT names a folder.
    if (qEnvironmentVariableIsSet("KTV_PNG_OUT"))
        print::savePagePng(job, 0, qEnvironmentVariable("KTV_PNG_OUT") + "/grid.png", 110);
}

TEST(ServiceLocations, AddressesInTheOrderOfTheIds)
{
    test::TestEnv env(QStringLiteral("util"));
    ASSERT_TRUE(test::loadSchema(env));
    // Location 8 belongs to subscriber 101. Location 11 points at city 5 and street 9, which do
    // not exist, to exercise missing names.
    env.db.exec(QStringLiteral(
        "INSERT INTO cities (id, name) VALUES (1,'Győr'),(2,'Pécs');"
        "INSERT INTO streets (id, name) VALUES (1,'Fő utca'),(2,'Ősz tér');"
        "INSERT INTO provlocations (id, sub_id, city_id, street_id, hsz) VALUES"
        " (7,100,1,2,'3/A'),(9,100,2,1,'12'),(8,101,1,1,'1'),(11,100,5,9,'2')"));
    ServiceLocations s = HELYFELGYUJT(*env.ctx, QStringLiteral("100"));
    ASSERT_EQ(s.ids.size(), 3);
    ASSERT_EQ(s.addresses.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString a = s.addresses[i];
        if (s.ids[i] == QLatin1String("7"))
            EXPECT_EQ(a, QStringLiteral("Győr, Ősz tér 3/A"));
        else if (s.ids[i] == QLatin1String("9"))
            EXPECT_EQ(a, QStringLiteral("Pécs, Fő utca 12"));
        else
            EXPECT_EQ(a, QStringLiteral(",  2")); // town and street missing
    }
    // An unknown subscriber gives an empty result and no message.
    EXPECT_TRUE(HELYFELGYUJT(*env.ctx, QStringLiteral("999")).ids.isEmpty());
    EXPECT_TRUE(env.dialogs.messages().isEmpty());
    // A quote in the id cannot break the statement.
    EXPECT_TRUE(serviceLocationsStatement(QStringLiteral("1' OR '1'='1"))
                    .endsWith(QStringLiteral("= '1\\' OR \\'1\\'=\\'1'")));
}

TEST(ServiceLocations, FailedStatementShowsTheErrorAndLogsOut)
{
    test::TestEnv env(QStringLiteral("utilerr"));
    env.setUser(QStringLiteral("anna"));
    // No schema is loaded, so the statement fails. A message with the "DijFel Szolg hely SQL hiba:
    // " prefix is shown, and OSERVER is null afterwards.
    ServiceLocations s = HELYFELGYUJT(*env.ctx, QStringLiteral("1")); // no tables at all
    EXPECT_TRUE(s.ids.isEmpty());
    ASSERT_FALSE(env.dialogs.messages().isEmpty());
    EXPECT_TRUE(env.dialogs.messages().first().startsWith(QStringLiteral("DijFel Szolg hely SQL hiba: ")));
    EXPECT_EQ(env.ctx->OSERVER, nullptr);
}
