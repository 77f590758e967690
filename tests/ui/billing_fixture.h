#pragma once
// The desk's small database with what a billing run needs: counters, locations, products and
// a valid rate for each active subscriber.
#include "desk_fixture.h"

namespace ktv::test {

struct BillingFixture : DeskFixture {
    BillingFixture() {
        env.db.exec("INSERT INTO rendszer (Csoport, Azonositonev, Ertek) VALUES "
                    "(1,'SzamlaSzam','5000'),(1,'BizSzam','1000');"
                    "INSERT INTO provlocations (id, sub_id, city_id, street_id, hsz) VALUES "
                    "(10,1,1,5,'12'),(20,2,1,5,'120'),(40,4,2,6,'7');"
                    "INSERT INTO products (id, csoport, nev, itj, afa, me, ft) VALUES "
                    "(100,1,'Alap TV','61.10',27,'hó',3000),(101,2,'Net','64.20',27,'hó',5000);"
                    "INSERT INTO rates (provlocation_id, sub_id, product_id, db, eft, kezdete, "
                    "lej) VALUES (10,1,100,1,0,'2020.01.01','2050.01.02'),"
                    "(20,2,101,1,0,'2020.01.01','2050.01.02'),"
                    "(40,4,100,1,0,'2020.01.01','2050.01.02')");
    }
    QTableWidget *grid(QWidget *w, const char *name) { return find<QTableWidget>(w, name); }
};

} // namespace ktv::test
