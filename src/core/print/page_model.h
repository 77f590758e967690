#pragma once
// The page model shared by printing, preview, PDF and PNG: a job of A4 pages holding items
// placed in millimetres from the top-left corner of the paper.
//
// Text positions: x is the column the alignment refers to (left edge, right edge or centre)
// and y is the TOP of the text line (the top of the font's ascent), not the baseline. Every
// renderer places the baseline at y + ascent of the font, so a row of 7 point text at y = 40
// occupies roughly 40..42.5 mm whatever the output.
#include <QList>
#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

namespace ktv::print {

inline constexpr double kA4WidthMm = 210.0;
inline constexpr double kA4HeightMm = 297.0;

enum class Align { Left, Right, Center };

struct Font {
    QString family = QStringLiteral("Arial");
    double size = 10.0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    static Font arial(double pt, bool bold = false, bool italic = false)
    {
        return Font{QStringLiteral("Arial"), pt, bold, italic, false};
    }
    bool operator==(const Font &) const = default;
};

struct TextItem {
    double x = 0, y = 0; // mm; y is the top of the line
    QString text;
    Font font;
    Align align = Align::Left;
};

struct LineItem {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 0.2; // mm
};

struct PictureItem {
    QString file;
    double x = 0, y = 0, w = 0, h = 0; // box in mm; the picture is stretched into it
};

// Code 39 barcode: the data without the start/stop '*', which the renderers add.
struct BarcodeItem {
    QString data;
    double x = 0, y = 0; // top-left corner of the bars
    double height = 10;  // mm
    double narrow = 0.3; // width of a narrow element in mm; wide elements are 2.5 times it
};

using Item = std::variant<TextItem, LineItem, PictureItem, BarcodeItem>;

struct Page {
    std::vector<Item> items;

    // Convenience for tests and layouts: the text items, optionally only those at row y.
    QList<TextItem> texts() const;
    QStringList textStrings() const;
    // First text item whose text equals `text` (nullptr when none).
    const TextItem *findText(const QString &text) const;
    QList<LineItem> lines() const;
};

// A print job: pages of items. Report code fills it through the builder calls, which always
// add to the current (last) page.
class PageJob {
public:
    explicit PageJob(QString name = {}) : name_(std::move(name)) {}

    const QString &name() const { return name_; }
    void setName(const QString &n) { name_ = n; }
    bool landscape() const { return landscape_; }
    void setLandscape(bool l) { landscape_ = l; }
    double pageWidth() const { return landscape_ ? kA4HeightMm : kA4WidthMm; }
    double pageHeight() const { return landscape_ ? kA4WidthMm : kA4HeightMm; }

    // Starts a new page and makes it current; returns its 1-based number.
    int newPage();
    int pageCount() const { return int(pages_.size()); }
    const Page &page(int index) const { return pages_.at(std::size_t(index)); } // 0-based
    Page &page(int index) { return pages_.at(std::size_t(index)); }
    const std::vector<Page> &pages() const { return pages_; }

    void text(double x, double y, const QString &text, const Font &font = {},
              Align align = Align::Left);
    void line(double x1, double y1, double x2, double y2, double width = 0.2);
    void picture(const QString &file, double x, double y, double w, double h);
    // Bars of `data` at (x, y); with humanReadable the data is also written centred below.
    void barcode39(double x, double y, const QString &data, double height = 10,
                   double narrow = 0.3, bool humanReadable = false);

private:
    Page &current();
    QString name_;
    bool landscape_ = false;
    std::vector<Page> pages_;
};

// Code 39 ----------------------------------------------------------------------------------

struct Bar {
    double x; // offset from the start in mm
    double width;
};
// The data as Code 39 sees it: lower case raised, characters outside the set dropped.
QString code39Clean(const QString &data);
// The bars of *data* (start and stop characters added), narrow:wide 1:2.5, one narrow gap
// between characters. No check character.
std::vector<Bar> code39Bars(const QString &data, double narrow);
double code39Width(const QString &data, double narrow);

} // namespace ktv::print
