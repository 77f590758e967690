// The schema: keys, strict-mode acceptance of what the program sends, the positional copy of
// the credit note, and the stored functions and triggers.
#include "core/schema.h"
#include "core/sql_literal.h"
#include "support/test_schema.h"

#include <gtest/gtest.h>
#include <mysql.h>

using namespace ktv;
using namespace ktv::test;

namespace {

// Runs one statement on the environment's server connection. On error it records a non-fatal gtest
// failure with the server's message and the statement, then still returns the Result, so the test
// goes on and later expectations show what followed.
Result q(TestEnv &env, const QString &sql)
{
    Result r = env.ctx->OSERVER->query(sql);
    if (r.error())
        ADD_FAILURE() << r.errorText().toStdString() << "\n" << sql.toStdString();
    return r;
}

// Reads the first column of the first row as a number. Rows and values are 1-based here, as in
// every loop below. A failed query has already been reported by q.
double num(TestEnv &env, const QString &sql)
{
    return q(env, sql).row(1).value(1).number();
}

// Like num, but returns the first value of the first row as text.
QString text(TestEnv &env, const QString &sql)
{
    return q(env, sql).row(1).value(1).toString();
}

// Builds a comma-separated list of the three database names, each quoted by sqlStr, for use inside
// an SQL IN (...). This lets one information_schema query cover the main, netphone and ticket
// databases together.
QString dbList(TestEnv &env)
{
    return sqlStr(env.db.name()) + QLatin1Char(',') + sqlStr(env.db.netphoneName()) +
           QLatin1Char(',') + sqlStr(env.db.ticketName());
}

} // namespace

TEST(SchemaSplit, DelimiterQuotesAndComments)
{
    // After C++ unescaping, the second value in the SQL is "x;\"y": a double-quoted string with a
    // backslash-escaped quote and a semicolon inside.
    const QString sql = QStringLiteral(
        "-- a comment; not a statement\n"
        "CREATE TABLE a (x VARCHAR(3) DEFAULT ';');\n"
        "INSERT INTO a VALUES ('it''s; fine'), (\"x;\\\"y\"); # trailing; comment\n"
        "DELIMITER $$\n"
        "CREATE FUNCTION f() RETURNS INT BEGIN DECLARE v INT; SET v = 1; RETURN v; END$$\n"
        "DELIMITER ;\n"
        "/* block; comment */ SELECT `a;b` FROM a;\n");
    QStringList st = splitSqlStatements(sql);
    // On a size mismatch, joining with "\n|" prints each split statement on its own line, which
    // shows where the cut went wrong.
    ASSERT_EQ(st.size(), 4) << st.join(QStringLiteral("\n|")).toStdString();
    EXPECT_EQ(st[0], QStringLiteral("CREATE TABLE a (x VARCHAR(3) DEFAULT ';')"));
    EXPECT_EQ(st[1], QStringLiteral("INSERT INTO a VALUES ('it''s; fine'), (\"x;\\\"y\")"));
    // The function body keeps its inner semicolons because $$ was the active delimiter; only the
    // $$ itself is cut off.
    EXPECT_TRUE(st[2].startsWith(QStringLiteral("CREATE FUNCTION f()")));
    EXPECT_TRUE(st[2].endsWith(QStringLiteral("RETURN v; END")));
    EXPECT_EQ(st[3], QStringLiteral("SELECT `a;b` FROM a"));
}

