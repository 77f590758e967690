// The printed invoice on the page model: header, lines, page breaks, telephone traffic,
// totals, balance notice, the cheque under the last page, and the earlier layout.
#include "doc_builder.h"
#include "core/print/text_metrics.h"
#include "documents/letterhead.h"
#include "support/qt_print.h"

using namespace ktv;
using namespace ktv::billing;
using namespace ktv::test;

namespace {

// Draws the invoice into a fresh page job with the shared stationery, after making sure the GUI
// application exists, as every drawing test here does.
print::PageJob draw(const InvoiceDoc &d, InvoicePrintOptions o = {},
                    const InvoiceStationery &st = stationery()) {
    ensureGuiApp();
    print::PageJob job;
    SZLANYOM(job, d, o, st);
    return job;
}

// Returns options that turn the cheque off, so tests of the invoice body see no cheque texts.
InvoicePrintOptions noCheque() {
    InvoicePrintOptions o;
    o.chequeOff = true;
    return o;
}

// Where a text item begins and ends on the page, in millimetres.
std::pair<double, double> span(const print::TextItem &t) {
    // The width is measured with the item's own font, so a change of font moves the span.
    const double w = print::textWidthMm(t.text, t.font);
    // The anchor x is the left end for left-aligned text, the right end for right-aligned text and
    // the middle for centred text. For example, a 40 mm right-aligned text at x 200 spans 160 to
    // 200.
    const double left = t.align == print::Align::Right    ? t.x - w
                        : t.align == print::Align::Center ? t.x - w / 2
                                                          : t.x;
    return {left, left + w};
}

// The page's texts stay left of the right margin (200 mm), and those beside the logo (the
// first picture) begin right of it.
void expectClearOfMarginAndLogo(const print::Page &p, const char *what) {
    const print::PictureItem *logo = nullptr;
    for (const print::Item &it : p.items)
        if ((logo = std::get_if<print::PictureItem>(&it))) break;
    ASSERT_NE(logo, nullptr) << what;
    for (const print::TextItem &t : p.texts()) {
        const auto [left, right] = span(t);
        // 200.5 allows half a millimetre of rounding beyond the 200 mm margin.
        EXPECT_LE(right, 200.5) << what << ": " << t.text.toStdString();
        // Only texts on the logo's rows that start in the left half of the page count as beside
        // the logo; those must begin at or right of its right edge.
        if (t.y >= logo->y && t.y < logo->y + logo->h && left < 100) {
            EXPECT_GE(left, logo->x + logo->w) << what << ": " << t.text.toStdString();
        }
    }
}

} // namespace

TEST(InvoiceLayout, HeaderTitleCopyTextAndCustomer) {
    InvoiceDoc d = sampleDoc();
    d.taxNumber = QStringLiteral("11112222-1-02");
    // Each case is a mode, a print count, the expected title and the expected copy text. A first
    // print is the original, while later prints and a preview with count 0 are copies. Preview and
    // desk PDF show the Próba title instead of the spaced-out one.
    const std::tuple<int, int, const char *, const char *> cases[] = {
        {ModePrint, 1, "S z á m l a", "Példányszám: 01. eredeti példány"},
        {ModePrint, 2, "S z á m l a", "Példányszám: 02. példány/másolat"},
        {ModePreview, 0, "Próba", "Példányszám: 00. példány/másolat"},
        {ModeDeskPdf, 1, "Próba", "Példányszám: 01. eredeti példány"},
    };
    for (const auto &[mode, count, title, copy] : cases) {
        d.printCount = count;
        InvoicePrintOptions o = noCheque();
        o.mode = mode;
        const print::PageJob job = draw(d, o);
        const print::Page &p = job.page(0);
        const print::TextItem *t = p.findText(QString::fromUtf8(title));
        ASSERT_NE(t, nullptr) << title;
        // Whatever the mode, the title stays right-aligned at row 8.
        EXPECT_EQ(t->y, 8);
        EXPECT_EQ(t->align, print::Align::Right);
        EXPECT_NE(p.findText(QString::fromUtf8(copy)), nullptr) << copy;
    }
    const print::Page p = draw(d, noCheque()).page(0);
    EXPECT_NE(p.findText(QStringLiteral("Számlaszám: 13661")), nullptr);
    EXPECT_NE(p.findText(QStringLiteral("Ügyfél: ( Adószáma: 11112222-1-02 )")), nullptr);
    // sampleDoc's postcode and town are joined with a comma on row 55, with the street and house
    // number below on row 60.
    EXPECT_EQ(p.findText(QStringLiteral("7754, Bóly"))->y, 55);
    EXPECT_EQ(p.findText(QStringLiteral("Tompa Mihály utca 44"))->y, 60);
    // The subscriber id 24 is printed zero-padded as ID000024 at column 34.
    EXPECT_EQ(p.findText(QStringLiteral("ID000024"))->x, 34);
    EXPECT_EQ(p.findText(QStringLiteral("2026.11.15"))->y, 55); // due date
    // Printed pages: company at column 32 from row 5; PDF pages at 37 from row 8.
    EXPECT_EQ(p.findText(QStringLiteral("Próba Kábel Kft."))->x, 32);
    EXPECT_EQ(p.findText(QStringLiteral("Próba Kábel Kft."))->y, 5);
    InvoicePrintOptions pdf = noCheque();
    pdf.pdf = true;
    const print::Page pp = draw(d, pdf).page(0);
    EXPECT_EQ(pp.findText(QStringLiteral("Próba Kábel Kft."))->x, 37);
    // The e-mail line gets an E-mail: label and sits at row 24 on PDF pages.
    EXPECT_EQ(pp.findText(QStringLiteral("E-mail: info@proba.example"))->y, 24);
}

