/*
 * Builds a fresh test database with the full schema and a fixed set of ledger rows, and gives
 * tests short query helpers. The TestEnv member owns the database and the connected context. The
 * constructor loads the schema, logs a user in, sets company data, reads the server's date, and
 * inserts towns, a street, subscribers, locations, products, bundle discounts and the two document
 * counters in one multi-statement exec. Tests then read it back through scalar and count.
 */
#pragma once
// A small ledger for the billing and payment suites: two towns, three subscribers with service
// locations, products (one bundle with its discounts), tariff items dated around the server's
// today, telephone records and the two document counters.
#include "core/sql.h"
#include "support/test_schema.h"

#include <QDate>
#include <gtest/gtest.h>

namespace ktv::test {

struct LedgerFixture {
    TestEnv env;
    // Declared after env, so *env.ctx already exists when this reference is bound.
    Context &ctx = *env.ctx;
    QDate today;

    explicit LedgerFixture(const QString &tag) : env(tag)
    {
        loadSchema(env);
        env.setUser(QStringLiteral("kovacs"));
        ctx.st.CEGTOMB = {QStringLiteral("Próba Kábel Kft."), QStringLiteral("7621 Pécs, Fő tér 1."),
                          QStringLiteral("12345678-2-02"), QStringLiteral("11731180-20012345"),
                          QStringLiteral("info@proba.example"), QStringLiteral("+36 72 555 010")};
        // The server's date, not the local one; day() offsets are counted from it.
        today = SQL(ctx, QStringLiteral("SELECT CURDATE()")).row(1).value(1).date();
        // SzamlaSzam starts at 1041 and BizSzam at 500, so the first numbers handed out are 1042
        // and 501. Subscriber 2 opens with nyitoft -5000, which expectWholeSequences adds to its
        // balance.
        env.db.exec(QStringLiteral(
            "INSERT INTO rendszer (Csoport, Azonositonev, Ertek) VALUES (1,'SzamlaSzam','1041'),"
            "(1,'BizSzam','500');"
            "INSERT INTO cities (id, name, irsz) VALUES (1,'Pécs','7621'),(2,'Kisbár','7900');"
            "INSERT INTO streets (id, name, kozterulet_neve, kozterulet_tipusa) VALUES "
            "(5,'Fő utca','Fő','utca');"
            "INSERT INTO subs (id, name, name2, city_id, street_id, hazszam, hsz, aktiv, nyitoft, "
            "adoszam, szla_kezbesites, fizmod, tel) VALUES "
            "(1,'Kovács Anna','Kovácsné',1,5,'12','12','A',0,'','Posta','Csekk','+3672555111'),"
            "(2,'Nagy Béla','',1,5,'14','14','A',-5000,'11112222-1-02','SargaCsekk','Csekk',''),"
            "(3,'Szabó Éva','',1,5,'16','16','M',0,'','Posta','Csekk',''),"
            "(4,'Kiss Ödön','',2,5,'1','1','A',0,'','Posta','Csekk','');"
            "INSERT INTO provlocations (id, sub_id, city_id, street_id, hsz, oszlop) VALUES "
            "(10,1,1,5,'12','P7'),(11,1,1,5,'12/B',''),(20,2,1,5,'14',''),(30,3,1,5,'16',''),"
            "(40,4,2,5,'1','');"
            "INSERT INTO products (id, csoport, nev, itj, afa, me, ft, comment) VALUES "
            "(100,1,'Alap TV','61.10',27,'hó',3000,'tv megj'),"
            "(101,2,'Net 100','64.20.18',27,'hó',5000,''),"
            "(102,3,'Telefon','64.20.11',27,'hó',1500,''),"
            "(103,1,'Ingyen TV','61.10',27,'hó',0,''),"
            "(800,8,'Trió csomag','61.20',27,'hó',9000,''),"
            "(900,9,'Kedvezmény','61.99',27,'db',0,'');"
            "INSERT INTO akcios (focikk, cikk, akcios_kedv, duo_kedv, trio_kedv) VALUES "
            "(800,100,-100,-200,-300),(800,101,-110,-220,-330),(800,102,-120,-240,-360);"));
    }

    // For example day(-1) gives yesterday written yyyy.MM.dd between single quotes, ready to paste
    // into a statement.
    QString day(int offset) const
    {
        return QLatin1Char('\'') + today.addDays(offset).toString(QStringLiteral("yyyy.MM.dd")) +
               QLatin1Char('\'');
    }
    // Both read row(1).value(1) of the result: scalar as text, count as an integer, e.g. for
    // COUNT(*) or a counter value.
    QString scalar(const QString &sql) { return SQL(ctx, sql).row(1).value(1).toString(); }
    qint64 count(const QString &sql) { return SQL(ctx, sql).row(1).value(1).integer(); }
};

} // namespace ktv::test