TEST(Schema, CreatesEveryTableKeyedInnoDbCaseInsensitive)
{
    TestEnv env(QStringLiteral("schk"));
    // ASSERT ends the test if the schema does not load, since every query below needs its tables.
    ASSERT_TRUE(loadSchema(env));
    Result all = q(env, QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME, ENGINE, TABLE_COLLATION "
                                       "FROM information_schema.TABLES WHERE TABLE_SCHEMA IN (%1)")
                            .arg(dbList(env)));
    // A lower bound only; the exact table list is checked below.
    EXPECT_GE(all.rowCount(), 40);
    for (int i = 1; i <= all.rowCount(); ++i) {
        EXPECT_EQ(all.str(i, QStringLiteral("ENGINE")), QStringLiteral("InnoDB"))
            << all.str(i, QStringLiteral("TABLE_NAME")).toStdString();
        EXPECT_EQ(all.str(i, QStringLiteral("TABLE_COLLATION")),
                  QStringLiteral("utf8mb4_unicode_ci"));
    }
    // The LEFT JOIN to PRIMARY KEY constraints leaves CONSTRAINT_NAME NULL for a table with none,
    // so every returned row is an unkeyed table. Zero rows are expected, and the first offender's
    // name is printed.
    Result unkeyed = q(env, QStringLiteral(
        "SELECT t.TABLE_SCHEMA, t.TABLE_NAME FROM information_schema.TABLES t "
        "LEFT JOIN information_schema.TABLE_CONSTRAINTS c ON c.TABLE_SCHEMA = t.TABLE_SCHEMA "
        " AND c.TABLE_NAME = t.TABLE_NAME AND c.CONSTRAINT_TYPE = 'PRIMARY KEY' "
        "WHERE t.TABLE_SCHEMA IN (%1) AND c.CONSTRAINT_NAME IS NULL").arg(dbList(env)));
    EXPECT_EQ(unkeyed.rowCount(), 0) << unkeyed.str(1, QStringLiteral("TABLE_NAME")).toStdString();

    // The tables each database must hold.
    struct Expect { QString db; QStringList tables; };
    // Each literal piece ends in a space so the concatenated names stay separate after the split
    // on single spaces. A double space would yield an empty name that is never found.
    const QList<Expect> expected = {
        {env.db.name(), QStringLiteral(
             "users system_events rendszer cities streets koztertip banks products akcios "
             "digit_types digits phones provlocations subs rates subs_searchhistories digit_nodes "
             "digit_states invoices invoices_archive invoiceheaders cities_for_invoices nf_invoices "
             "bank_deposits events recuperations campaigns campaign_descr product_descs "
             "products_detail ksa_logs").split(QLatin1Char(' '))},
        {env.db.netphoneName(), QStringLiteral("sgnf sgnf_log hotlimit lm_data cdr_datas nfsg")
                                    .split(QLatin1Char(' '))},
        {env.db.ticketName(), QStringLiteral("tickets users queues ticket_states tickets_services "
                                             "services phonebooks").split(QLatin1Char(' '))},
    };
    // A count of exactly 1 in information_schema proves the named table exists in that database.
    // The failure message names it as db.table.
    for (const Expect &e : expected)
        for (const QString &t : e.tables)
            EXPECT_EQ(num(env, QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES "
                                              "WHERE TABLE_SCHEMA=%1 AND TABLE_NAME=%2")
                                   .arg(sqlStr(e.db), sqlStr(t))),
                      1)
                << e.db.toStdString() << "." << t.toStdString();

    // Case-insensitive comparisons, as the desk's LIKE searches expect.
    q(env, QStringLiteral("INSERT INTO cities (name) VALUES ('Pécs')"));
    // 'Pécs' matches the pattern '%PÉCS%' only if the column's collation compares
    // case-insensitively, including accented letters.
    EXPECT_EQ(num(env, QStringLiteral("SELECT COUNT(*) FROM cities WHERE name LIKE '%PÉCS%'")), 1);
    // The four functions are there.
    EXPECT_EQ(num(env, QStringLiteral("SELECT COUNT(*) FROM information_schema.ROUTINES WHERE "
                                      "ROUTINE_SCHEMA=%1 AND ROUTINE_NAME IN ('F_Egyenleg',"
                                      "'F_akcio_kalk2','F_akcios_csomagok',"
                                      "'F_akcio_igenybevett_kedvezmeny')")
                           .arg(sqlStr(env.db.name()))),
              4);
}