TEST(InvoiceLayout, TextsInsideTheMarginAndClearOfTheLogo) {
    // The printed header and the PDF header are held to the same rules.
    for (const bool pdf : {false, true}) {
        InvoicePrintOptions o = noCheque();
        o.pdf = pdf;
        expectClearOfMarginAndLogo(draw(sampleDoc(), o).page(0), pdf ? "pdf" : "print");
    }
    // The letterhead of receipts, statements and stand-alone cheques.
    print::PageJob job;
    payments::Letterhead head;
    head.company = stationery().company;
    head.logoFile = stationery().logoPrint;
    head.title = QStringLiteral("Befizetési bizonylat");
    payments::CustomerBlock c;
    c.subId = QStringLiteral("24");
    c.name = QStringLiteral("Kiss Aranka");
    // CEGFEJLEC is held to the same margin and logo rules as the invoice header.
    payments::CEGFEJLEC(job, head, c);
    expectClearOfMarginAndLogo(job.page(0), "letterhead");
}

TEST(InvoiceLayout, LinesAmountsTotalsAndVatSummary) {
    InvoiceDoc d = sampleDoc();
    // One line of 2 units at 127000 cents, that is 1 270.00 gross each at rate 27.
    d.items = {item(QStringLiteral("Alap TV"), 2, 127000)};
    const print::Page p = draw(d, noCheque()).page(0);
    const print::TextItem *name = p.findText(QStringLiteral("Alap TV"));
    ASSERT_NE(name, nullptr);
    const double row = name->y;
    EXPECT_EQ(row, 74); // below the location line at 70
    EXPECT_NE(p.findText(QStringLiteral("Szolgáltatás helye: Pécs Fő utca 12 P7")), nullptr);
    auto at = [&](double x, double y) -> QString {
        for (const print::TextItem &t : p.texts())
            if (t.x == x && t.y == y) return t.text;
        return QStringLiteral("<none>");
    };
    // The line's columns are rate at 90, quantity at 105, net unit price at 140, net total at 160,
    // VAT at 178 and gross at 200. Traced: 1 270.00 / 1.27 = 1 000.00 net each, 2 000.00 net for
    // two, 540.00 VAT, and 2 540 gross, printed without decimals.
    EXPECT_EQ(at(90, row), QStringLiteral("27"));
    EXPECT_EQ(at(105, row), QStringLiteral("2"));
    EXPECT_EQ(at(140, row), QStringLiteral("1 000.00"));
    EXPECT_EQ(at(160, row), QStringLiteral("2 000.00"));
    EXPECT_EQ(at(178, row), QStringLiteral("540.00"));
    EXPECT_EQ(at(200, row), QStringLiteral("2 540"));
    EXPECT_NE(p.findText(QStringLiteral("2 540 Ft")), nullptr);
    EXPECT_NE(p.findText(QStringLiteral("Azaz, kettőezer-ötszáznegyven Ft")), nullptr);
    EXPECT_NE(p.findText(QStringLiteral("27%-os ÁFA:")), nullptr);
    EXPECT_EQ(countText(draw(d, noCheque()), QStringLiteral("2 000")), 2); // entry and sum
    EXPECT_EQ(countText(draw(d, noCheque()), QStringLiteral("540")), 2);
}

