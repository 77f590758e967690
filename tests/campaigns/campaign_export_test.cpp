// The campaign grid, its export marks and the mail-merge files.
#include "campaigns/campaign_export.h"
#include "campaigns/campaign_table.h"
#include "core/sql.h"
#include "core/text_conv.h"
#include "support/test_schema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace ktv;
using namespace ktv::campaigns;
using ktv::test::TestEnv;

namespace {

// Members of two campaigns; row 3 is processed, row 6 of the other campaign marked.
struct Members {
    TestEnv env;
    Context &ctx = *env.ctx;
    // Row 1 carries document type 3, row 2 is locked by szabo, row 3 is processed (1) and marked,
    // row 5 is processed by hand (2), and row 6 belongs to campaign X.
    explicit Members(const QString &tag) : env(tag) {
        test::loadSchema(env);
        env.setUser(QStringLiteral("kovacs"));
        env.db.exec(QStringLiteral(
            "INSERT INTO campaigns (id, campaign_id, sub_id, sub_name, city_irsz, city_name, "
            "street_name, sub_hsz, sub_hsz_num, sub_tel, sub_email, sub_tipus, korlevel_tipus, "
            "akcio_name, meglevo_csomag_neve, document_type_id, processed, to_export_csv, "
            "locked, locked_user) VALUES "
            "(1,'H',4711,'Nagy \"Kis\" Ödön','7621','Pécs','Fő utca','10','10',"
            "'[+36301111111]; +3672111111;','o@x.hu','Lakossági','A','Duó','Duó (KTV,NET)',3,0,"
            "0,0,NULL),"
            "(2,'H',1234567,'Őz Űr','7621','Pécs','Fő utca','9','9','','','Lakossági','A','Duó',"
            "'Duó (NET)',NULL,0,0,1,'szabo'),"
            "(3,'H',12,'Kész Károly','7754','Bóly','Fő utca','1','1','','','Cég','A','Duó',"
            "'Duó (KTV)',NULL,1,1,0,NULL),"
            "(4,'H',13,'Bólyi Béla','7754','Bóly','Fő utca','2','2','','','Lakossági','B','Duó',"
            "'Duó (KTV)',NULL,0,0,0,NULL),"
            "(5,'H',14,'Kézi Kata','7754','Bóly','Fő utca','3','3','','','Lakossági','A','Duó',"
            "'Duó (KTV)',NULL,2,0,0,NULL),"
            "(6,'X',15,'Más Mária','7621','Pécs','Fő utca','5','5','','','Lakossági','A','Duó',"
            "'Duó (KTV)',NULL,0,1,0,NULL)"));
    }
    // A failed grid query gives an empty list, so a case expecting ids then fails.
    QList<qint64> gridIds(const GridFilter &f) {
        QList<qint64> out;
        const auto rows = GRIDFILL_CAMPAIGNTABLE(ctx, f);
        for (const MemberRow &m : rows.value_or(QList<MemberRow>()))
            out << m.id;
        return out;
    }
    // Reads one column of one row as text; row and value indexes start at 1.
    QString column(const QString &what, qint64 id) {
        return SQL(ctx, QStringLiteral("SELECT ") + what +
                            QStringLiteral(" FROM campaigns WHERE id = ") + QString::number(id))
            .row(1)
            .value(1)
            .toString();
    }
};

// A grid filter for campaign H, with an optional change applied on top.
GridFilter grid(const std::function<void(GridFilter &)> &set = {}) {
    GridFilter f;
    f.campaign = QStringLiteral("H");
    if (set) set(f);
    return f;
}

// An unreadable file gives empty bytes rather than stopping the test.
QByteArray readAll(const QString &file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(CampaignGrid, FiltersAndOrder) {
    Members m(QStringLiteral("cmpgrid"));
    struct Case {
        const char *what;
        GridFilter filter;
        QList<qint64> expected;
    } cases[] = {
        // Letter type, town, street, then house numbers as numbers (9 before 10).
        {"all", grid(), {3, 5, 2, 1, 4}},
        {"town", grid([](GridFilter &f) { f.town = QStringLiteral("Pécs"); }), {2, 1}},
        {"type", grid([](GridFilter &f) { f.type = QStringLiteral("Cég"); }), {3}},
        {"letter", grid([](GridFilter &f) { f.letterType = QStringLiteral("B"); }), {4}},
        {"id", grid([](GridFilter &f) { f.subId = QStringLiteral("4711"); }), {1}},
        {"id not a number", grid([](GridFilter &f) { f.subId = QStringLiteral("47x"); }), {}},
        {"name part", grid([](GridFilter &f) { f.name = QStringLiteral("kár"); }), {3}},
        {"name with a wildcard", grid([](GridFilter &f) { f.name = QStringLiteral("%"); }), {}},
        {"marked", grid([](GridFilter &f) { f.onlyMarked = true; }), {3}},
        // With a show box ticked the other filters have no effect.
        {"marked ignores the others",
         grid([](GridFilter &f) {
             f.onlyMarked = true;
             f.town = QStringLiteral("Pécs");
             f.name = QStringLiteral("nobody");
         }),
         {3}},
        {"processed", grid([](GridFilter &f) { f.processed = true; }), {3}},
        {"unprocessed", grid([](GridFilter &f) { f.unprocessed = true; }), {2, 1, 4}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m.gridIds(c.filter), c.expected) << c.what;

    const QList<MemberRow> rows = *GRIDFILL_CAMPAIGNTABLE(m.ctx, grid());
    // Row 3 shows its id, "OK" for processed and "x" for its export mark.
    EXPECT_EQ(memberCells(rows[0]).mid(0, 3), (QStringList{"3", "OK", "x"}));
    EXPECT_EQ(memberCells(rows[1])[1], QStringLiteral("OK"));     // processed by hand
    // Cell 17 holds the user who locked the row.
    EXPECT_EQ(memberCells(rows[2])[17], QStringLiteral("szabo")); // locked by
    EXPECT_EQ(memberHeaders().size(), memberCells(rows[0]).size());
}

TEST(CampaignGrid, MarksChangeOnlyUnprocessedRows) {
    Members m(QStringLiteral("cmpmark"));
    // Processed rows 3 and 5 are left alone, so only rows 1 and 2 change.
    EXPECT_EQ(setExportMarks(m.ctx, {1, 2, 3, 5}, true), 2); // 3 and 5 are processed
    EXPECT_EQ(markedCount(m.ctx, QStringLiteral("H")), 3);
    // Row 4 was already unmarked, so only 1 and 2 are counted, and processed row 3 keeps its mark.
    EXPECT_EQ(setExportMarks(m.ctx, {1, 2, 3, 4, 5}, false), 2);
    EXPECT_EQ(m.column("to_export_csv", 3), QStringLiteral("1")); // keeps its mark
    EXPECT_EQ(toggleExportMark(m.ctx, 4), std::optional<bool>(true));
    EXPECT_EQ(toggleExportMark(m.ctx, 4), std::optional<bool>(false));
    // A row that does not exist gives no value.
    EXPECT_EQ(toggleExportMark(m.ctx, 99), std::nullopt);
    // Marks the unprocessed rows 1, 2 and 4 of campaign H.
    EXPECT_EQ(setCampaignMarks(m.ctx, QStringLiteral("H"), true), 3);
    // Clearing the campaign does include processed row 3, which gives 4.
    EXPECT_EQ(clearCampaignMarks(m.ctx, QStringLiteral("H")), 4);
    EXPECT_EQ(m.column("to_export_csv", 6), QStringLiteral("1")); // the other campaign
    // Clears the marks of every campaign, X's row 6 included.
    EXPECT_TRUE(clearAllExportMarks(m.ctx));
    EXPECT_EQ(m.column("to_export_csv", 6), QStringLiteral("0"));

    // By hand sets processed to 2 and records the current user and a timestamp.
    EXPECT_TRUE(setProcessedByHand(m.ctx, 4));
    EXPECT_EQ(m.column("processed", 4), QStringLiteral("2"));
    EXPECT_EQ(m.column("processed_user", 4), QStringLiteral("kovacs"));
    EXPECT_FALSE(m.column("processed_datetime", 4).isEmpty());
}

TEST(CampaignExport, CsvForTheMailMerge) {
    Members m(QStringLiteral("cmpcsv"));
    // Rows 1 and 2 are marked in addition to row 3, giving three rows to export.
    setExportMarks(m.ctx, {1, 2}, true);
    const QString file = m.env.dir.filePath(QStringLiteral("korlevel"));
    // The name is given without an extension, so ".csv" is appended, as the message shows.
    EXPECT_EQ(ONCLICK_EXPORTTOCSV(m.ctx, QStringLiteral("H"), file), 3);
    EXPECT_EQ(m.env.dialogs.messages().last(),
              QStringLiteral("3 rekord exportálva ") + file + QStringLiteral(".csv file-ba."));
    const QByteArray bytes = readAll(file + QStringLiteral(".csv"));
    const QStringList lines = fromCp1250(bytes).split(QStringLiteral("\r\n"));
    // Rows end in CR LF, and the text is read back from Windows-1250.
    ASSERT_EQ(lines.size(), 5); // header, three rows, nothing after the last CR LF
    EXPECT_EQ(lines[0],
              QStringLiteral("\"id\";\"KampanyID\";\"KorlevelTipus\";\"ElofizetoTipus\";"
                             "\"sub\";\"Neve\";\"IrSzam\";\"Varos\";\"Utca\";\"Hsz\";"
                             "\"Tel\";\"Email\";\"JelenlegiCsomag\";\"DocTypeIdForXML\""));
    // Letter type, subscriber type, town, street, numeric house number.
    EXPECT_EQ(lines[1], QStringLiteral("\"000003\";\"H\";\"A\";\"Cég\";\"ID000012\";\"Kész "
                                       "Károly\";\"7754\";\"Bóly\";\"Fő utca\";\"1\";\"\";\"\";"
                                       "\"Duó (KTV)\";\"\""));
    EXPECT_EQ(lines[2].section(QLatin1Char(';'), 4, 5), QStringLiteral("\"ID1234567\";\"Őz Űr\""));
    // Double quotes inside a field are doubled.
    EXPECT_EQ(lines[3], QStringLiteral("\"000001\";\"H\";\"A\";\"Lakossági\";\"ID004711\";"
                                       "\"Nagy \"\"Kis\"\" Ödön\";\"7621\";\"Pécs\";\"Fő utca\";"
                                       "\"10\";\"[+36301111111]; +3672111111;\";\"o@x.hu\";"
                                       "\"Duó (KTV,NET)\";\"3\""));
    EXPECT_TRUE(bytes.contains("\xd5z \xdbr")); // Windows-1250
    EXPECT_EQ(lines[4], QString());
    // Exported twice: the counter counts both, and only the exported rows.
    EXPECT_EQ(ONCLICK_EXPORTTOCSV(m.ctx, QStringLiteral("H"), file + QStringLiteral(".CSV")), 3);
    EXPECT_TRUE(QFile::exists(file + QStringLiteral(".CSV")));
    // Row 1 was exported twice, so its counter is 2. Unmarked row 4 stays at 0.
    EXPECT_EQ(m.column("exported_to_csv", 1), QStringLiteral("2"));
    EXPECT_FALSE(m.column("exported_to_csv_datetime", 1).isEmpty());
    EXPECT_EQ(m.column("exported_to_csv", 4), QStringLiteral("0"));
    // No file chosen: nothing happens.
    EXPECT_EQ(ONCLICK_EXPORTTOCSV(m.ctx, QStringLiteral("H"), QString()), std::nullopt);
}

TEST(CampaignExport, FailedWritesMarkNothing) {
    Members m(QStringLiteral("cmpcsvf"));
    setExportMarks(m.ctx, {1}, true);
    // The directory does not exist, so the file cannot be written.
    const QString file = m.env.dir.filePath(QStringLiteral("nincs/ilyen/mappa.csv"));
    EXPECT_EQ(ONCLICK_EXPORTTOCSV(m.ctx, QStringLiteral("H"), file), std::nullopt);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(m.column("exported_to_csv", 1), QStringLiteral("0"));
    EXPECT_TRUE(m.env.dialogs.sawText(QStringLiteral("A fájl nem írható")));
    // The spreadsheet program cannot be started: the file is written, no row is marked.
    const QString sheet = m.env.dir.filePath(QStringLiteral("kampany.xlsx"));
    m.env.dialogs.queueAnswer(true);
    // The opener callback reports failure, which gives no result and leaves the marks unset.
    EXPECT_EQ(ONCLICK_EXPORTTOLIBREOFFICECALC(m.ctx, QStringLiteral("H"), sheet,
                                              [](const QString &) { return false; }),
              std::nullopt);
    EXPECT_EQ(m.column("exported_to_csv", 1), QStringLiteral("0"));
    // Declined: not even the file.
    const QString declined = m.env.dir.filePath(QStringLiteral("nem.xlsx"));
    // No yes is queued this time, so the export is declined before the file is written.
    EXPECT_EQ(ONCLICK_EXPORTTOLIBREOFFICECALC(m.ctx, QStringLiteral("H"), declined,
                                              [](const QString &) { return true; }),
              std::nullopt);
    EXPECT_FALSE(QFile::exists(declined));
}

TEST(CampaignExport, SpreadsheetWithHeadersAsText) {
    Members m(QStringLiteral("cmpxlsx"));
    setExportMarks(m.ctx, {1, 2}, true);
    // A counter of 5 shows that the spreadsheet export sets the value to 1 rather than adding to
    // it.
    SQL(m.ctx, QStringLiteral("UPDATE campaigns SET exported_to_csv = 5 WHERE id = 1"));
    const QString sheet = m.env.dir.filePath(QStringLiteral("kampany.xlsx"));
    QString opened;
    m.env.dialogs.queueAnswer(true);
    EXPECT_EQ(ONCLICK_EXPORTTOLIBREOFFICECALC(m.ctx, QStringLiteral("H"), sheet,
                                              [&](const QString &f) {
                                                  opened = f;
                                                  return true;
                                              }),
              3);
    EXPECT_EQ(opened, sheet);
    EXPECT_EQ(m.column("exported_to_csv", 1), QStringLiteral("1")); // set, not counted
    // Reads the workbook's shared strings with the unzip program, which must be on the path.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), sheet, QStringLiteral("xl/sharedStrings.xml")});
    ASSERT_TRUE(unzip.waitForFinished());
    const QString strings = QString::fromUtf8(unzip.readAllStandardOutput());
    // Values such as "000001", "ID004711" and "7621" are stored as strings, which keeps their
    // leading zeros. The header reads "ID", while the CSV's header uses "id".
    for (const char *text :
         {">ID<", ">KampanyID<", ">DocTypeIdForXML<", ">ID004711<", ">000001<", ">7621<"})
        EXPECT_TRUE(strings.contains(QLatin1String(text))) << text;
    EXPECT_FALSE(strings.contains(QLatin1String(">id<")));
}