TEST(Schema, StrictModeAcceptsWhatTheProgramSends)
{
    TestEnv env(QStringLiteral("schs"));
    ASSERT_TRUE(loadSchema(env));
    // Without STRICT_TRANS_TABLES, bad values would pass with warnings instead of errors, and the
    // inserts below would prove nothing.
    EXPECT_TRUE(text(env, QStringLiteral("SELECT @@SESSION.sql_mode")).contains(
        QStringLiteral("STRICT_TRANS_TABLES")));
    // Empty subscriber of an event; a row without a type is not an alert.
    q(env, QStringLiteral("INSERT INTO system_events (date, modul, msg, user, sub_id) "
                          "VALUES (NOW(), 'teszt', 'üzenet', 'admin', '')"));
    // The empty sub_id is read back as an empty string, and the type column, which the insert did
    // not name, takes its default 'default'.
    Result ev = q(env, QStringLiteral("SELECT sub_id, type FROM system_events"));
    EXPECT_EQ(ev.str(1, QStringLiteral("sub_id")), QString());
    EXPECT_EQ(ev.str(1, QStringLiteral("type")), QStringLiteral("default"));

    // Every date and datetime column takes 'yyyy.mm.dd'. Each insert names only that column,
    // which also proves every other column may be left out.
    Result cols = q(env, QStringLiteral(
        "SELECT TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, DATA_TYPE FROM information_schema.COLUMNS "
        "WHERE TABLE_SCHEMA IN (%1) AND DATA_TYPE IN ('date','datetime','timestamp') "
        "ORDER BY TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME").arg(dbList(env)));
    EXPECT_GT(cols.rowCount(), 50);
    for (int i = 1; i <= cols.rowCount(); ++i) {
        // The names are quoted with sqlIdent, so the table reads as `schema`.`table`. That is why
        // the skip below compares against "`invoices`" with its closing backtick:
        // "`…`.`invoices_archive`" does not end with it and is still tested.
        const QString table = sqlIdent(cols.str(i, QStringLiteral("TABLE_SCHEMA"))) +
                              QLatin1Char('.') + sqlIdent(cols.str(i, QStringLiteral("TABLE_NAME")));
        const QString col = cols.str(i, QStringLiteral("COLUMN_NAME"));
        if (col == QLatin1String("db_time") && table.endsWith(QLatin1String("`invoices`")))
            continue; // set by the server on every insert
        // The query is sent directly rather than through q, so a failure can name the column and
        // stop the test with ASSERT.
        Result ins = env.ctx->OSERVER->query(
            QStringLiteral("INSERT INTO %1 (%2) VALUES ('2018.06.11')").arg(table, sqlIdent(col)));
        ASSERT_FALSE(ins.error()) << table.toStdString() << "." << col.toStdString() << ": "
                                  << ins.errorText().toStdString();
        // Each row is read back by its new insert id and formatted as ISO, so '2018.06.11' must
        // have been stored as 11 June 2018. Every such table is queried by an id column.
        EXPECT_EQ(text(env, QStringLiteral("SELECT DATE_FORMAT(%2, '%Y-%m-%d') FROM %1 WHERE id=%3")
                                .arg(table, sqlIdent(col), sqlInt(qint64(ins.insertId())))),
                  QStringLiteral("2018-06-11"))
            << table.toStdString() << "." << col.toStdString();
    }
}

