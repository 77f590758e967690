/*
 * Checks the subscriber data sheet on one seeded subscriber. The Sheet fixture writes INI settings
 * and inserts three service locations, rates, a phone line, a device, invoices, payments, a
 * recovery row and phonebook entries in the ticket database. The tests read these back through
 * ADATLAP_FILL, phoneBook, TREETOLT, FOLYOSZLA and EGYENLEG and compare formatted texts and sums,
 * then cover the URL builders, scanned documents and the status change.
 */
#include "core/sql.h"
#include "desk/desk_sheet.h"
#include "ledger/balance.h"
#include "support/test_schema.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

using namespace ktv;
using namespace ktv::desk;
using ktv::test::TestEnv;

namespace {

struct Sheet {
    TestEnv env{QStringLiteral("sheet")};
    Context &ctx = *env.ctx;
    Sheet()
    {
        ktv::test::loadSchema(env);
        env.setUser(QStringLiteral("kovacs"));
        // The ticket database settings are copied from the test server. Telefon/Afa 27 is the VAT
        // rate behind the phone limits in the tree (5000 × 1.27 = 6350), and Web/Host is the
        // prefix of every URL checked below.
        ConnectionSettings s = ktv::test::serverSettings();
        auto ini = ctx.ini();
        ini->setValue("TicketLoginDev/Server", s.host);
        ini->setValue("TicketLoginDev/Port", s.port);
        ini->setValue("TicketLoginDev/User", s.user);
        ini->setValue("TicketLoginDev/Password", s.password);
        ini->setValue("Telefon/Afa", 27);
        ini->setValue("Web/Host", "https://intra.example/");
        ini->sync();
        // Location 10 holds an active rate with eft 0, a priced rate and phone 40; location 11 has
        // only a rate that ended in 2011; location 12 has only device 60. Invoice 1002 and payment
        // B2 are voided with storno F, and invoice 1003 is a credit of −3000.
        env.db.exec(QStringLiteral(
            "INSERT INTO cities (id, name, irsz) VALUES (1,'Pécs','7621');"
            "INSERT INTO streets (id, name) VALUES (5,'Fő utca');"
            "INSERT INTO subs (id, name, city_id, street_id, hazszam, hsz, aktiv, nyitoft) VALUES "
            "(1,'Kovács Anna',1,5,'12','12','S',-5000),(2,'Üres Péter',1,5,'1','1','A',700);"
            "INSERT INTO provlocations (id, sub_id, provname, city_id, street_id, hsz, oszlop) "
            "VALUES (10,1,'Kovács Anna',1,5,'12','P7'),(11,1,'Nyaraló',1,5,'14',''),"
            "(12,1,'Csak doboz',1,5,'16','X');"
            "INSERT INTO products (id, nev, itj, csoport, ft) VALUES "
            "(20,'Alap TV','61.10',1,3000),(21,'Net 100','64.20.18',2,5000);"
            "INSERT INTO rates (id, provlocation_id, sub_id, product_id, db, eft, kezdete, lej, "
            "huseg, state) VALUES (30,10,1,20,1,0,'2020.01.01','2099.12.31',12,'aktiv'),"
            "(31,10,1,21,2,4500,'2020.01.01','2099.12.31',0,''),"
            "(32,11,1,20,1,0,'2010.01.01','2011.01.01',0,'');"
            "INSERT INTO phones (id, telszam, sub_id, provlocation_id, beszerelve, telkonyv, "
            "ftlimit, ftlimit_fix, status) VALUES (40,'301234567',1,10,'2019.05.06','I',5000,"
            "1000,'1');"
            "INSERT INTO digit_types (id, name, `type`) VALUES (50,'Set-top box','STB');"
            "INSERT INTO digits (id, digit_type_id, serial, provlocation_id, sub_id, ch_date) "
            "VALUES (60,50,'SN-1',12,1,'2021-02-03 10:00:00');"
            "INSERT INTO invoices (sub_id, jel, storno, db, ft, biz, datum) VALUES "
            "(1,'S',' ',1,3000,'1001','2024.01.10'),(1,'S','F',1,9999,'1002','2024.01.11'),"
            "(1,'S',' ',1,-3000,'1003','2024.01.12'),(1,'S',' ',1,3000,'1004','2024.02.10'),"
            "(1,'B',' ',1,10000,'B1','2024.01.15'),(1,'B','F',1,777,'B2','2024.01.16');"
            "INSERT INTO invoiceheaders (bizszam, jel, szla_kezbesites, nyomtatva) VALUES "
            "(1004,'S','SargaCsekk',2);"
            "INSERT INTO recuperations (sub_id, status) VALUES (1,'folyamatban')"));
        // The phonebook table lives in the ticket database, whose name comes from
        // env.db.ticketName(); only the first entry has a lastcall, and the third has no + prefix.
        env.db.exec("INSERT INTO `" + env.db.ticketName() +
                    "`.phonebooks (customer_id, phone, Name, `date`, lastcall) VALUES "
                    "(1,'+36301112233','Anna mobil','2022-01-02 10:00:00','2024-01-01 00:00:00'),"
                    "(1,'+3672123456','Otthon','2022-01-03 10:00:00',NULL),"
                    "(1,'06301234567','Régi','2020-01-01 00:00:00',NULL)");
    }
};

// Walks the tree depth first, parent before children, with one '>' per level, so the root line has
// none and the rate, phone and device lines below have three.
QStringList texts(const TreeNode &n, int depth = 0)
{
    QStringList out{QString(depth, '>') + n.text};
    for (const TreeNode &c : n.children)
        out += texts(c, depth + 1);
    return out;
}

} // namespace

