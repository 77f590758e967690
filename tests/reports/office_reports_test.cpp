// The payment report, the invoice lists, the association report and the postal dispatch list
// on the demo data (closed year in the archive, cancelled invoices, void receipts, bank
// deposits of every kind): every printed total equals a plain sum over the same rows. Then the
// cases the demo cannot show on its own, and the headless runs.
#include "demo/demo_data.h"
#include "report_fixture.h"
#include "reports/association.h"
#include "reports/invoice_lists.h"
#include "reports/payment_reports.h"
#include "reports/stat_xlsx.h"
#include "support/batch_run.h"

#include <QFile>
#include <QProcess>
#include <cmath>
#include <functional>

using namespace ktv;
using reports::ReportOutput;

namespace {

// One fixed "today" drives both the demo data and the run time. That is why the periods below are
// literal dates, not CURDATE().
const QDate kToday(2024, 3, 14);
const QDate kFrom(2023, 12, 1);
const QString kPeriod = QStringLiteral("'2023-12-01' AND '2024-03-14'");
// These are the payment type codes of the named boxes. The "other types" case sums only payments
// whose tipus is none of these, with a NULL tipus counted as ''.
const QString kEighteen = QStringLiteral(
    "'PTAR','DÍJBES','MOHÁCS','KERLAI','BOROTA','MECSEK','BEHAJT','VISSZA','BÍRÓSÁ','JOVAIR',"
    "'SZAMLA','UGIRO','TICKET','ZARAS','OTP','UGROTP','SCSEKK'");

// A number as the lists print it: grouping blanks removed.
double number(QString text) {
    return text.remove(QLatin1Char(' ')).toDouble();
}

// Where a printed figure stands: the text that starts with `prefix` and ends with `suffix`
// (occurrence `index`, -1 the last), or the text at column x on its row.
struct Figure {
    QString prefix, suffix;
    // This counts matches in page order across all pages, starting from 0. A negative index counts
    // from the end.
    int index = 0;
    // At 0, the figure is read from inside the matched text. Any other value reads the text at
    // that x on the matched row. The case table also uses -1 and an empty prefix and suffix as
    // markers, which the test loop handles itself.
    double x = 0;
};

// Every matching text is collected with its page index before one is picked. With three hits and
// index -1, 3 + -1 = 2 picks the last. It returns nullopt when nothing matches or when no cell
// stands at x on that row.
std::optional<double> printed(const print::PageJob &job, const Figure &f) {
    // Copies: a page hands out its texts as a fresh list.
    QList<std::pair<int, print::TextItem>> hits;
    for (int i = 0; i < job.pageCount(); ++i)
        for (const print::TextItem &t : job.page(i).texts())
            if (t.text.startsWith(f.prefix) && t.text.endsWith(f.suffix)) hits.append({i, t});
    if (hits.isEmpty()) return std::nullopt;
    const auto [page, hit] = hits.at(f.index < 0 ? hits.size() + f.index : f.index);
    if (f.x == 0)
        return number(
            hit.text.mid(f.prefix.size(), hit.text.size() - f.prefix.size() - f.suffix.size()));
    for (const print::TextItem &t : job.page(page).texts())
        if (t.y == hit.y && t.x == f.x && t.text != hit.text) return number(t.text);
    return std::nullopt;
}

// The sum of the texts printed at column x.
double columnSum(const print::PageJob &job, double x) {
    // Every page of the job is summed, not only the first, so a section that spills onto a later
    // page still adds up.
    double s = 0;
    for (const print::Page &p : job.pages())
        for (const print::TextItem &t : p.texts())
            if (t.x == x) s += number(t.text);
    return s;
}

// SUM(expr) over the rows of both ledgers that satisfy `where`.
QString both(const QString &expr, const QString &where) {
    // UNION ALL keeps rows that are equal in both ledgers. A de-duplicating UNION would merge two
    // equal 5 000 payments into one. QString::arg fills every %1 and %2, so the same expression
    // and filter apply to both ledgers.
    return QStringLiteral("SELECT SUM(v) FROM (SELECT %1 AS v FROM invoices WHERE %2 UNION ALL "
                          "SELECT %1 FROM invoices_archive WHERE %2) x")
        .arg(expr, where);
}
// These are payment rows (jel 'B') in the period that are not voided with 'F'. A NULL storno is
// read as ' ', so it counts as live. kLiveLines applies the same rule to invoice lines (jel 'S').
const QString kLivePayments = QStringLiteral("jel = 'B' AND IFNULL(storno, ' ') <> 'F' AND "
                                             "datum BETWEEN ") +
                              kPeriod;
const QString kLiveLines = QStringLiteral("jel = 'S' AND IFNULL(storno, ' ') <> 'F' AND "
                                          "datum BETWEEN ") +
                           kPeriod;
// Net per invoice and rate rounded to forints, summed over the groups of both ledgers.
QString netPerGroup(const QString &where, const QString &groupBy) {
    // The net is taken back from the gross as db * ft / (100 + afa) * 100, e.g. 1 270 at 27% gives
    // 1 000. It is rounded once per group, so the sum matches a list that rounds each invoice and
    // rate before adding them.
    return QStringLiteral("SELECT SUM(n) FROM (SELECT ROUND(SUM(db * ft / (100 + afa) * 100)) AS n "
                          "FROM invoices WHERE %1 GROUP BY %2 UNION ALL SELECT ROUND(SUM(db * ft "
                          "/ (100 + afa) * 100)) FROM invoices_archive WHERE %1 GROUP BY %2) x")
        .arg(where, groupBy);
}
QString groupCount(const QString &where, const QString &groupBy) {
    // This counts groups, not rows, in each ledger separately. An invoice number present in both
    // ledgers counts twice.
    return QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 AS g FROM invoices WHERE %1 GROUP BY %2 "
                          "UNION ALL SELECT 1 FROM invoices_archive WHERE %1 GROUP BY %2) x")
        .arg(where, groupBy);
}
// Distinct subscribers per group of the association report's month, summed.
QString associationSum(const QString &ledger, const QString &month, const QString &where,
                       const QString &groupBy) {
    // This counts distinct subscribers per group within one ledger and one month, where
    // LEFT(datum, 7) is 'YYYY-MM', then adds the groups. A subscriber in two groups counts in
    // each. The LEFT JOINs keep lines whose subscriber, location, town or product row is missing.
    return QStringLiteral(
               "SELECT SUM(n) FROM (SELECT COUNT(DISTINCT i.sub_id) AS n FROM %1 i "
               "LEFT JOIN subs s ON s.id = i.sub_id "
               "LEFT JOIN provlocations l ON l.id = i.provlocation_id "
               "LEFT JOIN cities c ON c.id = l.city_id LEFT JOIN products p ON p.id = "
               "i.product_id LEFT JOIN products_detail d ON d.cikk_id = i.product_id LEFT JOIN "
               "products pc ON pc.id = d.al_cikk_id WHERE i.jel = 'S' AND IFNULL(i.storno, ' ') "
               "<> 'F' AND LEFT(i.datum, 7) = '%2' AND %3 GROUP BY %4) x")
        .arg(ledger, month, where, groupBy);
}