// The credit note copies a row positionally; id first, NULL for id and for empty dates.
TEST(Schema, PositionalCopyOfInvoiceRowsLinesUp)
{
    TestEnv env(QStringLiteral("schc"));
    ASSERT_TRUE(loadSchema(env));
    // The source row has szhido NULL and db_time set to an old value. This lets the test check how
    // the copy handles an empty date and the server-kept time.
    q(env, QStringLiteral(
        "INSERT INTO invoices (sub_id, provlocation_id, product_id, cikk, biz, datum, db, ft, afa,"
        " megj, sztelj, szhido, fizmod, jel, tipus, storno, itj, me, forras, nev, irsz, varos,"
        " utca, hazszam, adoszam, create_user, comment, nyomtatva, db_time) VALUES (7, 3, 12,"
        " 'Alapcsomag', '1041', '2018.06.11', 3, 1270, 27, 'június', '2018.06.01', NULL,"
        " 'Készpénz', 'S', 'SZAMLA', ' ', '61.10.1', 'hó', 'N', 'Kiss Éva', '7621', 'Pécs',"
        " 'Fő utca', '12', '', 'admin', NULL, 2, '2001.01.01 10:00:00')"));
    q(env, QStringLiteral(
        "INSERT INTO invoiceheaders (sub_id, bizszam, megjegyzes, telj, kelt, fizhat, nev, storno,"
        " jel, tipus, nyomtatva, db, netto, brutto, finished, created, madetype,"
        " cities_for_invoices_id, szla_kezbesites, keszites_mod) VALUES (7, 1041, 'június',"
        " '2018.06.01', '2018.06.11', '2018.06.19', 'Kiss Éva', ' ', 'S', 'SZAMLA', 1, 3, 3000,"
        " 3810, 1, NOW(), 'normal', 5, 'Posta', 'csoportos')"));

    // '' for id is refused under strict mode: the copy must send NULL.
    EXPECT_TRUE(env.ctx->OSERVER
                    ->query(QStringLiteral("INSERT INTO invoiceheaders (id, sub_id) VALUES ('', 1)"))
                    .error());

    // Selects the source row and builds a VALUES list in the table's own column order without
    // naming any columns. A value from changes wins; column 1 becomes NULL so a new id is
    // assigned; numbers go through sqlNum; invalid dates and empty datetimes become NULL;
    // everything else is a quoted string. It returns the new row's id.
    auto copy = [&](const QString &table, const QString &keyCol, const QString &key,
                    const QHash<QString, QString> &changes) {
        Result src = q(env, QStringLiteral("SELECT * FROM %1 WHERE %2=%3").arg(table, keyCol, key));
        // The NULL placeholder is written to position 1, so the first column has to be id.
        EXPECT_EQ(src.fieldName(1), QStringLiteral("id"));
        QStringList vals;
        for (int f = 1; f <= src.fieldCount(); ++f) {
            const FieldInfo &fi = src.field(f);
            const Value v = src.row(1).value(f);
            // Override values are raw SQL fragments, so the caller quotes them itself: '1042' for
            // the string column biz, but a bare 1042 for the numeric bizszam.
            if (changes.contains(fi.name)) {
                vals << changes.value(fi.name);
            } else if (f == 1) {
                vals << QStringLiteral("NULL");
            } else if (fi.isNumber) {
                vals << sqlNum(v.number());
            } else if (fi.isDate) {
                // An empty date is sent as NULL because strict mode refuses '' here, as it does
                // for id.
                vals << (v.date().isValid() ? sqlDate(v.date()) : QStringLiteral("NULL"));
            } else if (fi.type == MYSQL_TYPE_DATETIME || fi.type == MYSQL_TYPE_TIMESTAMP) {
                vals << (v.toString().isEmpty() ? QStringLiteral("NULL") : sqlStr(v.toString()));
            } else {
                vals << sqlStr(v.toString());
            }
        }
        Result ins = q(env, QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                .arg(table, vals.join(QLatin1Char(','))));
        return qint64(ins.insertId());
    };
    // Copies invoice 1041 as credit note 1042 with db -3, tipus JOVAIR and nyomtatva 0. Every
    // other column is copied unchanged.
    qint64 line = copy(QStringLiteral("invoices"), QStringLiteral("biz"), QStringLiteral("'1041'"),
                       {{QStringLiteral("biz"), QStringLiteral("'1042'")},
                        {QStringLiteral("db"), QStringLiteral("-3")},
                        {QStringLiteral("tipus"), QStringLiteral("'JOVAIR'")},
                        {QStringLiteral("nyomtatva"), QStringLiteral("0")}});
    // The source row was inserted first, so the copy's id must come after it.
    ASSERT_GT(line, 1);
    Result c = q(env, QStringLiteral("SELECT * FROM invoices WHERE id=%1").arg(line));
    EXPECT_EQ(c.row(1).integer(QStringLiteral("sub_id")), 7);
    EXPECT_EQ(c.row(1).integer(QStringLiteral("provlocation_id")), 3);
    EXPECT_EQ(c.row(1).integer(QStringLiteral("product_id")), 12);
    EXPECT_EQ(c.str(1, QStringLiteral("cikk")), QStringLiteral("Alapcsomag"));
    EXPECT_EQ(c.str(1, QStringLiteral("biz")), QStringLiteral("1042"));
    EXPECT_EQ(c.row(1).date(QStringLiteral("datum")), QDate(2018, 6, 11));
    EXPECT_EQ(c.row(1).num(QStringLiteral("db")), -3);
    EXPECT_EQ(c.row(1).num(QStringLiteral("ft")), 1270);
    EXPECT_EQ(c.row(1).date(QStringLiteral("sztelj")), QDate(2018, 6, 1));
    // szhido was NULL in the source, came back as an invalid date, and so was copied as NULL.
    EXPECT_FALSE(c.row(1).date(QStringLiteral("szhido")).isValid());
    EXPECT_EQ(c.str(1, QStringLiteral("varos")), QStringLiteral("Pécs"));
    EXPECT_EQ(c.str(1, QStringLiteral("tipus")), QStringLiteral("JOVAIR"));
    EXPECT_EQ(c.str(1, QStringLiteral("create_user")), QStringLiteral("admin"));
    // db_time is the time of writing, not the copied value.
    EXPECT_TRUE(c.str(1, QStringLiteral("db_time")).startsWith(QString::number(QDate::currentDate().year())));
    EXPECT_EQ(num(env, QStringLiteral("SELECT F_Egyenleg(7)")), 0);

    // The key 1041 is unquoted because bizszam is compared as a number. netto and brutto are
    // negated to -3000 and -3810.
    qint64 head = copy(QStringLiteral("invoiceheaders"), QStringLiteral("bizszam"),
                       QStringLiteral("1041"),
                       {{QStringLiteral("bizszam"), QStringLiteral("1042")},
                        {QStringLiteral("netto"), QStringLiteral("-3000")},
                        {QStringLiteral("brutto"), QStringLiteral("-3810")},
                        {QStringLiteral("tipus"), QStringLiteral("'JOVAIR'")}});
    Result h = q(env, QStringLiteral("SELECT * FROM invoiceheaders WHERE id=%1").arg(head));
    EXPECT_EQ(h.row(1).integer(QStringLiteral("bizszam")), 1042);
    EXPECT_EQ(h.row(1).date(QStringLiteral("fizhat")), QDate(2018, 6, 19));
    EXPECT_EQ(h.row(1).num(QStringLiteral("brutto")), -3810);
    EXPECT_EQ(h.row(1).integer(QStringLiteral("cities_for_invoices_id")), 5);
    EXPECT_EQ(h.str(1, QStringLiteral("keszites_mod")), QStringLiteral("csoportos"));
}