TEST(InvoiceLayout, RemarkOnTheNameRowOnlyBelowFiftyCharacters) {
    InvoiceDoc d = sampleDoc();
    const QString name = QStringLiteral("Digitális alapcsomag"); // 20 characters
    const QString short29 = QString(29, QLatin1Char('x'));       // 20 + 29 = 49
    const QString long30 = QString(30, QLatin1Char('y'));        // 20 + 30 = 50
    d.items = {item(name, 1, 100000, QStringLiteral("61.10"), short29),
               item(name, 1, 100000, QStringLiteral("61.20"), long30),
               item(QStringLiteral("Utána"), 1, 100000, QStringLiteral("61.30"))};
    const print::Page p = draw(d, noCheque()).page(0);
    // When the name and the remark together are shorter than 50 characters, the remark follows the
    // name in parentheses within the same text.
    const print::TextItem *one = p.findText(name + QStringLiteral(" (") + short29 + ')');
    ASSERT_NE(one, nullptr);
    // In the 50-character case, the name stands alone and the remark goes in parentheses on the
    // next row, 3 mm lower, starting at column 25.
    const print::TextItem *alone = p.findText(name);
    const print::TextItem *below = p.findText('(' + long30 + ')');
    ASSERT_NE(alone, nullptr);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(alone->y, one->y + 3);
    EXPECT_EQ(below->y, alone->y + 3);
    EXPECT_EQ(below->x, 25);
    // The next line starts below the remark's row.
    EXPECT_EQ(p.findText(QStringLiteral("Utána"))->y, below->y + 3);
}

TEST(InvoiceLayout, SixtyLinesContinueOnASecondPage) {
    InvoiceDoc d = sampleDoc();
    d.items.clear();
    // Sixty lines of 1 000.00 each are more than one page holds.
    for (int i = 0; i < 60; ++i)
        d.items << item(QStringLiteral("Tétel %1").arg(i + 1, 2, 10, QLatin1Char('0')), 1, 100000);
    const print::PageJob job = draw(d, noCheque());
    ASSERT_EQ(job.pageCount(), 2);
    // The first page ends with a right-aligned continuation note at column 200, below row 255.
    const print::TextItem *end =
        job.page(0).findText(QStringLiteral("1. oldal vége, folytatás a következo lapon"));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->x, 200);
    EXPECT_EQ(end->align, print::Align::Right);
    EXPECT_GT(end->y, 255);
    const print::Page &second = job.page(1);
    EXPECT_NE(second.findText(QStringLiteral("Számlaszám: 13661")), nullptr);
    EXPECT_NE(second.findText(QStringLiteral("S z á m l a")), nullptr);
    // The second page repeats the number and the title, and opens its lines with a continuation
    // heading at column 8, row 70.
    const print::TextItem *cont = second.findText(QStringLiteral("13661 sz. számla folytatása"));
    ASSERT_NE(cont, nullptr);
    EXPECT_EQ(cont->x, 8);
    EXPECT_EQ(cont->y, 70);
    // Every line is printed once, and the totals end the second page.
    for (int i = 1; i <= 60; ++i)
        EXPECT_EQ(countText(job, QStringLiteral("Tétel %1").arg(i, 2, 10, QLatin1Char('0'))), 1);
    // 60 lines × 1 000 Ft = 60 000 Ft in the totals of the second page.
    EXPECT_NE(second.findText(QStringLiteral("60 000 Ft")), nullptr);
    keepPng(job, 0, QStringLiteral("ket_oldal_1"));
    keepPng(job, 1, QStringLiteral("ket_oldal_2"));
}

