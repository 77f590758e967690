/*
 * Builds a fresh test database holding a fixed ledger, so that the list-report tests can compare
 * printed figures with sums taken straight from the tables. The constructor loads the schema, sets
 * the user, and fills the product-group and subscriber-type lists in the context. It then reads
 * today's date from the server and writes rate end dates twenty days either side of it, so the
 * "ending soon" and "already ended" items hold whenever the suite runs. ledgerSum recomputes a
 * figure from the raw invoice rows for the tests to compare against. keepPdf and allTexts only
 * read a finished print job.
 */
#pragma once
// A small ledger for the list reports: two towns and one deleted town, subscribers in every
// state, products of several groups (one outside the code list, one of group 0), invoice lines
// over three months in both ledgers (cancelled ones too, equal lines in both tables), tariff
// items current and ending soon, and telephone traffic with limits.
#include "core/print/pdf_render.h"
#include "core/sql.h"
#include "documents/list_page.h"
#include "support/test_schema.h"

#include <QDate>
#include <gtest/gtest.h>

namespace ktv::test {

// Constructed once per test, so every test starts from the same rows; the tag passed to TestEnv
// names that test's environment.
struct ReportFixture {
    TestEnv env;
    // Binds to the context that env owns; env must stay declared before this reference, because
    // members are initialised in declaration order.
    Context &ctx = *env.ctx;
    // Taken from the server rather than the local clock, so it agrees with the CURDATE()
    // comparisons in the reports and in the tests' own queries.
    QDate today;