TEST(SchemaFunctions, BalanceAndDebtState)
{
    TestEnv env(QStringLiteral("schb"));
    ASSERT_TRUE(loadSchema(env));
    // Opening amounts are -5000, 0 and 750. The ft_status read right after shows the status is
    // already set when the row is inserted.
    q(env, QStringLiteral("INSERT INTO subs (id, name, nyitoft, aktiv) VALUES (1,'A',-5000,'M'),"
                          " (2,'B',0,'A'), (3,'C',750,'A')"));
    EXPECT_EQ(text(env, QStringLiteral("SELECT ft_status FROM subs WHERE id=1")),
              QStringLiteral("tartozik"));
    // The rows are an invoice (S) of 1×3000, a payment (B) of 10000, and a cancelled invoice and a
    // cancelled payment (storno 'F').
    q(env, QStringLiteral("INSERT INTO invoices (sub_id, jel, biz, datum, db, ft, storno) VALUES "
                          "(1,'S','10','2018.06.01',1,3000,' '), (1,'B','1','2018.06.05',1,10000,' '),"
                          "(1,'S','11','2018.06.02',2,999,'F'), (1,'B','2','2018.06.06',1,777,'F')"));
    // -5000 + 10000 - 3000; the cancelled invoice and the void payment do not count.
    EXPECT_EQ(num(env, QStringLiteral("SELECT F_Egyenleg(1)")), 2000);
    // The same value comes back for the lower-case name, since MySQL stored function names are not
    // case sensitive.
    EXPECT_EQ(num(env, QStringLiteral("SELECT F_egyenleg(1)")), 2000);
    // The invoice inserts recomputed the status: a balance of 2000 above zero gives tulfizet.
    EXPECT_EQ(text(env, QStringLiteral("SELECT ft_status FROM subs WHERE id=1")),
              QStringLiteral("tulfizet"));
    // A credit note of -3000 cancels a 3000 invoice.
    q(env, QStringLiteral("INSERT INTO invoices (sub_id, jel, biz, datum, db, ft, storno, tipus) "
                          "VALUES (2,'S','12','2018.06.01',1,3000,' ','SZAMLA')"));
    // Subscriber 2 opens at 0, and an invoice of 1×3000 gives -3000, so the status is tartozik.
    EXPECT_EQ(text(env, QStringLiteral("SELECT ft_status FROM subs WHERE id=2")),
              QStringLiteral("tartozik"));
    // Invoices count as db×ft. A credit note with db -1 and ft 3000 gives -3000, so the balance is
    // 0 - 3000 - (-3000) = 0.
    q(env, QStringLiteral("INSERT INTO invoices (sub_id, jel, biz, datum, db, ft, storno, tipus) "
                          "VALUES (2,'S','13','2018.06.03',-1,3000,' ','JOVAIR')"));
    EXPECT_EQ(num(env, QStringLiteral("SELECT F_Egyenleg(2)")), 0);
    EXPECT_EQ(text(env, QStringLiteral("SELECT ft_status FROM subs WHERE id=2")),
              QStringLiteral("nem tartozik"));
    // No rows: the opening amount; unknown subscriber: 0.
    EXPECT_EQ(num(env, QStringLiteral("SELECT F_Egyenleg(3)")), 750);
    EXPECT_EQ(num(env, QStringLiteral("SELECT F_Egyenleg(999)")), 0);
    // Cancelling the payment and changing the opening amount move the state.
    q(env, QStringLiteral("UPDATE invoices SET storno='F' WHERE jel='B' AND biz='1'"));
    EXPECT_EQ(text(env, QStringLiteral("SELECT ft_status FROM subs WHERE id=1")),
              QStringLiteral("tartozik"));
    // A new opening amount gives 3000 - 3000 = 0, so changes to subs also recompute the status.
    q(env, QStringLiteral("UPDATE subs SET nyitoft=3000 WHERE id=1"));
    EXPECT_EQ(text(env, QStringLiteral("SELECT ft_status FROM subs WHERE id=1")),
              QStringLiteral("nem tartozik"));
    // The bulk refresh gives the same states.
    q(env, QStringLiteral("UPDATE subs SET ft_status='x'"));
    // After every status is overwritten with 'x', the procedure recomputes them from the balances
    // 0, 0 and 750.
    q(env, QStringLiteral("CALL P_ft_status_frissites()"));
    EXPECT_EQ(text(env, QStringLiteral("SELECT GROUP_CONCAT(ft_status ORDER BY id) FROM subs")),
              QStringLiteral("nem tartozik,nem tartozik,tulfizet"));
}

