// The balance list and the payment reminders: who the filter and its arrears rules select,
// balances equal to F_Egyenleg, the list's rows and pages, and the letters with their cheques.
#include "collections/dunning.h"
#include "core/print/pdf_render.h"
#include "core/text_conv.h"
#include "debtors_fixture.h"
#include "payments/statement.h"
#include "support/batch_run.h"

#include <QFile>
#include <QProcess>

using namespace ktv;
using collections::DunningFilter;

namespace {

// Turns a selection into its subscriber ids in the order returned; an empty optional gives an
// empty list, the same as a selection of nobody.
QList<qint64> ids(const std::optional<QList<collections::Debtor>> &d) {
    QList<qint64> out;
    if (d)
        for (const collections::Debtor &x : *d)
            out << x.id;
    return out;
}

// The index of the cheque form on a page (-1 when the page has none).
int chequeIndex(const print::Page &p) {
    // Items are scanned in drawing order and the first picture whose file ends in csekk.jpg and
    // sits at y 205 wins, so the index also splits the page into what was drawn before the cheque
    // and what was drawn after it.
    for (std::size_t i = 0; i < p.items.size(); ++i)
        if (auto *pic = std::get_if<print::PictureItem>(&p.items[i]))
            if (pic->file.endsWith(QLatin1String("csekk.jpg")) && pic->y == 205) return int(i);
    return -1;
}

} // namespace

// Each case fills a fresh DunningFilter, so no setting carries over into the next case; the
// expected lists are compared with their order, so the selector's ordering counts as well.
TEST(Dunning, ArrearsRulesSelectTheDebtors) {
    test::DebtorsFixture f(QStringLiteral("dun_sel"));
    struct Case {
        const char *what;
        QStringList states;
        bool onlyDebtors;
        double over;
        bool byMonths;
        int cutOffDays; // 0: no cut-off
        QList<qint64> expected;
    };
    // Only the last case ticks L, and subscriber 7 appears in that case alone.
    const QStringList ASM{"A", "S", "M"};
    const Case cases[] = {
        {"every subscriber of the ticked states", ASM, false, 0, false, 0, {1, 2, 3, 4, 5, 6}},
        {"0 Ft keeps exactly the negative balances", ASM, true, 0, false, 0, {1, 2, 5, 6}},
        {"a debt equal to the limit is not over it", ASM, true, 2000, false, 0, {1, 2, 6}},
        {"two monthly fees of 3000: -6001 is over, -6000 is not; no fee, any debt",
         ASM,
         true,
         2,
         true,
         0,
         {1, 5, 6}},
        {"the cut-off leaves out later invoices and payments",
         ASM,
         true,
         0,
         false,
         -30,
         {1, 4, 5, 6}},
        {"no state ticked selects nobody", {}, false, 0, false, 0, {}},
        {"the blocked only", {"L"}, true, 0, false, 0, {7}},
    };
    for (const Case &c : cases) {
        DunningFilter d;
        d.subs.states = c.states;
        d.debts.onlyDebtors = c.onlyDebtors;
        // With byMonths set, over is read as a count of monthly fees, as the 2 of the fourth case
        // shows; otherwise it is read as forints.
        d.debts.over = c.over;
        d.debts.byMonths = c.byMonths;
        // The cut-off is a date relative to the fixture's today, so -30 puts it thirty days back;
        // a zero leaves cutOff at its default.
        if (c.cutOffDays) d.cutOff = f.today.addDays(c.cutOffDays);
        EXPECT_EQ(ids(collections::selectDebtors(f.ctx, d)), c.expected) << c.what;
    }
    // Town filter, the address order (house numbers by length first) and a single subscriber.
    DunningFilter d;
    d.subs.town = QStringLiteral("Pécs");
    d.debts.orderByAddress = true;
    // The expected order differs from id order, which is what shows that the address ordering took
    // effect.
    EXPECT_EQ(ids(collections::selectDebtors(f.ctx, d)), (QList<qint64>{5, 2, 1, 3}));
    d.subId = 7; // the desk's reminder ignores the other filters
    // d still carries the town and the address order set above, so getting 7 alone shows that
    // subId overrides them.
    EXPECT_EQ(ids(collections::selectDebtors(f.ctx, d)), (QList<qint64>{7}));
}

