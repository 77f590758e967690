// The two cheques: their fields at the form's positions, the words on the yellow cheque, the
// sample form in preview only, and an id barcode that a barcode reader reads back.
#include "core/print/text_metrics.h"
#include "doc_builder.h"
#include "documents/payer_ids.h"
#include "support/qt_print.h"

#include <QImage>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace ktv;
using namespace ktv::billing;
using namespace ktv::test;

namespace {

// Builds the cheque data the tests share: payer id 4711, an accented name with a second name, and
// two address lines, so the expected texts can check zero padding, joining and upper-casing. Only
// the amount varies.
ChequeData data(qint64 amount) {
    ChequeData c;
    c.payer.subId = QStringLiteral("4711");
    c.payer.name = QStringLiteral("Őri Árpád");
    c.payer.name2 = QStringLiteral("Kovácsné");
    c.payer.addressLine1 = QStringLiteral("7621 Pécs");
    c.payer.addressLine2 = QStringLiteral("Fő utca 12");
    c.amount = amount;
    return c;
}

// Returns the first picture item of the page, or nullptr when it has none. In these tests that
// picture is the cheque form, and its absence is how a printed yellow cheque is told from a
// preview.
const print::PictureItem *picture(const print::Page &p) {
    for (const print::Item &it : p.items)
        if (const auto *pic = std::get_if<print::PictureItem>(&it)) return pic;
    return nullptr;
}

} // namespace

TEST(Cheques, SavingsCooperativeChequeFields) {
    ensureGuiApp();
    print::PageJob job;
    job.newPage();
    ChequeData c = data(12500);
    c.remark = QStringLiteral("2026. november havi díj");
    CSEKKNYOMT(job, c, stationery().cheque);
    const print::Page &p = job.page(0);
    const print::PictureItem *form = picture(p);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->y, 205);
    EXPECT_EQ(form->w, 194);
    // CSEKKNYOMT prints the amount, its words, the payer and the company twice each, so each count
    // is 2. The amount is framed by three stars on each side.
    EXPECT_EQ(countText(job, QStringLiteral("***12500 Ft***")), 2);
    EXPECT_EQ(countText(job, QStringLiteral("tizenkettőezer-ötszáz Ft")), 2);
    // No due date: eight days after today.
    const print::TextItem *due = p.findText(QStringLiteral("2026.12.21"));
    // stationery() sets today to 2026-12-13, so eight days on gives the 2026.12.21 searched for.
    ASSERT_NE(due, nullptr);
    EXPECT_EQ(due->y, 235);
    // The subscriber id is printed as ID followed by the id zero-padded to six digits: 4711
    // becomes ID004711.
    EXPECT_EQ(p.findText(QStringLiteral("Ügyfélszám: ID004711"))->x, 105);
    EXPECT_EQ(p.findText(QStringLiteral("2026. november havi díj"))->y, 222);
    EXPECT_EQ(countText(job, QStringLiteral("Őri Árpád")), 2);
    EXPECT_EQ(countText(job, QStringLiteral("Próba Kábel Kft.")), 2);
    // bars turns true only when a barcode item is found, so a cheque with no barcode fails below
    // instead of passing an empty loop.
    bool bars = false;
    for (const print::Item &it : p.items)
        if (const auto *b = std::get_if<print::BarcodeItem>(&it)) {
            bars = true;
            EXPECT_EQ(b->data, QStringLiteral("ID004711"));
            EXPECT_EQ(b->x, 70);
            EXPECT_EQ(b->y, 232);
            // The bars end before the "Ügyfélszám" text at column 105.
            EXPECT_LT(b->x + print::code39Width(b->data, b->narrow), 105);
        }
    EXPECT_TRUE(bars);
}