TEST(SchemaFunctions, BundleComponentsPriceAndDiscountReceived)
{
    TestEnv env(QStringLiteral("schf"));
    ASSERT_TRUE(loadSchema(env));
    // Product 80 is the bundle (group 8) with a list price of 1234. Products 1, 2 and 4 are its
    // components, and 9 has no akcios row.
    q(env, QStringLiteral(
        "INSERT INTO products (id, csoport, nev, ft, afa) VALUES (1,1,'TV',4000,27),"
        " (2,2,'Net',5000,27), (4,4,'Tel',2000,27), (80,8,'Trió akció',1234,27), (9,9,'HD',900,27)"));
    // For bundle 80, each component has three discounts: akcios_kedv when one component is held,
    // duo_kedv for two, and trio_kedv for three.
    q(env, QStringLiteral("INSERT INTO akcios (focikk, cikk, akcios_kedv, duo_kedv, trio_kedv) "
                          "VALUES (80,1,-100,-300,-600), (80,2,-200,-400,-700), (80,4,0,-50,-90)"));
    // Adds a rate for subscriber 1 at location loc. An eft of 0 means the product's list price
    // applies. The chained arg calls fill %1 to %5 in order.
    auto rate = [&](int loc, int product, const QString &from, const QString &to, int eft = 0) {
        q(env, QStringLiteral("INSERT INTO rates (provlocation_id, sub_id, product_id, db, eft, "
                              "kezdete, lej) VALUES (%1, 1, %2, 1, %3, %4, %5)")
                   .arg(loc).arg(product).arg(eft).arg(from, to));
    };
    const QString past = QStringLiteral("'2000.01.01'");
    const QString future = QStringLiteral("'2099.12.31'");
    const QString today = QStringLiteral("CURDATE()");
    // Location 10: none; 11: TV; 12: TV + Net; 13: all three (+ an expired and a non-component).
    rate(11, 1, past, future);
    rate(12, 1, past, future);
    rate(12, 2, past, future, 4500);
    rate(13, 1, past, future);
    rate(13, 2, past, future);
    rate(13, 4, past, future);
    rate(13, 9, past, future);
    // A rate whose lej is today, or whose kezdete is still ahead, is not current. Location 14
    // therefore holds nothing and falls back to the list price.
    rate(14, 1, past, today);  // ends today: not current
    rate(14, 2, QStringLiteral("'2098.01.01'"), future); // not started
    struct Case { int loc; int count; double price; };
    // Location 12: TV 4000-300 = 3700, and Net at its own price 4500-400 = 4100, totalling 7800.
    // Location 13: 3400 + 4300 + 1910 = 9610. Product 9 adds nothing.
    const Case cases[] = {
        {10, 0, 1234},                         // nothing held: list price of the bundle
        {11, 1, 4000 - 100},                   // one component: akcios_kedv
        {12, 2, 4000 - 300 + 4500 - 400},      // two: duo_kedv, individual price counts
        {13, 3, 4000 - 600 + 5000 - 700 + 2000 - 90}, // three: trio_kedv
        {14, 0, 1234},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(num(env, QStringLiteral("SELECT F_akcios_csomagok(%1, 80)").arg(c.loc)), c.count)
            << c.loc;
        EXPECT_EQ(num(env, QStringLiteral("SELECT F_akcio_kalk2(%1, 80)").arg(c.loc)), c.price)
            << c.loc;
    }

    // Discount received: negative live lines within a group-8 rate's period, not product 11,
    // not SZJ, from both ledgers; once per matching rate.
    q(env, QStringLiteral("INSERT INTO rates (provlocation_id, sub_id, product_id, kezdete, lej) "
                          "VALUES (20, 5, 80, '2017.01.01', '2017.12.31')"));
    // The counted lines are -600 and 2×-300.
    q(env, QStringLiteral(
        "INSERT INTO invoices (sub_id, product_id, jel, storno, datum, db, ft, itj) VALUES "
        "(5, 1, 'S', ' ', '2017.03.01', 1, -600, '61.10'),"   // counts
        "(5, 2, 'S', ' ', '2017.03.01', 2, -300, '61.10'),"   // counts twice the amount
        "(5, 1, 'S', 'F', '2017.04.01', 1, -600, '61.10'),"   // cancelled
        "(5, 11, 'S', ' ', '2017.04.01', 1, -50, '61.10'),"   // telephone traffic
        "(5, 1, 'S', ' ', '2017.04.01', 1, -70, 'SZJ 61'),"   // SZJ code
        "(5, 1, 'S', ' ', '2018.02.01', 1, -600, '61.10'),"   // outside the period
        "(5, 1, 'S', ' ', '2017.05.01', 1, 4000, '61.10'),"   // not a discount
        "(5, 1, 'B', ' ', '2017.05.01', 1, -100, '')"));      // a payment
    // The archive line falls inside the period, so -400 from the second ledger also counts.
    q(env, QStringLiteral("INSERT INTO invoices_archive (sub_id, product_id, jel, storno, datum, "
                          "db, ft, itj) VALUES (5, 1, 'S', ' ', '2017.01.01', 1, -400, '61.10')"));
    // 600 + 600 + 400 = 1600, returned as a positive amount.
    EXPECT_EQ(num(env, QStringLiteral("SELECT F_akcio_igenybevett_kedvezmeny(5)")), 1600);
    // Subscriber 6 has no matching rate, so nothing is counted.
    EXPECT_EQ(num(env, QStringLiteral("SELECT F_akcio_igenybevett_kedvezmeny(6)")), 0);
}

