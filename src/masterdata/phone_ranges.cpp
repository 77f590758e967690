#include "masterdata/phone_ranges.h"

#include "core/sql.h"
#include "core/sql_literal.h"

#include <QSet>

namespace ktv::masterdata {

namespace {
// Numbers are looked up and inserted in batches, one statement each.
constexpr qint64 kBatch = 1000;
} // namespace

int addPhoneRange(Context &ctx, const QString &start, const QString &end)
{
    const QString a = start.trimmed();
    const QString b = end.trimmed();
    if (a.isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Töltse ki a kezdőértéket !"), QStringLiteral("HIBA"));
        return -1;
    }
    if (b.isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Töltse ki a záróértéket !"), QStringLiteral("HIBA"));
        return -1;
    }
    const qint64 from = a.toLongLong();
    const qint64 to = b.toLongLong();
    // Numbers keep the width of the typed start (a leading zero stays).
    const int width = int(a.size());
    int inserted = 0;
    for (qint64 batchFrom = from; batchFrom <= to; batchFrom += kBatch) {
        const qint64 batchTo = std::min(to, batchFrom + kBatch - 1);
        QStringList numbers;
        for (qint64 n = batchFrom; n <= batchTo; ++n)
            numbers << QString::number(n).rightJustified(width, QLatin1Char('0'));
        QStringList quoted;
        for (const QString &n : numbers)
            quoted << sqlStr(n);
        Result r = SQL(ctx, QStringLiteral("SELECT telszam FROM phones WHERE telszam IN (") +
                                quoted.join(QLatin1Char(',')) + QStringLiteral(")"));
        if (ctx.st.LSQLERROR)
            break;
        QSet<QString> existing;
        for (int i = 1; i <= r.rowCount(); ++i)
            existing.insert(r.str(i, QStringLiteral("telszam")));
        QStringList rows;
        for (const QString &n : numbers)
            if (!existing.contains(n))
                rows << QStringLiteral("(") + sqlStr(n) + QStringLiteral(",'N')");
        if (rows.isEmpty())
            continue;
        SQL(ctx, QStringLiteral("INSERT INTO phones (telszam, szamhordoz) VALUES ") +
                     rows.join(QLatin1Char(',')));
        if (ctx.st.LSQLERROR)
            break;
        inserted += int(rows.size());
    }
    ctx.dialogs().message(QStringLiteral("Feladat végrehajtva!"));
    return inserted;
}

} // namespace ktv::masterdata
