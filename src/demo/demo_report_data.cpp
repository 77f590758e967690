#include "demo/demo_report_data.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"

namespace ktv {

namespace {

QString table(const Context &ctx, const char *name) {
    return sqlIdent(ctx.netphoneDb) + QLatin1Char('.') + sqlIdent(QLatin1String(name));
}

// What the payment, invoice and association lists need: digital packages and the products they
// are counted under, registered-letter items, void receipts, desk payments booked under a
// bank's name, the bank deposits of the bank-channel payments (and unposted ones of every
// kind), and the closed years moved into the archive with their balance carried forward.
QStringList paymentReportStatements(const QString &today) {
    const QString channels = QStringLiteral(
        "(SELECT 2 AS id, 'KERLAI TKSZ' AS name, 'KERLAI' AS t UNION ALL SELECT 3, 'MOHÁCS TKSZ', "
        "'MOHÁCS' UNION ALL SELECT 4, 'MECSEKVIDÉKE TKSZ', 'MECSEK' UNION ALL SELECT 5, 'BOROTA "
        "TKSZ', 'BOROTA' UNION ALL SELECT 11, 'UGIRO KERLA', 'UGIRO' UNION ALL SELECT 12, 'OTP', "
        "'OTP' UNION ALL SELECT 13, 'UGIRO OTP', 'UGROTP' UNION ALL SELECT 14, 'SÁRGA CSEKK', "
        "'SCSEKK')");
    const QString yearStart = QStringLiteral("MAKEDATE(YEAR(%1), 1)").arg(today);
    return {
        // The digital packages are reported as content services; the internet products and
        // bundles are counted under internet access.
        QStringLiteral("SET @ktv_bulk_load = 1"),
        QStringLiteral("UPDATE products SET itj = '64.20.31' WHERE id BETWEEN 16 AND 20"),
        QStringLiteral("UPDATE invoices SET itj = '64.20.31' WHERE product_id BETWEEN 16 AND 20"),
        QStringLiteral("SET @ktv_bulk_load = NULL"),
        QStringLiteral("INSERT INTO products_detail (cikk_id, al_cikk_id) VALUES (5, 26), (6, 26), "
                       "(7, 26), (8, 26), (21, 26), (22, 26), (23, 26)"),
        // Registered reminder letters of active subscribers, ended in the last ten days.
        QStringLiteral("INSERT INTO products (id, csoport, nev, itj, afa, me, ft, status, "
                       "nice_name) VALUES (163, 7, 'Ajánlott felszólító levél', '', 0, 'db', 0, "
                       "1, 'Ajánlott felszólító levél')"),
        QStringLiteral("INSERT INTO rates (provlocation_id, sub_id, product_id, db, eft, kezdete, "
                       "lej, modified) SELECT l.id, s.id, 163, 1, 0, %1 - INTERVAL 40 DAY, %1 - "
                       "INTERVAL (s.id % 10) DAY, %1 - INTERVAL (s.id % 10) DAY + INTERVAL "
                       "(s.id % 97) MINUTE FROM subs s JOIN provlocations l ON l.id = (SELECT "
                       "MIN(l2.id) FROM provlocations l2 WHERE l2.sub_id = s.id) WHERE s.aktiv = "
                       "'A' AND s.id % 7 = 0 ORDER BY s.id")
            .arg(today),
        // Void receipts, and desk payments booked under a bank's name.
        QStringLiteral("UPDATE invoices SET storno = 'F' WHERE jel = 'B' AND CAST(biz AS "
                       "UNSIGNED) % 29 = 5"),
        QStringLiteral("UPDATE invoices SET tipus = IF(id % 2 = 0, 'OTP BA', 'PÉNZTÁ'), "
                       "kerekites = 0 WHERE jel = 'B' AND tipus IN ('PTAR', 'OTP', 'KERLAI') "
                       "AND CAST(biz AS UNSIGNED) % 11 = 0"),
        // Some invoices were never printed (delivered only as the monthly PDF).
        QStringLiteral("SET @ktv_bulk_load = 1"),
        QStringLiteral("UPDATE invoices SET nyomtatva = 0 WHERE jel = 'S' AND CAST(biz AS "
                       "UNSIGNED) % 17 = 3"),
        QStringLiteral("UPDATE invoiceheaders SET nyomtatva = 0 WHERE bizszam % 17 = 3"),
        QStringLiteral("SET @ktv_bulk_load = NULL"),
        // The deposits the bank-channel payments were posted from (a void receipt's deposit is
        // "storno"), and unposted deposits of every other kind.
        QStringLiteral(
            "INSERT INTO bank_deposits (stm_record_id, bank_id, bank, filename, hash, status, "
            "sub_id, amount, deposit_date, creator, invoice_id, biz, invoice_insert_date, created) "
            "SELECT CONCAT('DEMO', i.id), ch.id, ch.name, 'demo', MD5(CONCAT('demo', i.id)), "
            "IF(i.storno = 'F', 'storno', IF(ch.id IN (11, 13), 'ugiro', 'identified')), i.sub_id, "
            "i.ft, i.datum, 'admin', i.id, i.biz, i.datum, i.datum FROM invoices i JOIN %1 ch ON "
            "ch.t = i.tipus WHERE i.jel = 'B' ORDER BY i.id")
            .arg(channels),
        QStringLiteral(
            "INSERT INTO bank_deposits (stm_record_id, bank_id, bank, filename, hash, status, "
            "sub_id, amount, deposit_date, creator, created) SELECT CONCAT('DEMOX', d.id), "
            "d.bank_id, d.bank, 'demo', MD5(CONCAT('demox', d.id)), ELT(1 + (d.id DIV 6) % 9, "
            "'pause', "
            "'etc', 'payment', 'ugerror-50', 'ugerror-NO', 'already_payed_but_no', 'new', "
            "'already_payed', 'ugiro_payed_but_no'), 0, IF((d.id DIV 6) % 9 = 2, -d.amount, "
            "d.amount + 1), "
            "d.deposit_date, 'admin', d.created FROM bank_deposits d WHERE d.id % 6 = 0 ORDER BY "
            "d.id"),
        // The closed years go to the archive; their balance becomes the opening amount.
        QStringLiteral("SET @ktv_bulk_load = 1"),
        QStringLiteral("UPDATE subs s JOIN (SELECT sub_id, SUM(IF(jel = 'B', ft, -(db * ft))) AS "
                       "m FROM invoices WHERE jel IN ('S', 'B') AND IFNULL(storno, '') <> 'F' AND "
                       "datum < %1 GROUP BY sub_id) x ON x.sub_id = s.id SET s.nyitoft = "
                       "IFNULL(s.nyitoft, 0) + x.m")
            .arg(yearStart),
        QStringLiteral("INSERT INTO invoices_archive SELECT * FROM invoices WHERE datum < %1 ORDER "
                       "BY id")
            .arg(yearStart),
        QStringLiteral("DELETE FROM invoices WHERE datum < %1").arg(yearStart),
        QStringLiteral("CALL P_ft_status_frissites()"),
        QStringLiteral("SET @ktv_bulk_load = NULL"),
    };
}

} // namespace

bool addReportDemoData(Context &ctx, const DemoOptions &opt, QString *error) {
    const QString today = sqlDate(opt.today.isValid() ? opt.today : QDate::currentDate());
    const QString digits = QStringLiteral(
        "(SELECT 0 AS n UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL "
        "SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7)");
    QStringList statements = {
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
    if (opt.reportRows) statements += paymentReportStatements(today);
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
