/*
 * Builds a small debtor ledger by raw inserts after loading the schema, setting the user and
 * filling the TIPUSTOMB and CEGTOMB settings. The ledger has two towns, one street, seven
 * subscribers in states A, S, M and L, two provlocations, one 3000-forint product with two rates,
 * and invoices dated relative to the server's today. today must be read before the inserts,
 * because every invoice date is an offset from it. Subscriber 5 points to street 98, which is
 * never inserted, and subscriber 7 starts with an opening balance of -700.
 */
#pragma once
// Debtors in every state: a small ledger whose balances sit on the edges of the arrears rules
// (-6001 and -6000 against two monthly fees of 3000), an overpaid and a settled subscriber, one
// whose street row is gone, one with an invoice after the cut-off and a blocked one.
#include "core/sql.h"
#include "support/test_schema.h"

#include <QDate>
#include <gtest/gtest.h>

namespace ktv::test {

struct DebtorsFixture {
    TestEnv env;
    Context &ctx = *env.ctx;
    QDate today;

    explicit DebtorsFixture(const QString &tag) : env(tag) {
        loadSchema(env);
        env.setUser(QStringLiteral("kovacs"));
        ctx.st.TIPUSTOMB = {QStringLiteral("Magánszemély"), QStringLiteral("Cég")};
        ctx.st.CEGTOMB = {QStringLiteral("Teszt Kábel Kft."),
                          QStringLiteral("7621 Pécs"),
                          QStringLiteral("1-2-3"),
                          QStringLiteral("11111111-22222222"),
                          QStringLiteral("a@b.hu"),
                          QStringLiteral("72/555")};
        // today comes from the server's CURDATE(), so the offsets agree with date arithmetic done
        // in SQL.
        today = SQL(ctx, QStringLiteral("SELECT CURDATE()")).row(1).value(1).date();
        // d(n) formats today plus n days as yyyy-MM-dd. In the inserts, %1 is 40 days back, %2 is
        // 10 days back and %3 is 60 days back.
        auto d = [this](int days) {
            return today.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
        };
        // Subscriber 1 owes 6001 on a live invoice; its 9999 invoice is marked storno 'F'.
        // Subscriber 2 owes 2 × 3000 = 6000, which is exactly two monthly fees.
        env.db.exec(
            QStringLiteral(
                "INSERT INTO cities (id, name, irsz) VALUES (1,'Pécs','7621'),(2,'Kisbár','7900');"
                "INSERT INTO streets (id, name) VALUES (5,'Fő utca');"
                "INSERT INTO subs (id, name, city_id, street_id, hsz, aktiv, tipus, nyitoft) "
                "VALUES (1,'Adós Anna',1,5,'12','A','Magánszemély',0),"
                "(2,'Bíró Béla',1,5,'9','A','Cég',0),"
                "(3,'Cseh Csaba',1,5,'100','A','Magánszemély',0),"
                "(4,'Dénes Dóra',2,5,'1','S','Magánszemély',0),"
                "(5,'Erdős Ede',1,98,'3','M','Magánszemély',0),"
                "(6,'Fazekas Feri',2,5,'7','S','Magánszemély',0),"
                "(7,'Gál Géza',2,5,'8','L','Magánszemély',-700);"
                "INSERT INTO provlocations (id, sub_id, city_id, street_id, hsz) VALUES "
                "(10,1,1,5,'12'),(20,2,1,5,'9');"
                "INSERT INTO products (id, csoport, nev, itj, afa, ft, nice_name) VALUES "
                "(100,1,'Alap TV','61.10.53',27,3000,'Alap TV');"
                "INSERT INTO rates (provlocation_id, sub_id, product_id, db, eft, kezdete, lej) "
                "VALUES "
                "(10,1,100,1,0,'2020-01-01','2050-01-02'),(20,2,100,1,0,'2020-01-01','2050-01-02');"
                "INSERT INTO invoices (sub_id, biz, datum, db, ft, jel, storno) VALUES "
                "(1,'1001','%1',1,6001,'S',' '),(1,'1002','%1',1,9999,'S','F'),"
                "(2,'1003','%2',2,3000,'S',' '),"
                "(3,'B1','%1',1,500,'B',' '),"
                "(4,'1004','%1',1,1000,'S',' '),(4,'B2','%2',1,1000,'B',' '),"
                "(5,'1005','%1',1,2000,'S',' '),"
                "(6,'1006','%3',1,1000,'S',' '),(6,'1007','%2',1,1500,'S',' ');")
                .arg(d(-40), d(-10), d(-60)));
    }
};

} // namespace ktv::test
