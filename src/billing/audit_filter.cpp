#include "billing/audit_filter.h"

#include "core/sql_literal.h"

#include <QStringList>

namespace ktv::billing {

// A whole number written only with digits; nullopt otherwise.
static bool parseNumber(const QString &text, qint64 &out)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 18)
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    out = t.toLongLong();
    return true;
}

QString navFilterError(const NavFilter &f)
{
    if (!f.byNumber) {
        if (!f.from.isValid() || !f.to.isValid())
            return QStringLiteral("A kezdő és záró dátum mezőket kötelező kitölteni!");
        if (f.from > f.to)
            return QStringLiteral("A kezdőtátum nem lehet nagyobb a záró dátumnál!");
        return {};
    }
    if (f.fromNo.trimmed().isEmpty() || f.toNo.trimmed().isEmpty())
        return QStringLiteral("A kezdő és záró sorszám mezőket kötelező kitölteni!");
    qint64 a = 0, b = 0;
    if (!parseNumber(f.fromNo, a) || !parseNumber(f.toNo, b))
        return QStringLiteral("A számla sorszáma csak számjegyekből állhat!");
    if (a > b)
        return QStringLiteral("A kezdősorszám nem lehet nagyobb a záró sorszámnál!");
    return {};
}

QString navFilterCondition(const NavFilter &f)
{
    if (!f.byNumber)
        return sqlf(QStringLiteral("i.datum BETWEEN %1 AND %2"), {sqlDate(f.from), sqlDate(f.to)});
    qint64 a = 0, b = 0;
    parseNumber(f.fromNo, a);
    parseNumber(f.toNo, b);
    // Invoice numbers are digits without leading zeros, and among numbers of the same length
    // the text order is the numeric order: one text range per length keeps the comparison
    // numeric and lets the index on biz serve it.
    const QString as = QString::number(a), bs = QString::number(b);
    QStringList parts;
    for (qsizetype len = as.size(); len <= bs.size(); ++len) {
        const QString lo =
            len == as.size() ? as : QLatin1Char('1') + QString(len - 1, QLatin1Char('0'));
        const QString hi = len == bs.size() ? bs : QString(len, QLatin1Char('9'));
        parts << sqlf(QStringLiteral("(i.biz BETWEEN %1 AND %2 AND CHAR_LENGTH(i.biz) = %3)"),
                      {sqlStr(lo), sqlStr(hi), sqlInt(len)});
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

} // namespace ktv::billing
