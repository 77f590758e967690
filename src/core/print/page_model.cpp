/*
 * Records the drawing commands of a print job as items on pages, and encodes Code 39 barcodes.
 * Each PageJob builder call appends a text, line, picture or barcode item to the last page,
 * creating a page first if none exists. The Page accessors then filter the items back out by type.
 * A barcode is stored as its cleaned data, and code39Bars and code39Width turn that data into bar
 * positions and a total width for a given narrow element width.
 */
#include "core/print/page_model.h"

#include <algorithm>
#include <cstring>

namespace ktv::print {

QList<TextItem> Page::texts() const
{
    QList<TextItem> out;
    for (const Item &it : items)
        if (const auto *t = std::get_if<TextItem>(&it))
            out.append(*t);
    return out;
}

QStringList Page::textStrings() const
{
    QStringList out;
    for (const TextItem &t : texts())
        out << t.text;
    return out;
}

// Returns the first item with exactly this text. The pointer points into items and stays good only
// while the page's items are unchanged.
const TextItem *Page::findText(const QString &text) const
{
    for (const Item &it : items)
        if (const auto *t = std::get_if<TextItem>(&it); t && t->text == text)
            return t;
    return nullptr;
}

QList<LineItem> Page::lines() const
{
    QList<LineItem> out;
    for (const Item &it : items)
        if (const auto *l = std::get_if<LineItem>(&it))
            out.append(*l);
    return out;
}

int PageJob::newPage()
{
    pages_.emplace_back();
    // The count after adding is the new page's 1-based number.
    return int(pages_.size());
}

Page &PageJob::current()
{
    // Builder calls before the first newPage() still land on a page.
    if (pages_.empty())
        pages_.emplace_back();
    return pages_.back();
}

void PageJob::text(double x, double y, const QString &text, const Font &font, Align align)
{
    current().items.emplace_back(TextItem{x, y, text, font, align});
}

void PageJob::line(double x1, double y1, double x2, double y2, double width)
{
    current().items.emplace_back(LineItem{x1, y1, x2, y2, width});
}

void PageJob::picture(const QString &file, double x, double y, double w, double h)
{
    current().items.emplace_back(PictureItem{file, x, y, w, h});
}

void PageJob::barcode39(double x, double y, const QString &data, double height, double narrow,
                        bool humanReadable)
{
    QString clean = code39Clean(data);
    current().items.emplace_back(BarcodeItem{clean, x, y, height, narrow});
    // The caption is centred 0.5 below the bars, in Arial at 0.8 times the height but never below
    // 6: a height of 10 gives 8, and a height of 5 gives 6.
    if (humanReadable)
        text(x + code39Width(clean, narrow) / 2, y + height + 0.5, clean,
             Font::arial(std::max(6.0, height * 0.8)), Align::Center);
}

// Code 39 ----------------------------------------------------------------------------------

namespace {
const char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
// Nine elements per character (bar, space, bar, ... bar), most significant bit first;
// a set bit is a wide element. Exactly three of the nine are wide.
const unsigned short kPatterns[] = {
    0x034, 0x121, 0x061, 0x160, 0x031, 0x130, 0x070, 0x025, 0x124, 0x064, // 0-9
    0x109, 0x049, 0x148, 0x019, 0x118, 0x058, 0x00D, 0x10C, 0x04C, 0x01C, // A-J
    0x103, 0x043, 0x142, 0x013, 0x112, 0x052, 0x007, 0x106, 0x046, 0x016, // K-T
    0x181, 0x0C1, 0x1C0, 0x091, 0x190, 0x0D0,                             // U-Z
    0x085, 0x184, 0x0C4, 0x0A8, 0x0A2, 0x08A, 0x02A,                      // - . space $ / + %
    0x094};                                                               // *
constexpr double kWideRatio = 2.5;

int patternIndex(QChar c)
{
    const char *p = c.unicode() < 128 ? std::strchr(kChars, char(c.unicode())) : nullptr;
    // strchr also finds the terminating NUL of kChars, so a NUL character has to be excluded
    // explicitly.
    return (p && c.unicode() != 0) ? int(p - kChars) : -1;
}
} // namespace

QString code39Clean(const QString &data)
{
    QString out;
    for (QChar c : data.toUpper()) {
        int i = patternIndex(c);
        // The asterisk is reserved for the start and stop characters that code39Bars adds.
        if (i >= 0 && c != QLatin1Char('*'))
            out += c;
    }
    return out;
}

std::vector<Bar> code39Bars(const QString &data, double narrow)
{
    std::vector<Bar> bars;
    const QString full = QLatin1Char('*') + code39Clean(data) + QLatin1Char('*');
    double x = 0;
    for (QChar c : full) {
        // The text was cleaned and framed with asterisks, so every index here is valid.
        unsigned pattern = kPatterns[patternIndex(c)];
        for (int e = 0; e < 9; ++e) {
            bool wide = pattern & (1u << (8 - e));
            double w = wide ? narrow * kWideRatio : narrow;
            // Even-numbered elements are bars and odd ones are spaces. Only bars are stored, with
            // x as their offset from the left edge.
            if (e % 2 == 0)
                bars.push_back(Bar{x, w});
            x += w;
        }
        x += narrow; // gap between characters
    }
    return bars;
}

double code39Width(const QString &data, double narrow)
{
    // Per character: 6 narrow + 3 wide elements and one narrow gap (none after the last).
    const qsizetype chars = code39Clean(data).size() + 2;
    // Each character is 7 + 3 × 2.5 = 14.5 narrow units wide including its gap. For "A" at 0.2
    // that gives 3 characters × 2.9 − 0.2 = 8.5.
    return chars * (7 * narrow + 3 * narrow * kWideRatio) - narrow;
}

} // namespace ktv::print
