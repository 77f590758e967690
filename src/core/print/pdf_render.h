#pragma once
// PDF output of the page model through libharu. Fonts are the Liberation TrueType files,
// each embedded once per document, so a document of tens of thousands of pages carries every
// font only once. By default the fonts use UTF-8 (every character of the page model); a
// document may instead ask for a single-byte encoding such as ISO 8859-2, whose simple fonts
// are smaller and faster and hold every Hungarian letter. Streams are compressed.
#include "core/print/page_model.h"

#include <QDateTime>
#include <memory>

namespace ktv::print {

// The document properties a reader shows.
struct PdfDocumentInfo {
    QString author, creator, title, subject, keywords;
    QDateTime created; // not written when invalid
};

struct PdfOptions {
    // libharu name of a single-byte text encoding ("ISO8859-2"); empty for UTF-8. Characters
    // the encoding lacks are written as "?".
    QString encoding;
    // The reader opens the document with its outline (bookmark) pane.
    bool outlineMode = false;
    PdfDocumentInfo info;
};

class PdfWriter {
public:
    explicit PdfWriter(const PdfOptions &options = {});
    ~PdfWriter();
    PdfWriter(const PdfWriter &) = delete;
    PdfWriter &operator=(const PdfWriter &) = delete;

    // Adds one A4 page (landscape when asked) drawn from the model page. Large runs add
    // pages as they go instead of holding a whole PageJob.
    void addPage(const Page &page, bool landscape = false);
    void addJob(const PageJob &job);
    // A bookmark at the top level of the outline that opens the page added last.
    void addOutline(const QString &title);
    int pageCount() const;
    // Writes the document; false with errorText() set on failure.
    bool save(const QString &file);
    // Empty while nothing failed.
    QString errorText() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// The whole job as one PDF file. On failure returns false and sets *error when given.
bool renderPdf(const PageJob &job, const QString &file, QString *error = nullptr,
               const PdfOptions &options = {});

// The ISO 8859-2 bytes of a text; characters outside the code page become "?".
QByteArray toLatin2(const QString &text);

} // namespace ktv::print
