/*
 * Adds the debtor demo rows with two SQL statements run in one transaction. The first lowers the
 * opening balance of every third terminated or blocked subscriber. The second then copies most
 * non-active debtors into recuperations, taking their address and balance and deriving the date,
 * amounts, state and deletion flag from the subscriber id. The update runs first so that
 * F_Egyenleg in the insert reads the lowered balance.
 */
#include "demo/demo_recovery.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "demo/demo_report_data.h"

namespace ktv {

bool addRecoveryDemoData(Context &ctx, const DemoOptions &opt, QString *error) {
    // A valid date in the options takes the place of the current date, so a fixed option gives the
    // same dates on every run.
    const QString today = sqlDate(opt.today.isValid() ? opt.today : QDate::currentDate());
    // Example for id 9: 9 % 3 = 0, so a terminated subscriber loses 3000 + 2 * 1500 = 6000. Its
    // case is dated 69 days back with state ELT(3) = 'behajtva'. Id 4 is skipped because 4 % 4 =
    // 0.
    const QStringList statements = {
        // Every third terminated or blocked subscriber left with an older debt.
        QStringLiteral("UPDATE subs SET nyitoft = IFNULL(nyitoft, 0) - (3000 + id % 7 * 1500) "
                       "WHERE aktiv IN ('M', 'L') AND id % 3 = 0"),
        // Earlier cases of three in four former debtors, the states in turn; the cases to be
        // deleted are marked.
        QStringLiteral(
            "INSERT INTO recuperations (sub_id, datum, name, irsz, city, address, tel, egyenleg, "
            "akcios_kedvezmeny, eszkoz_ara, kezelesi_ktg, kamat, eszkoz_tipusa, kulso_id, "
            "megjegyzes, status, deleted) SELECT s.id, %1 - INTERVAL (60 + s.id % 300) DAY, "
            "s.name, c.irsz, c.name, CONCAT(IFNULL(st.name, ''), IFNULL(s.hsz, '')), s.tel, "
            "F_Egyenleg(s.id), F_akcio_igenybevett_kedvezmeny(s.id), IF(s.id % 5 = 0, 15000, "
            "0), IF(s.id % 2 = 0, 2500, 0), IF(s.id % 3 = 0, 800, 0), IF(s.id % 5 = 0, "
            "'Set-top box', NULL), IF(s.id % 7 IN (1, 3), CONCAT('BV-', s.id), NULL), "
            "IF(s.id % 7 = 5, 'Nem veszi fel a telefont', NULL), "
            "ELT(1 + s.id % 7, 'atadni', 'atadva', 'behajtva', 'behajthatatlan', 'torolni', "
            "'felhivni', 'felhivva'), IF(s.id % 7 = 4, 1, 0) "
            "FROM subs s LEFT JOIN cities c ON c.id = s.city_id "
            "LEFT JOIN streets st ON st.id = s.street_id "
            "WHERE s.aktiv <> 'A' AND s.ft_status = 'tartozik' AND s.id % 4 <> 0 ORDER BY s.id")
            .arg(today),
    };
    // A failure in either statement leaves neither in the database.
    return runDemoStatements(ctx, statements, error);
}

} // namespace ktv
