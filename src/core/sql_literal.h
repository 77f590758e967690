#pragma once
// The one way values enter statement text: as quoted, escaped literals. User text is
// never pasted into a statement as typed.
#include "core/value.h"

#include <QString>
#include <initializer_list>

namespace ktv {

// 'text' with quotes, backslashes and control characters escaped (not trimmed).
QString sqlStr(const QString &text);
// The same literal appended to `out`, for statements of thousands of values.
void appendSqlStr(QString &out, const QString &text);
// "text" in double quotes, escaped the same way.
QString sqlDqStr(const QString &text);
// 'yyyy.mm.dd' for a valid date, NULL for the empty date.
QString sqlDate(const QDate &d);
// A number as plain decimal text (no quotes needed, nothing to escape).
QString sqlNum(double n);
QString sqlInt(qint64 n);
// Any value as the statement builders write it: texts trimmed, dates yyyy.mm.dd, logicals
// I/N, numbers as decimal text; always in single quotes.
QString sqlLit(const Value &v);
// A LIKE pattern literal: the text's own % and _ are escaped, then prefix/suffix added.
QString sqlLike(const QString &text, const QString &prefix = {},
                const QString &suffix = QStringLiteral("%"));
// An identifier (table or column name) that comes from data: backquoted and escaped.
QString sqlIdent(const QString &name);

// Fills %1..%9 in one pass (so a value containing "%2" stays as it is). Arguments must be
// literals built by the functions above or trusted statement text.
QString sqlf(const QString &tmpl, std::initializer_list<QString> args);

} // namespace ktv