    explicit ReportFixture(const QString &tag) : env(tag) {
        loadSchema(env);
        env.setUser(QStringLiteral("kovacs"));
        // The tests expect a product's csoport to select from this list by 1-based position: 1 is
        // Kábeltelevízió, 2 is Internet and 4 is Telefon. Group 42 lies past the end of the list,
        // and group 0 lies before its start.
        ctx.st.CIKKCSOP = {QStringLiteral("Kábeltelevízió"), QStringLiteral("Internet"),
                           QStringLiteral("Egyszeri díjak"), QStringLiteral("Telefon"),
                           QStringLiteral("Eszközbérlet")};
        ctx.st.TIPUSTOMB = {QStringLiteral("Magánszemély"), QStringLiteral("Cég")};
        // Result rows and fields are numbered from 1 here, so this reads the single value of the
        // first row.
        today = SQL(ctx, QStringLiteral("SELECT CURDATE()")).row(1).value(1).date();
        // Used below as the end dates (lej) of two rate rows: subscriber 2's TV item stays current
        // but ends in 20 days, and subscriber 1's telephone item ended 20 days ago.
        const QString soon = today.addDays(20).toString(QStringLiteral("yyyy-MM-dd"));
        const QString past = today.addDays(-20).toString(QStringLiteral("yyyy-MM-dd"));
        // Subscriber 5 points to town 99 and street 98, which are never inserted; this is how the
        // deleted town is modelled. Subscribers 3 (S) and 6 (M) are not active. In rates, an eft
        // of 0 means the product's own price (ft) applies, and a NULL kezdete counts as already
        // started.
        env.db.exec(
            QStringLiteral(
                "INSERT INTO cities (id, name) VALUES (1,'Pécs'),(2,'Kisbár');"
                "INSERT INTO streets (id, name) VALUES (5,'Fő utca');"
                "INSERT INTO subs (id, name, city_id, street_id, hsz, aktiv, tipus, nyitoft) "
                "VALUES "
                "(1,'Kovács Anna',1,5,'12','A','Magánszemély',0),"
                "(2,'Nagy Béla',1,5,'14','A','Cég',-5000),"
                "(3,'Szabó Éva',1,5,'16','S','Magánszemély',0),"
                "(4,'Kiss Ödön',2,5,'1','A','Magánszemély',0),"
                "(5,'Árva Péter',99,98,'3','A','Magánszemély',0),"
                "(6,'Török Zoltán',2,5,'9','M','Magánszemély',0);"
                "INSERT INTO provlocations (id, sub_id, city_id, street_id, hsz) VALUES "
                "(10,1,1,5,'12'),(20,2,1,5,'14'),(30,3,1,5,'16'),(40,4,2,5,'1'),(50,5,99,98,'3'),"
                "(60,6,2,5,'9');"
                "INSERT INTO products (id, csoport, nev, itj, afa, ft, nice_name) VALUES "
                "(100,1,'Alap TV','61.10.53',27,3000,'Alap TV'),"
                "(101,2,'Net 100','64.20.18',27,5000,'Net 100'),"
                "(102,4,'Telefon','64.20.11',27,1500,'Telefon'),"
                "(103,0,'Régi díj','00.00',27,700,''),"
                "(104,42,'Különleges','99.99',5,1000,'');"
                "INSERT INTO rates (provlocation_id, sub_id, product_id, db, eft, kezdete, lej) "
                "VALUES "
                "(10,1,100,1,0,NULL,'2050-01-02'),(10,1,101,2,4000,'2020-01-01','2050-01-02'),"
                "(20,2,100,1,0,'2020-01-01','%1'),(30,3,100,1,0,'2020-01-01','2050-01-02'),"
                "(40,4,101,1,0,'2020-01-01','2050-01-02'),(50,5,100,3,2500,NULL,'2050-01-02'),"
                "(60,6,100,1,0,NULL,'2050-01-02'),(10,1,102,1,0,NULL,'%2');")
                .arg(soon, past));
        // Telephone lines with limits, their monthly consumption and calls.
        const QString np = env.db.netphoneName();
        // The lm_data rows are keyed by the telszam with 36 in front. Summed per line, they put
        // two of the three lines over their ftlimit: 3 000 + 4 000 = 7 000 against 5 000, and 1
        // 500 against 1 000. The third line stays under its limit (200 against 10 000).
        env.db.exec(
            QStringLiteral(
                "INSERT INTO rates (provlocation_id, sub_id, product_id, db, eft, kezdete, lej) "
                "VALUES "
                "(40,4,102,1,0,NULL,'2050-01-02');"
                "INSERT INTO phones (id, telszam, sub_id, provlocation_id, ftlimit, status) VALUES "
                "(1,'301111111',1,10,5000,'aktiv'),(2,'302222222',5,50,1000,'aktiv'),"
                "(3,'303333333',4,40,10000,'aktiv');"
                "INSERT INTO %1.lm_data (phone_num, osszeg) VALUES ('36301111111',3000),"
                "('36301111111',4000),('36302222222',1500),('36303333333',200);"
                "INSERT INTO %1.cdr_datas (caller, called, `date`, `time`, call_type, durration, "
                "amount, fixed_amount, currency, period_id) VALUES "
                "('301111111','3012345678','2030-04-02','10:00:00','Belföld',61,30.5,0.5,'HUF','O')"
                ","
                "('301111111','06201234567','2030-04-01','09:00:00','Mobil',120,50,10,'HUF','P'),"
                "('301111111','3012345678','2030-05-01','09:00:00','Belföld',10,99,0,'HUF','P');")
                .arg(np));
        // Invoice lines. March and April hold equal figures for the same group and itj; one
        // current line and one archived line are identical; one invoice is cancelled.
        const QString line = QStringLiteral("(%1,%2,%3,'%4','%5',%6,%7,%8,'S','%9','%10')");
        // Writes every row in one multi-row INSERT with a fixed column list, so each row string
        // must supply all eleven values in that order.
        auto lines = [&](const QString &table, const QStringList &rows) {
            env.db.exec(QStringLiteral("INSERT INTO ") + table +
                        QStringLiteral(" (sub_id, provlocation_id, product_id, itj, datum, db, "
                                       "ft, afa, jel, storno, sztelj) VALUES ") +
                        rows.join(QLatin1Char(',')));
        };
        // Each arg call fills the lowest remaining marker, so the calls must stay in this order.
        // sztelj receives the same date as datum. prod goes in unquoted, which lets "NULL" give a
        // line without a product. storno defaults to a single space, meaning not cancelled.
        auto l = [&](int sub, int loc, const QString &prod, const QString &itj, const QString &date,
                     double db, double ft, int afa, const QString &storno = QStringLiteral(" ")) {
            return line.arg(sub)
                .arg(loc)
                .arg(prod, itj, date)
                .arg(db)
                .arg(ft)
                .arg(afa)
                .arg(storno, date);
        };
        // Between 2030-03-01 and 2030-05-31, the counted lines of this table give 3 000 + 3 000 +
        // 8 000 + 3 000 + 812.8 + 700 + 3 000 = 21 512.8. The cancelled 5 000 (storno F) and the
        // June 9 999 fall outside the sum.
        lines(QStringLiteral("invoices"),
              {l(1, 10, "100", "61.10.53", "2030-03-05", 1, 3000, 27),
               l(1, 10, "100", "61.10.53", "2030-04-05", 1, 3000, 27),
               l(1, 10, "101", "64.20.18", "2030-03-05", 2, 4000, 27),
               l(2, 20, "100", "61.10.53", "2030-05-05", 1, 3000, 27),
               l(2, 20, "NULL", "", "2030-05-05", 1, 812.8, 27),
               l(4, 40, "103", "00.00", "2030-05-06", 1, 700, 27),
               l(5, 50, "104", "99.99", "2030-05-07", 3, 1000, 5),
               l(4, 40, "101", "64.20.18", "2030-05-08", 1, 5000, 27, "F"),
               l(4, 40, "101", "64.20.18", "2030-06-08", 1, 9999, 27)});
        // Adds 3 000 + 5 000 + 1 000 = 9 000, so both ledgers together give 30 512.8. The March
        // line here is identical to the first current line.
        lines(QStringLiteral("invoices_archive"),
              {l(1, 10, "100", "61.10.53", "2030-03-05", 1, 3000, 27),
               l(4, 40, "101", "64.20.18", "2030-04-01", 1, 5000, 27),
               l(4, 40, "101", "64.20.18", "2030-04-02", 1, 1000, 5)});
    }

