// Collection of billable lines on a real database: current fees, telephone charges, bundle
// discounts, per subscriber and set-based for a whole town.
#include "billing/collection.h"
#include "support/ledger_fixture.h"

#include <gtest/gtest.h>

using namespace ktv;
using namespace ktv::billing;

namespace {

struct Collection : ktv::test::LedgerFixture {
    Collection() : LedgerFixture(QStringLiteral("collect"))
    {
        env.db.exec(QStringLiteral(
            "INSERT INTO rates (id, provlocation_id, sub_id, product_id, db, eft, kezdete, lej, "
            "comment) VALUES "
            "(1,10,1,100,1,0,%1,'2050.01.02',''),"         // starts today: billed, list price
            "(2,10,1,101,1,1500,%2,%1,''),"                // ends today: not billed
            "(3,10,1,101,2,1500,%2,%3,'egyedi ár'),"       // individual price, own remark
            "(4,10,1,103,1,0,%2,'2050.01.02',''),"         // price 0
            "(5,10,1,800,1,0,%2,'2050.01.02',''),"         // the bundle itself
            "(6,10,1,102,1,0,%2,'2050.01.02',''),"
            "(7,10,1,100,1,0,%3,'2050.01.02',''),"         // starts tomorrow
            "(8,11,1,100,1,2800,%2,'2050.01.02',''),"
            "(9,20,2,800,1,0,%2,'2050.01.02',''),(10,20,2,100,1,0,%2,'2050.01.02',''),"
            "(11,30,3,100,1,0,%2,'2050.01.02',''),(12,40,4,101,1,0,%2,'2050.01.02','')")
                        .arg(day(0), day(-30), day(1)));
        env.db.exec(QStringLiteral(
            "INSERT INTO nf_invoices (id, sub_id, provlocation_id, a_number, description, "
            "quantity, unit_price, netto, vat_key, szj_num, date_from, date_to, invoice_group_1, "
            "tariff_package, szlazva) VALUES "
            "(1,1,10,'72555111','Helyi',125,0,0,'A27','SZJ 64.20.11','2024.01.01','2024.01.31',"
            "'',NULL,NULL),"
            "(2,1,10,'72555111','Mobil',0,0,0,'A27','SZJ 64.20.12.1','2024.01.01','2024.01.31',"
            "'',NULL,NULL),"
            "(3,1,10,'72555111','Külföld',0,10,30,'A27','SZJ 64.20.2','2024.01.01','2024.01.31',"
            "NULL,NULL,NULL),"
            "(4,1,10,'72555111','Kapcs',1,500,500,'A27','SZJ 64.20.28','2024.01.01',"
            "'2024.01.31','KD','Alap',NULL),"
            "(5,1,10,'72555111','Kapcs',2,500,1000,'A27','SZJ 64.20.28','2024.01.05',"
            "'2024.01.31','KD','Alap',NULL),"
            "(6,1,10,'72555111','Régi',60,0,0,'A27','SZJ 64.20.11','2023.12.01','2023.12.31',"
            "'',NULL,'I')"));
    }
};

QStringList summary(const QList<BillableLine> &lines)
{
    QStringList out;
    for (const BillableLine &l : lines)
        out << QStringList{l.locationId, l.productId, l.fields().at(3), l.fields().at(4)}.join('/');
    return out;
}

} // namespace

TEST(Collection, CurrentFees)
{
    Collection f;
    // Every current rate, ordered by location and classification code.
    const QList<BillableLine> all = DIJFELGYUJT(f.ctx, "1");
    EXPECT_EQ(summary(all), QStringList({"10/100/1/3000.00", "10/103/1/0.00", "10/800/1/9000.00",
                                         "10/102/1/1500.00", "10/101/2/1500.00",
                                         "11/100/1/2800.00"}));
    // The invoicing variant drops the bundle and the zero-priced line.
    const QList<BillableLine> inv = DIJFELGYUJT(f.ctx, "1", "A");
    EXPECT_EQ(summary(inv), QStringList({"10/100/1/3000.00", "10/102/1/1500.00",
                                         "10/101/2/1500.00", "11/100/1/2800.00"}));
    const BillableLine &tv = inv.at(0);
    EXPECT_EQ(tv.name, "Alap TV");
    EXPECT_EQ(tv.vatRate, 27);
    EXPECT_EQ(tv.itj, "61.10");
    EXPECT_EQ(tv.unit, "hó");
    EXPECT_EQ(tv.origin, "N");
    EXPECT_EQ(tv.start, f.today.toString("yyyy.MM.dd"));
    EXPECT_EQ(tv.end, "2050.01.02");
    EXPECT_EQ(tv.remark, "tv megj"); // the product's comment when the rate has none
    EXPECT_EQ(inv.at(2).remark, "egyedi ár");
}

TEST(Collection, TelephoneCharges)
{
    Collection f;
    const QList<BillableLine> t = TELFELGYUJT(f.ctx, "1");
    ASSERT_EQ(t.size(), 4);
    // Traffic first, by location and classification code; then the connection fees.
    EXPECT_EQ(t.at(0).itj, "64.20.11");
    EXPECT_EQ(t.at(0).quantity, 2000); // 125 seconds at unit price 0: two whole minutes
    EXPECT_EQ(t.at(0).name, "72555111 Helyi");
    EXPECT_EQ(t.at(0).productId, "11");
    EXPECT_EQ(t.at(0).unit, "Perc");
    EXPECT_EQ(t.at(0).origin, "T");
    EXPECT_EQ(t.at(0).remark, "(2024.01.01-2024.01.31)");
    EXPECT_EQ(t.at(1).quantity, 0);
    EXPECT_EQ(t.at(1).itj, "64.20.12.1");
    EXPECT_EQ(t.at(2).quantity, 3000); // 30.00 / 10
    EXPECT_EQ(t.at(2).price, 1270);    // BRUTTO(10, 27)
    const BillableLine &kd = t.at(3);
    EXPECT_EQ(kd.name, "72555111 Kapcsolási díj");
    EXPECT_EQ(kd.quantity, 3000);
    EXPECT_EQ(kd.price, 63500);
    EXPECT_EQ(kd.productId, "4");
    EXPECT_EQ(kd.itj, "SZJ 64.20.28"); // as stored
    EXPECT_EQ(kd.unit, "Db");
    EXPECT_TRUE(TELFELGYUJT(f.ctx, "2").isEmpty());
}

