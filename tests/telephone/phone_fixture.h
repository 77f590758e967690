/*
 * Builds a ready test environment for the telephone code. The constructor loads the schema, logs
 * in a user, writes the telephone and KSA settings to the ini and seeds cities, streets,
 * subscribers, locations, products and rates. startKsa must be called before any test that talks
 * to the number databases: it starts both simulators, writes the combined CA file and points the
 * ini endpoints at them. addLine inserts lines for subscriber 1 at location 10. scalar, column and
 * queued read results back, queued reading the order queue table in the netphone database named by
 * the context.
 */
#pragma once
// A database with two subscribers, their locations and a telephone package, ktv.ini with the
// telephone settings, and two test number databases (endpoints 1 and 2) on 127.0.0.1.
#include "core/sql.h"
#include "support/test_schema.h"
#include "telephone/ksa_sim.h"

#include <QDir>
#include <QSettings>
#include <gtest/gtest.h>
#include <memory>

namespace ktv::test {

// Formats dates as yyyy.MM.dd, the form the seeded rows and the date columns in these tests use.
inline QString dotted(const QDate &d) {
    return d.toString(QStringLiteral("yyyy.MM.dd"));
}

struct PhoneFixture {
    TestEnv env{QStringLiteral("tel")};
    // This reference binds to env's context, so env must stay declared before it; members are
    // initialised in declaration order.
    Context &ctx = *env.ctx;
    std::unique_ptr<telephone::KsaSim> ksa1, ksa2;

    PhoneFixture() {
        loadSchema(env);
        env.setUser(QStringLiteral("kovacs"));
        ctx.st.LDEV = false; // orders go into the queue
        ctx.st.AKTPARTID = QStringLiteral("1");
        // The settings are synced at once so code that reads the ini afterwards sees them.
        auto ini = ctx.ini();
        ini->setValue("Telefon/Afa", 27);
        ini->setValue("Telefon/SipDomain", "sip.example.hu");
        ini->setValue("KSA/Namespace", "urn:test:etsi");
        ini->setValue("KSA/ConnectTimeoutMs", 1000);
        ini->setValue("KSA/TimeoutMs", 1500);
        ini->sync();
        // City phone_area gives locations 10 (Pécs) and 11 (Kisbár) the area codes 72 and 73.
        // Rates 1 and 2 keep product 10, the group 4 telephone package, current at locations 10
        // and 20 until 2050.
        env.db.exec(
            "INSERT INTO cities (id, name, irsz, phone_area) VALUES (1,'Pécs','7621','72'),"
            "(2,'Kisbár','7900','73');"
            "INSERT INTO streets (id, name, kozterulet_neve, kozterulet_tipusa) VALUES "
            "(5,'Fő utca','Fő','utca'),(6,'Kossuth tér','Kossuth','tér');"
            "INSERT INTO subs (id, name, name2, city_id, street_id, hazszam, aktiv, tipus2) VALUES "
            "(1,'Kovács Anna','Mária',1,5,'12','A','lakossági'),"
            "(2,'Szabó & Társa Kft','',2,6,'3','A','nem lakossági');"
            "INSERT INTO provlocations (id, sub_id, provname, city_id, street_id, hsz) VALUES "
            "(10,1,'Otthon',1,5,'12'),(11,1,'Nyaraló',2,6,'3/A'),(20,2,'Iroda',2,6,'3');"
            "INSERT INTO products (id, csoport, nev, ext_package, ft) VALUES "
            "(10,4,'Telefon Solo','SOLO',1290),(11,4,'Telefon forgalom','',0),"
            "(16,9,'HD alap','1001',990);"
            "INSERT INTO rates (id, provlocation_id, sub_id, product_id, db, kezdete, lej) VALUES "
            "(1,10,1,10,1,'2020.01.01','2050.01.02'),(2,20,2,10,1,'2020.01.01','2050.01.02')");
    }