TEST(DeskSheet, NoCurrentSubscriberGivesAnEmptySheet)
{
    Sheet s;
    // Without a current subscriber a SheetData still comes back, marked not found with an empty
    // name, after exactly one message.
    s.ctx.st.AKTPARTID.clear();
    std::optional<SheetData> d = ADATLAP_FILL(s.ctx);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->found);
    EXPECT_TRUE(d->sub.name.isEmpty());
    EXPECT_EQ(s.env.dialogs.messages().size(), 1);
    s.ctx.st.AKTPARTID = "1";
    d = ADATLAP_FILL(s.ctx);
    ASSERT_TRUE(d && d->found);
    EXPECT_EQ(d->sub.name, QStringLiteral("Kovács Anna"));
    EXPECT_EQ(d->irsz, QStringLiteral("7621"));
    EXPECT_EQ(d->city, QStringLiteral("Pécs"));
}

TEST(DeskSheet, PhoneBookRowsAndEditing)
{
    Sheet s;
    QList<PhoneBookRow> rows = phoneBook(s.ctx, "1");
    // The subscriber's own line from the phones table comes first, then the three phonebook
    // entries.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows[0].ownLine);
    // 301234567 is shown as area 30 and 123-456 after two spaces, its full form gets +36, and the
    // install date gets a trailing dot.
    EXPECT_EQ(rows[0].display, QStringLiteral("  30/123-456"));
    EXPECT_EQ(rows[0].name, QStringLiteral("* D.Net tel."));
    EXPECT_EQ(rows[0].date, QStringLiteral("2019.05.06."));
    EXPECT_EQ(rows[0].full, QStringLiteral("+36301234567"));
    EXPECT_EQ(rows[1].display, QStringLiteral("  30/111-22-33")); // most recent call first
    EXPECT_EQ(formatContactNumber("+3672123456"), QStringLiteral("72/123-456"));
    EXPECT_EQ(formatContactNumber("+36301112233"), QStringLiteral("30/111-22-33"));
    // A foreign number stays as it is, while one starting with 06 and no country code is marked
    // faulty.
    EXPECT_EQ(formatContactNumber("+4312345"), QStringLiteral("+4312345"));
    EXPECT_EQ(formatContactNumber("06301234567"), QStringLiteral("HIBÁS: 06301234567"));

    PhoneParts p = splitPhone("+36301112233");
    EXPECT_EQ(p.country, "36");
    EXPECT_EQ(p.area, "30");
    EXPECT_EQ(p.number, "1112233");

    // Of the three saves only 9998877 goes through: 12345 is shorter and 12a4567 holds a letter,
    // and the list grows from four rows to five.
    EXPECT_FALSE(savePhoneBookEntry(s.ctx, "1", "", "36", "30", "12345", "rövid"));
    EXPECT_EQ(s.env.dialogs.shown().last().title, QStringLiteral("NINCS MENTVE!!"));
    EXPECT_FALSE(savePhoneBookEntry(s.ctx, "1", "", "36", "30", "12a4567", "betű"));
    // The new row is found by its name, which keeps its apostrophe, because its id is not known
    // beforehand.
    EXPECT_TRUE(savePhoneBookEntry(s.ctx, "1", "", "36", "20", "9998877", "Új O'Neil"));
    rows = phoneBook(s.ctx, "1");
    ASSERT_EQ(rows.size(), 5);
    QString newId;
    for (const PhoneBookRow &r : rows)
        if (r.name == QStringLiteral("Új O'Neil"))
            newId = r.id;
    ASSERT_FALSE(newId.isEmpty());
    s.env.dialogs.queueAnswer(true);
    EXPECT_TRUE(deletePhoneBookEntry(s.ctx, newId));
    EXPECT_EQ(phoneBook(s.ctx, "1").size(), 4);
}