// All tests of this suite share one database, filled once in SetUpTestSuite and deleted in
// TearDownTestSuite. No test here may change its rows, or the expected sums of the others would
// shift.
struct OfficeReports : ::testing::Test {
    static inline test::TestEnv *env = nullptr;
    static void SetUpTestSuite() {
        env = new test::TestEnv(QStringLiteral("officerep"));
        ASSERT_TRUE(test::loadSchema(*env));
        DemoOptions opt;
        // The demo runs with 200 subscribers over three months, with a fixed seed, up to kToday,
        // including the rows the reports read.
        opt.subscribers = 200;
        opt.seed = 42;
        opt.months = 3;
        opt.today = kToday;
        opt.reportRows = true;
        QString error;
        ASSERT_TRUE(generateDemoData(*env->ctx, opt, nullptr, &error)) << error.toStdString();
        // Two subscriber type names are set on the shared context after the data is generated.
        env->ctx->st.TIPUSTOMB = {QStringLiteral("Magánszemély"), QStringLiteral("Cég")};
    }
    static void TearDownTestSuite() {
        delete env;
        env = nullptr;
    }
    // This is declared before run, because run's initialiser reads ctx.
    Context &ctx = *env->ctx;
    // The run time is set to 09:00 on kToday, so dates printed from it match the fixed day, e.g.
    // "2024.03.14." on the postal form.
    reports::RunInfo run = [this] {
        reports::RunInfo r = reports::runInfo(ctx);
        r.now = QDateTime(kToday, QTime(9, 0));
        return r;
    }();
    // A failed statement fails the test and shows the query. A result with no rows gives 0.
    double sql(const QString &q) {
        Result r = SQL(ctx, q);
        EXPECT_FALSE(r.error()) << r.errorText().toStdString() << "\n" << q.toStdString();
        return r.rowCount() ? r.row(1).value(1).number() : 0;
    }
    // The filter covers kFrom to kToday with every type box ticked. summary picks the summary
    // layout over the detail journal, and monthly groups it by month.
    reports::PaymentFilter payments(bool summary, bool monthly = false) {
        reports::PaymentFilter f;
        f.from = kFrom;
        f.to = kToday;
        for (const reports::PaymentTypeBox &b : reports::paymentTypeBoxes())
            f.boxes << b.box;
        f.summary = summary;
        f.monthly = monthly;
        return f;
    }
};

} // namespace

