// The invoice and tariff statistics: their figures against plain sums over the same rows, the
// rows they keep that a de-duplicating union or an inner join would lose, and their batch form.
#include "report_fixture.h"
#include "support/batch_run.h"
#include "reports/stat_xlsx.h"
#include "reports/statistics.h"

#include <QFile>
#include <QProcess>

using namespace ktv;
using documents::grouped;

namespace {

// The period whose reference sums the tests also compute with the literal strings 2030-03-01 and
// 2030-05-31. These two forms must stay in step.
const QDate kFrom(2030, 3, 1), kTo(2030, 5, 31);

// The text at column x on the same row as `label` (first page holding the label).
QString textBeside(const print::PageJob &job, const QString &label, double x) {
    for (const print::Page &p : job.pages()) {
        const print::TextItem *l = p.findText(label);
        if (!l) continue;
        for (const print::TextItem &t : p.texts())
            if (t.y == l->y && t.x == x && &t != l && t.text != label) return t.text;
    }
    return QStringLiteral("<none>");
}

// f is declared first because run is built from f's context during member initialisation.
struct Reports : ::testing::Test {
    test::ReportFixture f{QStringLiteral("reports")};
    reports::RunInfo run = reports::runInfo(f.ctx);
};

} // namespace

TEST_F(Reports, InvoiceCountsKeepEveryMonthAndAddTheArchive) {
    const auto out = reports::RSZLAKSZAMA(f.ctx, run, kFrom, kTo);
    ASSERT_TRUE(out);
    const QStringList texts = test::allTexts(out->job);
    // Three months of equal cable-TV figures are three entries; the archived March line is
    // added to the first of them; the Internet entry takes both archived April lines.
    EXPECT_EQ(texts.count(QStringLiteral("Kábeltelevízió")), 3);
    EXPECT_EQ(out->rows, 7);
    const print::Page &p = out->job.page(0);
    QList<double> tvRows;
    for (const print::TextItem &t : p.texts())
        if (t.text == QStringLiteral("Kábeltelevízió")) tvRows << t.y;
    ASSERT_EQ(tvRows.size(), 3);
    auto at = [&](double y, double x) {
        for (const print::TextItem &t : p.texts())
            if (t.y == y && t.x == x) return t.text;
        return QString();
    };
    // The first cable-TV row holds 6 000: the current March 3 000 plus the identical archived
    // March 3 000. Rows are taken in the order the page lists its texts.
    EXPECT_EQ(at(tvRows[0], 100), QStringLiteral("6 000"));
    EXPECT_EQ(at(tvRows[1], 100), QStringLiteral("3 000"));
    // The Internet figure 14 000 is the current March 2 × 4 000 plus the archived 5 000 and 1 000.
    EXPECT_EQ(textBeside(out->job, QStringLiteral("Internet"), 100), QStringLiteral("14 000"));
    // Lines without a product and of groups 0 and 42 are "ISMERETLEN".
    EXPECT_EQ(texts.count(QStringLiteral("ISMERETLEN")), 3);

    const double gross = f.ledgerSum(QStringLiteral("db*ft"), "2030-03-01", "2030-05-31");
    EXPECT_DOUBLE_EQ(gross, 30512.8);
    EXPECT_TRUE(texts.contains(QStringLiteral("Összesen: ") + grouped(gross)));
    // Counts lines that have a product: six of the seven counted current lines (the 812.8 line has
    // none) plus the three archived lines, giving 9.
    const double count =
        f.ledgerSum(QStringLiteral("IF(product_id IS NULL, 0, 1)"), "2030-03-01", "2030-05-31");
    const print::TextItem *total =
        out->job.page(0).findText(QStringLiteral("Összesen: ") + grouped(gross));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(at(total->y, 200), grouped(count));
    EXPECT_EQ(out->job.page(0).findText(QStringLiteral(
                  "Számlák száma, csomagok szerint Időszak: 2030.03.01-2030.05.31")) != nullptr,
              true);
}

