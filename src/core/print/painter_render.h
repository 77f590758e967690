#pragma once
// Draws pages of the model with QPainter: used for PNG files here and for the printer and
// the preview in the windows. Millimetres are converted to device pixels (mm * dpi / 25.4)
// and fonts get pixel sizes for the device resolution; the painter is never scaled.
#include "core/print/page_model.h"

#include <QImage>

class QPainter;

namespace ktv::print {

// Paints one page on a device of `dpi` whose origin is the paper's top-left corner.
void paintPage(QPainter &p, const Page &page, double dpi);
// The page as a white image of A4 size at `dpi`.
QImage renderPageImage(const PageJob &job, int pageIndex, int dpi = 150);
// Writes page `pageIndex` (0-based) as PNG; false when the page does not exist or the file
// cannot be written.
bool savePagePng(const PageJob &job, int pageIndex, const QString &file, int dpi = 150);

} // namespace ktv::print
