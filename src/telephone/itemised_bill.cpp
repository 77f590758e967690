/*
 * Finds one phone line's calls for one month in the stored call-detail files and hands them to the
 * spreadsheet writer. TELSZLARESZLETEZ drives the flow. It checks that the tree line is a phone,
 * then asks for the period and checks it with periodError. It then shows a wait message, collects
 * the rows with periodCalls and writes them with writeItemisedBill to a file named from the number
 * and the period. Each failure is reported through a dialog, and the function returns an empty
 * string.
 */
#include "telephone/itemised_bill.h"

#include "core/grid_export.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "subscribers/tree_key.h"
#include "telephone/phone_settings.h"

#include <QDate>
#include <algorithm>

namespace ktv::telephone {

// The padding lets callers use at(1) and at(3) on any line. An empty line also gives four empty
// fields.
QStringList DARABOL(const QString &line) {
    QStringList f = line.split(QLatin1Char(';'));
    while (f.size() < 4)
        f << QString();
    return f;
}

// Year and month are compared as text: 2011 to 2040 and 01 to 12. The fifth character is not
// checked, so a period with another separator passes here, and periodCalls then finds no date and
// returns nothing.
QString periodError(const QString &period) {
    if (period.size() != 7) return QStringLiteral("Hibás az időszak megadás");
    const QString year = period.left(4), month = period.right(2);
    if (year < QLatin1String("2011") || year > QLatin1String("2040"))
        return QStringLiteral("Hibás az év");
    if (month < QLatin1String("01") || month > QLatin1String("12"))
        return QStringLiteral("Hibás a hónap");
    return {};
}

// The month is the period's month plus one, and December rolls into January of the next year.
// Neither the month nor the year gets a leading zero.
QString itemisedBillTitle(const QString &number, const QString &period) {
    int year = period.left(4).toInt();
    int month = period.right(2).toInt() + 1;
    if (month > 12) {
        month = 1;
        ++year;
    }
    return number + QStringLiteral("-es telefonszámhoz tartozó, ") + QString::number(year) +
           QStringLiteral(". ") + QString::number(month) + QLatin1Char('.') +
           QStringLiteral(" havi számlán található forgalmi tételek");
}

QList<QStringList> periodCalls(Context &ctx, const QString &number, const QString &period,
                               QString *error) {
    QList<QStringList> calls;
    // Files whose date begins with the period: a well-formed period is read as a date range
    // (through the index); anything else cannot begin a date.
    const QDate first =
        QDate::fromString(period + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    // An unusable period gives an empty list and leaves error untouched, so the caller reports
    // that there is no data.
    if (!first.isValid() || period.size() != 7) return calls;
    // Ordering by id reads the files in insertion order. The stable sort keeps that order for
    // calls with equal timestamps.
    Result r = SQL(ctx, sqlf(QStringLiteral("SELECT file_content FROM %1 WHERE file_type = 5 "
                                            "AND datum >= %2 AND datum < %3 ORDER BY id"),
                             {netphoneTable(ctx, QStringLiteral("nfsg")), sqlDate(first),
                              sqlDate(first.addMonths(1))}));
    if (r.error()) {
        if (error) *error = r.errorText();
        return calls;
    }
    for (int i = 1; i <= r.rowCount(); ++i) {
        const QStringList lines =
            r.row(i).value(QStringLiteral("file_content")).text().split(QLatin1Char('\n'));
        for (QString line : lines) {
            // Drops a carriage return so that CRLF content splits the same way as LF.
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            const QStringList f = DARABOL(line);
            // Matches on the trimmed caller field. The empty line after the final newline has an
            // empty field 1, so it is dropped for any non-empty number.
            if (f.at(1).trimmed() == number) calls << f;
        }
    }
    // The key is the date text plus the time text, e.g. "20240305" + "093000". value(4) gives ""
    // where a short line has no time field.
    std::stable_sort(calls.begin(), calls.end(), [](const QStringList &a, const QStringList &b) {
        return a.at(3) + a.value(4) < b.at(3) + b.value(4);
    });
    return calls;
}

QString TELSZLARESZLETEZ(Context &ctx, const QString &treeLine) {
    const desk::TreeKey key = desk::treeKey(treeLine);
    if (key.letter != QLatin1Char('P')) {
        ctx.dialogs().message(QStringLiteral("Válasszon Telefont!"));
        return {};
    }
    // The number sits in the tree line's fixed columns 13 to 20.
    const QString number = treeLine.mid(13, 8).trimmed();
    const std::optional<QString> period = ctx.dialogs().input(
        QStringLiteral("Év és a hónap az alábbi formátumban: 2012-06"), QStringLiteral("Időszak"));
    if (!period) return {};
    if (const QString why = periodError(*period); !why.isEmpty()) {
        ctx.dialogs().message(why);
        return {};
    }
    // Every return after this point clears the wait message before showing any dialog.
    ctx.dialogs().wait(QStringLiteral("Türelem, dolgozom... Telefonszám: ") + number);
    QString error;
    const QList<QStringList> calls = periodCalls(ctx, number, *period, &error);
    if (!error.isEmpty()) {
        ctx.dialogs().wait({});
        ctx.dialogs().stop(error);
        return {};
    }
    if (calls.isEmpty()) {
        ctx.dialogs().wait({});
        ctx.dialogs().message(QStringLiteral("Nincs adat"));
        return {};
    }
    const QString file =
        gridExportFile(ctx, QStringLiteral("Reszletes_") + number + QLatin1Char('_') + *period);
    const bool ok = writeItemisedBill(file, itemisedBillTitle(number, *period), calls, &error);
    ctx.dialogs().wait({});
    if (!ok) {
        ctx.dialogs().stop(error);
        return {};
    }
    return file;
}

} // namespace ktv::telephone