TEST(Cheques, YellowChequeWordsPayerIdAndSampleInPreviewOnly) {
    ensureGuiApp();
    // Both modes are drawn from the same data. Only the form picture is expected to differ:
    // present in preview and absent in print.
    for (int mode : {ModePrint, ModePreview}) {
        print::PageJob job;
        job.newPage();
        ChequeData c = data(12500);
        c.mode = mode;
        c.invoiceNumber = QStringLiteral("13661");
        c.dueDate = QStringLiteral("2026.11.15");
        POSTAICSEKKNYOMT(job, c, stationery().cheque);
        const print::Page &p = job.page(0);
        EXPECT_EQ(picture(p) != nullptr, mode == ModePreview);
        EXPECT_EQ(countText(job, QStringLiteral("*TIZENKETTŐEZER-")), 2);
        EXPECT_EQ(countText(job, QStringLiteral("ÖTSZÁZ*")), 2);
        EXPECT_EQ(countText(job, QStringLiteral("***12500***")), 2);
        EXPECT_NE(p.findText(payments::SUBID2LUHN(QStringLiteral("4711"))), nullptr);
        EXPECT_EQ(p.findText(QStringLiteral("10047116"))->y, 234);
        // On the yellow cheque the name and the second name are joined with a space and, like the
        // town and the street, upper-cased.
        EXPECT_EQ(countText(job, QStringLiteral("ŐRI ÁRPÁD KOVÁCSNÉ")), 2);
        EXPECT_EQ(countText(job, QStringLiteral("PÉCS")), 2);
        EXPECT_EQ(countText(job, QStringLiteral("FŐ UTCA 12")), 2);
        // The postcode is a text of its own, apart from the town, starting at column 10.5.
        EXPECT_EQ(p.findText(QStringLiteral("7621"))->x, 10.5);
        EXPECT_NE(p.findText(QStringLiteral("Azon: ID004711")), nullptr);
        EXPECT_NE(p.findText(QStringLiteral("Fiz.hat: 2026.11.15")), nullptr);
        EXPECT_NE(p.findText(QStringLiteral("Számlaszám: 13661")), nullptr);
        // Only the preview, which carries the form picture, is saved as PNG.
        if (mode == ModePreview) keepPng(job, 0, QStringLiteral("sarga_csekk_elonezet"));
    }
    // Zero: the digit between the stars, a lone "*" for each words line.
    print::PageJob job;
    // Amount 0 gives FTKICSEKK two empty lines, so each of the two copies prints a lone star on
    // each words line: 2 copies × 2 lines = 4 texts equal to "*".
    job.newPage();
    POSTAICSEKKNYOMT(job, data(0), stationery().cheque);
    EXPECT_EQ(countText(job, QStringLiteral("***0***")), 2);
    EXPECT_EQ(countText(job, QStringLiteral("*")), 4);
    // With no due date the Fiz.hat label is printed with nothing after it, while the date eight
    // days after 2026-12-13 still appears on the page.
    EXPECT_NE(job.page(0).findText(QStringLiteral("Fiz.hat: ")), nullptr);
    EXPECT_NE(job.page(0).findText(QStringLiteral("2026.12.21")), nullptr); // today + 8
}

TEST(Cheques, IdBarcodeIsReadByABarcodeReader) {
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    // The test needs the zbarimg program; without it the test is skipped, not failed.
    if (zbar.isEmpty()) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    ensureGuiApp();
    InvoiceDoc d = sampleDoc();
    // An id that is already six digits long gets no padding, so both barcodes must read ID204615.
    d.subId = d.payer.subId = QStringLiteral("204615");
    InvoicePrintOptions o;
    o.chequeType = kTakszovCsekk;
    print::PageJob job;
    SZLANYOM(job, d, o, stationery());
    keepPng(job, 0, QStringLiteral("takszov_csekk"));
    QTemporaryDir dir;
    // At 300 dpi a narrow bar is under three dots wide: what an office printer makes of it.
    const QImage page = print::renderPageImage(job, 0, 300);
    // Cuts a box given in page millimetres out of the 300 dpi render. With k = 300 / 25.4 ≈ 11.81
    // dots per mm, crop(55, 38, 50, 18) is the 590 × 212 pixel rectangle at (649, 448). The file
    // name uses int(y), which keeps the two crops apart as bc38.png and bc228.png.
    auto crop = [&](double x, double y, double w, double h) {
        const double k = 300 / 25.4;
        const QString file = dir.filePath(QStringLiteral("bc%1.png").arg(int(y)));
        page.copy(QRect(int(x * k), int(y * k), int(w * k), int(h * k))).save(file);
        return file;
    };
    // One box lies near the top of the page and the other covers the cheque's barcode area from
    // row 228. Each must decode to the same id text.
    for (const QString &file : {crop(55, 38, 50, 18), crop(65, 228, 42, 18)}) {
        QProcess p;
        // --raw prints only the decoded data and -q suppresses status lines, so the trimmed output
        // is the barcode's text alone.
        p.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), file});
        // A hung zbarimg fails the test after 30 seconds instead of blocking the run.
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                  QStringLiteral("ID204615"))
            << file.toStdString();
    }
}