TEST_F(Reports, PackageTableNamesLinesWithoutProductTelephone) {
    const auto out = reports::RDIJCSOM(f.ctx, run, kFrom, kTo);
    ASSERT_TRUE(out);
    // This report reads only the current table, so the reference leaves the archive out and gives
    // 21 512.8.
    const double gross = f.ledgerSum(QStringLiteral("db*ft"), "2030-03-01", "2030-05-31", false);
    EXPECT_NE(out->job.page(0).findText(QStringLiteral("Összesen: ") + grouped(gross)), nullptr);
    EXPECT_EQ(textBeside(out->job, QStringLiteral("TELEFON"), 100), QStringLiteral("812.8"));
    // 3 000 at 5 %: net and VAT in the plain form with two decimals.
    EXPECT_EQ(textBeside(out->job, QStringLiteral("Különleges"), 140), QStringLiteral("2857.14"));
    EXPECT_EQ(textBeside(out->job, QStringLiteral("Különleges"), 180), QStringLiteral("142.86"));
    // The spreadsheet form holds one row per printed row.
    EXPECT_EQ(out->sheet.rows.size(), out->rows);
}

TEST_F(Reports, ConsumptionKeepsEqualLinesOfBothLedgersAndNetsPerRate) {
    const auto out = reports::RFOGYSTAT(f.ctx, run, reports::PeriodBy::Issue, kFrom, kTo);
    ASSERT_TRUE(out);
    test::keepPdf(out->job, "rfogystat");
    const double gross = f.ledgerSum(QStringLiteral("db*ft"), "2030-03-01", "2030-05-31");
    // The identical March lines of the two tables both count.
    EXPECT_EQ(textBeside(out->job, QStringLiteral("MINDÖSSZESEN:"), 180), grouped(gross));
    // The quantities add up to 10 from the current table (1+1+2+1+1+1+3) and 3 from the archive,
    // giving 13.
    const double count = f.ledgerSum(QStringLiteral("db"), "2030-03-01", "2030-05-31");
    EXPECT_EQ(textBeside(out->job, QStringLiteral("MINDÖSSZESEN:"), 200), grouped(count));
    // Kisbár's Internet: 5 000 at 27 % and 1 000 at 5 %, net 3 937 + 952.
    EXPECT_EQ(textBeside(out->job, QStringLiteral("Kisbár Magánszemély Internet"), 140),
              QStringLiteral("4 889"));
    // Group 0 and lines without a product are the fourth group; a subscriber whose town row is
    // gone is still listed; group 42 is "ISMERETLEN".
    EXPECT_NE(textBeside(out->job, QStringLiteral("Kisbár Magánszemély Telefon"), 180),
              QStringLiteral("<none>"));
    // The label starts with a space because subscriber 5's town row is missing, so the town name
    // is empty. The 3 000 is that subscriber's group-42 line of 3 × 1 000.
    EXPECT_EQ(textBeside(out->job, QStringLiteral(" Magánszemély ISMERETLEN"), 180),
              QStringLiteral("3 000"));
    EXPECT_NE(out->job.page(0).findText(QStringLiteral(
                  "Fogyasztási statisztika számla kelte szerint. Időszak: 2030.03.01-2030.05.31")),
              nullptr);
    EXPECT_NE(out->job.page(0).findText(QStringLiteral("Pécs ÖSSZESEN:")), nullptr);
}

// Rates are judged against today, not against kFrom and kTo, so the reference query uses
// CURDATE(). It gives 3 000 + 8 000 + 3 000 + 5 000 + 7 500 = 26 500 over quantity 8. Subscribers
// 3 and 6 are not active and drop out, as do the group-4 rates.
TEST_F(Reports, TariffItemsPerTownSumQuantityTimesPrice) {
    const auto out = reports::RDIJCSFALU(f.ctx, run, {1, 2}, kFrom, kTo);
    ASSERT_TRUE(out);
    test::keepPdf(out->job, "rdijcsfalu");
    Result r =
        SQL(f.ctx,
            QStringLiteral("SELECT SUM(r.db * IF(r.eft <> 0, r.eft, p.ft)) AS g, SUM(r.db) AS n "
                           "FROM rates r JOIN subs s ON s.id = r.sub_id JOIN products p ON "
                           "p.id = r.product_id WHERE (r.kezdete <= CURDATE() OR r.kezdete IS "
                           "NULL) AND r.lej > CURDATE() AND s.aktiv = 'A' AND p.csoport IN (1,2)"));
    const double gross = r.row(1).num(QStringLiteral("g"));
    EXPECT_DOUBLE_EQ(gross, 26500);
    EXPECT_EQ(textBeside(out->job, QStringLiteral("Mindösszesen:"), 180), grouped(gross));
    EXPECT_EQ(textBeside(out->job, QStringLiteral("Mindösszesen:"), 200),
              grouped(r.row(1).num(QStringLiteral("n"))));
    // The subscriber whose town row is gone keeps its 3 x 2 500.
    EXPECT_EQ(textBeside(out->job, QStringLiteral("Kábeltelevízió Alap TV"), 180),
              QStringLiteral("7500"));
    EXPECT_EQ(out->job.page(0).findText(QStringLiteral("Település"))->y, 35);
}

