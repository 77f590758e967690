/*
 * Builds a test environment for the desk windows. It loads the schema and logs in kovacs with
 * rights from rightsText, and it fills the type, payment and letter lists the desk's choices read.
 * It also points the ticketing section of the ini at the test server and inserts two towns, two
 * streets, four subscribers, three invoices and a campaign row. ctx is a reference to the context
 * held by env, and tests build their windows on it. find, column and scalar read named widgets,
 * grid columns and single SQL values.
 */
#pragma once
// A desk on a small database: three towns' worth of subscribers, invoices, a campaign row and
// the ticketing connection of ktv.ini pointing at the test server.
#include "core/logs.h"
#include "core/rights.h"
#include "core/sql.h"
#include "support/test_schema.h"
#include "ui/desk/desk_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace ktv::test {

struct DeskFixture {
    TestEnv env{QStringLiteral("deskui")};
    Context &ctx = *env.ctx;

    // rightsArea2 is the second value given to rightsText; the default is 1.
    explicit DeskFixture(int rightsArea2 = 1)
    {
        loadSchema(env);
        env.setUser(QStringLiteral("kovacs"));
        ctx.st.AUSER.rights = rightsText({1, rightsArea2});
        ctx.st.AUSER.machine = machineName();
        ctx.st.TIPUSTOMB = {QStringLiteral("Magánszemély"), QStringLiteral("Cég")};
        ctx.st.FIZMODTOMB = {QStringLiteral("KP"), QStringLiteral("BANK")};
        ctx.st.KORLEVELMODOK = {QStringLiteral("Papír"), QStringLiteral("Email")};
        ConnectionSettings s = serverSettings();
        auto ini = ctx.ini();
        ini->setValue("TicketLoginDev/Server", s.host);
        ini->setValue("TicketLoginDev/Port", s.port);
        ini->setValue("TicketLoginDev/User", s.user);
        ini->setValue("TicketLoginDev/Password", s.password);
        ini->setValue("Web/Host", "https://intra.example");
        // sync writes the ticketing and web values to the ini storage before any window reads
        // them.
        ini->sync();
        // Subscribers 1 and 2 share the surname Kovács and street 5 with houses 12 and 120, and
        // subscriber 3 has house 121, which the house-number filter tests rely on. Subscriber 3 is
        // status S with an opening balance of -1000 and an invoice marked storno 'F'.
        env.db.exec(QStringLiteral(
            "INSERT INTO cities (id, name, irsz, delivery, headstation_id) VALUES "
            "(1,'Pécs','7621','Posta',1),(2,'Kisbár','7900','Kihordo',0);"
            "INSERT INTO streets (id, name) VALUES (5,'Fő utca'),(6,'Kossuth tér');"
            "INSERT INTO subs (id, name, city_id, street_id, hazszam, hsz, aktiv, nyitoft, "
            "szla_kezbesites, circular_letter, tipus, fizmod) VALUES "
            "(1,'Kovács Anna',1,5,'12','12','A',0,'Email','Papír','Magánszemély','KP'),"
            "(2,'Kovács Béla',1,5,'120','120','A',0,'Posta','Papír','Magánszemély','KP'),"
            "(3,'Szabó Éva',2,6,'121','121/A','S',-1000,'Kihordo','Papír','Cég','KP'),"
            "(4,'Nagy Ödön',2,6,'7','7','A',0,'Kihordo','Papír','Magánszemély','KP');"
            "INSERT INTO invoices (sub_id, jel, storno, db, ft, biz, datum) VALUES "
            "(1,'S',' ',1,8000,'1001','2024.01.10'),(1,'B',' ',1,1000,'B1','2024.01.15'),"
            "(3,'S','F',1,99999,'1003','2024.01.10');"
            "INSERT INTO campaigns (campaign_id, sub_id, processed) VALUES ('K1',2,0)"));
    }

    // A missing child records a non-fatal failure naming it and returns null, so the test goes on
    // and reports which name was missing.
    template <typename T = QLineEdit> static T *find(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static QStringList column(QTableWidget *g, int c)
    {
        // An empty cell gives an empty string, so the list always has rowCount entries and indexes
        // match the grid rows.
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << (g->item(r, c) ? g->item(r, c)->text() : QString());
        return out;
    }
    // Reads the first column of the first row, both counted from 1 in these calls.
    QString scalar(const QString &sql) { return SQL(ctx, sql).row(1).value(1).toString(); }
};

} // namespace ktv::test