// The form pictures leave every field on blank paper: no printed value falls on the form's
// own headings, labels or lines.
TEST(Cheques, FieldsFallOnTheBlankPartsOfTheFormPictures) {
    ensureGuiApp();
    // An amount of 123456 puts words on both cheque lines, so both words fields are placed and
    // checked.
    ChequeData c = data(123456);
    c.remark = QStringLiteral("2026. november havi díj");
    c.invoiceNumber = QStringLiteral("13661");
    c.dueDate = QStringLiteral("2026.11.15");
    c.mode = ModePreview;
    // The same data is drawn on the savings-cooperative form and on the yellow form, in preview
    // mode, which the yellow form needs to draw its picture.
    for (const bool yellow : {false, true}) {
        print::PageJob job;
        job.newPage();
        if (yellow)
            POSTAICSEKKNYOMT(job, c, stationery().cheque);
        else
            CSEKKNYOMT(job, c, stationery().cheque);
        const print::Page &p = job.page(0);
        const print::PictureItem *form = picture(p);
        ASSERT_NE(form, nullptr);
        // Converted to 8-bit grey so each pixel's lightness can be compared against one threshold.
        const QImage img = QImage(form->file).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_FALSE(img.isNull()) << form->file.toStdString();
        // Dark pixels of the picture inside a box given in page millimetres (inset by 0.3 mm
        // so that the edge of a glyph touching a line is not counted).
        auto ink = [&](double x1, double y1, double x2, double y2) {
            // Gives pixels per millimetre of the picture as placed. For example, a 1940-pixel-wide
            // picture placed 194 mm wide gives kx = 10. Page millimetres are then shifted by the
            // form's origin and scaled, and each end is clamped into the picture.
            const double kx = img.width() / form->w, ky = img.height() / form->h;
            const int px1 = std::max(0, int((x1 + 0.3 - form->x) * kx));
            const int px2 = std::min(img.width() - 1, int((x2 - 0.3 - form->x) * kx));
            const int py1 = std::max(0, int((y1 + 0.3 - form->y) * ky));
            const int py2 = std::min(img.height() - 1, int((y2 - 0.3 - form->y) * ky));
            int dark = 0;
            for (int y = py1; y <= py2; ++y)
                for (int x = px1; x <= px2; ++x)
                    dark += qGray(img.pixel(x, y)) < 170;
            return dark;
        };
        int fields = 0;
        for (const print::Item &it : p.items) {
            if (const auto *t = std::get_if<print::TextItem>(&it)) {
                // Blank texts put no ink on paper and are skipped.
                if (t->text.trimmed().isEmpty()) continue;
                const double w = print::textWidthMm(t->text, t->font);
                // Right-aligned texts are anchored at their right end, so their box starts one
                // text width to the left.
                const double x1 = t->align == print::Align::Right ? t->x - w : t->x;
                // The box runs down from y by 1.15 times the font's ascent, covering the glyphs
                // with some margin.
                const double h = print::ascentMm(t->font) * 1.15;
                EXPECT_EQ(ink(x1, t->y, x1 + w, t->y + h), 0)
                    << (yellow ? "yellow: " : "savings: ") << t->text.toStdString() << " at "
                    << t->x << "/" << t->y;
                ++fields;
            } else if (const auto *b = std::get_if<print::BarcodeItem>(&it)) {
                // A barcode's box is its Code 39 width at its narrow-bar size, by its height.
                EXPECT_EQ(ink(b->x, b->y, b->x + print::code39Width(b->data, b->narrow),
                              b->y + b->height),
                          0)
                    << "barcode " << b->data.toStdString();
                ++fields;
            }
        }
        // Requiring at least 20 checked fields keeps a form that draws almost nothing from
        // passing.
        EXPECT_GE(fields, 20);
        keepPng(job, 0,
                yellow ? QStringLiteral("sarga_csekk_urlap") : QStringLiteral("csekk_urlap"));
    }
}
