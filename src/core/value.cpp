/*
 * Converts a Value to an integer or to display text. Numbers are rounded to an integer, or printed
 * without a fraction when whole. Text is trimmed, and other kinds give zero or empty text.
 */
#include "core/value.h"

#include <cmath>

namespace ktv {

qint64 Value::integer() const
{
    if (isNumber())
        return qint64(std::llround(number()));
    if (isText())
        return text().trimmed().toLongLong();
    return 0;
}

static QString numberText(double n)
{
    // Whole values under 1e15 print as integers, so 3.0 gives "3"; others use 15 significant
    // digits, so 2.5 gives "2.5".
    if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 1e15)
        return QString::number(qint64(n));
    return QString::number(n, 'g', 15);
}

QString Value::toString() const
{
    switch (kind()) {
    case Kind::None:
        return {};
    case Kind::Number:
        return numberText(number());
    case Kind::Date:
        return date().isValid() ? date().toString(QStringLiteral("yyyy.MM.dd")) : QString();
    case Kind::Text:
        return text().trimmed();
    case Kind::Logical:
        return logical() ? QStringLiteral("True") : QStringLiteral("False");
    }
    return {};
}

} // namespace ktv