// Three routes to each balance must match F_Egyenleg: the selector's balance, the statement
// module's balance, and opening + paid - invoiced, so a payment raises a balance and an invoice
// lowers it. Ticking L as well brings in all seven subscribers, and the size assertion stops the
// test before the loops if the fixture changes.
TEST(Dunning, BalancesEqualTheDatabaseBalance) {
    test::DebtorsFixture f(QStringLiteral("dun_bal"));
    DunningFilter d;
    d.subs.states = {"A", "S", "M", "L"};
    const auto all = collections::selectDebtors(f.ctx, d);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 7);
    QList<qint64> idList;
    for (const collections::Debtor &x : *all)
        idList << x.id;
    const auto statements = payments::statementDataFor(f.ctx, idList, false);
    ASSERT_TRUE(statements);
    for (const collections::Debtor &x : *all) {
        // Rows and columns are counted from 1, so row(1).value(1) is the single value the function
        // returns.
        const double db =
            SQL(f.ctx, QStringLiteral("SELECT F_Egyenleg(%1)").arg(x.id)).row(1).value(1).number();
        EXPECT_DOUBLE_EQ(x.balance, db) << x.id;
        EXPECT_DOUBLE_EQ(statements->value(x.id).balance.balance, db) << x.id;
        EXPECT_DOUBLE_EQ(x.opening + x.paid - x.invoiced, db) << x.id;
    }
}

TEST(Dunning, BalanceListRowsTotalsAndPages) {
    test::DebtorsFixture f(QStringLiteral("dun_list"));
    DunningFilter d;
    // A default filter with the detailed flag false gives the short list: six rows on one page.
    const auto out = collections::REGYENLEG(f.ctx, reports::runInfo(f.ctx), d, false);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->job.pageCount(), 1);
    const print::Page &p = out->job.page(0);
    EXPECT_EQ(out->rows, 6);
    ASSERT_NE(p.findText(QStringLiteral("Egyenleg közlő")), nullptr);
    // Rows in name order from 40, 5 mm apart: the marker of each row's balance at 130.
    const struct {
        const char *id;
        double y;
        const char *marker;
    } rows[] = {{"1", 40, "HÁTRALÉK"}, {"3", 50, "TÚLFIZETÉS"}, {"4", 55, nullptr}};
    // For each expected row, every text at that y is checked, taking the id column at x 10 and the
    // marker column at x 130. A row with no marker leaves it empty, which is why nullptr is
    // compared as "". Subscriber 1 is a debtor and gets HÁTRALÉK; 3 and 4 are not debtors, and
    // only 3 is marked TÚLFIZETÉS. The row at y 45 is not checked.
    for (const auto &r : rows) {
        QString id, marker;
        for (const print::TextItem &t : p.texts()) {
            if (t.y != r.y) continue;
            if (t.x == 10) id = t.text;
            if (t.x == 130) marker = t.text;
        }
        EXPECT_EQ(id, QString::fromUtf8(r.id));
        EXPECT_EQ(marker, QString::fromUtf8(r.marker ? r.marker : "")) << r.id;
    }
    ASSERT_NE(p.findText(QStringLiteral("ÖSSZESEN: 6 Ügyfél")), nullptr);
    // Totals: opening 0, invoiced 6001 + 6000 + 1000 + 2000 + 2500, paid 500 + 1000.
    EXPECT_NE(p.findText(QStringLiteral("17 501")), nullptr);
    EXPECT_NE(p.findText(QStringLiteral("1 500")), nullptr);
    EXPECT_NE(p.findText(QStringLiteral("-16 001")), nullptr);

    // 47 rows a page: rows at 40 ... 270.
    f.env.db.exec(QStringLiteral("INSERT INTO subs (id, name, city_id, street_id, hsz, aktiv, "
                                 "nyitoft) SELECT 100 + seq, CONCAT('Zz ', LPAD(seq, 3, '0')), "
                                 "1, 5, '1', 'A', -1 FROM seq_1_to_94"));
    // The insert adds 94 subscribers, ids 101 to 194, whose zero-padded names keep text order
    // equal to number order. 6 + 94 = 100 rows, and at 47 a page that is 47 + 47 + 6, which makes
    // three pages.
    const auto many = collections::REGYENLEG(f.ctx, reports::runInfo(f.ctx), d, false);
    ASSERT_TRUE(many);
    EXPECT_EQ(many->rows, 100);
    ASSERT_EQ(many->job.pageCount(), 3);
    int onFirst = 0;
    for (const print::TextItem &t : many->job.page(0).texts())
        if (t.x == 17) ++onFirst;
    EXPECT_EQ(onFirst, 47);
    // The page label on the last page confirms that the third page was numbered.
    EXPECT_NE(many->job.page(2).findText(QStringLiteral("Lap: 3")), nullptr);
}

