/*
 * Writes the page model to a PDF through libharu, one document per PdfWriter. The constructor
 * creates the libharu document and picks UTF-8 or a single-byte encoder; addPage maps each item
 * from top-left millimetres to bottom-left points, getting fonts and pictures through Impl, which
 * caches them by file so each is embedded once. addOutline bookmarks the page added last, and save
 * writes the file, reporting the first error recorded at any step. renderPdf runs that sequence
 * for one job.
 */
#include "core/print/pdf_render.h"

#include "core/print/text_metrics.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStringDecoder>
#include <array>
#include <hpdf.h>

namespace ktv::print {

namespace {
// Unicode code points up to U+02FF cover every character of ISO 8859-2.
constexpr int kLatin2Span = 0x300;

const std::array<unsigned char, kLatin2Span> &latin2Table()
{
    static const std::array<unsigned char, kLatin2Span> table = [] {
        std::array<unsigned char, kLatin2Span> t{};
        for (int c = 0; c < 0xA0; ++c)
            t[size_t(c)] = static_cast<unsigned char>(c);
        QStringDecoder decode("ISO-8859-2");
        for (int b = 0xA0; b <= 0xFF; ++b) {
            const char byte = char(b);
            const QString u = decode(QByteArrayView(&byte, 1));
            if (u.size() == 1 && u.at(0).unicode() < kLatin2Span)
                t[u.at(0).unicode()] = static_cast<unsigned char>(b);
        }
        return t;
    }();
    return table;
}
} // namespace

QByteArray toLatin2(const QString &text)
{
    const auto &table = latin2Table();
    QByteArray out(text.size(), Qt::Uninitialized);
    char *o = out.data();
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Zero in the table means no byte, so only a real U+0000 stays zero; any other unmapped
        // character, including each half of a surrogate pair, becomes '?'. The output is always as
        // long as the input's UTF-16 length.
        const unsigned char b = u < kLatin2Span ? table[u] : 0;
        *o++ = char((b != 0 || u == 0) ? b : '?');
    }
    return out;
}

struct PdfWriter::Impl {
    HPDF_Doc pdf = nullptr;
    QString error;
    int pages = 0;
    HPDF_Page lastPage = nullptr;
    QByteArray encoding; // libharu encoder of the text ("UTF-8" or a single-byte one)
    bool singleByte = false;
    QHash<QString, HPDF_Font> fonts;   // by TrueType file: loaded once per document
    QHash<QString, HPDF_Image> images; // by picture file: embedded once per document

    // libharu's error callback; only the first error is kept, later ones leave the text unchanged.
    static void onError(HPDF_STATUS code, HPDF_STATUS detail, void *self)
    {
        auto *d = static_cast<Impl *>(self);
        if (d->error.isEmpty())
            d->error = QStringLiteral("PDF hiba: 0x%1 (%2)")
                           .arg(QString::number(code, 16))
                           .arg(detail);
    }

    QByteArray encode(const QString &text) const
    {
        return singleByte ? toLatin2(text) : text.toUtf8();
    }

    // Cached by TrueType file, so two Font values mapping to the same file share one embedded
    // font. A failed load is cached as nullptr too: it is tried once, its text items are skipped,
    // and the stored error makes save return false. Resetting libharu's error lets the document go
    // on.
    HPDF_Font font(const Font &f)
    {
        const QString file = ttfFileFor(f);
        auto it = fonts.constFind(file);
        if (it != fonts.constEnd())
            return *it;
        HPDF_Font font = nullptr;
        const char *name = HPDF_LoadTTFontFromFile(pdf, QFile::encodeName(file).constData(),
                                                   HPDF_TRUE);
        if (name)
            font = HPDF_GetFont(pdf, name, encoding.constData());
        if (!font) {
            HPDF_ResetError(pdf);
            if (error.isEmpty())
                error = QStringLiteral("A betűkészlet nem tölthető be: ") + file;
        }
        fonts.insert(file, font);
        return font;
    }

    // Decodes with Qt, paints over a white RGB888 canvas, then copies row by row into a packed
    // buffer, because QImage scan lines are padded to 4 bytes while libharu expects exactly width
    // × 3 bytes per row. A failed picture is cached as nullptr and drawn as nothing.
    HPDF_Image image(const QString &file)
    {
        auto it = images.constFind(file);
        if (it != images.constEnd())
            return *it;
        HPDF_Image img = nullptr;
        QImage src(file);
        if (!src.isNull()) {
            // Flatten transparency onto white: the paper is white.
            QImage rgb(src.size(), QImage::Format_RGB888);
            rgb.fill(Qt::white);
            {
                QPainter p(&rgb);
                p.drawImage(0, 0, src);
            }
            QByteArray raw;
            raw.reserve(rgb.width() * rgb.height() * 3);
            for (int y = 0; y < rgb.height(); ++y)
                raw.append(reinterpret_cast<const char *>(rgb.constScanLine(y)),
                           rgb.width() * 3);
            img = HPDF_LoadRawImageFromMem(pdf, reinterpret_cast<const HPDF_BYTE *>(raw.constData()),
                                           HPDF_UINT(rgb.width()), HPDF_UINT(rgb.height()),
                                           HPDF_CS_DEVICE_RGB, 8);
            if (!img)
                HPDF_ResetError(pdf);
        }
        images.insert(file, img);
        return img;
    }
};

