/*
 * Formats the fixed-width records of the collection file and its file names. The field helpers
 * ugiroText and ugiroNumber produce exact widths, and the record builders concatenate them in
 * field order. ugiroFileBytes encodes the finished records, and cp1250Printable supplies the
 * character set that ugiroText checks against.
 */
#include "directdebit/ugiro_records.h"

#include "core/text_conv.h"

#include <QSet>
#include <QStringDecoder>

namespace ktv::directdebit {

namespace {

// The printable characters of Windows-1250, read from the code page itself.
const QSet<char32_t> &cp1250Printable()
{
    // Built once on first use. A byte that decodes to several characters or to the replacement
    // character is left out of the set.
    static const QSet<char32_t> set = [] {
        QSet<char32_t> s;
        for (int b = 0x20; b <= 0xFF; ++b) {
            QStringDecoder dec("windows-1250");
            const QString c = dec.decode(QByteArray(1, char(b)));
            if (c.size() == 1 && c[0] != QChar(0xFFFD))
                s.insert(c[0].unicode());
        }
        return s;
    }();
    return set;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

} // namespace

QString ugiroText(const QString &text, int width, bool rightAlign)
{
    QString out;
    out.reserve(width);
    // Composed form first, so a decomposed "é" is one character the code page knows.
    const QList<uint> points = text.normalized(QString::NormalizationForm_C).toUcs4();
    const QSet<char32_t> &known = cp1250Printable();
    for (uint cp : points) {
        // Width counts output characters, and each character added is a single UTF-16 unit, so a
        // 35-wide field takes at most 35 code points of the input.
        if (out.size() >= width)
            break;
        // Control characters are tested first, so those that decode from the code page still
        // become blanks.
        if (isControl(cp))
            out += QLatin1Char(' ');
        else if (known.contains(cp))
            out += QChar(char16_t(cp));
        else
            out += QLatin1Char('?');
    }
    return rightAlign ? out.rightJustified(width, QLatin1Char(' '))
                      : out.leftJustified(width, QLatin1Char(' '));
}

bool ugiroNumberFits(qint64 n, int width)
{
    // Negative numbers never fit, because a zero-filled field has no place for a minus sign. For
    // example, 12345 fits width 5 but not width 4.
    return n >= 0 && QString::number(n).size() <= width;
}

QString ugiroNumber(qint64 n, int width)
{
    return QString::number(n).rightJustified(width, QLatin1Char('0'));
}

static QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }

QString ugiroHeaderRecord(const UgiroHeader &h)
{
    QString r;
    r += QStringLiteral("01");
    r += QStringLiteral("BESZED");
    r += QStringLiteral("0");
    r += ugiroText(h.originator, 13);
    r += ymd(h.created);
    r += QStringLiteral("00") + ugiroNumber(h.serial, 2);
    r += ugiroText(h.account, 24);
    // The header carries a second date, the day after creation.
    r += ymd(h.created.addDays(1));
    r += QStringLiteral("KTV");
    r += ugiroText(h.company.trimmed(), 35, true);
    r += QString(70, QLatin1Char(' '));
    return r;
}

QString ugiroCustomerId(qint64 subId)
{
    return QStringLiteral("ID") + ugiroNumber(subId, 6);
}

QString ugiroItemRecord(const UgiroItem &i)
{
    QString r;
    r += QStringLiteral("02");
    r += ugiroNumber(i.serial, 6);
    r += ymd(i.due);
    r += ugiroNumber(i.amount, 10);
    r += ugiroText(i.account.trimmed(), 24);
    r += ugiroText(ugiroCustomerId(i.subId), 24);
    r += ugiroText(i.name.trimmed(), 35);
    r += ugiroText(i.address.trimmed(), 35);
    r += ugiroText(i.name.trimmed(), 35);
    r += QString(70, QLatin1Char(' '));
    return r;
}

QString ugiroTrailerRecord(int count, qint64 sum)
{
    // There are no text fields here, so the 24 characters are 2 + 6 + 16.
    return QStringLiteral("03") + ugiroNumber(count, 6) + ugiroNumber(sum, 16);
}

QByteArray ugiroFileBytes(const QStringList &records)
{
    QByteArray out;
    for (const QString &r : records) {
        out += toCp1250(r);
        // Every record, the last one included, ends with CR LF.
        out += "\r\n";
    }
    return out;
}

QString ugiroOtpFileName(const QDate &created)
{
    return QStringLiteral("KU") + created.toString(QStringLiteral("yyyyMM")) +
           QStringLiteral(".OTP");
}

QString ugiroTkszFileName(const QString &operatorAccount, const QDate &created)
{
    // mid takes 0-based positions 8 to 13. A day of month of 7 gives the extension ".071".
    return QStringLiteral("KU") + operatorAccount.mid(8, 6) + QLatin1Char('.') +
           created.toString(QStringLiteral("dd")) + QLatin1Char('1');
}

} // namespace ktv::directdebit
