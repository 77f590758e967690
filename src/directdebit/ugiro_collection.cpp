/*
 * Builds and writes one bank's collection file. UGIROKI checks the due date and the bank kind,
 * takes a daily serial, and resolves the target path. It then loads debtors through
 * ugiroDebtorsStatement, turns them into records with ugiroRecords and writes the bytes through
 * QSaveFile, reporting each outcome through the context's dialogs. ugiroRecords only builds
 * records and notes problems; the decision to stop is left to UGIROKI.
 */
#include "directdebit/ugiro_collection.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "directdebit/ugiro_records.h"
#include "directdebit/ugiro_serial.h"

#include <QDir>
#include <QSaveFile>

namespace ktv::directdebit {

QString ugiroDueDateText()
{
    return QStringLiteral("A fizetési határidő nagyobb kell legyen a napi dátumnál!");
}

QString ugiroDebtorsStatement(qint64 subsBankId)
{
    // F_Egyenleg is the balance of the whole system (opening amount + live payments - live
    // invoice lines); ROUND on its DECIMAL value rounds halves away from zero.
    return sqlf(QStringLiteral("SELECT s.id, s.name, s.bankszla, s.hsz, st.name AS utca, "
                               "CAST(ROUND(F_Egyenleg(s.id), 0) AS SIGNED) AS egyenleg "
                               "FROM subs s LEFT JOIN cities c ON c.id = s.city_id "
                               "LEFT JOIN streets st ON st.id = s.street_id "
                               "WHERE s.bank_id = %1 AND s.aktiv = 'A' "
                               "AND TRIM(IFNULL(s.bankszla, '')) <> '' AND s.fizmod = 'BANK' "
                               "ORDER BY s.name, s.id"),
                {sqlInt(subsBankId)});
}

std::optional<QList<UgiroDebtor>> ugiroDebtors(Context &ctx, qint64 subsBankId, QString *error)
{
    Result r = SQL(ctx, ugiroDebtorsStatement(subsBankId));
    if (r.error()) {
        if (error)
            *error = r.errorText();
        return std::nullopt;
    }
    QList<UgiroDebtor> out;
    out.reserve(r.rowCount());
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        out.append({row.integer(QStringLiteral("id")), row.str(QStringLiteral("name")),
                    row.str(QStringLiteral("bankszla")), row.str(QStringLiteral("utca")),
                    row.str(QStringLiteral("hsz")), row.integer(QStringLiteral("egyenleg"))});
    }
    return out;
}

UgiroRecords ugiroRecords(const UgiroHeader &header, const QDate &due,
                          const QList<UgiroDebtor> &debtors,
                          const std::function<void(int)> &progress)
{
    UgiroRecords out;
    out.records << ugiroHeaderRecord(header);
    int done = 0;
    for (const UgiroDebtor &d : debtors) {
        // done counts every debtor, skipped or not, so the last call gives 100; with 4 debtors the
        // calls get 25, 50, 75 and 100. An empty list makes no call.
        if (progress)
            progress(int(++done * 100LL / debtors.size()));
        // Zero or positive balances owe nothing. The item amount is the balance with its sign
        // reversed, so it is always positive.
        if (d.balance >= 0)
            continue;
        if (!ugiroNumberFits(d.subId, 6)) {
            out.idTooLong << QString::number(d.subId) + QLatin1Char(' ') + d.name.trimmed();
            continue;
        }
        UgiroItem item;
        // Serials count only the debtors written, so they stay consecutive past skipped ones.
        item.serial = out.count + 1;
        item.due = due;
        item.amount = -d.balance;
        item.account = d.account;
        item.subId = d.subId;
        item.name = d.name;
        item.address = (d.street + QLatin1Char(' ') + d.houseNumber).trimmed();
        // Only the first oversized amount is named. The item is still added, and UGIROKI then
        // refuses the whole file.
        if (!ugiroNumberFits(item.amount, 10) && out.tooLarge.isEmpty())
            out.tooLarge = ugiroCustomerId(d.subId);
        out.records << ugiroItemRecord(item);
        ++out.count;
        out.total += item.amount;
    }
    // The trailer carries the count and sum of the item records only.
    out.records << ugiroTrailerRecord(out.count, out.total);
    return out;
}

