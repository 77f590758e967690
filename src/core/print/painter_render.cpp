/*
 * Draws the page model onto any QPainter device and renders single pages to images and PNG files.
 * paintPage walks a page's items in order and sends each variant alternative to its draw function,
 * converting millimetres through Mapper; renderPageImage sizes a white image to the job's paper at
 * the given resolution before painting, and savePagePng writes that image.
 */
#include "core/print/painter_render.h"

#include "core/print/text_metrics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

namespace ktv::print {

namespace {
// Converts millimetres to device pixels: at 150 dpi, 25.4 mm gives 150 px.
struct Mapper {
    double dpi;
    double operator()(double mm) const { return mm * dpi / 25.4; }
};

void drawText(QPainter &p, const TextItem &t, const Mapper &px)
{
    QFont f = qtFont(t.font, px.dpi);
    p.setFont(f);
    QFontMetricsF fm(f);
    double w = fm.horizontalAdvance(t.text);
    double x = px(t.x);
    // Right-aligned text ends at x and centred text straddles it, using the width measured in the
    // drawing font.
    if (t.align == Align::Right)
        x -= w;
    else if (t.align == Align::Center)
        x -= w / 2;
    p.setPen(Qt::black);
    p.drawText(QPointF(x, px(t.y) + fm.ascent()), t.text);
}

void drawLine(QPainter &p, const LineItem &l, const Mapper &px)
{
    QPen pen(Qt::black);
    // Never thinner than one device pixel, and flat caps stop the stroke exactly at its end
    // points.
    pen.setWidthF(std::max(1.0, px(l.width)));
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(QPointF(px(l.x1), px(l.y1)), QPointF(px(l.x2), px(l.y2)));
}

void drawPicture(QPainter &p, const PictureItem &pic, const Mapper &px)
{
    QImage img(pic.file);
    if (img.isNull())
        return; // a missing logo leaves its box empty, as a missing file did on paper
    p.drawImage(QRectF(px(pic.x), px(pic.y), px(pic.w), px(pic.h)), img);
}

void drawBarcode(QPainter &p, const BarcodeItem &b, const Mapper &px)
{
    for (const Bar &bar : code39Bars(b.data, b.narrow))
        p.fillRect(QRectF(px(b.x + bar.x), px(b.y), px(bar.width), px(b.height)), Qt::black);
}
} // namespace

void paintPage(QPainter &p, const Page &page, double dpi)
{
    Mapper px{dpi};
    // Saved and restored so the render hints set here do not stay on the caller's painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Item &it : page.items) {
        if (const auto *t = std::get_if<TextItem>(&it))
            drawText(p, *t, px);
        else if (const auto *l = std::get_if<LineItem>(&it))
            drawLine(p, *l, px);
        else if (const auto *pic = std::get_if<PictureItem>(&it))
            drawPicture(p, *pic, px);
        else if (const auto *b = std::get_if<BarcodeItem>(&it))
            drawBarcode(p, *b, px);
    }
    p.restore();
}

QImage renderPageImage(const PageJob &job, int pageIndex, int dpi)
{
    if (pageIndex < 0 || pageIndex >= job.pageCount())
        return {};
    // At 150 dpi portrait, 210 mm becomes 1240.2, rounded to 1240 px wide, and 297 mm becomes
    // 1753.9, rounded to 1754 px high.
    const int w = qRound(job.pageWidth() * dpi / 25.4);
    const int h = qRound(job.pageHeight() * dpi / 25.4);
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    // Stores the resolution in the image so viewers can read it back: 150 dpi is about 5906 dots
    // per metre.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    QPainter p(&img);
    paintPage(p, job.page(pageIndex), dpi);
    p.end();
    return img;
}

bool savePagePng(const PageJob &job, int pageIndex, const QString &file, int dpi)
{
    QImage img = renderPageImage(job, pageIndex, dpi);
    return !img.isNull() && img.save(file, "PNG");
}

} // namespace ktv::print
