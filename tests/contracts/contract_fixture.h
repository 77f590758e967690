/*
 * Extends LedgerFixture with the data the contract tests read: personal details on subscriber 1,
 * six priced products, rates linking them to subscribers 1 to 4 at provision locations, three
 * phone numbers and two phonebook entries in the ticket database. The constructor also points the
 * context at the test ticket server and creates the Dokumentumok folder that templates are written
 * into. Tests then fill contracts, compare file hashes to prove that templates and earlier outputs
 * stay untouched, and build expected dates with dotted and monthEnd.
 */
#pragma once
// The small ledger with subscribers for contracts: 1 with TV, internet and telephone (two
// active numbers, an ended internet item, "&", "<" and a quote in the name), 2 with TV only,
// 3 with two promotions, 4 with a promotion, TV and internet; and the "Dokumentumok" folder.
#include "contracts/office_templates.h"
#include "support/ledger_fixture.h"

#include <QCryptographicHash>
#include <QDir>

namespace ktv::test {

// Gives the SHA-256 of the whole file; an unreadable file gives an empty array, so two missing
// files compare equal.
inline QByteArray fileHash(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

struct ContractFixture : LedgerFixture {
    // Rate 600 ends at offset -1, and the others start at -400 and run to 3000, except 620. Its
    // end at offset 100 matches the promoEnd the print test computes. Phone 1 has status '0' and
    // the other two '1'.
    ContractFixture() : LedgerFixture(QStringLiteral("contracts")) {
        env.db.exec(
            QStringLiteral(
                "UPDATE subs SET name='Kovács & <Anna> \"Kft\"', anyanev='Minta Mária', "
                "szulhely='Pécs', szulido='1970-05-06', szigszam='123456AB', cegszam='02-09-1234', "
                "bankszla='11731180-20012345' WHERE id=1;"
                "INSERT INTO products (id, csoport, nev, itj, afa, me, ft, nice_name) VALUES "
                "(300,1,'KTV','64.20.30',27,'hó',4000,'Családi & <HD>'),"
                "(301,2,'NET','64.20.18',27,'hó',5000,'Net 100'),"
                "(302,4,'TEL','64.20.16',27,'hó',1500,'Telefon Solo'),"
                "(303,2,'NET régi','64.20.18',27,'hó',3000,'Régi net'),"
                "(380,8,'Duó','61.20',27,'hó',8000,'Duó akció'),"
                "(381,8,'Trió','61.20',27,'hó',9000,'Trió akció');") +
            QStringLiteral("INSERT INTO rates (id, provlocation_id, sub_id, product_id, db, eft, "
                           "kezdete, lej) VALUES "
                           "(600,10,1,303,1,0,%1,%2),(601,10,1,300,1,0,%1,%3),"
                           "(602,10,1,301,1,0,%1,%3),(603,11,1,302,1,0,%1,%3),"
                           "(610,20,2,300,1,0,%1,%3),"
                           "(620,40,4,380,1,0,%1,%4),(621,40,4,300,1,0,%1,%3),"
                           "(622,40,4,301,1,0,%1,%3),"
                           "(630,30,3,381,1,0,%1,%3),(631,30,3,380,1,0,%1,%3);")
                .arg(day(-400), day(-1), day(3000), day(100)) +
            QStringLiteral("INSERT INTO phones (id, telszam, sub_id, status) VALUES "
                           "(1,'309999999',1,'0'),(2,'301234567',1,'1'),(3,'301234568',1,'1')"));
        // The phonebook lives in the ticket database, so its table is qualified with that
        // database's name.
        env.db.exec("INSERT INTO `" + env.db.ticketName() +
                    "`.phonebooks (customer_id, phone, Name, `date`, lastcall) VALUES "
                    "(1,'+36301112233','Anna mobil','2022-01-02 10:00:00',NULL),"
                    "(1,'+4312345678','Bécs','2022-01-03 10:00:00',NULL)");
        useTestTicketServer(ctx);
        docs = env.dir.filePath(QStringLiteral("Dokumentumok"));
        QDir().mkpath(docs);
    }
    QString docs;
    // Filled contracts land in the Szerzodesek folder under the test directory.
    QString out(const QString &name) const {
        return env.dir.filePath(QStringLiteral("Szerzodesek/") + name);
    }
    // The trailing dot is part of the expected values, as in 2031.01.31.
    QString dotted(const QDate &d) const { return d.toString(QStringLiteral("yyyy.MM.dd.")); }
    // Gives the last day of d's month.
    QDate monthEnd(const QDate &d) const { return QDate(d.year(), d.month(), d.daysInMonth()); }
};

} // namespace ktv::test
