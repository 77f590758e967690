/*
 * Builds, in a freshly loaded schema, subscribers whose packages and campaign rows each hit one
 * case of the campaign collect. The constructor logs in as kovacs, fills the type and letter-type
 * lists, writes the test server's login into the ini's TicketLoginDev section, and takes today
 * from the server's CURDATE(). It then inserts cities, streets, products, sixteen subscribers with
 * one location each (id 10*id), their rates, campaign rows, own phone lines and phone-book rows in
 * the ticket database. filter() gives the default collect settings, and count() counts campaigns
 * rows.
 */
#pragma once
// Subscribers around one loyalty campaign: promotional packages ending inside, on the edges of
// and outside the date range, holders of the current promotion at the same and at another
// place, members waiting in another campaign or already in this one, an inactive subscriber,
// one without a described service, other types, letter types and towns, house numbers 9 and
// 10 in one street, own phone lines and ticketing phone-book numbers.
#include "campaigns/campaign_collect.h"
#include "core/sql.h"
#include "support/test_schema.h"

#include <QDate>
#include <QSettings>
#include <gtest/gtest.h>

namespace ktv::test {

struct CampaignFixture {
    TestEnv env;
    Context &ctx = *env.ctx;
    // From is today and to is today + 60. Every fixture date is relative to today, so the cases do
    // not depend on the calendar.
    QDate today, from, to;