QString ugiroIdTooLongText(const QStringList &left)
{
    return QStringLiteral("Ezek az előfizetők nem kerültek a beszedési fájlba, mert az "
                          "azonosítójuk hat számjegynél hosszabb (a fájl ügyfél-azonosító "
                          "mezője hat számjegyet tart):\n") +
           left.join(QLatin1Char('\n'));
}

UgiroFileResult UGIROKI(Context &ctx, const UgiroBank &bank, UgiroKind kind, const QDate &due,
                        const QString &folder, const QDate &today,
                        const std::function<void(int)> &progress)
{
    LongWork longWork(ctx); // a month-end run: statements may take long
    UgiroFileResult result;
    if (!due.isValid() || due <= today) {
        ctx.dialogs().stop(ugiroDueDateText());
        return result;
    }
    if (kind == UgiroKind::None) {
        ctx.dialogs().message(ugiroBankNotSupportedText(), QStringLiteral("Figyelem!"));
        return result;
    }
    // The stored serial advances here, before the later checks, so a run that stops afterwards has
    // still used its number.
    const int serial = NAPISORSZ(ctx);

    QString dir = folder.trimmed();
    // Trailing separators are dropped, so "C:/out//" becomes "C:/out". A lone "/" is kept so a
    // root folder stays usable.
    while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'))))
        dir.chop(1);
    if (dir.isEmpty())
        dir = ugiroDefaultFolder(ctx, kind);
    else if (QDir::isRelativePath(dir))
        dir = ctx.path(dir);
    // The file name depends on today's date, not on the due date.
    const QString path = QDir(dir).filePath(ugiroFileName(kind, bank, today));

    const UgiroHeader header{bank.originator, today, serial, bank.account,
                             ctx.st.companyName()};
    QString error;
    auto debtors = ugiroDebtors(ctx, ugiroSubscriberBankId(bank), &error);
    if (!debtors) {
        ctx.dialogs().stop(QStringLiteral("UGIROKI SQL hiba: ") + error);
        return result;
    }
    const UgiroRecords recs = ugiroRecords(header, due, *debtors, progress);
    // The trailer's sum field holds 16 digits, so the total is checked separately from the
    // 10-digit check on each item.
    if (!recs.tooLarge.isEmpty() || !ugiroNumberFits(recs.total, 16)) {
        ctx.dialogs().stop(QStringLiteral("Az összeg nem fér el a fájl összeg mezőjében: ") +
                           (recs.tooLarge.isEmpty() ? QStringLiteral("összesen") : recs.tooLarge) +
                           QStringLiteral("\nA fájl nem készült el."));
        return result;
    }

    // Written under a temporary name and renamed when complete: the bank's software never
    // sees a half-written file, and a file of the same name is replaced in one step.
    if (!QDir().mkpath(dir)) {
        ctx.dialogs().stop(QStringLiteral("A mappa nem hozható létre: ") +
                           QDir::toNativeSeparators(dir));
        return result;
    }
    QSaveFile file(path);
    // When open or write fails, commit is never reached and QSaveFile discards its temporary file
    // on destruction, leaving any earlier file of that name in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(ugiroFileBytes(recs.records)) < 0 ||
        !file.commit()) {
        ctx.dialogs().stop(QStringLiteral("A fájl írása nem sikerült: ") +
                           QDir::toNativeSeparators(path) + QLatin1Char('\n') +
                           file.errorString());
        return result;
    }
    if (progress)
        progress(100);
    // Debtors left out for long ids are reported only after the file is written; the file is
    // complete without them.
    if (!recs.idTooLong.isEmpty())
        ctx.dialogs().stop(ugiroIdTooLongText(recs.idTooLong), QStringLiteral("Figyelem!"));
    result.written = true;
    result.file = path;
    result.count = recs.count;
    result.total = recs.total;
    // The summary counts the items written; debtors left out are not in it.
    ctx.dialogs().message(QString::number(recs.count) + QStringLiteral(" számla:") +
                          groupedNumber(double(recs.total)) + QStringLiteral(" Ft\n") +
                          QDir::toNativeSeparators(path));
    return result;
}

} // namespace ktv::directdebit