// 25.4 mm is 72 points, so A4's 210 mm width is about 595.3 points.
static double pt(double mm) { return mm * 72.0 / 25.4; }

// Width of UTF-8 text in points, from the font's own glyph widths (what the PDF shows).
static double textWidthPt(HPDF_Font font, const QString &text, double size)
{
    double units = 0;
    for (QChar c : text)
        if (!c.isSurrogate())
            units += HPDF_Font_GetUnicodeWidth(font, c.unicode());
    return units * size / 1000.0;
}

// The same for the bytes of a single-byte font.
static double byteWidthPt(HPDF_Font font, const QByteArray &bytes, double size)
{
    const HPDF_TextWidth w = HPDF_Font_TextWidth(
        font, reinterpret_cast<const HPDF_BYTE *>(bytes.constData()), HPDF_UINT(bytes.size()));
    return double(w.width) * size / 1000.0;
}

static HPDF_Date pdfDate(const QDateTime &t)
{
    HPDF_Date d{};
    const QDate day = t.date();
    const QTime time = t.time();
    d.year = day.year();
    d.month = day.month();
    d.day = day.day();
    d.hour = time.hour();
    d.minutes = time.minute();
    d.seconds = time.second();
    // Offset in minutes: UTC+2 gives 120, written as '+', 2 h, 0 min; UTC−5:30 gives −330, written
    // as '-', 5 h, 30 min.
    const int offset = t.offsetFromUtc() / 60;
    d.ind = offset == 0 ? 'Z' : offset > 0 ? '+' : '-';
    d.off_hour = std::abs(offset) / 60;
    d.off_minutes = std::abs(offset) % 60;
    return d;
}

PdfWriter::PdfWriter(const PdfOptions &options) : d(std::make_unique<Impl>())
{
    d->pdf = HPDF_New(&Impl::onError, d.get());
    if (!d->pdf) {
        d->error = QStringLiteral("A PDF dokumentum nem hozható létre");
        return;
    }
    HPDF_SetCompressionMode(d->pdf, HPDF_COMP_ALL);
    // A non-empty encoding name selects the single-byte path for every text, property and bookmark
    // of the document; UTF-8 needs HPDF_UseUTFEncodings before its encoder can be named.
    d->singleByte = !options.encoding.isEmpty();
    if (d->singleByte) {
        d->encoding = options.encoding.toLatin1();
    } else {
        HPDF_UseUTFEncodings(d->pdf);
        d->encoding = "UTF-8";
    }
    // Strings of the document (properties, bookmarks) go through the same encoder, which
    // writes them as Unicode for the reader.
    HPDF_SetCurrentEncoder(d->pdf, d->encoding.constData());
    if (options.outlineMode)
        HPDF_SetPageMode(d->pdf, HPDF_PAGE_MODE_USE_OUTLINE);
    const PdfDocumentInfo &info = options.info;
    const std::pair<HPDF_InfoType, const QString *> texts[] = {
        {HPDF_INFO_AUTHOR, &info.author},   {HPDF_INFO_CREATOR, &info.creator},
        {HPDF_INFO_TITLE, &info.title},     {HPDF_INFO_SUBJECT, &info.subject},
        {HPDF_INFO_KEYWORDS, &info.keywords}};
    for (const auto &[type, text] : texts)
        if (!text->isEmpty())
            HPDF_SetInfoAttr(d->pdf, type, d->encode(*text).constData());
    if (info.created.isValid())
        HPDF_SetInfoDateAttr(d->pdf, HPDF_INFO_CREATION_DATE, pdfDate(info.created));
}

PdfWriter::~PdfWriter()
{
    if (d->pdf)
        HPDF_Free(d->pdf);
}

int PdfWriter::pageCount() const { return d->pages; }
QString PdfWriter::errorText() const { return d->error; }

void PdfWriter::addJob(const PageJob &job)
{
    for (const Page &p : job.pages())
        addPage(p, job.landscape());
}

