#include "core/sql_literal.h"

#include "core/db_connection.h"
#include "core/text_conv.h"

#include <QList>

namespace ktv {

QString sqlStr(const QString &text)
{
    return QLatin1Char('\'') + escapeSqlText(text) + QLatin1Char('\'');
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
        return sqlStr(decimalText(v.number()));
    case Value::Kind::None:
        return QStringLiteral("''");
    }
    return QStringLiteral("''");
}

QString sqlLike(const QString &text, const QString &prefix, const QString &suffix)
{
    QString t = text;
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
        if (c == QLatin1Char('%') && i + 1 < tmpl.size() && tmpl[i + 1].isDigit() &&
            tmpl[i + 1] != QLatin1Char('0')) {
            int n = tmpl[i + 1].digitValue();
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