    // A plain sum over both ledgers' invoice lines of the period (jel S, not cancelled).
    double ledgerSum(const QString &expr, const QString &from, const QString &to,
                     bool withArchive = true) {
        // expr is pasted in unchanged and must be valid SQL over one invoice row. BETWEEN includes
        // both end dates, and IFNULL makes a NULL storno count as not cancelled.
        QString q = QStringLiteral("SELECT %1 AS v FROM invoices WHERE jel='S' AND "
                                   "IFNULL(storno,' ')<>'F' AND datum BETWEEN '%2' AND '%3'")
                        .arg(expr, from, to);
        // UNION ALL keeps duplicate values. A plain UNION would compare only the single column v,
        // so it would merge not just the identical March lines but every pair of equal amounts,
        // such as the several 3 000 lines.
        if (withArchive)
            q += QStringLiteral(" UNION ALL SELECT %1 FROM invoices_archive WHERE jel='S' AND "
                                "IFNULL(storno,' ')<>'F' AND datum BETWEEN '%2' AND '%3'")
                     .arg(expr, from, to);
        // The outer query adds the per-row values from both tables; MySQL requires the alias x on
        // the derived table.
        Result r =
            SQL(ctx, QStringLiteral("SELECT SUM(v) AS s FROM (") + q + QStringLiteral(") x"));
        return r.row(1).num(QStringLiteral("s"));
    }
};

// Keeps the job as <name>.pdf in $KTV_PDF_OUT when that is set, for looking at by eye.
inline void keepPdf(const print::PageJob &job, const char *name)
{
    // Without the variable set, or with it empty, nothing is written and the test only checks
    // texts.
    const QString dir = qEnvironmentVariable("KTV_PDF_OUT");
    if (!dir.isEmpty())
        print::renderPdf(job, dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".pdf"));
}

// The texts of all pages in order.
inline QStringList allTexts(const print::PageJob &job) {
    QStringList out;
    // Page texts are concatenated in page order, so counts taken by callers span the whole job.
    for (const print::Page &p : job.pages())
        out << p.textStrings();
    return out;
}

} // namespace ktv::test
