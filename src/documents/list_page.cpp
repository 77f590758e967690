/*
 * Provides the page layer shared by printed lists. It builds two header presets from Arial fonts,
 * counts the rows that fit on a page, and runs a ListPage cursor that places texts and rules on
 * the current row. start() resets the page number, while advance() and breakPage() both go through
 * drawHeader(). drawHeader() opens the page, numbers it and puts the cursor back on the first row.
 */
#include "documents/list_page.h"

#include "core/text_conv.h"

#include <cmath>

namespace ktv::documents {

using print::Align;
using print::Font;

print::Font listFont(double pt, bool bold, bool italic) {
    return Font::arial(pt, bold, italic);
}
print::Font defaultListFont(bool bold, bool italic) {
    return Font::arial(kDefaultListFontSize, bold, italic);
}

ListHeader ListHeader::styleA() {
    ListHeader h;
    h.progFont = listFont(7);
    h.pageFont = listFont(7, false, true);
    h.dateFont = listFont(7, false, true);
    h.titleFont = listFont(8, true, true);
    h.subtitleFont = listFont(8, true, true);
    h.headsFont = listFont(7);
    h.pageLabel = QStringLiteral("Lap: ");
    return h;
}

ListHeader ListHeader::styleB() {
    ListHeader h;
    h.progFont = defaultListFont();
    h.pageFont = defaultListFont();
    h.dateFont = defaultListFont();
    h.titleFont = defaultListFont(true, true);
    h.subtitleFont = defaultListFont(true, true);
    h.headsFont = listFont(7);
    h.pageLabel = QStringLiteral("Lapszám: ");
    return h;
}

int ListRows::perPage() const {
    // A non-positive step would never move past the limit, so one row is reported instead of
    // looping for ever.
    if (step <= 0) return 1;
    // Rows at firstRow + k*step for k = 0..n-1, where the n-th is the first one past the limit.
    int n = 1;
    double r = firstRow;
    // With the defaults (40, 5, 270) the loop runs 47 times, for r = 40 to 270, and returns 48.
    // The 48th row, at 275, is the first one past the limit, and it still lands on the page.
    while (r <= limit) {
        r += step;
        ++n;
    }
    return n;
}

ListPage::ListPage(print::PageJob &job, QString progName, QString stamp, QString title,
                   ListHeader header, QList<ListColumn> heads, ListRows rows)
    : job_(job), progName_(std::move(progName)), stamp_(std::move(stamp)), title_(std::move(title)),
      header_(std::move(header)), heads_(std::move(heads)), rows_(rows) {}

void ListPage::start() {
    page_ = 0;
    drawHeader();
}

void ListPage::drawHeader() {
    job_.newPage();
    ++page_;
    const ListHeader &h = header_;
    if (h.showProgName) job_.text(h.left, h.topRow, progName_, h.progFont);
    job_.text(h.right, h.topRow, h.pageLabel + QString::number(page_), h.pageFont, Align::Right);
    if (h.showDate) job_.text(h.left, h.secondRow, stamp_, h.dateFont);
    job_.text(h.centre, h.secondRow, title_, h.titleFont, Align::Center);
    if (!h.subtitle.isEmpty())
        job_.text(h.centre, h.subtitleRow, h.subtitle, h.subtitleFont, Align::Center);
    for (const ListColumn &c : heads_)
        job_.text(c.x, h.headsRow, c.text, h.headsFont, c.align);
    job_.line(h.ruleFrom, h.ruleRow, h.ruleTo, h.ruleRow, h.ruleWidth);
    // Resetting the cursor here is what lets advance() and breakPage() go on at firstRow of the
    // new page.
    row_ = rows_.firstRow;
}

void ListPage::advance() {
    // The check runs after a row has been printed, so a cursor sitting exactly on the limit still
    // steps once more. The page breaks only once the cursor is already past it.
    if (row_ > rows_.limit)
        drawHeader();
    else
        row_ += rows_.step;
}

void ListPage::text(double x, const QString &text, const Font &font, Align align) {
    job_.text(x, row_, text, font, align);
}

void ListPage::textBelow(double dy, double x, const QString &text, const Font &font, Align align) {
    job_.text(x, row_ + dy, text, font, align);
}

void ListPage::rule(double from, double to, double width) {
    job_.line(from, row_, to, row_, width);
}

QString grouped(double n) {
    return groupedNumber(n).trimmed();
}

QString plain(double n) {
    // The value is rounded to hundredths first, with halves going away from zero. For example,
    // 12.3456 becomes 1234.56, rounds to 1235, and comes back as 12.35.
    return NTRIM(std::round(n * 100.0) / 100.0);
}

} // namespace ktv::documents