    // Both endpoints served by test number databases of their own.
    void startKsa() {
        // Each simulator gets a CA file of its own in the test directory. A failed ASSERT here
        // returns only from startKsa, not from the calling test.
        for (auto *sim : {&ksa1, &ksa2}) {
            telephone::KsaSim::Options o;
            o.ns = QStringLiteral("urn:test:etsi");
            o.caFile = env.dir.filePath(sim == &ksa1 ? "ca1.pem" : "ca2.pem");
            *sim = std::make_unique<telephone::KsaSim>(o);
            ASSERT_TRUE((*sim)->start());
        }
        // One file trusted for both: the two authorities' certificates together.
        QFile both(env.dir.filePath("ca.pem"));
        ASSERT_TRUE(both.open(QIODevice::WriteOnly));
        // The two PEM files are appended one after the other into ca.pem, so one file lists both
        // authorities.
        for (const char *f : {"ca1.pem", "ca2.pem"}) {
            QFile part(env.dir.filePath(f));
            ASSERT_TRUE(part.open(QIODevice::ReadOnly));
            both.write(part.readAll());
        }
        both.close();
        // The endpoints now point at the running simulators, so this must follow their start.
        auto ini = ctx.ini();
        ini->setValue("KSA/Endpoint1", ksa1->baseUrl());
        ini->setValue("KSA/Endpoint2", ksa2->baseUrl());
        ini->setValue("KSA/CaFile", "ca.pem");
        ini->sync();
    }

    // Returns the first column of the first row as text, with 1-based row and column indexes.
    // Unlike column, it does not check the query for an error.
    QString scalar(const QString &sql) { return SQL(ctx, sql).row(1).value(1).toString(); }
    // Collects the first column of every row. A failed query records a non-fatal failure with its
    // error text and yields an empty list.
    QStringList column(const QString &sql) {
        Result r = SQL(ctx, sql);
        EXPECT_FALSE(r.error()) << r.errorText().toStdString();
        QStringList out;
        for (int i = 1; i <= r.rowCount(); ++i)
            out << r.row(i).value(1).toString();
        return out;
    }
    // Produces a backquoted, database-qualified table name in the netphone database, e.g.
    // `db`.sgnf.
    QString netphone(const QString &table) const {
        return QLatin1Char('`') + ctx.netphoneDb + QStringLiteral("`.") + table;
    }
    // The queued records, in sequence order, without their sequence number.
    QStringList queued() {
        QStringList out;
        Result r = SQL(ctx, "SELECT filename, file_content FROM " + netphone("sgnf") +
                                " ORDER BY filename");
        // Each file_content must begin with its own filename and a tab. section(tab, 1) drops that
        // first field, so "0001\tX\tY" becomes "X\tY".
        for (int i = 1; i <= r.rowCount(); ++i) {
            const QString text = r.row(i).value(QStringLiteral("file_content")).text();
            EXPECT_TRUE(text.startsWith(r.row(i).str(QStringLiteral("filename")) + "\t"));
            out << text.section(QLatin1Char('\t'), 1);
        }
        return out;
    }
    // A line of subscriber 1 at location 10.
    void addLine(int id, const QString &number, const QString &status = {},
                 const QString &extra = {}) {
        // Every line gets the password Ab3dE6gH, net limits of 5000 (hot) and 10000 (fixed), and
        // install date 2024.01.05. An omitted status is stored as an empty string, which the tests
        // treat as not activated.
        env.db.exec(QStringLiteral("INSERT INTO phones (id, telszam, szamhordoz, status, sub_id, "
                                   "provlocation_id, jelszo, ftlimit, ftlimit_fix, beszerelve) "
                                   "VALUES (%1,'%2','N','%3',1,10,'Ab3dE6gH',5000,10000,"
                                   "'2024.01.05')")
                        .arg(id)
                        .arg(number, status));
        // extra is a raw SET clause applied after the insert, letting a test override any column.
        if (!extra.isEmpty())
            env.db.exec(QStringLiteral("UPDATE phones SET %1 WHERE id = %2").arg(extra).arg(id));
    }
};

} // namespace ktv::test
