#pragma once
// Text measurement for page layouts. Uses Qt's font machinery (QFontMetricsF), so a
// QGuiApplication must exist (ktv-batch and the tests create one; no display is needed with
// the offscreen platform). "Arial" resolves to Liberation Sans through fontconfig, which has
// the same metrics.
#include "core/print/page_model.h"

#include <QFont>

namespace ktv::print {

// A QFont for drawing on a device of `dpi` dots per inch: the pixel size is the point size
// converted at that resolution (the painter itself is never scaled).
QFont qtFont(const Font &font, double dpi);
// Width of `text` in millimetres when set in `font`.
double textWidthMm(const QString &text, const Font &font);
// Height from the top of the line to the baseline, in millimetres.
double ascentMm(const Font &font);

// The TrueType file the PDF writer embeds for a font: Liberation Sans for Arial and other
// sans families, Liberation Serif for Times, Liberation Mono for Courier; regular, bold,
// italic or bold italic.
QString ttfFileFor(const Font &font);
// Folder of the TrueType files (default the Debian fonts-liberation folder; KTV_FONT_DIR
// overrides it).
QString fontDir();

} // namespace ktv::print
