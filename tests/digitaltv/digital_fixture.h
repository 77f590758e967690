/*
 * Builds a test database holding three subscribers, their locations, priced products, rates and
 * devices, with a started middleware simulator and the context's ini pointed at its port. The
 * constructor loads the schema, sets the user and starts the simulator before writing the ini,
 * because the port is read from the running simulator; it then selects subscriber 1 and inserts
 * the data. Helpers read the state back as "|"-joined rows for comparison, and read what the
 * simulator received per operation. RecordingRunControl replaces real waiting: it records progress
 * texts and pause lengths and can simulate a cancel at a chosen pause.
 */
#pragma once
// A small digital-TV register on a test database with the test middleware: three subscribers
// (two active), their locations and digital packages, boxes and smart cards in stock, and a
// run control that records what a long run showed and paused instead of sleeping.
#include "core/sql.h"
#include "core/run_control.h"
#include "middleware_fixture.h"
#include "support/test_schema.h"

namespace ktv::test {

// Once cancel is set it stays set, so every later progress or pause returns false. For example,
// with cancelAtPause = 3, pauses 1 and 2 return true and the third returns false.
class RecordingRunControl final : public digitaltv::RunControl {
public:
    QStringList texts;
    QList<int> pauses;
    int cancelAtPause = 0; // > 0: the user cancels during this pause (1-based)
    bool cancel = false;
    // The number of times done() was called.
    int doneCalls = 0;

    bool progress(int, const QString &text) override {
        texts << text;
        return !cancel;
    }
    bool pause(int ms) override {
        pauses << ms;
        // The >= check keeps cancel on for every pause from the chosen one onward.
        if (cancelAtPause > 0 && pauses.size() >= cancelAtPause) cancel = true;
        return !cancel;
    }
    bool cancelled() const override { return cancel; }
    void done() override { ++doneCalls; }
};

struct DigitalFixture {
    // Members are initialized in declaration order, so env exists before ctx binds to its context
    // and before sim is built.
    TestEnv env{QStringLiteral("digital")};
    Context &ctx = *env.ctx;
    // simOptions supplies the account and secret that pointAtMiddleware writes by default, so the
    // client and simulator agree.
    digitaltv::MiddlewareSim sim{simOptions()};

    DigitalFixture() {
        loadSchema(env);
        env.setUser(QStringLiteral("kovacs"));
        EXPECT_TRUE(sim.start());
        pointAtMiddleware(ctx, sim.port());
        // Makes subscriber 1 the current one for functions that read AKTPARTID.
        ctx.st.AKTPARTID = QStringLiteral("1");
        // Subscriber 1: location 10 with two digital packages and a plain one, location 11
        // with a plain one. Subscriber 2 (active) and 3 (suspended): one package each.
        env.db.exec(
            "INSERT INTO cities (id, name, irsz) VALUES (1,'Pécs','7621');"
            "INSERT INTO streets (id, name) VALUES (5,'Fő utca');"
            "INSERT INTO subs (id, name, aktiv) VALUES (1,'Kovács Anna','A'),"
            "(2,'Nagy Béla','A'),(3,'Szabó Éva','S');"
            "INSERT INTO provlocations (id, sub_id, city_id, street_id, hsz) VALUES "
            "(10,1,1,5,'12'),(11,1,1,5,'14'),(20,2,1,5,'20'),(30,3,1,5,'30');"
            "INSERT INTO products (id, csoport, nev, ext_package, ft) VALUES "
            "(16,9,'HD alap','101',990),(17,9,'Film','102',2490),(2,1,'Családi','',3990);"
            "INSERT INTO rates (provlocation_id, sub_id, product_id, db, kezdete, lej) VALUES "
            "(10,1,16,1,'2020.01.01','2050.01.02'),(10,1,17,1,'2020.01.01','2050.01.02'),"
            "(10,1,2,1,'2020.01.01','2050.01.02'),(11,1,2,1,'2020.01.01','2050.01.02'),"
            "(20,2,16,1,'2020.01.01','2050.01.02'),(30,3,16,1,'2020.01.01','2050.01.02');"
            "INSERT INTO digit_types (id, name, `type`) VALUES (1,'Humax','STB'),"
            "(5,'Conax','Kártya');"
            "INSERT INTO digits (id, digit_type_id, serial) VALUES (1,1,'STB0001'),"
            "(2,5,'CX00000000201'),(3,5,'CX00000000301'),(4,5,'CX00000000401'),"
            "(5,1,'STB0005')");
    }

    // Row and column indexes start at 1; this returns the first cell of the first row as text.
    QString scalar(const QString &sql) { return SQL(ctx, sql).row(1).value(1).toString(); }
    // Each row becomes its cells joined by "|", e.g. "10|3|16|1".
    QStringList rows(const QString &sql) {
        QStringList out;
        Result r = SQL(ctx, sql);
        for (int i = 1; i <= r.rowCount(); ++i) {
            QStringList cells;
            const Row row = r.row(i);
            for (const Value &v : row.list())
                cells << v.toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // sub_id|provlocation_id|placing date (empty when zero) of a device.
    QString placement(int digitId) {
        // A zero year in ch_date is shown as an empty field rather than a date.
        return scalar(QStringLiteral("SELECT CONCAT(sub_id, '|', provlocation_id, '|', "
                                     "IF(YEAR(ch_date) = 0, '', DATE_FORMAT(ch_date, '%Y.%m.%d'))) "
                                     "FROM digits WHERE id = ") +
                      QString::number(digitId));
    }
    // Sorted by location, device and product, so comparisons do not depend on insertion order.
    QStringList states() {
        return rows(QStringLiteral("SELECT provlocation_id, digit_id, product_id, state FROM "
                                   "digit_states ORDER BY provlocation_id, digit_id, product_id"));
    }
    QStringList nodes() {
        return rows(QStringLiteral(
            "SELECT sub_id, provlocation_id, nodehash FROM digit_nodes ORDER BY id"));
    }
    // An empty type lists every event; otherwise only events of that type are listed, in id order.
    QStringList events(const QString &type = {}) {
        return rows(QStringLiteral("SELECT `type`, modul, sub_id, msg FROM system_events") +
                    (type.isEmpty()
                         ? QString()
                         : QStringLiteral(" WHERE `type` = '") + type + QLatin1Char('\'')) +
                    QStringLiteral(" ORDER BY id"));
    }
    // The given field from each request the simulator accepted for the operation, in order.
    QStringList sent(const QString &op, const QString &field) {
        QStringList out;
        for (const auto &r : sim.accepted(op))
            out << r.values.value(field);
        return out;
    }
    // The operation name of each request the simulator recorded, in order.
    QStringList operations() {
        QStringList out;
        for (const auto &r : sim.requests())
            out << r.operation;
        return out;
    }
};

} // namespace ktv::test
