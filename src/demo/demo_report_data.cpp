#include "demo/demo_report_data.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"

namespace ktv {

namespace {

QString table(const Context &ctx, const char *name) {
    return sqlIdent(ctx.netphoneDb) + QLatin1Char('.') + sqlIdent(QLatin1String(name));
}

} // namespace

bool addReportDemoData(Context &ctx, const DemoOptions &opt, QString *error) {
    const QString today = sqlDate(opt.today.isValid() ? opt.today : QDate::currentDate());
    const QString digits = QStringLiteral(
        "(SELECT 0 AS n UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL "
        "SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7)");
    const QStringList statements = {
        // Products with the service codes of the later lists, and a printable name on all.
        QStringLiteral(
            "INSERT INTO products (id, csoport, nev, itj, afa, me, ft, status, nice_name) VALUES "
            "(26, 2, 'Internet hozzáférés', '64.20.30', 27, 'hó', 2990, 1, "
            "'Internet-hozzáférés szolgáltatás'),"
            "(27, 2, 'Internet tartalom', '64.20.31', 27, 'hó', 990, 1, "
            "'Internet tartalomszolgáltatás'),"
            "(28, 4, 'Telefon hozzáférés', '64.20.16', 27, 'hó', 1990, 1, "
            "'Helyhez kötött telefon-hozzáférés')"),
        QStringLiteral("UPDATE products SET nice_name = nev WHERE IFNULL(nice_name, '') = ''"),
        // Some internet and telephone subscribers also hold the new products.
        QStringLiteral(
            "INSERT INTO rates (provlocation_id, sub_id, product_id, db, eft, kezdete, "
            "lej, modified) SELECT provlocation_id, sub_id, IF(product_id = 10, 28, 26 + id % 2), "
            "1, 0, kezdete, lej, modified FROM rates WHERE product_id IN (5, 6, 10) AND id % 5 = 0 "
            "ORDER BY id"),
        // Tariff items ending inside the next three months.
        QStringLiteral(
            "UPDATE rates SET lej = %1 + INTERVAL (1 + id % 90) DAY, modified = modified "
            "WHERE id % 23 = 0 AND lej > %1 + INTERVAL 90 DAY")
            .arg(today),
        // Every twentieth invoice of the ledger cancelled, header and lines alike.
        QStringLiteral("UPDATE invoices SET storno = 'F' WHERE jel = 'S' AND "
                       "CAST(biz AS UNSIGNED) % 20 = 7"),
        QStringLiteral("UPDATE invoiceheaders SET storno = 'F' WHERE jel = 'S' AND "
                       "CAST(bizszam AS UNSIGNED) % 20 = 7"),
        // Telephone limits and the consumption of the last three months: every seventh line
        // goes over its limit.
        QStringLiteral("UPDATE phones SET ftlimit = 5000 + (id % 4) * 2500"),
        QStringLiteral("INSERT INTO %1 (phone_num, osszeg) SELECT CONCAT('36', p.telszam), "
                       "IF(p.id % 7 = 0, 4000 + p.id % 3000, 300 + p.id % 1500) FROM phones p "
                       "JOIN (SELECT 0 AS m UNION ALL SELECT 1 UNION ALL SELECT 2) months ORDER BY "
                       "p.id, months.m")
            .arg(table(ctx, "lm_data")),
        // Eight calls a line in the last month.
        QStringLiteral(
            "INSERT INTO %1 (caller, called, `date`, `time`, call_type, durration, amount, "
            "fixed_amount, currency, period_id) SELECT p.telszam, "
            "CONCAT('06', 20 + (p.id + d.n) % 3 * 10, LPAD((p.id * 7919 + d.n * 104729) % "
            "10000000, 7, '0')), %2 - INTERVAL (1 + (p.id + d.n * 3) % 28) DAY, "
            "SEC_TO_TIME(28800 + (p.id * 31 + d.n * 977) % 43200), "
            "IF(d.n % 3 = 0, 'Mobil', 'Belföld'), 15 + (p.id * 13 + d.n * 37) % 900, "
            "ROUND((15 + (p.id * 13 + d.n * 37) % 900) * IF(d.n % 3 = 0, 0.45, 0.12), 4), "
            "IF(d.n % 4 = 0, 5, 0), 'HUF', IF(d.n % 2 = 0, 'O', 'P') FROM phones p JOIN %3 d ORDER "
            "BY p.id, d.n")
            .arg(table(ctx, "cdr_datas"), today, digits),
    };
    return runDemoStatements(ctx, statements, error);
}

bool runDemoStatements(Context &ctx, const QStringList &statements, QString *error) {
    Transaction tx(ctx);
    for (const QString &s : statements) {
        Result r = SQL(ctx, s);
        if (r.error()) {
            if (error) *error = r.errorText();
            return false;
        }
    }
    if (!tx.commit()) {
        if (error) *error = ctx.lastErrorText;
        return false;
    }
    return true;
}

} // namespace ktv
