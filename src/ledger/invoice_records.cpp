#include "ledger/invoice_records.h"

#include "ledger/amounts.h"
#include "ledger/save_failure.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "core/transaction.h"

namespace ktv::billing {

DocumentDate documentDate(Context &ctx, const QString &jel, const QString &biz)
{
    DocumentDate out;
    if (biz.trimmed().isEmpty())
        return out;
    for (const auto &[table, place] : {std::pair{"invoices", DocumentPlace::Live},
                                       std::pair{"invoices_archive", DocumentPlace::Archive}}) {
        Result r = SQL(ctx, QStringLiteral("SELECT datum FROM %1 WHERE biz = %2 AND jel = %3 "
                                           "ORDER BY id LIMIT 1")
                                .arg(QLatin1String(table), sqlStr(biz.trimmed()), sqlStr(jel)));
        if (r.rowCount() > 0) {
            out.place = place;
            out.date = r.row(1).date(QStringLiteral("datum"));
            return out;
        }
    }
    return out;
}

ToggleResult SZLASTORNO(Context &ctx, const QString &biz, const QDate &today)
{
    ToggleResult out;
    const QString number = biz.trimmed();
    const DocumentDate at = documentDate(ctx, QStringLiteral("S"), number);
    if (number.isEmpty() || at.place == DocumentPlace::None) {
        ctx.dialogs().message(QStringLiteral("Válassz számlát!"));
        out.status = ToggleStatus::NoSelection;
        return out;
    }
    if (at.place == DocumentPlace::Archive || at.date.year() != today.year()) {
        ctx.dialogs().message(QStringLiteral("Az ARCHIVBAN nem javíthat!"));
        out.status = ToggleStatus::Archive;
        return out;
    }
    if (!ctx.dialogs().ask(QStringLiteral("Biztosan javít?"))) {
        out.status = ToggleStatus::Declined;
        return out;
    }
    const QString lit = sqlStr(number);
    UnitOptions uo;
    // After a COMMIT that lost its connection: done when the invoice carries the new flag (a
    // second toggle would undo the first).
    uo.wasWritten = [&] {
        Result r = SQL(ctx, QStringLiteral("SELECT storno FROM invoices WHERE jel = 'S' AND biz = ") +
                                lit + QStringLiteral(" ORDER BY id LIMIT 1"));
        return !out.newFlag.isEmpty() && r.rowCount() == 1 &&
               r.row(1).str(QStringLiteral("storno")) == out.newFlag.trimmed();
    };
    const UnitOutcome done = runUnit(ctx, [&](Transaction &tx) {
        out.newFlag.clear();
        Result cur = SQL(ctx, QStringLiteral("SELECT storno FROM invoices WHERE jel = 'S' AND "
                                             "biz = ") +
                                  lit + QStringLiteral(" ORDER BY id LIMIT 1 FOR UPDATE"));
        if (!tx.ok())
            return false;
        out.newFlag = cur.row(1).str(QStringLiteral("storno")).isEmpty() ? QStringLiteral("F")
                                                                          : QStringLiteral(" ");
        SQL(ctx, QStringLiteral("UPDATE invoices SET storno = %1 WHERE jel = 'S' AND biz = %2")
                     .arg(sqlStr(out.newFlag), lit));
        SQL(ctx, QStringLiteral("UPDATE invoiceheaders SET storno = %1 WHERE jel = 'S' AND "
                                "bizszam = %2")
                     .arg(sqlStr(out.newFlag), sqlInt(number.toLongLong())));
        return tx.ok();
    }, uo);
    if (!done.ok) {
        ctx.dialogs().stop(saveFailureText(done, QStringLiteral("A számla javítás")),
                           QStringLiteral("Hiba"));
        out.status = ToggleStatus::Failed;
        return out;
    }
    out.status = ToggleStatus::Done;
    return out;
}

std::optional<QList<QStringList>> SZLAFORG(Context &ctx, const QString &biz)
{
    QList<QStringList> rows;
    for (const char *table : {"invoices", "invoices_archive"}) {
        Result r = SQL(
            ctx, QStringLiteral(
                     "SELECT i.*, c.name AS hely_varos, st.name AS hely_utca, pl.hsz AS hely_hsz, "
                     "pl.oszlop AS hely_oszlop FROM %1 i "
                     "LEFT JOIN provlocations pl ON pl.id = i.provlocation_id "
                     "LEFT JOIN cities c ON c.id = pl.city_id "
                     "LEFT JOIN streets st ON st.id = pl.street_id "
                     "WHERE i.jel = 'S' AND i.biz = %2 ORDER BY i.provlocation_id, i.itj, i.cikk")
                     .arg(QLatin1String(table), sqlStr(biz.trimmed())));
        if (r.error())
            return std::nullopt;
        for (int n = 1; n <= r.rowCount(); ++n) {
            const Row row = r.row(n);
            auto s = [&row](const char *name) { return row.str(QLatin1String(name)); };
            auto d = [&row](const char *name) { return dottedDate(row.date(QLatin1String(name))); };
            const QString unit = s("me");
            const QString itj = s("itj");
            rows << QStringList{
                s("provlocation_id"),
                s("hely_varos"),
                s("hely_utca"),
                s("hely_hsz"),
                s("hely_varos") + QLatin1Char(' ') + s("hely_utca") + QLatin1Char(' ') +
                    s("hely_hsz"),
                s("biz"),
                d("datum"),
                s("cikk"),
                scaledText(toScaled(row.num(QStringLiteral("db")), kQuantityScale),
                           kQuantityScale),
                scaledText(toScaled(row.num(QStringLiteral("ft")), kMoneyScale), kMoneyScale),
                s("afa"),
                s("megj"),
                row.value(QStringLiteral("storno")).text(),
                d("sztelj"),
                d("szhido"),
                QString::number(row.integer(QStringLiteral("nyomtatva"))),
                s("nev"),
                s("nev1"),
                s("irsz"),
                s("varos"),
                s("utca"),
                s("hsz"),
                s("fizmod"),
                unit.isEmpty() ? QStringLiteral("Perc") : unit,
                itj.isEmpty() ? QStringLiteral("64.20") : itj,
                s("sub_id"),
                s("adoszam"),
                s("hely_oszlop"),
                s("comment")};
        }
        if (!rows.isEmpty())
            break;
    }
    return rows;
}

bool NYOMTATVA(Context &ctx, const QString &biz)
{
    const QString lit = sqlStr(biz.trimmed());
    Result live = SQL(ctx, QStringLiteral("SELECT id FROM invoices WHERE jel = 'S' AND biz = ") +
                               lit + QStringLiteral(" LIMIT 1"));
    if (live.error())
        return false;
    const QString table =
        live.rowCount() > 0 ? QStringLiteral("invoices") : QStringLiteral("invoices_archive");
    Result r = SQL(ctx, QStringLiteral("UPDATE %1 SET nyomtatva = IFNULL(nyomtatva, 0) + 1 "
                                       "WHERE jel = 'S' AND biz = %2")
                            .arg(table, lit));
    return !r.error();
}

} // namespace ktv::billing