TEST(SchemaFunctions, RecoveryAmountsAndServerTimes)
{
    TestEnv env(QStringLiteral("schr"));
    ASSERT_TRUE(loadSchema(env));
    // The opening debt is 12000, and the payment of 999 is dated before the case's date of
    // 2018.06.01.
    q(env, QStringLiteral("INSERT INTO subs (id, name, nyitoft, aktiv) VALUES (4,'D',-12000,'M')"));
    q(env, QStringLiteral("INSERT INTO invoices (sub_id, jel, biz, datum, db, ft) VALUES "
                          "(4,'B','5','2018.01.01',1,999)"));
    q(env, QStringLiteral("INSERT INTO recuperations (sub_id, datum, egyenleg, akcios_kedvezmeny, "
                          "eszkoz_ara, kezelesi_ktg, kamat, status) VALUES "
                          "(4, '2018.06.01', -11001, 3000, 20000, 1500, 250, 'atadni')"));
    // CONCAT_WS joins the three rounded amounts as "toke/behajtott_ft/behajtandoFT" so one
    // comparison checks all of them.
    auto amounts = [&]() {
        return text(env, QStringLiteral("SELECT CONCAT_WS('/', ROUND(toke), ROUND(behajtott_ft), "
                                        "ROUND(behajtandoFT)) FROM recuperations"));
    };
    // Principal = debt 11001 + 3000 + 20000; the payment before the case does not count.
    EXPECT_EQ(amounts(), QStringLiteral("34001/0/35751"));
    // A payment dated after the case counts as recovered: 34001 + 1500 + 250 - 5000 = 30751.
    q(env, QStringLiteral("INSERT INTO invoices (sub_id, jel, biz, datum, db, ft) VALUES "
                          "(4,'B','6','2018.07.01',1,5000)"));
    EXPECT_EQ(amounts(), QStringLiteral("34001/5000/30751"));
    q(env, QStringLiteral("UPDATE invoices SET storno='F' WHERE biz='6'"));
    // Cancelling that payment restores the earlier amounts, so the totals follow storno changes.
    EXPECT_EQ(amounts(), QStringLiteral("34001/0/35751"));
    q(env, QStringLiteral("UPDATE recuperations SET kamat=0, eszkoz_ara=0"));
    // With no interest and no device price, the principal is 11001 + 3000 = 14001, and the amount
    // to recover is 14001 + 1500 = 15501.
    EXPECT_EQ(amounts(), QStringLiteral("14001/0/15501"));

    // Server-kept times follow every change.
    q(env, QStringLiteral("INSERT INTO users (usernev, modositva) VALUES ('x', '2001.01.01')"));
    q(env, QStringLiteral("INSERT INTO rates (product_id, modified) VALUES (1, '2001.01.01')"));
    q(env, QStringLiteral("UPDATE users SET jog='abc'"));
    q(env, QStringLiteral("UPDATE rates SET db=2"));
    EXPECT_EQ(num(env, QStringLiteral("SELECT YEAR(modositva) FROM users")), QDate::currentDate().year());
    EXPECT_EQ(num(env, QStringLiteral("SELECT YEAR(modified) FROM rates")), QDate::currentDate().year());
}
