/*
 * Converts between program values and text. It covers Windows-1250 bytes for files, plain decimal
 * text for statements, digit-grouped numbers and dotted dates for display, and the Value
 * renderings ANY2STR, AUTOCONVERT and HU_WIN. Each of these renderings treats empty, date and
 * logical values differently, so callers must pick the one whose format they expect.
 */
#include "core/text_conv.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <cmath>

namespace ktv {

QByteArray toCp1250(const QString &text)
{
    QStringEncoder enc("windows-1250");
    QByteArray out = enc.encode(text);
    return out;
}

QString fromCp1250(const QByteArray &bytes)
{
    QStringDecoder dec("windows-1250");
    return dec.decode(bytes);
}

bool fitsCp1250(const QString &text)
{
    QStringEncoder enc("windows-1250", QStringConverter::Flag::Stateless);
    QByteArray b = enc.encode(text);
    // Both tests are needed: the text must encode without an error flag and must also decode back
    // to exactly the same text.
    return !enc.hasError() && fromCp1250(b) == text;
}

QString toDatabaseText(const QString &text) { return text.trimmed(); }

QString decimalText(double n)
{
    // NaN and infinities are written as "0".
    if (!std::isfinite(n))
        return QStringLiteral("0");
    // Whole numbers below 1e15 in magnitude print without a fraction: 3.0 gives "3".
    if (n == std::floor(n) && std::fabs(n) < 1e15)
        return QString::number(qint64(n));
    // The value is fixed at 10 decimals, then trailing zeros and a bare point are removed. So 2.5
    // goes "2.5000000000" to "2.5", and 1e-12 becomes "0".
    QString s = QString::number(n, 'f', 10);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

QString groupedNumber(double n, int width)
{
    // llround rounds halves away from zero: 1234567.5 becomes 1234568, shown as "1 234 568".
    qint64 v = qint64(std::llround(n));
    bool neg = v < 0;
    QString digits = QString::number(neg ? -v : v);
    QString grouped;
    for (int i = 0; i < digits.size(); ++i) {
        // A space goes before each digit whose remaining count is a multiple of 3. In "1234567"
        // that is before i = 1 (6 left) and i = 4 (3 left).
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QLatin1Char(' ');
        grouped += digits[i];
    }
    if (neg)
        grouped.prepend(QLatin1Char('-'));
    // Pads on the left to width; a longer result is not cut.
    return grouped.rightJustified(width, QLatin1Char(' '));
}

QString HU_WIN(const Value &v)
{
    switch (v.kind()) {
    case Value::Kind::None:
        return {};
    case Value::Kind::Text:
        return v.text().trimmed();
    case Value::Kind::Number:
        return groupedNumber(v.number());
    case Value::Kind::Date:
        return groupedNumber(0); // the pattern applied to a non-number
    case Value::Kind::Logical:
        return groupedNumber(v.logical() ? 1 : 0);
    }
    return {};
}

QString dottedDate(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QString();
}

// The formats are tried in order; yyyy.M.d also accepts single-digit months and days. An invalid
// date is returned when none match.
QDate parseDottedDate(const QString &text)
{
    QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("yyyy.MM.dd"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy.M.d"));
    return d;
}

QString ANY2STR(const Value &v)
{
    switch (v.kind()) {
    case Value::Kind::None:
        return QStringLiteral("Nil");
    case Value::Kind::Date:
        // An invalid date gives ten spaces, which the trim reduces to "".
        return toDatabaseText(v.date().isValid() ? dottedDate(v.date())
                                                 : QStringLiteral("          "));
    case Value::Kind::Logical:
        return v.logical() ? QStringLiteral("True") : QStringLiteral("False");
    case Value::Kind::Number:
        return toDatabaseText(decimalText(v.number()));
    case Value::Kind::Text:
        return toDatabaseText(v.text());
    }
    return {};
}

QString AUTOCONVERT(const Value &v)
{
    switch (v.kind()) {
    case Value::Kind::Date:
        return dottedDate(v.date());
    case Value::Kind::Number:
        return decimalText(v.number());
    case Value::Kind::Text:
        return v.text();
    case Value::Kind::Logical:
        // Logicals read .T./.F. here, True/False in ANY2STR, and 1/0 in HU_WIN.
        return v.logical() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case Value::Kind::None:
        return {};
    }
    return {};
}

QString DATETIME(const QDateTime &at)
{
    // Dashes are used here, unlike the dotted format used for statement dates.
    return at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString DATETIME() { return DATETIME(QDateTime::currentDateTime()); }

QString NTRIM(double n) { return decimalText(n); }

} // namespace ktv
