/*
 * Sets up the data the collection file and list tests rely on. It provides a company identity, ini
 * settings marking bank 1 as Tksz and bank 6 as Otp, and three banks. A town, a street and eleven
 * subscribers have opening balances chosen for rounding and exclusion cases. Invoice rows then
 * change the balances of subscribers 12 and 15. Each fixture uses a fresh "ugiro" environment
 * logged in as "penzugy", so tests share no state.
 */
#pragma once
// Banks and direct-debit subscribers with small ledgers, for the collection file and list.
#include "core/sql.h"
#include "support/test_schema.h"

#include <QSettings>

namespace ktv::test {

struct UgiroFixture {
    TestEnv env{QStringLiteral("ugiro")};
    Context &ctx = *env.ctx;

    UgiroFixture()
    {
        loadSchema(env);
        env.setUser(QStringLiteral("penzugy"));
        // The first entry reappears right-justified at header position 70.
        ctx.st.CEGTOMB = {QStringLiteral("Mecsekháti Kábeltelevízió Kft."),
                          QStringLiteral("7621 Pécs, Rákóczi út 17."),
                          QStringLiteral("12345678-2-02")};
        auto ini = ctx.ini();
        ini->setValue("Ugiro/TkszBankId", 1);
        ini->setValue("Ugiro/OtpBankId", 6);
        // Synced before any code reads the settings through ctx.ini().
        ini->sync();
        // Bank 7 has no subscriber, which gives the empty-file case.
        env.db.exec(QStringLiteral(
            "INSERT INTO banks (Id, Name, Bankszla, BankUgiro) VALUES "
            "(1,'Kerlai Takarékszövetkezet','508000080001234500000000','A12345678'),"
            "(6,'OTP Bank','117311802001234500000000','A11731180'),"
            "(7,'Üres Bank','104000210000000098765432','A67812345');"
            "INSERT INTO cities (id, name, irsz) VALUES (1,'Pécs','7621');"
            "INSERT INTO streets (id, name) VALUES (5,'Fő utca');"));
        // id, name, bank, status, payment mode, account, opening amount
        env.db.exec(QStringLiteral(
            "INSERT INTO subs (id, name, city_id, street_id, hsz, bank_id, aktiv, fizmod, "
            "bankszla, nyitoft) VALUES "
            "(4711,'Kovács Anna',1,5,'12',6,'A','BANK','117730161111111100000000',-1234.6),"
            "(12,'Nagy Béla',1,5,'3/A',6,'A','BANK','117730162222222200000000',0),"
            "(13,'Abcdefghij Klmnopqrs Tuvwxyzab Cdefg',1,5,'1',6,'A','BANK',"
            "'117730163333333300000000',-100),"
            "(15,'Egál Ede',1,5,'1',6,'A','BANK','117730165555555500000000',0),"
            "(16,'Előre Fizető',1,5,'1',6,'A','BANK','117730166666666600000000',500),"
            "(17,'Fillér Hiány',1,5,'1',6,'A','BANK','117730167777777700000000',-0.4),"
            "(18,'Fél Forint',1,5,'1',6,'A','BANK','117730168888888800000000',-0.5),"
            "(19,'Kerlai Klára',1,5,'1',1,'A','BANK','508000089999999900000000',-700),"
            "(20,'Szünetel Sára',1,5,'1',6,'S','BANK','117730160000000100000000',-800),"
            "(21,'Csekkes Csaba',1,5,'1',6,'A','Csekk','117730160000000200000000',-900),"
            "(22,'Számla Nélküli',1,5,'1',6,'A','BANK','',-1000)"));
        // Nagy Béla: 3000 owed, 1000 paid; the cancelled invoice and the void payment do not
        // count. A receipt of 5000 of another subscriber does not either.
        env.db.exec(QStringLiteral(
            "INSERT INTO invoices (sub_id, jel, storno, db, ft, biz, datum) VALUES "
            "(12,'S',' ',2,1500,'100','2017.04.01'),(12,'S','F',1,9999,'101','2017.04.02'),"
            "(12,'B',' ',1,1000,'7','2017.04.10'),(12,'B','F',1,500,'8','2017.04.11'),"
            "(15,'B',' ',1,5000,'9','2017.04.12'),(15,'S',' ',1,5000,'102','2017.04.01')"));
    }
};

} // namespace ktv::test
