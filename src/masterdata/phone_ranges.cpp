#include "masterdata/phone_ranges.h"

#include "core/session.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"

#include <QSet>
#include <QSettings>

namespace ktv::masterdata {

namespace {
// Numbers are looked up and inserted in batches, one statement each.
constexpr qint64 kBatch = 1000;
constexpr qint64 kDefaultRangeLimit = 100000;
} // namespace

qint64 phoneRangeLimit(const Context &ctx)
{
    bool ok = false;
    const qint64 n = ctx.ini()
                         ->value(QStringLiteral("Telefon/TartomanyMax"), kDefaultRangeLimit)
                         .toLongLong(&ok);
    return ok && n > 0 ? n : kDefaultRangeLimit;
}

// The numbers from..to missing from the stock, added in multi-row INSERTs; the count added.
// Runs inside the caller's unit of work; false when a statement failed.
static bool insertMissingNumbers(Context &ctx, qint64 from, qint64 to, int width, int *inserted)
{
    *inserted = 0;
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
        if (r.error())
            return false;
        QSet<QString> existing;
        for (int i = 1; i <= r.rowCount(); ++i)
            existing.insert(r.str(i, QStringLiteral("telszam")).trimmed());
        QStringList rows;
        for (const QString &n : numbers)
            if (!existing.contains(n))
                rows << QStringLiteral("(") + sqlStr(n) + QStringLiteral(",'N')");
        if (rows.isEmpty())
            continue;
        if (SQL(ctx, QStringLiteral("INSERT INTO phones (telszam, szamhordoz) VALUES ") +
                         rows.join(QLatin1Char(',')))
                .error())
            return false;
        *inserted += int(rows.size());
    }
    return true;
}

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
    // A slip of the finger (a digit too many at the end) would otherwise add millions of rows.
    const qint64 limit = phoneRangeLimit(ctx);
    if (to - from >= limit) {
        ctx.dialogs().message(QStringLiteral("A tartomány túl nagy: egyszerre legfeljebb ") +
                                  QString::number(limit) + QStringLiteral(" szám vehető fel!"),
                              QStringLiteral("HIBA"));
        return -1;
    }
    // Numbers keep the width of the typed start (a leading zero stays).
    const int width = int(a.size());
    int inserted = 0;
    // The whole range or nothing: a failure half-way leaves the stock as it was.
    const UnitOutcome done = runUnit(ctx, [&](Transaction &tx) {
        return insertMissingNumbers(ctx, from, to, width, &inserted) && tx.ok();
    });
    if (!done.ok) {
        reportFailure(ctx, QStringLiteral("A számok felvétele nem sikerült, egy szám sem került "
                                          "be: ") +
                               done.errorText);
        return -1;
    }
    ctx.dialogs().message(QStringLiteral("Feladat végrehajtva!"));
    return inserted;
}

} // namespace ktv::masterdata
