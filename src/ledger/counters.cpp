#include "ledger/counters.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"

namespace ktv {

QString counterNumberSql(const QString &column)
{
    // The leading digits after blanks, with a '0' in front so that an empty or non-numeric
    // value casts to 0 without the strict mode's "Truncated incorrect INTEGER value".
    return QStringLiteral("CAST(CONCAT('0', IFNULL(REGEXP_SUBSTR(TRIM(") + column +
           QStringLiteral("), '^[0-9]+'), '')) AS UNSIGNED)");
}

qint64 nextCounterValue(Context &ctx, const QString &name)
{
    return nextCounterBlock(ctx, name, 1);
}

qint64 nextCounterBlock(Context &ctx, const QString &name, qint64 count)
{
    if (count < 1) {
        ctx.st.LSQLERROR = true;
        if (ctx.activeTransaction)
            ctx.activeTransaction->fail(QStringLiteral("empty counter block"));
        return 0;
    }
    Result r = SQL(ctx, QStringLiteral("UPDATE rendszer SET Ertek = LAST_INSERT_ID(") +
                            counterNumberSql(QStringLiteral("Ertek")) + QStringLiteral(" + ") +
                            sqlInt(count) + QStringLiteral(") WHERE Azonositonev = ") +
                            sqlStr(name));
    if (r.error())
        return 0;
    if (r.affectedRows() != 1 || r.insertId() == 0) {
        // A missing (or doubled) counter row must not hand out a number.
        const QString text = QStringLiteral("A(z) \"") + name +
                             QStringLiteral("\" számláló nem található egyértelműen a "
                                            "rendszer táblában.");
        ctx.st.LSQLERROR = true;
        if (ctx.activeTransaction)
            ctx.activeTransaction->fail(text);
        return 0;
    }
    return qint64(r.insertId());
}

} // namespace ktv