TEST(DeskSheet, ServiceTree)
{
    Sheet s;
    const QStringList all = texts(TREETOLT(s.ctx, "1", true));
    EXPECT_EQ(all[0], QStringLiteral("Szolgáltatási helyek"));
    EXPECT_EQ(all[1], QStringLiteral(">H 10         Cím: Kovács Anna; Pécs, Fő utca 12 P7"));
    // Rate 30 has eft 0 and shows 3000Ft, the ft of product 20, while rate 31 shows its own 4500;
    // then come quantity, start date, huseg in months, end date and state.
    EXPECT_TRUE(all.contains(QStringLiteral(">>>C 30         ") +
                             QStringLiteral("Alap TV").leftJustified(30) +
                             QStringLiteral("   1x   3000Ft 2020.01.01 12hó  2099.12.31  aktiv")));
    EXPECT_TRUE(all.contains(QStringLiteral(">>>C 31         ") +
                             QStringLiteral("Net 100").leftJustified(30) +
                             QStringLiteral("   2x   4500Ft 2020.01.01 0hó  2099.12.31  ")));
    // 5000 and 1000 with 27 % VAT.
    EXPECT_TRUE(all.contains(QStringLiteral(">>>P 40         301234567      Kezdet: 2019.05.06   "
                                            "Telk. Eseti:  6350 Ft, Fix:   1270 Ft Akt.")));
    // A device line joins the type name, the type code in brackets and the serial, padded to 55
    // characters, then ch_date as a date only.
    EXPECT_TRUE(all.contains(QStringLiteral(">>>B 60         ") +
                             QStringLiteral("Set-top box (STB) :SN-1").leftJustified(55) +
                             QStringLiteral("2021.02.03")));
    EXPECT_TRUE(all.contains(QStringLiteral(">H 12         Cím: Csak doboz; Pécs, Fő utca 16 X")));

    // Without old items the location with only an ended rate disappears; the device one stays.
    const QStringList current = texts(TREETOLT(s.ctx, "1", false));
    // Location 11's only rate ended in 2011, so without old items the location is left out.
    EXPECT_FALSE(current.join('\n').contains(QStringLiteral("H 11 ")));
    // The location that has only a device stays, without name and network position.
    EXPECT_TRUE(current.contains(QStringLiteral(">H 12         Cím: ; Pécs, Fő utca 16 ")));

    EXPECT_EQ(texts(TREETOLT(s.ctx, "2", true)), QStringList{"Szolgáltatási helyek"});
    // treeKey reads the letter and id at the start of a line; a group line such as Telefon(ok) has
    // no letter.
    TreeKey k = treeKey("P 40         301234567");
    EXPECT_EQ(k.letter, QChar('P'));
    EXPECT_EQ(k.id, QStringLiteral("40"));
    EXPECT_TRUE(treeKey("Telefon(ok)").letter.isNull());
}

