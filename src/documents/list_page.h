#pragma once
// The page of every printed list: a header drawn on each page (program title, page number, date
// and time, title, column heads, rule), a row cursor that breaks to a new page by one rule, and
// the number forms the lists print. A list only says what goes on its rows and totals.
#include "core/print/page_model.h"

#include <QList>
#include <QString>

namespace ktv::documents {

// One column head: its text at column x of the heads row.
struct ListColumn {
    double x = 0;
    QString text;
    print::Align align = print::Align::Left;
};

// Where and how the header elements are drawn. styleA() and styleB() are the two headers of the
// statistics; other lists start from one of them and move what differs.
struct ListHeader {
    double left = 20;      // column of the program title and of the date
    double right = 200;    // right edge of the page number
    double centre = 105;   // centre of the title
    double topRow = 20;    // program title and page number
    double secondRow = 25; // date and title
    print::Font progFont, pageFont, dateFont, titleFont;
    QString pageLabel = QStringLiteral("Lap: ");
    bool showProgName = true;
    bool showDate = true; // the date/time stamp (or the date text given to the layout)
    // Optional second title line (e.g. the phone number of an itemised list), centred.
    QString subtitle;
    double subtitleRow = 30;
    print::Font subtitleFont;
    double headsRow = 35;
    print::Font headsFont;
    double ruleRow = 38, ruleFrom = 20, ruleTo = 200, ruleWidth = 0.1;

    // Small italic header: title size 8 bold italic, the rest size 7 ("Lap: ").
    static ListHeader styleA();
    // Default-size header: "Lapszám: ", title bold italic in the default size.
    static ListHeader styleB();
};

// The row cursor: first data row, step after a printed row, and the limit past which the page
// is closed after the row (the row that passes it still lands on the old page).
struct ListRows {
    double firstRow = 40;
    double step = 5;
    double limit = 270;
    // Rows printed on one page: firstRow, firstRow + step, ... up to the first row past limit.
    int perPage() const;
};

// The default print font for texts without a size of their own.
inline constexpr double kDefaultListFontSize = 10.0;

class ListPage {
public:
    // `stamp` is the date/time text of the header (DATETIME of the run).
    ListPage(print::PageJob &job, QString progName, QString stamp, QString title, ListHeader header,
             QList<ListColumn> heads, ListRows rows = {});

    // Opens the first page (or, after a run of another list in the same job, a new page whose
    // number starts again at 1) and draws the header; the cursor goes to the first row.
    void start();
    // After a printed row: advances the cursor, or closes the page when the cursor is already
    // past the limit and continues on a new page under a fresh header. Also leaves blank rows.
    void advance();
    // Closes the page and continues on a new one under a fresh header (numbering goes on).
    void breakPage() { drawHeader(); }
    // Moves the cursor down without the page-break check ("the cursor moves 2 mm down").
    void down(double mm) { row_ += mm; }

    double row() const { return row_; }
    int pageNumber() const { return page_; }
    print::PageJob &job() { return job_; }
    const ListHeader &header() const { return header_; }
    void setSubtitle(const QString &s) { header_.subtitle = s; }

    // A text on the cursor row, and one `dy` millimetres below it (totals "at row + 2").
    void text(double x, const QString &text, const print::Font &font,
              print::Align align = print::Align::Left);
    void textBelow(double dy, double x, const QString &text, const print::Font &font,
                   print::Align align = print::Align::Left);
    // A rule on the cursor row from column `from` to `to`.
    void rule(double from, double to, double width = 0.1);

private:
    void drawHeader();

    print::PageJob &job_;
    QString progName_, stamp_, title_;
    ListHeader header_;
    QList<ListColumn> heads_;
    ListRows rows_;
    int page_ = 0;
    double row_ = 0;
};

// Number forms: grouped is the "999 999 999" picture (thousands separated by blanks), here
// without its padding because every grouped figure is printed right-aligned; plain is the
// trimmed decimal text with up to two decimals.
QString grouped(double n);
QString plain(double n);
// Fonts of the lists: Arial in the given size, and the default print font.
print::Font listFont(double pt, bool bold = false, bool italic = false);
print::Font defaultListFont(bool bold = false, bool italic = false);

} // namespace ktv::documents
