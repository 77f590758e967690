/*
 * Finds control characters (category Other_Control) in text and replaces each with one blank.
 */
#include "core/control_chars.h"

namespace ktv {

QString withoutControlChars(const QString &text) {
    // Text with no control characters is returned unchanged, without a copy.
    if (!hasControlChars(text)) return text;
    QString out = text;
    for (QChar &c : out)
        if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
    return out;
}

bool hasControlChars(const QString &text) {
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

} // namespace ktv