TEST(Collection, AChargedTrafficRecordIsNeverBilledAtZero)
{
    Collection f;
    // Records without a unit price: with a net charge it is billed whole (one item at its
    // gross), without one the whole minutes at 0.
    f.env.db.exec(QStringLiteral(
        "INSERT INTO nf_invoices (id, sub_id, provlocation_id, a_number, description, quantity, "
        "unit_price, netto, vat_key, szj_num, date_from, date_to, invoice_group_1, "
        "tariff_package, szlazva) VALUES "
        "(7,2,20,'72555222','Mobil',185,0,1234.50,'A27','SZJ 64.20.12','2024.01.01',"
        "'2024.01.31','FORG','Alap',NULL),"
        "(8,2,20,'72555222','Helyi',59,0,0.40,'A5','SZJ 64.20.11','2024.01.01','2024.01.31',"
        "'FORG','Alap',NULL),"
        "(9,2,20,'72555222','Ingyenes',185,0,0,'A27','SZJ 64.20.13','2024.01.01','2024.01.31',"
        "'FORG','Alap',NULL)"));
    const QList<BillableLine> t = TELFELGYUJT(f.ctx, "2");
    ASSERT_EQ(t.size(), 3);
    const struct {
        qint64 quantity, price;
        const char *unit;
    } expected[] = {{1000, 42, "Db"},     // 0.40 at 5 %: 0.42
                    {1000, 156782, "Db"}, // 1234.50 at 27 %: 1567.815 -> 1567.82
                    {3000, 0, "Perc"}};   // nothing charged: three whole minutes at 0
    // In classification-code order: 64.20.11, 64.20.12, 64.20.13.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.at(i).quantity, expected[i].quantity) << i;
        EXPECT_EQ(t.at(i).price, expected[i].price) << i;
        EXPECT_EQ(t.at(i).unit, expected[i].unit) << i;
    }
}

TEST(Collection, BundleDiscounts)
{
    Collection f;
    // Location 10 holds the bundle and three of its components today: the trio column.
    const QList<BillableLine> d = KEDVEZMENYGYUJT(f.ctx, {"10", "11"});
    EXPECT_EQ(summary(d), QStringList({"10/100/1/-300.00", "10/101/1/-330.00",
                                       "10/102/1/-360.00"}));
    EXPECT_EQ(d.at(0).name, "Trió csomag {Alap TV}");
    EXPECT_EQ(d.at(0).remark, QString());
    EXPECT_EQ(d.at(0).itj, "61.10");
    // One component only: the single column.
    EXPECT_EQ(summary(KEDVEZMENYGYUJT(f.ctx, {"20"})), QStringList({"20/100/1/-100.00"}));
    EXPECT_EQ(f.count("SELECT F_akcios_csomagok(10, 800)"), 3);
    EXPECT_EQ(f.count("SELECT F_akcios_csomagok(20, 800)"), 1);
    EXPECT_EQ(f.count("SELECT F_akcios_csomagok(11, 800)"), 1); // holds a component only
    EXPECT_EQ(f.count("SELECT F_akcios_csomagok(999, 800)"), 0);
    // The bundle ending today takes its discounts with it.
    f.env.db.exec("UPDATE rates SET lej = " + f.day(0) + " WHERE id = 9");
    EXPECT_TRUE(KEDVEZMENYGYUJT(f.ctx, {"20"}).isEmpty());
}

TEST(Collection, DeskLinesAndTownScopeAgree)
{
    Collection f;
    const auto desk = deskInvoiceLines(f.ctx, "1");
    ASSERT_TRUE(desk);
    QStringList keys;
    for (const BillableLine &l : *desk)
        keys << l.locationId + l.productId;
    QStringList sorted = keys;
    sorted.sort();
    EXPECT_EQ(keys, sorted);
    EXPECT_EQ(desk->size(), 4 + 4 + 3);

    // One statement per rule for the town: its active subscribers, the same lines each.
    const auto town = collectInvoiceLines(f.ctx, CollectScope::town(1));
    ASSERT_TRUE(town);
    EXPECT_EQ(town->keys(), QList<qint64>({1, 2})); // 3 is terminated, 4 lives elsewhere
    for (qint64 sub : {1, 2}) {
        const auto one = collectInvoiceLines(f.ctx, CollectScope::subscriber(sub));
        ASSERT_TRUE(one);
        EXPECT_EQ(town->value(sub), one->value(sub)) << sub;
    }
}

TEST(Collection, ManualLine)
{
    Collection f;
    const auto l = manualLine(f.ctx, "11", "100");
    ASSERT_TRUE(l);
    EXPECT_EQ(summary({*l}), QStringList({"11/100/1/3000.00"}));
    EXPECT_EQ(l->remark, "tv megj");
    EXPECT_TRUE(l->start.isEmpty());
    EXPECT_FALSE(manualLine(f.ctx, "11", "99999"));
}