TEST(InvoiceLayout, TrafficOfOneNumberIsSummedAndListedInTheDetail) {
    InvoiceDoc d = sampleDoc();
    // Builds a traffic line for the number 0672555111. Minutes become the quantity and cents the
    // gross unit price, with the billing period as remark and Perc as unit.
    auto call = [](const QString &desc, qint64 minutes, qint64 cents) {
        InvoiceItem it =
            item(QStringLiteral("0672555111 ") + desc, minutes, cents, QStringLiteral("64.20.11"),
                 QStringLiteral("(2026.10.01-2026.10.31)"));
        it.unit = QStringLiteral("Perc");
        return it;
    };
    // Two traffic lines of one number and one line of another number, the last with a different
    // itj text, follow the two package lines.
    d.items << call(QStringLiteral("Belföldi hívások"), 100, 572)
            << call(QStringLiteral("Mobil hívások"), 10, 2527)
            << item(QStringLiteral("0672555222 Belföldi hívások"), 5, 572,
                    QStringLiteral("SZJ 64.20.2"));
    const print::PageJob job = draw(d, noCheque());
    const print::Page &p = job.page(0);
    const print::TextItem *sum = p.findText(QStringLiteral("Telefon forgalmi díj - 0672555111"));
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(countText(job, QStringLiteral("Telefon forgalmi díj - 0672555111")), 1);
    EXPECT_NE(p.findText(QStringLiteral("Telefon forgalmi díj - 0672555222")), nullptr);
    // 100 x 5.72 + 10 x 25.27 = 824.70 gross; net 100 x 4.50 + 10 x 19.90 = 649.00.
    auto at = [&](double x, double y) -> QString {
        for (const print::TextItem &t : p.texts())
            if (t.x == x && t.y == y) return t.text;
        return {};
    };
    // The gross 824.70 is printed without decimals as 825, and the VAT 175.70 is 824.70 − 649.00.
    EXPECT_EQ(at(200, sum->y), QStringLiteral("825"));
    EXPECT_EQ(at(160, sum->y), QStringLiteral("649.00"));
    EXPECT_EQ(at(140, sum->y), QStringLiteral("649.00"));
    EXPECT_EQ(at(178, sum->y), QStringLiteral("175.70"));
    // The summed line takes the traffic lines' shared remark at column 60 and shows the unit HÓ,
    // not their Perc.
    EXPECT_EQ(at(60, sum->y), QStringLiteral("(2026.10.01-2026.10.31)"));
    EXPECT_EQ(at(115, sum->y), QStringLiteral("HÓ"));
    // The traffic lines are not printed as lines of the invoice, only in the detail list.
    const print::TextItem *detail = p.findText(QStringLiteral("Telefon részletező:"));
    ASSERT_NE(detail, nullptr);
    // Belföldi hívások appears once under each of the two numbers and Mobil hívások only under the
    // first. The full item names, number included, are never printed.
    EXPECT_EQ(countText(job, QStringLiteral("Belföldi hívások")), 2);
    EXPECT_EQ(countText(job, QStringLiteral("Mobil hívások")), 1);
    EXPECT_EQ(countText(job, QStringLiteral("0672555111 Belföldi hívások")), 0);
    // Each number heads its group in the detail list, bold and underlined, on the row after the
    // heading.
    const print::TextItem *number = p.findText(QStringLiteral("0672555111"));
    ASSERT_NE(number, nullptr);
    EXPECT_TRUE(number->font.underline && number->font.bold);
    EXPECT_EQ(number->y, detail->y + 3);
    keepPng(job, 0, QStringLiteral("telefon_reszletezo"));
}

TEST(InvoiceLayout, BalanceNoticeAndChequeAmount) {
    // The invoice is dated 2026-12-13, the same day as the stationery's today, which brings in the
    // current balance line.
    InvoiceDoc d = sampleDoc(QDate(2026, 12, 13));
    // The last payment of 798000 is in cents: 7 980 Ft.
    d.lastPayment = PaymentInfo{QDate(2026, 11, 20), 798000};
    d.balance = 150000000; // 1 500 Ft overpaid, at kBalanceScale
    InvoicePrintOptions o;
    o.chequeType = kTakszovCsekk;
    print::PageJob job = draw(d, o);
    const print::Page &p = job.page(job.pageCount() - 1);
    EXPECT_NE(p.findText(QStringLiteral(
                  "Utolsó befizetés dátuma:  2026.11.20  Összege: 7 980 Ft  Köszönjük! ")),
              nullptr);
    // Dated today: the current balance too.
    EXPECT_NE(p.findText(QStringLiteral("Aktuális egyenleg, túlfizetés: 1 500 Ft")), nullptr);
    // A positive balance with the balance option: the cheque asks for nothing.
    EXPECT_EQ(countText(job, QStringLiteral("***0 Ft***")), 2);
    // With the balance option an overpaid customer's cheque asks for 0. Without it the cheque asks
    // for the invoice total, 3 990 + 3 490 = 7 480 Ft.
    EXPECT_EQ(chequeAmount(d, true), 0);
    EXPECT_EQ(chequeAmount(d, false), 7480);
    d.balance = -123450000; // 1 234.50 Ft owed
    // 1 234.50 Ft owed rounds up to 1 235 on the cheque.
    EXPECT_EQ(chequeAmount(d, true), 1235);
    // An invoice dated before today shows no current balance, and its cheque asks for the owed 1
    // 235.
    d.date = QDate(2026, 12, 1);
    job = draw(d, o);
    EXPECT_EQ(textStarting(job.page(0), QStringLiteral("Aktuális egyenleg")), nullptr);
    EXPECT_EQ(countText(job, QStringLiteral("***1235 Ft***")), 2);
    // No cheque on PDF pages and when it is switched off.
    o.pdf = true;
    EXPECT_EQ(countText(draw(d, o), QStringLiteral("***1235 Ft***")), 0);
}