// Each case builds one report and checks that it lists rows. Then every figure in its list must
// equal its SQL, rounded to whole forints.
TEST_F(OfficeReports, EveryPrintedTotalIsThePlainSumOfItsRows) {
    using Build = std::function<std::optional<ReportOutput>()>;
    struct Total {
        Figure at;
        QString sql;
    };
    struct Case {
        const char *report;
        Build build;
        QList<Total> totals;
    };
    // Deposits dated in the period count unless their status is 'already_payed' or 'new'.
    // Non-negative amounts are money in, negative ones money out.
    const QString bank = QStringLiteral("FROM bank_deposits WHERE deposit_date BETWEEN ") +
                         kPeriod + QStringLiteral(" AND status NOT IN ('already_payed', 'new')");
    // Both summary layouts share these checks. The first two "ÖSSZESEN: " figures and the first
    // two receipt counts must each equal the live payment sum and count.
    const QList<Total> paymentTotals = {
        {{QStringLiteral("ÖSSZESEN: "), {}, 0, 0}, both(QStringLiteral("db * ft"), kLivePayments)},
        {{QStringLiteral("ÖSSZESEN: "), {}, 1, 0}, both(QStringLiteral("db * ft"), kLivePayments)},
        {{{}, QStringLiteral(" db bizonylat"), 0, 0}, both(QStringLiteral("1"), kLivePayments)},
        {{{}, QStringLiteral(" db bizonylat"), 1, 0}, both(QStringLiteral("1"), kLivePayments)},
        {{QStringLiteral("Befizetések: "), {}, 0, 0},
         QStringLiteral("SELECT SUM(IF(amount >= 0, amount, 0)) ") + bank},
        {{QStringLiteral("Kifizetések: "), {}, 0, 0},
         QStringLiteral("SELECT SUM(IF(amount < 0, amount, 0)) ") + bank},
        {{QStringLiteral("Összesen: "), {}, 0, 0}, QStringLiteral("SELECT SUM(amount) ") + bank},
    };
    // These are the 27% lines. The gross stands at column 55 of that row and the net at column 70.
    const QString s27 = kLiveLines + QStringLiteral(" AND afa = 27");
    // Unprinted means nyomtatva is NULL or 0. The count below takes voided lines too, while the
    // sum adds the storno filter and leaves them out.
    const QString unprinted = QStringLiteral("jel = 'S' AND datum BETWEEN ") + kPeriod +
                              QStringLiteral(" AND IFNULL(nyomtatva, 0) = 0");
    // This counts active subscribers with no invoice line from 2024-02-10 to kToday in either
    // ledger. It matches the rnincsszla call's dates.
    const QString noInvoice = QStringLiteral(
        "SELECT COUNT(*) FROM subs s WHERE s.aktiv = 'A' AND NOT EXISTS (SELECT 1 FROM invoices "
        "i WHERE i.sub_id = s.id AND i.jel = 'S' AND i.datum BETWEEN '2024-02-10' AND "
        "'2024-03-14') AND NOT EXISTS (SELECT 1 FROM invoices_archive i WHERE i.sub_id = s.id "
        "AND i.jel = 'S' AND i.datum BETWEEN '2024-02-10' AND '2024-03-14')");
    // Digital rows are products coded '64.20.31' that have a non-empty nice_name.
    const QString digital = QStringLiteral("p.itj = '64.20.31' AND IFNULL(p.nice_name, '') <> ''");
    const QList<Case> cases = {
        {"rbefiznew daily", [&] { return reports::RBEFIZNEW(ctx, run, payments(true)); },
         paymentTotals},
        {"rbefiznew monthly", [&] { return reports::RBEFIZNEW(ctx, run, payments(true, true)); },
         paymentTotals},
        {"rbefiznew detail",
         [&] { return reports::RBEFIZNEW(ctx, run, payments(false)); },
         {{{QStringLiteral("ÖSSZESEN: "), {}, -1, 0},
           both(QStringLiteral("db * ft"), kLivePayments)},
          // The closing count takes every line listed, void receipts too.
          {{{}, QStringLiteral(" db bizonylat"), -1, 0},
           both(QStringLiteral("1"), QStringLiteral("jel = 'B' AND datum BETWEEN ") + kPeriod)}}},
        {"rbefiznew other types",
         [&] {
             // Only the other-types box is ticked, so just payments outside the named type codes
             // are summed.
             reports::PaymentFilter f = payments(true);
             f.boxes = {reports::kOtherPaymentsBox};
             return reports::RBEFIZNEW(ctx, run, f);
         },
         {{{QStringLiteral("ÖSSZESEN: "), {}, 1, 0},
           both(QStringLiteral("db * ft"), kLivePayments +
                                               QStringLiteral(" AND IFNULL(tipus, '') NOT IN (") +
                                               kEighteen + QLatin1Char(')'))}}},
        {"rszlalista",
         [&] { return reports::RSZLALISTA(ctx, run, reports::PeriodBy::Issue, kFrom, kToday); },
         {{{QStringLiteral("ÖSSZESEN: "), {}, 0, 0},
           netPerGroup(kLiveLines, QStringLiteral("biz, afa"))},
          {{QStringLiteral("ÖSSZESEN: "), {}, 0, 200}, both(QStringLiteral("db * ft"), kLiveLines)},
          {{{}, QStringLiteral(" db számla"), 0, 0},
           groupCount(QStringLiteral("jel = 'S' AND datum BETWEEN ") + kPeriod,
                      QStringLiteral("biz, afa"))},
          {{QStringLiteral("27%-os ÁFA:"), {}, 0, 55}, both(QStringLiteral("db * ft"), s27)},
          {{QStringLiteral("27%-os ÁFA:"), {}, 0, 70},
           netPerGroup(s27, QStringLiteral("biz, afa"))}}},
        {"rszlanonyomtatva",
         [&] { return reports::RSZLANONYOMTATVA(ctx, run, kFrom, kToday); },
         {{{{}, QStringLiteral(" db számla"), 0, 0}, groupCount(unprinted, QStringLiteral("biz"))},
          {{QStringLiteral("ÖSSZESEN: "), {}, 0, 200},
           both(QStringLiteral("db * ft"), unprinted + QStringLiteral(" AND IFNULL(storno, ' ') "
                                                                      "<> 'F'"))}}},
        {"rnincsszla",
         [&] { return reports::RNINCSSZLA(ctx, run, {}, QDate(2024, 2, 10), kToday); },
         {{{QStringLiteral("ÖSSZESEN: "), QStringLiteral(" Ügyfél"), 0, 0}, noInvoice}}},
        {"rdijcsfalu1 archived December",
         [&] { return reports::RDIJCSFALU1(ctx, run, QDate(2023, 12, 31)); },
         {{{QStringLiteral("Összesen: "), {}, 0, 0},
           associationSum(QStringLiteral("invoices_archive"), QStringLiteral("2023-12"),
                          QStringLiteral("pc.itj = '64.20.30'"), QStringLiteral("c.name, pc.nev"))},
          {{QStringLiteral("DIGITÁLIS"), {}, 0, -1},
           associationSum(QStringLiteral("invoices_archive"), QStringLiteral("2023-12"), digital,
                          QStringLiteral("c.name, s.tipus2, p.nice_name"))}}},
        {"rdijcsfalu1 live February",
         [&] { return reports::RDIJCSFALU1(ctx, run, QDate(2024, 2, 1)); },
         {{{QStringLiteral("Összesen: "), {}, 0, 0},
           associationSum(QStringLiteral("invoices"), QStringLiteral("2024-02"),
                          QStringLiteral("pc.itj = '64.20.30'"), QStringLiteral("c.name, pc.nev"))},
          {{QStringLiteral("DIGITÁLIS"), {}, 0, -1},
           associationSum(QStringLiteral("invoices"), QStringLiteral("2024-02"), digital,
                          QStringLiteral("c.name, s.tipus2, p.nice_name"))}}},
        {"rep_postaifeladojegyzek",
         [&] {
             // With an empty picture path, the postal list prints without the form image. Its
             // total is checked through the last running number at column 8.
             return reports::REP_POSTAIFELADOJEGYZEK(ctx, run, QDate(2024, 3, 1), kToday,
                                                     QString());
         },
         {{{{}, {}, -1, 8},
           QStringLiteral("SELECT COUNT(*) FROM rates r JOIN subs s ON s.id = r.sub_id WHERE "
                          "s.aktiv = 'A' AND r.product_id = 163 AND r.lej BETWEEN '2024-03-01' "
                          "AND '2024-03-14'")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.report);
        const std::optional<ReportOutput> out = c.build();
        ASSERT_TRUE(out);
        // An empty report would make every figure check below meaningless, so rows must be above
        // zero first.
        EXPECT_GT(out->rows, 0);
        test::keepPdf(out->job, c.report);
        for (const Total &t : c.totals) {
            SCOPED_TRACE((t.at.prefix + t.at.suffix).toStdString());
            const double expected = sql(t.sql);
            // The expected value must be non-zero, so a total cannot pass just because both sides
            // are empty.
            EXPECT_NE(expected, 0);
            std::optional<double> got;
            if (t.at.x == -1) // the digital section: its figures stand in column 110
                got = columnSum(out->job, 110);
            else if (t.at.prefix.isEmpty() && t.at.suffix.isEmpty()) {
                // The last running number of the postal list.
                double last = 0;
                // Running numbers grow down the list, so the last text at column x on the last
                // page holds the count.
                for (const print::Page &p : out->job.pages())
                    for (const print::TextItem &tx : p.texts())
                        if (tx.x == t.at.x) last = number(tx.text);
                got = last;
            } else
                got = printed(out->job, t.at);
            ASSERT_TRUE(got);
            // The lists print whole forints.
            EXPECT_DOUBLE_EQ(*got, std::round(expected));
        }
    }
}

// The detail journal must show void receipts marked STORNO, and it must break pages by day.
TEST_F(OfficeReports, DetailJournalListsVoidReceiptsAndStartsEachDayOnANewPage) {
    const auto out = reports::RBEFIZNEW(ctx, run, payments(false));
    ASSERT_TRUE(out);
    const QStringList texts = test::allTexts(out->job);
    EXPECT_GT(texts.count(QStringLiteral("STORNO")), 0);
    // Each day with live lines closes its page; the closing lines stand on a page of their
    // own after the last day total.
    const double days =
        sql(QStringLiteral("SELECT COUNT(DISTINCT datum) FROM (SELECT datum FROM "
                           "invoices WHERE ") +
            kLivePayments + QStringLiteral(" UNION ALL SELECT datum FROM invoices_archive WHERE ") +
            kLivePayments + QStringLiteral(") x"));
    // Each day prints one "ÖSSZESEN: " line, and one more closes the whole list, hence the minus
    // one. The count must match the distinct dates that have live payments in either ledger.
    const int dayTotals = int(texts.filter(QStringLiteral("ÖSSZESEN: ")).size()) - 1;
    EXPECT_EQ(dayTotals, int(days));
    // There is at least one page per day, plus the closing page.
    EXPECT_GE(out->job.pageCount(), dayTotals + 1);
    const print::Page &last = out->job.page(out->job.pageCount() - 1);
    // The last page holds only the grand total, not a day total.
    EXPECT_EQ(last.textStrings().filter(QStringLiteral("ÖSSZESEN: ")).size(), 1);
    EXPECT_EQ(out->job.page(0).findText(QStringLiteral("Bizonylat"))->y, 35);
}

TEST_F(OfficeReports, PostalListHoldsThirteenRowsAPageOverTheFormPicture) {
    const QString picture = QStringLiteral(KTV_SOURCE_DIR "/data/postai_feladojegyzek.png");
    const auto out = reports::REP_POSTAIFELADOJEGYZEK(ctx, run, QDate(2024, 3, 1), kToday, picture);
    ASSERT_TRUE(out);
    ASSERT_GE(out->rows, 14);
    EXPECT_TRUE(out->job.landscape());
    EXPECT_EQ(out->job.name(), QStringLiteral("Előfizetők"));
    // Thirteen rows fit a page, so the page count is the rows rounded up: 14 rows give (14 + 12) /
    // 13 = 2.
    EXPECT_EQ(out->job.pageCount(), (out->rows + 12) / 13);
    for (const print::Page &p : out->job.pages()) {
        // The form image must be the page's first item, 285 by 198, so the texts stand over it on
        // every page.
        const auto *pic = std::get_if<print::PictureItem>(&p.items.front());
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->file, picture);
        EXPECT_EQ(pic->w, 285);
        EXPECT_EQ(pic->h, 198);
        EXPECT_NE(p.findText(QStringLiteral("2024.03.14.")), nullptr);
    }
    const print::Page &second = out->job.page(1);
    // Row 14 opens page 2 at y 68, column 8, like row 1. Rows stand 8.75 apart, so row 13 on page
    // 1 sits at 68 + 12 × 8.75 = 173.
    const print::TextItem *n14 = second.findText(QStringLiteral("14"));
    ASSERT_NE(n14, nullptr);
    EXPECT_EQ(n14->y, 68);
    EXPECT_EQ(n14->x, 8);
    EXPECT_EQ(second.findText(QStringLiteral("Ajánlott"))->y, 68);
    const print::TextItem *n13 = out->job.page(0).findText(QStringLiteral("13"));
    ASSERT_NE(n13, nullptr);
    EXPECT_EQ(n13->y, 68 + 12 * 8.75);
    // Page 1 carries exactly twelve texts reading ''.
    EXPECT_EQ(out->job.page(0).textStrings().count(QStringLiteral("''")), 12);
}

// Each list runs through the batch program with its arguments plus --pdf. It must exit 0, print a
// one-line result that starts with the expected text and is not " 0 rows", and write the PDF.
TEST_F(OfficeReports, HeadlessRunsOfEveryList) {
    struct Run {
        QStringList args;
        QString summary; // the start of the one-line result
    };
    const QString pdf = env->dir.filePath(QStringLiteral("o.pdf"));
    const QString xlsx = env->dir.filePath(QStringLiteral("o.xlsx"));
    // The first run also writes the spreadsheet checked after the loop. The postal run must report
    // exactly two pages.
    const QList<Run> runs = {
        {{"print", "rbefiznew", "--from", "2023.12.01", "--to", "2024.03.14", "--types",
          "PTAR,UGIRO,EGYEB", "--monthly", "--xlsx", xlsx},
         "print rbefiznew: "},
        {{"print", "rbefiznew", "--from", "2024.02.01", "--to", "2024.02.29", "--detail"},
         "print rbefiznew: "},
        {{"print", "rszlalista", "--from", "2023.12.01", "--to", "2024.03.14", "--by", "issue"},
         "print rszlalista: "},
        {{"print", "rszlanonyomtatva", "--from", "2023.12.01", "--to", "2024.03.14"},
         "print rszlanonyomtatva: "},
        {{"print", "rnincsszla", "--from", "2024.03.01", "--to", "2024.03.14", "--type",
          "Magánszemély"},
         "print rnincsszla: "},
        {{"print", "rdijcsfalu1", "--month", "2023-12"}, "print rdijcsfalu1: "},
        {{"print", "rep_postaifeladojegyzek", "--from", "2024.03.01", "--to", "2024.03.14"},
         "print rep_postaifeladojegyzek: 2 pages, "},
    };
    for (const Run &r : runs) {
        SCOPED_TRACE(r.args.join(QLatin1Char(' ')).toStdString());
        // The PDF is removed before each run, so its existence afterwards proves that this run
        // wrote it.
        QFile::remove(pdf);
        const test::BatchRun b =
            test::runKtvBatch(env->db.name(), env->dir.path(), r.args + QStringList{"--pdf", pdf});
        EXPECT_EQ(b.code, 0) << b.err.toStdString();
        EXPECT_TRUE(b.out.startsWith(r.summary)) << b.out.toStdString();
        EXPECT_FALSE(b.out.contains(QStringLiteral(" 0 rows"))) << b.out.toStdString();
        EXPECT_TRUE(QFile::exists(pdf));
    }
    // The payment summary's spreadsheet carries the chart per type and the stacked one per
    // month and type.
    QProcess unzip;
    // This lists the entries of the xlsx archive with the unzip tool. It expects two chart parts.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), xlsx});
    ASSERT_TRUE(unzip.waitForFinished());
    const QString listing = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(listing.contains(QStringLiteral("xl/charts/chart1.xml"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("xl/charts/chart2.xml")));
    // A type list that names nothing is refused.
    const test::BatchRun none =
        test::runKtvBatch(env->db.name(), env->dir.path(),
                          {"print", "rbefiznew", "--from", "2024.01.01", "--to", "2024.01.31",
                           "--types", "XYZ", "--pdf", pdf});
    EXPECT_NE(none.code, 0);
}

// On the small ledger: what a de-duplicating union, a status split and a missing box would
// get wrong, and a failed statement.
struct PaymentReport : ::testing::Test {
    // Each test gets its own small ledger. SetUp adds rows whose sums can be worked out by hand.
    test::ReportFixture f{QStringLiteral("payrep")};
    reports::RunInfo run = reports::runInfo(f.ctx);
    reports::PaymentFilter filter;
    // The period runs over the year boundary, so the 5 000 payment kept in the archive and the one
    // in the live ledger both fall within it.
    void SetUp() override {
        filter.from = QDate(2030, 12, 1);
        filter.to = QDate(2031, 1, 31);
        for (const reports::PaymentTypeBox &b : reports::paymentTypeBoxes())
            filter.boxes << b.box;
        // One ticket payment of 5 000 in each ledger across the year boundary, a void one, a
        // desk payment under a bank's name; deposits: a collected direct debit (money in), a
        // payout (money out), and the statuses the section leaves out.
        f.env.db.exec(QStringLiteral(
            "INSERT INTO invoices_archive (sub_id, biz, datum, db, ft, jel, tipus, storno) VALUES "
            "(1, '900', '2030-12-20', 1, 5000, 'B', 'TICKET', ' ');"
            "INSERT INTO invoices (sub_id, biz, datum, db, ft, jel, tipus, storno, kerekites) "
            "VALUES (2, '901', '2031-01-05', 1, 5000, 'B', 'TICKET', ' ', 0),"
            "(2, '902', '2031-01-05', 1, 700, 'B', 'TICKET', 'F', 0),"
            "(4, '903', '2031-01-06', 1, 1200, 'B', 'OTP BA', ' ', 0),"
            "(4, '904', '2031-01-06', 1, 1202, 'B', 'PTAR', ' ', -2);"
            "INSERT INTO bank_deposits (bank_id, bank, status, amount, deposit_date) VALUES "
            "(11, 'UGIRO KERLA', 'ugiro', 3000, '2031-01-03'),"
            "(12, 'OTP', 'payment', -800, '2031-01-04'),"
            "(12, 'OTP', 'ugiro_payed_but_payin', 100, '2031-01-04'),"
            "(12, 'OTP', 'new', 999, '2031-01-04'),"
            "(12, 'OTP', 'already_payed', 999, '2031-01-04')"));
    }
};

// The two equal 5 000 payments both count, giving 10 000. The 700 void one is left out. The second
// total adds the 1 200 payment under a bank name and the 1 202 desk payment: 12 402.
TEST_F(PaymentReport, EqualPaymentsOfBothLedgersBothCount) {
    const auto out = reports::RBEFIZNEW(f.ctx, run, filter);
    ASSERT_TRUE(out);
    const QStringList texts = test::allTexts(out->job);
    // The per-type section: TICKET 10 000 from the two ledgers, the void one left out.
    EXPECT_EQ(printed(out->job, {QStringLiteral("TICKET"), {}, -1, 130}), 10000);
    EXPECT_EQ(printed(out->job, {QStringLiteral("ÖSSZESEN: "), {}, 1}), 10000 + 1200 + 1202);
    // The desk payment under a bank's name is its own row under "Egyéb"; the cash rounding
    // shows where it is not zero.
    EXPECT_EQ(printed(out->job, {QStringLiteral("OTP BA"), {}, -1, 130}), 1200);
    // The desk payment carries a cash rounding of -2, which prints at column 175 of its row.
    EXPECT_EQ(printed(out->job, {QStringLiteral("PTAR"), {}, -1, 175}), -2);
    // Without the other-types box, the payment under a bank name disappears from the list
    // entirely.
    filter.boxes.removeAll(reports::kOtherPaymentsBox);
    const auto without = reports::RBEFIZNEW(f.ctx, run, filter);
    ASSERT_TRUE(without);
    EXPECT_FALSE(test::allTexts(without->job).contains(QStringLiteral("OTP BA")));
}

// Money in is the collected direct debit of 3 000 plus the unlisted status's 100, giving 3 100.
// Money out is -800, so the total is 3 100 - 800 = 2 300. The two 999 rows are left out by status.
TEST_F(PaymentReport, BankSectionSplitsByWhatTheMoneyDid) {
    const auto out = reports::RBEFIZNEW(f.ctx, run, filter);
    ASSERT_TRUE(out);
    const QStringList texts = test::allTexts(out->job);
    // The collected direct debit is money in; the payout money out; the status of an
    // unlisted kind prints as stored and counts by its sign.
    EXPECT_TRUE(texts.contains(QStringLiteral("UGIRO ")) ||
                texts.contains(QStringLiteral("UGIRO")));
    EXPECT_TRUE(texts.contains(QStringLiteral("ugiro_payed_but_payin")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Kifizetés")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Befizetések: 3 100")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Kifizetések: -800")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Összesen: 2 300")));
}

