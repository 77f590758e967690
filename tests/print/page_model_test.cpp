#include "core/print/page_model.h"
#include "core/print/painter_render.h"
#include "core/print/pdf_render.h"
#include "core/print/text_metrics.h"
#include "gui_app.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ktv::print;

namespace {

QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override { ensureGuiApp(); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(PrintTest, BuilderPutsItemsOnTheCurrentPage)
{
    PageJob job(QStringLiteral("Lista"));
    EXPECT_EQ(job.newPage(), 1);
    job.text(10, 20, QStringLiteral("első"), Font::arial(7));
    job.line(10, 38, 200, 38, 0.3);
    EXPECT_EQ(job.newPage(), 2);
    job.text(200, 25, QStringLiteral("Lap: 2"), Font::arial(7), Align::Right);
    job.barcode39(20, 50, QStringLiteral("id123"), 8, 0.3, true);

    ASSERT_EQ(job.pageCount(), 2);
    EXPECT_EQ(job.page(0).items.size(), 2u);
    EXPECT_EQ(job.page(0).lines().value(0).width, 0.3);
    const TextItem *lap = job.page(1).findText(QStringLiteral("Lap: 2"));
    ASSERT_NE(lap, nullptr);
    EXPECT_EQ(lap->align, Align::Right);
    EXPECT_DOUBLE_EQ(lap->x, 200);
    // The barcode keeps the cleaned data and writes it below the bars.
    const auto *bc = std::get_if<BarcodeItem>(&job.page(1).items[1]);
    ASSERT_NE(bc, nullptr);
    EXPECT_EQ(bc->data, QStringLiteral("ID123"));
    EXPECT_NE(job.page(1).findText(QStringLiteral("ID123")), nullptr);
}

TEST_F(PrintTest, Code39BarsFollowTheStandardPatterns)
{
    // "*" alone: bars n W n n n? -- 0x094 = 010 010 100: elements b s b s b s b s b
    // wide elements are the 2nd (space), 5th (bar) and 7th (bar).
    const double n = 1.0;
    auto bars = code39Bars(QString(), n); // "**"
    ASSERT_EQ(bars.size(), 10u);
    EXPECT_DOUBLE_EQ(bars[0].x, 0);
    EXPECT_DOUBLE_EQ(bars[0].width, 1);
    EXPECT_DOUBLE_EQ(bars[1].x, 3.5); // 1 bar + 2.5 wide space
    EXPECT_DOUBLE_EQ(bars[1].width, 1);
    EXPECT_DOUBLE_EQ(bars[2].width, 2.5);
    EXPECT_DOUBLE_EQ(bars[3].width, 2.5);
    EXPECT_DOUBLE_EQ(bars[4].width, 1);
    // Every character has five bars, exactly three wide elements and the same width.
    auto data = QStringLiteral("A1-$ %");
    auto b2 = code39Bars(data, n);
    EXPECT_EQ(b2.size(), std::size_t((data.size() + 2) * 5));
    EXPECT_DOUBLE_EQ(b2.back().x + b2.back().width, code39Width(data, n));
    EXPECT_DOUBLE_EQ(code39Width(data, n), 8 * (7 + 7.5) - 1);
    // Lower case is raised, characters outside the set are dropped, no check character.
    EXPECT_EQ(code39Clean(QStringLiteral("ab*ő#9")), QStringLiteral("AB9"));
}

TEST_F(PrintTest, TextWidthIsMeasuredInMillimetres)
{
    const QString s = QStringLiteral("Eseménynapló Időszak");
    double w7 = textWidthMm(s, Font::arial(7));
    double w14 = textWidthMm(s, Font::arial(14));
    EXPECT_GT(w7, 20);
    EXPECT_LT(w7, 40);
    EXPECT_NEAR(w14, 2 * w7, 0.05 * w7);
    EXPECT_GT(textWidthMm(s, Font::arial(7, true)), w7);
    EXPECT_EQ(textWidthMm(QString(), Font::arial(7)), 0);
    // Arial resolves to a font with Arial's metrics: "0" is 0.556 em wide.
    EXPECT_NEAR(textWidthMm(QStringLiteral("0000000000"), Font::arial(10)),
                10 * 0.556 * 10 * 25.4 / 72, 0.1);
    EXPECT_TRUE(ttfFileFor(Font::arial(7, true, true)).endsWith("LiberationSans-BoldItalic.ttf"));
    EXPECT_TRUE(ttfFileFor(Font{QStringLiteral("Courier New"), 9}).endsWith("LiberationMono-Regular.ttf"));
}

TEST_F(PrintTest, PdfCarriesHungarianTextAndEmbedsEachFontOnce)
{
    PageJob job;
    for (int p = 1; p <= 3; ++p) {
        job.newPage();
        job.text(10, 20, QStringLiteral("őű ŐŰ árvíztűrő tükörfúrógép"), Font::arial(10));
        job.text(200, 20, QStringLiteral("Lap: %1").arg(p), Font::arial(7, true), Align::Right);
        job.line(10, 30, 200, 30);
        job.barcode39(10, 40, QStringLiteral("123456"), 10);
    }
    const QString file = dir.filePath(QStringLiteral("t.pdf"));
    QString err;
    ASSERT_TRUE(renderPdf(job, file, &err)) << err.toStdString();

    const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    EXPECT_EQ(text.count(QStringLiteral("őű ŐŰ árvíztűrő tükörfúrógép")), 3) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Lap: 3")));
    EXPECT_EQ(text.count(QChar('\f')), 3);

    // pdffonts lists one line per font object: two fonts, however many pages.
    const QString fonts = runTool(QStringLiteral("pdffonts"), {file});
    const QStringList lines = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 2 + 2) << fonts.toStdString(); // two heading lines
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans-Bold")));
}

TEST_F(PrintTest, PngPlacesItemsAtTheirMillimetres)
{
    PageJob job;
    job.newPage();
    job.line(20, 100, 190, 100, 1.0);
    job.text(150, 50, QStringLiteral("JOBBRA"), Font::arial(20, true), Align::Right);
    const int dpi = 100;
    QImage img = renderPageImage(job, 0, dpi);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), qRound(210 * dpi / 25.4));
    EXPECT_EQ(img.height(), qRound(297 * dpi / 25.4));
    auto px = [dpi](double mm) { return qRound(mm * dpi / 25.4); };
    auto dark = [&img](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
    EXPECT_TRUE(dark(px(100), px(100)));
    EXPECT_FALSE(dark(px(100), px(103)));
    EXPECT_FALSE(dark(px(10), px(100)));
    // Right-aligned text ends at column 150 and its top is at row 50 (top of line).
    int rightmost = -1, top = img.height(), bottom = -1;
    for (int y = px(45); y < px(65); ++y)
        for (int x = px(80); x < px(170); ++x)
            if (dark(x, y)) {
                rightmost = std::max(rightmost, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_NEAR(rightmost, px(150), 3);
    // Capitals start a little below the top of the ascent and end at the baseline.
    EXPECT_GE(top, px(50));
    EXPECT_LE(top, px(52));
    EXPECT_NEAR(bottom, px(50 + ascentMm(Font::arial(20, true))), 2);
    EXPECT_TRUE(savePagePng(job, 0, dir.filePath(QStringLiteral("p.png")), 72));
    EXPECT_FALSE(savePagePng(job, 1, dir.filePath(QStringLiteral("q.png")), 72));
}