// A line of −2 units gives a negative total, printed with its sign, while the words carry none.
TEST(InvoiceLayout, CreditNoteTotalAndWordsWithoutSign) {
    InvoiceDoc d = sampleDoc();
    d.items = {item(QStringLiteral("Alap TV"), -2, 127000)};
    const print::Page p = draw(d, noCheque()).page(0);
    EXPECT_NE(p.findText(QStringLiteral("-2 540 Ft")), nullptr);
    EXPECT_NE(p.findText(QStringLiteral("Azaz, kettőezer-ötszáznegyven Ft")), nullptr);
}

TEST(InvoiceLayout, ChequeNeedsTheBottomOfThePage) {
    InvoiceDoc d = sampleDoc();
    d.items.clear();
    // Enough lines to end the body below row 200 but above the break at 245.
    for (int i = 0; i < 30; ++i)
        d.items << item(QStringLiteral("Sor %1").arg(i), 1, 10000);
    InvoicePrintOptions o;
    o.chequeType = kTakszovCsekk;
    // Thirty lines leave too little room for the cheque under the body, so the invoice breaks and
    // the cheque, with the customer number, is printed once, on the second page.
    const print::PageJob job = draw(d, o);
    ASSERT_EQ(job.pageCount(), 2);
    EXPECT_NE(job.page(0).findText(QStringLiteral("1. oldal vége, folytatás a következo lapon")),
              nullptr);
    EXPECT_EQ(countText(job, QStringLiteral("Ügyfélszám: ID000024")), 1);
    EXPECT_NE(job.page(1).findText(QStringLiteral("Ügyfélszám: ID000024")), nullptr);
}

TEST(InvoiceLayout, EarlierLayoutUpToTheCutOver) {
    // The earlier layout applies up to and including 2015-02-23.
    EXPECT_TRUE(usesEarlierLayout(QDate(2015, 2, 23)));
    EXPECT_FALSE(usesEarlierLayout(QDate(2015, 2, 24)));
    InvoiceDoc d = sampleDoc(QDate(2015, 2, 23));
    d.items << item(QStringLiteral("0672555111 Belföldi hívások"), 3, 572,
                    QStringLiteral("64.20.11"), QStringLiteral("(x)"));
    d.items[0].comment = QStringLiteral("megj");
    InvoicePrintOptions o;
    o.chequeType = kSargaCsekk; // the earlier layout has only the savings-cooperative cheque
    ensureGuiApp();
    print::PageJob job;
    drawInvoice(job, d, o, stationery());
    const print::Page &p = job.page(0);
    EXPECT_NE(p.findText(QStringLiteral("Számlaösszesíto")), nullptr);
    EXPECT_NE(p.findText(QStringLiteral("Szolgáltatás helye: Pécs Fő utca 12")), nullptr);
    EXPECT_NE(p.findText(QStringLiteral("Családi csomag")), nullptr); // no remark
    // The earlier layout prints traffic lines as ordinary lines, with no summed Telefon forgalmi
    // díj line.
    EXPECT_NE(p.findText(QStringLiteral("0672555111 Belföldi hívások")), nullptr);
    EXPECT_EQ(textStarting(p, QStringLiteral("Telefon forgalmi díj")), nullptr);
    // Lines are 4 mm apart in the earlier layout, against 3 mm between rows in the current one.
    EXPECT_EQ(p.findText(QStringLiteral("Internet Mini 10M"))->y,
              p.findText(QStringLiteral("Családi csomag"))->y + 4);
    EXPECT_NE(textStarting(p, QStringLiteral("Aktuális egyenleg, befizetendo: ")), nullptr);
    EXPECT_NE(p.findText(QStringLiteral("Ügyfélszám: ID000024")), nullptr); // savings cheque
    // The savings-cooperative cheque of the earlier layout prints no Fiz.hat text.
    EXPECT_EQ(textStarting(p, QStringLiteral("Fiz.hat: ")), nullptr);
}

TEST(InvoiceLayout, InvoiceWithoutLinesDrawsNothing) {
    InvoiceDoc d = sampleDoc();
    d.items.clear();
    // Without lines SZLANYOM adds no page at all, not even a header.
    EXPECT_EQ(draw(d).pageCount(), 0);
}