// Known statuses map to fixed texts, and "ugerror-" with a known code maps to that code's text. An
// unknown code, or an unknown status, prints unchanged.
TEST_F(PaymentReport, StatusTexts) {
    const std::pair<const char *, const char *> cases[] = {
        {"identified", "Azonosított befizetés"},
        {"pause", "Várakoztatva (ismeretlen)"},
        {"already_payed_but_no", "NEM befizetett (dupla)"},
        {"ugerror-50", "50 Fedezethiány"},
        {"ugerror-NO", "NO Banktól nem érkezett válasz"},
        {"ugerror-77", "ugerror-77"},
        {"foreign", "foreign"},
    };
    for (const auto &[status, text] : cases)
        EXPECT_EQ(reports::bankStatusText(QString::fromUtf8(status)), QString::fromUtf8(text));
}

// A filter with no box ticked prints nothing. Once the deposits table is dropped, the report fails
// too and sets LSQLERROR. The batch run then exits 1, prints nothing and writes no PDF.
TEST_F(PaymentReport, NoBoxOrAFailedStatementPrintsNothing) {
    reports::PaymentFilter none = filter;
    none.boxes.clear();
    EXPECT_FALSE(reports::RBEFIZNEW(f.ctx, run, none));
    f.env.db.exec(QStringLiteral("DROP TABLE bank_deposits"));
    EXPECT_FALSE(reports::RBEFIZNEW(f.ctx, run, filter));
    EXPECT_TRUE(f.ctx.st.LSQLERROR);
    const test::BatchRun b =
        test::runKtvBatch(f.env.db.name(), f.env.dir.path(),
                          {"print", "rbefiznew", "--from", "2030.12.01", "--to", "2031.01.31",
                           "--pdf", f.env.dir.filePath(QStringLiteral("x.pdf"))});
    EXPECT_EQ(b.code, 1);
    EXPECT_TRUE(b.out.isEmpty());
    EXPECT_FALSE(QFile::exists(f.env.dir.filePath(QStringLiteral("x.pdf"))));
}