void PdfWriter::addPage(const Page &page, bool landscape)
{
    if (!d->pdf)
        return;
    HPDF_Page pg = HPDF_AddPage(d->pdf);
    if (!pg)
        return;
    HPDF_Page_SetSize(pg, HPDF_PAGE_SIZE_A4,
                      landscape ? HPDF_PAGE_LANDSCAPE : HPDF_PAGE_PORTRAIT);
    ++d->pages;
    d->lastPage = pg;
    // PDF's origin is the bottom-left corner, so Y flips a top-based millimetre value: on portrait
    // A4, about 842 pt high, y = 0 mm becomes about 842 and y = 297 mm about 0.
    const double height = HPDF_Page_GetHeight(pg);
    auto Y = [height](double mm) { return height - pt(mm); };

    for (const Item &it : page.items) {
        if (const auto *t = std::get_if<TextItem>(&it)) {
            // Empty text, and text whose font failed to load, put nothing on the page.
            if (t->text.isEmpty())
                continue;
            HPDF_Font font = d->font(t->font);
            if (!font)
                continue;
            const double size = t->font.size;
            const QByteArray bytes = d->encode(t->text);
            // Measured on the same bytes or characters TextOut receives, with the font's own glyph
            // widths, so right and centred alignment land on x in the PDF.
            const double w = d->singleByte ? byteWidthPt(font, bytes, size)
                                           : textWidthPt(font, t->text, size);
            double x = pt(t->x);
            if (t->align == Align::Right)
                x -= w;
            else if (t->align == Align::Center)
                x -= w / 2;
            // The ascent, in 1/1000 em, is subtracted from the top of the line to get the
            // baseline.
            const double baseline = Y(t->y) - HPDF_Font_GetAscent(font) * size / 1000.0;
            HPDF_Page_BeginText(pg);
            HPDF_Page_SetFontAndSize(pg, font, HPDF_REAL(size));
            HPDF_Page_TextOut(pg, HPDF_REAL(x), HPDF_REAL(baseline), bytes.constData());
            HPDF_Page_EndText(pg);
            if (t->font.underline) {
                HPDF_Page_SetLineWidth(pg, HPDF_REAL(size * 0.05));
                HPDF_Page_MoveTo(pg, HPDF_REAL(x), HPDF_REAL(baseline - size * 0.1));
                HPDF_Page_LineTo(pg, HPDF_REAL(x + w), HPDF_REAL(baseline - size * 0.1));
                HPDF_Page_Stroke(pg);
            }
        } else if (const auto *l = std::get_if<LineItem>(&it)) {
            // Lines never go thinner than 0.1 pt.
            HPDF_Page_SetLineWidth(pg, HPDF_REAL(std::max(0.1, pt(l->width))));
            HPDF_Page_MoveTo(pg, HPDF_REAL(pt(l->x1)), HPDF_REAL(Y(l->y1)));
            HPDF_Page_LineTo(pg, HPDF_REAL(pt(l->x2)), HPDF_REAL(Y(l->y2)));
            HPDF_Page_Stroke(pg);
        } else if (const auto *pic = std::get_if<PictureItem>(&it)) {
            // Positioned at the box's bottom edge, because DrawImage places the image by its
            // lower-left corner.
            if (HPDF_Image img = d->image(pic->file))
                HPDF_Page_DrawImage(pg, img, HPDF_REAL(pt(pic->x)), HPDF_REAL(Y(pic->y + pic->h)),
                                    HPDF_REAL(pt(pic->w)), HPDF_REAL(pt(pic->h)));
        } else if (const auto *b = std::get_if<BarcodeItem>(&it)) {
            const auto bars = code39Bars(b->data, b->narrow);
            // All bars go into one path that is filled once; with no bars no fill is issued.
            for (const Bar &bar : bars)
                HPDF_Page_Rectangle(pg, HPDF_REAL(pt(b->x + bar.x)), HPDF_REAL(Y(b->y + b->height)),
                                    HPDF_REAL(pt(bar.width)), HPDF_REAL(pt(b->height)));
            if (!bars.empty())
                HPDF_Page_Fill(pg);
        }
    }
}

void PdfWriter::addOutline(const QString &title)
{
    // The bookmark points at the page added last, so it must be called right after that page's
    // addPage; before any page it does nothing.
    if (!d->pdf || !d->lastPage)
        return;
    HPDF_Outline o = HPDF_CreateOutline(d->pdf, nullptr, d->encode(title).constData(),
                                        HPDF_GetEncoder(d->pdf, d->encoding.constData()));
    HPDF_Destination dst = o ? HPDF_Page_CreateDestination(d->lastPage) : nullptr;
    if (dst)
        HPDF_Outline_SetDestination(o, dst);
}

bool PdfWriter::save(const QString &file)
{
    if (!d->pdf)
        return false;
    // An empty document gets one blank portrait page.
    if (d->pages == 0)
        addPage(Page{}); // a PDF needs at least one page
    if (HPDF_SaveToFile(d->pdf, QFile::encodeName(file).constData()) != HPDF_OK) {
        if (d->error.isEmpty())
            d->error = QStringLiteral("A PDF fájl nem írható: ") + file;
        HPDF_ResetError(d->pdf);
        return false;
    }
    // An earlier recorded error, such as a font that failed to load, makes save return false even
    // though the file was written.
    return d->error.isEmpty();
}

bool renderPdf(const PageJob &job, const QString &file, QString *error,
               const PdfOptions &options)
{
    PdfWriter w(options);
    w.addJob(job);
    bool ok = w.save(file);
    if (!ok && error)
        *error = w.errorText();
    return ok;
}

} // namespace ktv::print
