/*
 * Turns model fonts into Qt fonts and measurements, and maps them to the TrueType files the PDF
 * writer embeds. Measurements are taken at a fixed high resolution and converted back to
 * millimetres, so layouts get the same widths whatever device later draws them.
 */
#include "core/print/text_metrics.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>

namespace ktv::print {

// Measuring happens at a large pixel size so hinting and rounding do not show in the result.
static constexpr double kMeasureDpi = 7200.0;

QFont qtFont(const Font &font, double dpi)
{
    QFont f(font.family);
    f.setStyleHint(QFont::SansSerif);
    // Point size to pixels at the device resolution, at least 1: 10 pt at 150 dpi is 20.8, rounded
    // to 21 px; at 7200 dpi it is 1000 px.
    f.setPixelSize(std::max(1, qRound(font.size * dpi / 72.0)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // Kerning is off, so a width is the plain sum of advances, as the PDF writer also sums glyph
    // widths.
    f.setKerning(false);
    return f;
}

double textWidthMm(const QString &text, const Font &font)
{
    QFontMetricsF fm(qtFont(font, kMeasureDpi));
    return fm.horizontalAdvance(text) * 25.4 / kMeasureDpi;
}

double ascentMm(const Font &font)
{
    QFontMetricsF fm(qtFont(font, kMeasureDpi));
    return fm.ascent() * 25.4 / kMeasureDpi;
}

QString fontDir()
{
    QString dir = qEnvironmentVariable("KTV_FONT_DIR");
    return dir.isEmpty() ? QStringLiteral("/usr/share/fonts/truetype/liberation") : dir;
}

QString ttfFileFor(const Font &font)
{
    const QString fam = font.family.toLower();
    QString base = QStringLiteral("LiberationSans");
    if (fam.contains(QLatin1String("courier")) || fam.contains(QLatin1String("mono")))
        base = QStringLiteral("LiberationMono");
    else if (fam.contains(QLatin1String("times")) || fam.contains(QLatin1String("serif")) ||
             fam.contains(QLatin1String("georgia")))
        base = QStringLiteral("LiberationSerif");
    else if (fam.contains(QLatin1String("narrow")))
        base = QStringLiteral("LiberationSansNarrow");
    // "sans serif" also contains "serif", so it is set back to Sans after the serif test.
    if (fam.contains(QLatin1String("sans serif")) || fam == QLatin1String("liberation sans"))
        base = QStringLiteral("LiberationSans");
    QString style = font.bold && font.italic ? QStringLiteral("BoldItalic")
                    : font.bold              ? QStringLiteral("Bold")
                    : font.italic            ? QStringLiteral("Italic")
                                             : QStringLiteral("Regular");
    return QDir(fontDir()).filePath(base + QLatin1Char('-') + style + QStringLiteral(".ttf"));
}

} // namespace ktv::print