TEST(DeskSheet, AccountAndBalance)
{
    Sheet s;
    // Both lists include voided rows: B2 comes first and is marked spoiled, and 1002 is among the
    // four invoices.
    AccountData a = FOLYOSZLA(s.ctx, "1", false);
    ASSERT_EQ(a.payments.size(), 2);
    EXPECT_EQ(a.payments[0].biz, QStringLiteral("B2"));
    EXPECT_TRUE(a.payments[0].spoiled);
    EXPECT_EQ(a.payments[1].amount, QStringLiteral("10 000"));
    ASSERT_EQ(a.invoices.size(), 4);
    EXPECT_EQ(a.invoices[0].biz, QStringLiteral("1004"));
    // Invoice 1004's header gives SargaCsekk delivery and printed 2; the next invoice has no
    // header row and shows plain Csekk.
    EXPECT_EQ(a.invoices[0].cheque, QStringLiteral("Sárga csekk"));
    EXPECT_EQ(a.invoices[0].printed, QStringLiteral("2"));
    EXPECT_EQ(a.invoices[1].cheque, QStringLiteral("Csekk"));
    EXPECT_TRUE(a.inRecovery);

    // -5000 opening, 3000 - 3000 (credit note) + 3000 invoiced, 10000 paid; voids ignored.
    payments::Balance b = payments::EGYENLEG(s.ctx, "1");
    // The balance is opening − invoiced + paid: −5000 − 3000 + 10000 = 2000.
    EXPECT_EQ(b.opening, -5000);
    EXPECT_EQ(b.invoiced, 3000);
    EXPECT_EQ(b.paid, 10000);
    EXPECT_EQ(b.balance, 2000);
    payments::BalanceLabels l = payments::balanceLabels(b);
    // A positive balance is captioned as overpayment; the amount is space-grouped and
    // right-aligned to 11 characters.
    EXPECT_EQ(l.caption, QStringLiteral("Túlfizetés:"));
    EXPECT_EQ(l.amount, QStringLiteral("      2 000"));
    // Cut-off: the February invoice does not count yet.
    payments::Balance jan = payments::EGYENLEG(s.ctx, "1", QDate(2024, 2, 9));
    // Up to 2024.02.09 the January invoices net to 0, so the balance is −5000 + 10000 = 5000.
    EXPECT_EQ(jan.invoiced, 0);
    EXPECT_EQ(jan.balance, 5000);
    payments::Balance none = payments::EGYENLEG(s.ctx, "2");
    // Sub 2 has no invoices or payments, so its balance is its opening amount of 700.
    EXPECT_EQ(none.balance, 700);
    EXPECT_EQ(payments::balanceLabels(payments::Balance{0, 100, 0, -100}).caption,
              QStringLiteral("Hátralék:"));
}

TEST(DeskSheet, TicketsLinksDocumentsAndStatus)
{
    Sheet s;
    // Each URL is the Web/Host value followed by a fixed path and the id.
    EXPECT_EQ(ticketUrl(s.ctx, "123"),
              QStringLiteral("https://intra.example/ticketing/admin/tickets/edit/123"));
    EXPECT_EQ(subscriberTicketsUrl(s.ctx, "1"),
              QStringLiteral("https://intra.example/ticketing/admin/subs/set_sub/1"));
    EXPECT_EQ(netAdminUrl(s.ctx, 10),
              QStringLiteral("https://intra.example/netadmin/subs_data.php?by_prov_id=10"));
    QStringList chooser = COMBOFILL_OPENTONETADMIN(s.ctx, "1");
    // Three locations give four entries; entry 1 is location 10, with its id padded to six digits.
    ASSERT_EQ(chooser.size(), 4);
    EXPECT_EQ(chooser[1], QStringLiteral("000010 - Kovács Anna Pécs, Fő utca 12"));
    EXPECT_TRUE(GRIDFILL_TICKETS(s.ctx, "1").isEmpty());

    // The scanned folder is Subs/ plus the id padded to six digits; the list stays empty until a
    // file lies in it.
    EXPECT_TRUE(GRIDFILL_SCANNEDPAGES(s.ctx, "1").isEmpty());
    QDir().mkpath(scannedFolder(s.ctx, "1"));
    EXPECT_TRUE(scannedFolder(s.ctx, "1").endsWith("Subs/000001"));
    QFile f(scannedFolder(s.ctx, "1") + "/szerzodes.pdf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(GRIDFILL_SCANNEDPAGES(s.ctx, "1"), QStringList{"szerzodes.pdf"});

    // STATUSCSEREL writes the code into subs.aktiv; "X'" is not taken, and M stays.
    STATUSCSEREL(s.ctx, "1", "M");
    EXPECT_EQ(SQL(s.ctx, "SELECT aktiv FROM subs WHERE id=1").row(1).str("aktiv"), "M");
    STATUSCSEREL(s.ctx, "1", "X'");
    EXPECT_EQ(SQL(s.ctx, "SELECT aktiv FROM subs WHERE id=1").row(1).str("aktiv"), "M");
    EXPECT_EQ(statusCodes().indexOf("S"), 1);
    EXPECT_EQ(statusCaptions()[1], QStringLiteral("Szüneteltet"));
}