    explicit CampaignFixture(const QString &tag) : env(tag) {
        loadSchema(env);
        env.setUser(QStringLiteral("kovacs"));
        // The values match the tipus and circular_letter columns of the subscriber rows below.
        ctx.st.TIPUSTOMB = {QStringLiteral("Lakossági"), QStringLiteral("Cég")};
        ctx.st.KORLEVELMODOK = {QStringLiteral("A"), QStringLiteral("B")};
        const ConnectionSettings s = serverSettings();
        // The ticket login points at the test server, so that the phone book in the ticket
        // database can be read.
        auto ini = ctx.ini();
        ini->setValue("TicketLoginDev/Server", s.host);
        ini->setValue("TicketLoginDev/Port", s.port);
        ini->setValue("TicketLoginDev/User", s.user);
        ini->setValue("TicketLoginDev/Password", s.password);
        ini->sync();
        // Today comes from the server, which keeps the fixture's dates on the same clock as the
        // server's own date checks.
        today = SQL(ctx, QStringLiteral("SELECT CURDATE()")).row(1).value(1).date();
        from = today;
        to = today.addDays(60);
        // Quotes an ISO date that lies the given number of days from today, for use in SQL.
        auto d = [this](int days) {
            return QLatin1Char('\'') + today.addDays(days).toString(Qt::ISODate) +
                   QLatin1Char('\'');
        };
        env.db.exec(QStringLiteral(
            "INSERT INTO cities (id, name, irsz) VALUES (1,'Pécs','7621'),(2,'Bóly','7754');"
            "INSERT INTO streets (id, name) VALUES (5,'Fő utca'),(6,'Arany János utca');"
            "INSERT INTO products (id, csoport, nev, itj, nice_name) VALUES "
            "(100,8,'Duó akció 2028','61.10.53','Duó akció'),"
            "(390,8,'Új Duó akció','61.10.53','Új Duó'),"
            "(200,1,'Családi csomag','64.20.30','KTV'),"
            "(201,2,'Net 30','64.20.18','NET'),"
            "(202,4,'Telefon Duo','64.20.16','TEL'),"
            "(203,1,'Analóg csomag','61.10.53','Analóg');"));
        // id, name, town, street, hazszam, state, type, letter type; each has location 10*id.
        struct S {
            int id;
            const char *name;
            int city, street;
            const char *hazszam, *aktiv, *tipus, *letter;
        };
        const S subs[] = {
            {1, "Kovács \"Kis\"", 1, 5, "12", "A", "Lakossági", "A"},
            {2, "Későbbi Károly", 1, 5, "13", "A", "Lakossági", "A"},
            {3, "Határ Henrik", 1, 5, "14", "A", "Lakossági", "A"},
            {4, "Mai Mária", 1, 5, "15", "A", "Lakossági", "A"},
            {5, "Megújított Miklós", 1, 5, "16", "A", "Lakossági", "A"},
            {6, "Másutt Márton", 1, 5, "17", "A", "Lakossági", "A"},
            {7, "Várakozó Vera", 1, 5, "18", "A", "Lakossági", "A"},
            {8, "Feldolgozott Ferenc", 1, 5, "19", "A", "Lakossági", "A"},
            {9, "Tag Tamás", 1, 5, "20", "A", "Lakossági", "A"},
            {10, "Szünetel Sára", 1, 5, "21", "S", "Lakossági", "A"},
            {11, "Analóg Aladár", 1, 5, "22", "A", "Lakossági", "A"},
            {12, "Cég Kft", 1, 5, "23", "A", "Cég", "B"},
            {13, "Bólyi Béla", 2, 5, "1", "A", "Lakossági", "A"},
            {14, "Kilences Klára", 1, 6, "9", "A", "Lakossági", "A"},
            {15, "Tízes Tibor", 1, 6, "10", "A", "Lakossági", "A"},
            {16, "Tegnapi Tódor", 1, 5, "24", "A", "Lakossági", "A"},
        };
        QStringList subRows, locRows, rateRows;
        for (const S &x : subs) {
            // The house number fills both hazszam and hsz, through placeholder %6 used twice.
            // Quotes in names are doubled, and only subscriber 1 gets a name2.
            subRows << QStringLiteral("(%1,'%2','%3',%4,%5,'%6','%6','%7','%8','%9','sub%1@x.hu')")
                           .arg(x.id)
                           .arg(QString::fromUtf8(x.name).replace(QLatin1Char('\''),
                                                                  QStringLiteral("''")),
                                x.id == 1 ? QStringLiteral("Anna") : QString())
                           .arg(x.city)
                           .arg(x.street)
                           .arg(QLatin1String(x.hazszam), QLatin1String(x.aktiv),
                                QString::fromUtf8(x.tipus), QLatin1String(x.letter));
            locRows << QStringLiteral("(%1,%2,%3,%4,'%5')")
                           .arg(x.id * 10)
                           .arg(x.id)
                           .arg(x.city)
                           .arg(x.street)
                           .arg(QLatin1String(x.hazszam));
            // The expiring promotion, then the packages the letter lists.
            const QString end = x.id == 2    ? d(61)
                                : x.id == 3  ? d(60)
                                : x.id == 4  ? d(0)
                                : x.id == 16 ? d(-1)
                                             : d(30);
            rateRows
                << QStringLiteral("(%1,%2,100,'2020-01-01',%3)").arg(x.id * 10).arg(x.id).arg(end);
            // Subscriber 11 gets only product 203 and none of 200 and 201.
            if (x.id == 11) {
                rateRows << QStringLiteral("(110,11,203,'2020-01-01','2099-12-31')");
                continue;
            }
            rateRows
                << QStringLiteral("(%1,%2,200,'2020-01-01','2099-12-31')").arg(x.id * 10).arg(x.id)
                << QStringLiteral("(%1,%2,201,'2020-01-01','2099-12-31')").arg(x.id * 10).arg(x.id);
        }
        // Subscriber 1 also has the telephone and a second internet package; 5 holds the current
        // promotion at its place, 6 at another place of its own.
        rateRows << QStringLiteral("(10,1,202,'2020-01-01','2099-12-31')")
                 << QStringLiteral("(10,1,201,'2021-01-01','2099-12-31')")
                 << QStringLiteral("(50,5,390,%1,'2099-12-31')").arg(d(-5))
                 << QStringLiteral("(61,6,390,%1,'2099-12-31')").arg(d(-5));
        // A second location, 61, lets subscriber 6 hold promotion 390 at a place other than its
        // expiring one (60).
        locRows << QStringLiteral("(61,6,1,5,'17/B')");
        env.db.exec(QStringLiteral("INSERT INTO subs (id, name, name2, city_id, street_id, "
                                   "hazszam, hsz, aktiv, tipus, circular_letter, email) VALUES ") +
                    subRows.join(QLatin1Char(',')));
        env.db.exec(
            QStringLiteral("INSERT INTO provlocations (id, sub_id, city_id, street_id, hsz) "
                           "VALUES ") +
            locRows.join(QLatin1Char(',')));
        env.db.exec(QStringLiteral("INSERT INTO rates (provlocation_id, sub_id, product_id, "
                                   "kezdete, lej) VALUES ") +
                    rateRows.join(QLatin1Char(',')));
        // Subscriber 7 waits unprocessed in 2029-MULT, 8 is processed there, and 9 is already in
        // 2030-H. Phone numbers are stored without the +36 prefix.
        env.db.exec(QStringLiteral(
            "INSERT INTO campaigns (campaign_id, sub_id, processed) VALUES "
            "('2029-MULT', 7, 0), ('2029-MULT', 8, 1), ('2030-H', 9, 2);"
            "INSERT INTO phones (telszam, sub_id, provlocation_id, beszerelve) VALUES "
            "('301111111', 1, 10, '2019-05-06'), ('302222222', 1, 10, '2021-03-04')"));
        // The phone book lives in the ticket database: subscriber 1 has two numbers, one of which
        // has a last call, and subscriber 4 has one.
        env.db.exec(QStringLiteral("INSERT INTO `") + env.db.ticketName() +
                    QStringLiteral("`.phonebooks (customer_id, phone, Name, `date`, lastcall) "
                                   "VALUES (1,'+3672111111','Otthon','2022-01-03 10:00:00',NULL),"
                                   "(1,'+36701234567','Mobil','2022-01-02 10:00:00',"
                                   "'2024-01-01 00:00:00'),(4,'+36209999999','Mai','2022-01-02 "
                                   "10:00:00',NULL)"));
    }

    // The filter of the window's defaults for campaign "2030-H" with promotion 390.
    campaigns::CollectFilter filter() const {
        campaigns::CollectFilter f;
        f.campaign = QStringLiteral("2030-H");
        f.promotions = {390};
        f.from = from;
        f.to = to;
        return f;
    }

    // The condition is appended as raw SQL, so "1" counts every row.
    int count(const QString &where) {
        return int(SQL(ctx, QStringLiteral("SELECT COUNT(*) FROM campaigns WHERE ") + where)
                       .row(1)
                       .value(1)
                       .integer());
    }
};

} // namespace ktv::test