// Limiting to debtors leaves four subscribers. With the detailed flag each gets a page of its own,
// holding exactly one name at x 17 and an invoice section, and the grand total appears on the
// fourth page.
TEST(Dunning, DetailedListGivesEverySubscriberAPage) {
    test::DebtorsFixture f(QStringLiteral("dun_det"));
    DunningFilter d;
    d.debts.onlyDebtors = true;
    const auto out = collections::REGYENLEG(f.ctx, reports::runInfo(f.ctx), d, true);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->rows, 4);
    ASSERT_EQ(out->job.pageCount(), 4);
    for (int i = 0; i < 4; ++i) {
        int names = 0;
        for (const print::TextItem &t : out->job.page(i).texts())
            if (t.x == 17) ++names;
        EXPECT_EQ(names, 1) << i;
        EXPECT_NE(out->job.page(i).findText(QStringLiteral("Számlák:")), nullptr) << i;
    }
    EXPECT_NE(out->job.page(3).findText(QStringLiteral("ÖSSZESEN: 4 Ügyfél")), nullptr);
}

// reminderLines is a pure function of the file bytes and the day. Windows-1250 and UTF-8 bytes
// give the same text, and CR LF and bare LF both end a line. Every [DATUM] becomes the day as
// yyyy.MM.dd, and a trailing line end adds no empty last line: the first case gives three lines,
// not four.
TEST(Dunning, TemplateLines) {
    const QDate day(2026, 3, 14);
    const struct {
        const char *what;
        QByteArray file;
        QStringList lines;
    } cases[] = {
        {"CR LF and [DATUM] twice",
         "Kelt: [DATUM]\r\nTisztelt!\r\n[DATUM] napon\r\n",
         {"Kelt: 2026.03.14", "Tisztelt!", "2026.03.14 napon"}},
        {"bare LF", "a\nb", {"a", "b"}},
        {"Windows-1250", toCp1250(QStringLiteral("Értesítjük őt")), {"Értesítjük őt"}},
        {"UTF-8", QStringLiteral("Értesítjük őt").toUtf8(), {"Értesítjük őt"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(collections::reminderLines(c.file, day), c.lines) << c.what;
}

// Subscribers 1 and 7 owe 6001 and 700 and get a cheque with the amount between stars; 3 and 4 get
// a letter without one. Each run uses subId, so exactly one letter on one page comes back.
TEST(Dunning, RemindersDemandOnlyTheDebtAndKeepTheChequeClear) {
    test::DebtorsFixture f(QStringLiteral("dun_rem"));
    // The cheque: for the debt, none for a credit or a settled account.
    const struct {
        qint64 sub;
        const char *stars; // nullptr: no cheque
    } letters[] = {{1, "***6001 Ft***"}, {3, nullptr}, {4, nullptr}, {7, "***700 Ft***"}};
    // The first line is what a template's first line becomes once [DATUM] is replaced. It is
    // searched for to find where the letter body starts, at x 10 and y 67.
    const QStringList lines{QStringLiteral("Kelt: ") + dottedDate(f.today), QStringLiteral("x")};
    for (const auto &l : letters) {
        DunningFilter d;
        d.subId = l.sub;
        const auto out = collections::RFELSZ(f.ctx, reports::runInfo(f.ctx), d, lines, f.today);
        ASSERT_TRUE(out);
        ASSERT_EQ(out->rows, 1);
        ASSERT_EQ(out->job.pageCount(), 1) << l.sub;
        const print::Page &p = out->job.page(0);
        EXPECT_NE(p.findText(QStringLiteral("Fizetési felszólítás")), nullptr);
        const print::TextItem *first = p.findText(lines.first());
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->y, 67);
        EXPECT_EQ(first->x, 10);
        EXPECT_EQ(chequeIndex(p) >= 0, l.stars != nullptr) << l.sub;
        if (l.stars) {
            EXPECT_NE(p.findText(QLatin1String(l.stars)), nullptr) << l.sub;
            // The payment deadline printed with the cheque is the letter's day plus 8.
            EXPECT_NE(p.findText(dottedDate(f.today.addDays(8))), nullptr) << l.sub;
        }
    }
    // A long template: the statement and the cheque never overlap.
    QStringList longLetter;
    // Forty template lines make the body long enough to reach the cheque area at the bottom of a
    // page.
    for (int i = 0; i < 40; ++i)
        longLetter << QStringLiteral("sor %1").arg(i);
    DunningFilter d;
    d.debts.onlyDebtors = true;
    const auto out = collections::RFELSZ(f.ctx, reports::runInfo(f.ctx), d, longLetter, f.today);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->rows, 4);
    int cheques = 0;
    // On every page with a cheque, each text drawn before the cheque must sit above y 200, clear
    // of the cheque picture at y 205.
    for (const print::Page &p : out->job.pages()) {
        const int at = chequeIndex(p);
        if (at < 0) continue;
        ++cheques;
        for (int i = 0; i < at; ++i) {
            if (auto *t = std::get_if<print::TextItem>(&p.items[std::size_t(i)])) {
                EXPECT_LT(t->y, 200) << t->text.toStdString();
            }
        }
    }
    EXPECT_EQ(cheques, 4);
    // Four debtors give eight pages, twice the page count of the one-page letters above.
    EXPECT_EQ(out->job.pageCount(), 8);
}

// Runs the separate batch program once per argument set, each time into the same out.pdf. It
// checks the one-line summary on standard output, then extracts the PDF's text with the external
// pdftotext tool to find an expected phrase. The template is written in Windows-1250 with CR LF
// line ends, both of which reminderLines accepts.
TEST(Dunning, HeadlessBalanceListAndReminders) {
    test::DebtorsFixture f(QStringLiteral("dun_batch"));
    const QString dir = f.env.dir.path();
    QFile tpl(dir + QStringLiteral("/felsz.txt"));
    ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
    tpl.write(toCp1250(QStringLiteral("Kelt: [DATUM]\r\nKérjük, fizessen!\r\n")));
    tpl.close();
    const struct {
        QStringList args;
        const char *summary;
        const char *text; // expected in the PDF
    } runs[] = {
        {{"print", "regyenleg", "--debtors-over", "0"},
         "print regyenleg: 1 pages, 4 rows",
         "ÖSSZESEN: 4 Ügyfél"},
        {{"print", "regyenleg", "--detailed", "--states", "A", "--order", "address"},
         "print regyenleg: 3 pages, 3 rows",
         "Befizetések:"},
        {{"print", "rfelsz", "--template", dir + "/felsz.txt", "--debtors-months", "2"},
         "print rfelsz: 3 pages, 3 rows",
         "Kérjük, fizessen!"},
        {{"print", "rfelsz", "--template", dir + "/felsz.txt", "--subscriber", "3"},
         "print rfelsz: 1 pages, 1 rows",
         "Kelt: "},
    };
    // The detailed list gives one page per row (3 pages, 3 rows). The subscriber run prints a
    // letter for 3, who owes nothing, and its Kelt: comes from the template's first line.
    for (const auto &r : runs) {
        const QString pdf = dir + QStringLiteral("/out.pdf");
        const auto got =
            test::runKtvBatch(f.env.db.name(), dir, r.args + QStringList{"--pdf", pdf});
        EXPECT_EQ(got.code, 0) << got.err.toStdString();
        EXPECT_EQ(got.out.trimmed(), QLatin1String(r.summary)) << got.err.toStdString();
        QProcess text;
        // With "-" as the output name, pdftotext writes the text to standard output, which is read
        // back below.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished());
        EXPECT_TRUE(
            QString::fromUtf8(text.readAllStandardOutput()).contains(QString::fromUtf8(r.text)))
            << r.summary;
    }
    // rfelsz without --template must end with a non-zero exit code.
    const auto bad =
        test::runKtvBatch(f.env.db.name(), dir, {"print", "rfelsz", "--pdf", dir + "/x.pdf"});
    EXPECT_NE(bad.code, 0);
}