TEST_F(Reports, FailedStatementPrintsNothing) {
    // With the archive table gone, every statement that reads both ledgers fails. Each report then
    // returns nothing, and the context's LSQLERROR flag is set.
    f.env.db.exec(QStringLiteral("DROP TABLE invoices_archive"));
    EXPECT_FALSE(reports::RSZLAKSZAMA(f.ctx, run, kFrom, kTo));
    EXPECT_FALSE(reports::RFOGYSTAT(f.ctx, run, reports::PeriodBy::Issue, kFrom, kTo));
    EXPECT_TRUE(f.ctx.st.LSQLERROR);
}

TEST_F(Reports, StatisticSpreadsheetHasAChart) {
    const auto out = reports::RFOGYSTAT(f.ctx, run, reports::PeriodBy::Performance, kFrom, kTo);
    ASSERT_TRUE(out);
    const QString file = f.env.dir.filePath(QStringLiteral("fogy.xlsx"));
    QString err;
    // err receives the writer's message and is printed if the write fails.
    ASSERT_TRUE(reports::writeStatXlsx(out->sheet, file, &err)) << err.toStdString();
    QProcess unzip;
    // Needs an unzip program on PATH. The listing shows the workbook's parts, where the test
    // expects a chart part and a second worksheet.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), file});
    ASSERT_TRUE(unzip.waitForFinished());
    const QString listing = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(listing.contains(QStringLiteral("xl/charts/chart1.xml"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("xl/worksheets/sheet2.xml")));
}

TEST_F(Reports, BatchPrintsPagesAndRowsAndFailsOnABrokenStatement) {
    // Runs the program in batch mode against this test's database and directory. It returns the
    // exit code and places standard output in out.
    auto batch = [&](const QStringList &args, QString *out) {
        const test::BatchRun r = test::runKtvBatch(f.env.db.name(), f.env.dir.path(), args);
        *out = r.out;
        return r.code;
    };
    const QString pdf = f.env.dir.filePath(QStringLiteral("r.pdf"));
    const QString xlsx = f.env.dir.filePath(QStringLiteral("r.xlsx"));
    QString out;
    // Batch dates are given in the dotted form. The row count reported must match the 7 rows of
    // the in-process run.
    ASSERT_EQ(batch({"print", "rszlakszama", "--from", "2030.03.01", "--to", "2030.05.31", "--pdf",
                     pdf, "--xlsx", xlsx},
                    &out),
              0);
    EXPECT_EQ(out, QStringLiteral("print rszlakszama: 1 pages, 7 rows\n"));
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(QFile::exists(xlsx));
    ASSERT_EQ(batch({"print", "rfogystat", "--from", "2030.03.01", "--to", "2030.05.31", "--by",
                     "issue", "--pdf", pdf},
                    &out),
              0);
    // Four printed rows for groups 1 and 2.
    ASSERT_EQ(batch({"print", "rdijcsfalu", "--groups", "1,2", "--pdf", pdf}, &out), 0);
    EXPECT_EQ(out, QStringLiteral("print rdijcsfalu: 1 pages, 4 rows\n"));
    f.env.db.exec(QStringLiteral("DROP TABLE invoices_archive"));
    // The broken statement must end with exit code 1 and no summary line on standard output.
    EXPECT_EQ(
        batch({"print", "rszlakszama", "--from", "2030.03.01", "--to", "2030.05.31", "--pdf", pdf},
              &out),
        1);
    EXPECT_TRUE(out.isEmpty());
}
