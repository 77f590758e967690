#pragma once
// The small ledger with products of the campaign's service codes, current rates of subscriber
// 1 at two locations, the campaign description and a row per subscriber; and a writer of the
// recognised form files the scanner step leaves in Spool/csv.
#include "support/ledger_fixture.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace ktv::test {

// One form file: field 1 as given, then `count` tick fields with 1 at the given field numbers
// (2-based, as the layouts count them); a header line first; Windows-1250 bytes (ASCII here).
inline void writeForm(const QString &dir, const QString &name, const QString &field1,
                      const QSet<int> &ticked, int fields, bool finalLineFeed = true) {
    QDir().mkpath(dir);
    QStringList values{field1};
    for (int n = 2; n <= fields; ++n)
        values << (ticked.contains(n) ? QStringLiteral("1") : QStringLiteral("0"));
    QFile f(QDir(dir).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("azonosito;jelolesek\r\n");
    f.write(values.join(QLatin1Char(';')).toLatin1());
    if (finalLineFeed) f.write("\r\n");
}

struct LoyaltyFixture : LedgerFixture {
    explicit LoyaltyFixture(const QString &tag = QStringLiteral("loyalty")) : LedgerFixture(tag) {
        env.db.exec(QStringLiteral(
            "INSERT INTO products (id, csoport, nev, itj, afa, me, ft, status, akcios_utod_id, "
            "nice_name) VALUES "
            "(200,1,'Családi TV','64.20.30',27,'hó',4000,1,'210','Családi'),"
            "(210,1,'Családi TV akciós','64.20.30',27,'hó',3500,1,NULL,'Családi akció'),"
            "(201,1,'Mini TV','64.20.30',27,'hó',2000,1,NULL,''),"
            "(220,1,'HD csomag','64.20.31',27,'hó',1000,1,NULL,''),"
            "(230,2,'Net Mini','64.20.18',27,'hó',4000,1,NULL,''),"
            "(231,2,'Net Midi','64.20.18',27,'hó',5000,1,NULL,''),"
            "(232,2,'Net Régi','64.20.18',27,'hó',3000,0,NULL,''),"
            "(240,3,'Telefon Solo','64.20.16',27,'hó',1500,1,NULL,''),"
            "(280,8,'Maxi Duo','61.20',27,'hó',8000,1,NULL,'');"
            "INSERT INTO rates (id, provlocation_id, sub_id, product_id, db, eft, kezdete, lej) "
            "VALUES (501,10,1,200,1,0,'2015.01.01','2050.01.01'),"
            "(502,10,1,220,1,0,'2015.01.01','2050.01.01'),"
            "(503,10,1,230,1,3900,'2015.01.01','2017.03.30'),"
            "(504,10,1,201,1,0,'2014.01.01','2016.12.31'),"
            "(505,11,1,240,1,0,'2015.01.01','2050.01.01');"
            "INSERT INTO campaign_descr (campaign_id, field, new_id) VALUES "
            "(201702,'TvCsaladiCsomagAkcios','210'),"
            "(201702,'InternetMidiCsomagAkcios','231'),"
            "(201702,'MaxiAkcioMaxiDuo','280, 231'),"
            "(201702,'TelefonSolo','240'),"
            "(201702,'Tv=1 OR 1','230'),"
            "(201702,'InternetMiniCsomagAkcioNelkul','230) OR (1'),"
            "(201701,'TvMiniAlapCsomagAkcios','201');"
            "INSERT INTO campaigns (id, campaign_id, sub_id, city_name, street_name, sub_hsz) "
            "VALUES (1,'201702-H',1,'Pécs','Fő utca','12'),(2,'201702-H',2,'Pécs','Fő utca','14'),"
            "(3,'201702-H',3,'Pécs','Fő utca','16'),(4,'201702-H',4,'Kisbár','Fő utca','1'),"
            "(5,'201701-H',1,'Pécs','Fő utca','12');"
            "UPDATE campaigns SET processed=1, barcode='régi', csv='régi' WHERE id=4"));
    }

    QString spool() const { return env.dir.filePath(QStringLiteral("Spool/csv")); }
};

} // namespace ktv::test
