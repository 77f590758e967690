#pragma once
// PDF output of the page model through libharu. Fonts are the Liberation TrueType files,
// each embedded once per document with UTF-8 encoding, so Hungarian letters (ő, ű) come out
// right and a document of tens of thousands of pages carries every font only once. Streams
// are compressed.
#include "core/print/page_model.h"

#include <memory>

namespace ktv::print {

class PdfWriter {
public:
    PdfWriter();
    ~PdfWriter();
    PdfWriter(const PdfWriter &) = delete;
    PdfWriter &operator=(const PdfWriter &) = delete;

    // Adds one A4 page (landscape when asked) drawn from the model page. Large runs add
    // pages as they go instead of holding a whole PageJob.
    void addPage(const Page &page, bool landscape = false);
    void addJob(const PageJob &job);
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
bool renderPdf(const PageJob &job, const QString &file, QString *error = nullptr);

} // namespace ktv::print
