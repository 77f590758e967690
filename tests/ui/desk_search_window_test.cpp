// The desk list read through the name window gives exactly the rows of the plain statement,
// ties on the last name and subscribers without a name included.
#include "core/sql.h"
#include "core/text_conv.h"
#include "desk/desk_search.h"
#include "support/test_schema.h"

#include <gtest/gtest.h>

using namespace ktv;
using namespace ktv::desk;

TEST(DeskSearchWindow, SameRowsAsThePlainStatement)
{
    test::TestEnv env(QStringLiteral("deskwin"));
    test::loadSchema(env);
    env.setUser(QStringLiteral("kovacs"));
    env.db.exec(QStringLiteral(
        "INSERT INTO cities (id, name, irsz) VALUES (1,'Pécs','7621'),(2,'Kisbár','7900');"
        "INSERT INTO streets (id, name) VALUES (5,'Fő utca'),(6,'Kossuth tér');"
        "INSERT INTO subs (id, name, city_id, street_id, hazszam, hsz, aktiv, nyitoft) VALUES "
        "(1,'Azonos Név',1,5,'3','3','A',0),(2,'Azonos Név',2,6,'1','1','A',0),"
        "(3,'Azonos Név',1,5,'2','2','S',0),(4,'Béla',1,6,'12','12','A',0),"
        "(5,NULL,2,5,'7','7','A',0),(6,'Cecil',2,5,'9','9','U',0),(7,'Azonos Név',9,5,'1','1','A',0);"
        "INSERT INTO phones (sub_id, telszam) VALUES (1,'301111111'),(1,'302222222'),(4,'303333333');"
        "INSERT INTO invoices (sub_id, jel, storno, db, ft, biz) VALUES (1,'B',' ',1,500,'B1'),"
        "(1,'S',' ',1,200,'1');"
        "INSERT INTO provlocations (id, sub_id, city_id, street_id, hsz) VALUES "
        "(10,1,1,5,'3'),(11,2,2,6,'1'),(12,999,1,5,'5'),(13,4,1,6,'12')"));
    Context &ctx = *env.ctx;
    auto rows = [](const QList<DeskRow> &l) {
        QStringList out;
        for (const DeskRow &r : l)
            out << r.id + '|' + r.city + '|' + r.hsz + '|' + r.kieg;
        return out;
    };
    auto reference = [&](const DeskSearch &s) {
        Result r = SQL(ctx, *deskQuery(s));
        QStringList out;
        for (int i = 1; i <= r.rowCount(); ++i) {
            Row row = r.row(i);
            bool numeric = false;
            const double n = row.str("kieg").toDouble(&numeric);
            out << row.str("Pkod") + '|' + row.str("Varos") + '|' + row.str("Hsz") + '|' +
                       (numeric ? decimalText(n) : row.str("kieg"));
        }
        return out;
    };
    int compared = 0;
    for (int filter : {1, 2, 6, 9, 12}) {
        for (int limit : {1, 2, 3, 4, 10}) {
            // Three characters and more are read through the name pieces; "NÉV" and "nev" match
            // "Név" as the collation compares them.
            for (const QString &name :
                 {QString(), QStringLiteral("Azonos"), QStringLiteral("a"),
                  QStringLiteral("zonos N"), QStringLiteral("NÉV"), QStringLiteral("nev")}) {
                DeskSearch s;
                s.filter = filter;
                s.limit = limit;
                s.name = name;
                const DeskFill f = PULTGRID_FILL(ctx, s);
                ASSERT_FALSE(f.failed);
                QStringList got = rows(f.rows), want = reference(s);
                if (filter == 6) {
                    // Two phones of one subscriber tie on every order column: either may come
                    // first, so only the rows' subscriber part is compared.
                    for (QString &r : got)
                        r = r.section('|', 0, 2);
                    for (QString &r : want)
                        r = r.section('|', 0, 2);
                }
                EXPECT_EQ(got, want)
                    << "filter " << filter << " limit " << limit << " name " << name.toStdString();
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 150);
    // Spot check: ties on the last name are ordered by town, street and house number.
    DeskSearch s;
    s.limit = 3;
    EXPECT_EQ(rows(PULTGRID_FILL(ctx, s).rows),
              (QStringList{"5|Kisbár|7|", "2|Kisbár|1|", "3|Pécs|2|"}));

    // The name pieces follow a renamed, a new and a deleted subscriber.
    env.db.exec(QStringLiteral("UPDATE subs SET name='Zebra Zoltán' WHERE id=4;"
                               "INSERT INTO subs (id, name, city_id, street_id, hazszam, aktiv) "
                               "VALUES (8,'Kebrai Ödön',1,5,'4','A');"
                               "DELETE FROM subs WHERE id=6"));
    DeskSearch byName;
    auto ids = [&](const QString &name) {
        byName.name = name;
        QStringList out;
        for (const DeskRow &r : PULTGRID_FILL(ctx, byName).rows)
            out << r.id;
        return out;
    };
    EXPECT_EQ(ids(QStringLiteral("ebra")), (QStringList{"8", "4"}));
    EXPECT_TRUE(ids(QStringLiteral("Béla")).isEmpty());
    EXPECT_TRUE(ids(QStringLiteral("Cecil")).isEmpty());
    EXPECT_EQ(ids(QStringLiteral("zebra z")), (QStringList{"4"}));
}
