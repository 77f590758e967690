/*
 * Turns values into quoted, escaped statement literals. sqlStr and sqlLit both go through
 * appendSqlStr, which copies runs of ordinary characters in bulk and writes a backslash escape for
 * each special one. sqlLike adds LIKE escapes before that step. sqlf then splices the finished
 * literals into a template in a single pass.
 */
#include "core/sql_literal.h"

#include "core/db_connection.h"
#include "core/text_conv.h"

#include <QList>

namespace ktv {

QString sqlStr(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    appendSqlStr(out, text);
    return out;
}

void appendSqlStr(QString &out, const QString &text)
{
    out += QLatin1Char('\'');
    // For "a'b": at i = 1 the run "a" is copied, then \' is written and plain becomes 2. After the
    // loop "b" is copied, giving 'a\'b'.
    qsizetype plain = 0; // start of the run of characters that need no escape
    const QChar *d = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = d[i].unicode();
        const char *esc = nullptr;
        switch (c) {
        case 0: esc = "\\0"; break;
        case '\n': esc = "\\n"; break;
        case '\r': esc = "\\r"; break;
        case '\\': esc = "\\\\"; break;
        case '\'': esc = "\\'"; break;
        case '"': esc = "\\\""; break;
        case 0x1a: esc = "\\Z"; break;
        // An ordinary character only extends the current run; nothing is appended for it yet.
        default: continue;
        }
        out.append(d + plain, i - plain);
        out += QLatin1String(esc);
        plain = i + 1;
    }
    // Copies the run left after the last escape, or the whole text when nothing needed escaping.
    out.append(d + plain, text.size() - plain);
    out += QLatin1Char('\'');
}

QString sqlDqStr(const QString &text)
{
    return QLatin1Char('"') + escapeSqlText(text) + QLatin1Char('"');
}

// The empty date is written as NULL: an empty text is not a date under strict mode.
QString sqlDate(const QDate &d)
{
    return d.isValid() ? sqlStr(dottedDate(d)) : QStringLiteral("NULL");
}

QString sqlNum(double n) { return decimalText(n); }

QString sqlInt(qint64 n) { return QString::number(n); }

QString sqlLit(const Value &v)
{
    switch (v.kind()) {
    case Value::Kind::Text:
        return sqlStr(v.text().trimmed());
    case Value::Kind::Date:
        return sqlDate(v.date());
    case Value::Kind::Logical:
        return sqlStr(v.logical() ? QStringLiteral("I") : QStringLiteral("N"));
    case Value::Kind::Number:
        // Unlike sqlNum, this quotes the number: 2.5 gives '2.5'.
        return sqlStr(decimalText(v.number()));
    case Value::Kind::None:
        // An empty value becomes the empty literal '', not NULL.
        return QStringLiteral("''");
    }
    return QStringLiteral("''");
}

QString sqlLike(const QString &text, const QString &prefix, const QString &suffix)
{
    QString t = text;
    // Backslashes are doubled first, so the backslashes added for % and _ are not doubled here.
    // For "50%" with the default suffix, body is 50\%% and sqlStr writes '50\\%%'.
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('%'), QLatin1String("\\%"));
    t.replace(QLatin1Char('_'), QLatin1String("\\_"));
    // The LIKE escapes above must survive the literal's own escaping: escape the quote and
    // control characters only (backslashes were doubled for LIKE already, double again).
    QString body = prefix + t + suffix;
    return sqlStr(body);
}

QString sqlIdent(const QString &name)
{
    QString n = name;
    // a`b becomes `a``b`.
    n.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

QString sqlf(const QString &tmpl, std::initializer_list<QString> args)
{
    QList<QString> a(args);
    QString out;
    out.reserve(tmpl.size() + 64);
    for (int i = 0; i < tmpl.size(); ++i) {
        QChar c = tmpl[i];
        // Only one digit is read and %0 is excluded, so "%12" is %1 followed by "2". Text copied
        // from an argument is never scanned again.
        if (c == QLatin1Char('%') && i + 1 < tmpl.size() && tmpl[i + 1].isDigit() &&
            tmpl[i + 1] != QLatin1Char('0')) {
            int n = tmpl[i + 1].digitValue();
            // A number beyond the argument count is copied as it stands: with two arguments "%3"
            // stays "%3".
            if (n <= a.size()) {
                out += a[n - 1];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace ktv
