#include "checks/check_rules.h"

#include "core/sql_literal.h"

namespace ktv::checks {

namespace {

const char *const kNumbers = "1. Sorszámok";
const char *const kInvoices = "2. Számlák";
const char *const kBalance = "3. Egyenleg";
const char *const kBatches = "4. Számlázási tételek";
const char *const kBank = "5. Banki befizetések";
const char *const kRefs = "6. Hivatkozások";
const char *const kDevices = "7. Vonalak és eszközök";

// " AND col >= 'from' AND col <= 'to'" for the limits the period has.
QString within(const QString &col, const CheckPeriod &p) {
    QString s;
    if (p.from.isValid())
        s += QStringLiteral(" AND ") + col + QStringLiteral(" >= ") + sqlDate(p.from);
    if (p.to.isValid()) s += QStringLiteral(" AND ") + col + QStringLiteral(" <= ") + sqlDate(p.to);
    return s;
}

// Gaps of a set of numbers (column n of `numbers`): one row per gap, weighted by the numbers
// missing from it, labelled "1042" or "1042-1045".
QString gapsOf(const QString &numbers) {
    return QStringLiteral(
               "SELECT prev + 1 AS k, IF(n - prev = 2, CAST(prev + 1 AS CHAR), CONCAT(prev + 1, "
               "'-', n - 1)) AS label, n - prev - 1 AS c1 FROM (SELECT n, LAG(n) OVER (ORDER BY "
               "n) AS prev FROM (") +
           numbers + QStringLiteral(") d) g WHERE n - prev > 1");
}

// The invoice numbers a period covers: from the lowest to the highest number of an invoice
// dated in it. Credit notes carry the dates of the invoice they credit, so only invoices set
// the ends; every document numbered in between is checked.
QString invoiceWindow(const QString &col, const CheckPeriod &p) {
    if (!p.limited()) return {};
    const QString dated = QStringLiteral("FROM invoiceheaders WHERE tipus = 'SZAMLA'") +
                          within(QStringLiteral("kelt"), p);
    return QStringLiteral(" AND ") + col + QStringLiteral(" BETWEEN (SELECT MIN(bizszam) ") +
           dated + QStringLiteral(") AND (SELECT MAX(bizszam) ") + dated + QLatin1Char(')');
}

// Every receipt row (live ledger and closed years) with its number and date.
const char *const kReceipts =
    "(SELECT biz, datum, id FROM invoices WHERE jel = 'B' UNION ALL SELECT biz, datum, id FROM "
    "invoices_archive WHERE jel = 'B')";

// Receipt numbers of a period, as for invoices: payment dates may lie before the day the
// receipt was written (bank value dates), so the period gives the ends of a number range.
QString receiptWindow(const CheckPeriod &p) {
    if (!p.limited()) return {};
    const QString dated = QStringLiteral("FROM ") + QLatin1String(kReceipts) +
                          QStringLiteral(" w WHERE biz REGEXP '^[0-9]+$'") +
                          within(QStringLiteral("datum"), p);
    return QStringLiteral(
               " AND CAST(biz AS UNSIGNED) BETWEEN (SELECT MIN(CAST(biz AS UNSIGNED)) ") +
           dated + QStringLiteral(") AND (SELECT MAX(CAST(biz AS UNSIGNED)) ") + dated +
           QLatin1Char(')');
}

// A counter of `rendszer` that is missing, doubled (the program refuses to number then) or
// below the highest number issued (`highest` is a one-value statement).
QString counterRule(const char *name, const QString &highest) {
    return QStringLiteral("SELECT 0 AS k, CONCAT('%1=', IFNULL(r.v, '-'), IF(r.cnt > 1, "
                          "CONCAT(' (', r.cnt, ' sor)'), ''), ' legnagyobb: ', IFNULL(m.mx, 0)) "
                          "AS label, 1 AS c1 FROM (")
               .arg(QLatin1String(name)) +
           highest +
           QStringLiteral(") m JOIN (SELECT COUNT(*) AS cnt, MAX(CAST(Ertek AS UNSIGNED)) AS v "
                          "FROM rendszer WHERE Azonositonev = %1) r WHERE r.cnt > 1 OR (m.mx IS "
                          "NOT NULL AND (r.cnt = 0 OR r.v < m.mx))")
               .arg(sqlStr(QLatin1String(name)));
}

// The line sums of every invoice number of one ledger table, read in number order from the
// index (jel, biz, ...) without touching the rows. The net sum is an unrounded ratio (double);
// it is compared within a fillér.
QString lineSums(const char *table) {
    return QStringLiteral("SELECT biz, SUM(db) AS ldb, SUM(db * ft) AS lgross, SUM(db * ft * 1e2 / "
                          "(100 + IFNULL(afa, 0))) AS lnet, MIN(IFNULL(sub_id, 0)) AS lsub1, "
                          "MAX(IFNULL(sub_id, 0)) AS lsub2, MIN(IF(storno = 'F', 1, 0)) AS lst1, "
                          "MAX(IF(storno = 'F', 1, 0)) AS lst2, MAX(datum) AS ldate FROM %1 WHERE "
                          "jel = 'S' GROUP BY biz")
        .arg(QLatin1String(table));
}

// An invoice line of `table` with the header h's number.
QString hasLines(const char *table) {
    // CONCAT of a number takes the column's collation (a CAST would clash with it).
    return QStringLiteral("EXISTS (SELECT 1 FROM %1 i WHERE i.jel = 'S' AND i.biz = "
                          "CONCAT(h.bizszam))")
        .arg(QLatin1String(table));
}

// The debt state a balance gives (F_ft_status), in whole forints.
QString stateOf(const QString &balance) {
    return QStringLiteral("CASE WHEN ROUND(%1, 0) > 0 THEN 'tulfizet' WHEN ROUND(%1, 0) = 0 THEN "
                          "'nem tartozik' ELSE 'tartozik' END")
        .arg(balance);
}

// Column of cities_for_invoices per delivery mode, in the order of the nine codes.
const char *const kModes[] = {"Dijbeszedo", "Kihordo", "Posta",  "Email",     "Egyeb",
                              "Reszletes",  "Plusz1",  "Plusz2", "SargaCsekk"};

// Invoice counts of the batches as their headers give them: invoices of a town or
// correction batch; for a mass-credit batch (jovairtak set) the credit notes it lists. The
// delivery modes are compared as the run counts them, letter for letter.
QString batchCounts(bool massCredit) {
    QString modes;
    for (int i = 0; i < 9; ++i)
        modes += QStringLiteral(", SUM(h.szla_kezbesites = BINARY '%1') AS m%2")
                     .arg(QLatin1String(kModes[i]))
                     .arg(i);
    if (!massCredit)
        return QStringLiteral("SELECT h.cities_for_invoices_id AS bid, COUNT(*) AS n") + modes +
               QStringLiteral(" FROM invoiceheaders h WHERE h.cities_for_invoices_id > 0 AND "
                              "h.tipus = 'SZAMLA' GROUP BY h.cities_for_invoices_id");
    return QStringLiteral("SELECT h.cities_for_invoices_id AS bid, COUNT(*) AS n") + modes +
           QStringLiteral(" FROM cities_for_invoices c JOIN invoiceheaders h ON "
                          "h.cities_for_invoices_id = c.id AND h.tipus = 'JOVAIR' AND "
                          "FIND_IN_SET(h.bizszam, c.jovairtak) > 0 WHERE c.jovairtak IS NOT "
                          "NULL GROUP BY h.cities_for_invoices_id");
}

QString batchPeriod(const CheckPeriod &p) {
    QString s;
    if (p.from.isValid())
        s += QStringLiteral(" AND b.`year` * 100 + b.`month` >= ") +
             sqlInt(p.from.year() * 100 + p.from.month());
    if (p.to.isValid())
        s += QStringLiteral(" AND b.`year` * 100 + b.`month` <= ") +
             sqlInt(p.to.year() * 100 + p.to.month());
    return s;
}

QString batchCounterRule(const CheckPeriod &p) {
    QString differs =
        QStringLiteral("IFNULL(b.count_invoices, 0) <> IFNULL(COALESCE(s.n, j.n), 0)");
    for (int i = 0; i < 9; ++i)
        differs += QStringLiteral(" OR IFNULL(b.count_inv_%1, 0) <> IFNULL(COALESCE(s.m%2, j.m%2), "
                                  "0)")
                       .arg(QString::fromLatin1(kModes[i]).toLower())
                       .arg(i);
    return QStringLiteral("SELECT b.id AS k, CAST(b.id AS CHAR) AS label, 1 AS c1 FROM "
                          "cities_for_invoices b LEFT JOIN (") +
           batchCounts(false) +
           QStringLiteral(") s ON s.bid = b.id AND b.jovairtak IS NULL LEFT JOIN (") +
           batchCounts(true) + QStringLiteral(") j ON j.bid = b.id WHERE (") + differs +
           QLatin1Char(')') + batchPeriod(p);
}

// Subscribers (column sub_id of `rows`, with its row count n) that do not exist.
QString missingSubscribers(const QString &rows) {
    return QStringLiteral("SELECT IFNULL(x.sub_id, 0) AS k, IFNULL(CAST(x.sub_id AS CHAR), "
                          "'NULL') AS label, x.n AS c1 FROM (") +
           rows + QStringLiteral(") x LEFT JOIN subs s ON s.id = x.sub_id WHERE s.id IS NULL");
}

// A payment row `i` that is the deposit `d`'s own payment: its receipt, alive or void.
QString depositPayment(const char *table, bool live) {
    return QStringLiteral("EXISTS (SELECT 1 FROM %1 i WHERE i.id = d.invoice_id AND i.jel = 'B' "
                          "AND i.biz <=> d.biz AND %2)")
        .arg(QLatin1String(table), live ? QStringLiteral("IFNULL(i.storno, '') <> 'F'")
                                        : QStringLiteral("i.storno = 'F'"));
}

QList<PassDef> makePasses() {
    QList<PassDef> out;

    // ---------------------------------------------------------------- 1. numbers
    out.append(
        {{{"szamlaszam.ismetlodo", kNumbers, "Egy számlaszám több számlán vagy jóváíró számlán"}},
         [](const CheckPeriod &p) {
             return QStringLiteral("SELECT bizszam AS k, CAST(bizszam AS CHAR) AS label, "
                                   "1 AS c1 FROM invoiceheaders WHERE bizszam IS NOT NULL") +
                    invoiceWindow(QStringLiteral("bizszam"), p) +
                    QStringLiteral(" GROUP BY bizszam HAVING COUNT(*) > 1");
         }});
    out.append({{{"szamlaszam.hezag", kNumbers, "Hiányzó számlaszámok a sorozatban"}},
                [](const CheckPeriod &p) {
                    return gapsOf(QStringLiteral("SELECT DISTINCT bizszam AS n FROM "
                                                 "invoiceheaders WHERE bizszam > 0") +
                                  invoiceWindow(QStringLiteral("bizszam"), p));
                }});
    out.append({{{"szamlaszam.szamlalo", kNumbers,
                  "A SzamlaSzam számláló nem egyértelmű, vagy a legnagyobb kiadott szám alatt "
                  "áll"}},
                [](const CheckPeriod &) {
                    return counterRule("SzamlaSzam", QStringLiteral("SELECT MAX(bizszam) AS mx "
                                                                    "FROM invoiceheaders"));
                }});
    out.append({{{"bizonylatszam.ismetlodo", kNumbers, "Egy bizonylatszám több befizetésen"}},
                [](const CheckPeriod &p) {
                    // Each table in number order from its index, then the numbers that both
                    // the live ledger and the closed years carry.
                    const QString numbered =
                        QStringLiteral(" WHERE jel = 'B' AND IFNULL(biz, '') <> ''") +
                        receiptWindow(p);
                    return QStringLiteral("SELECT MIN(id) AS k, biz AS label, 1 AS c1 FROM "
                                          "invoices") +
                           numbered +
                           QStringLiteral(" GROUP BY biz HAVING COUNT(*) > 1 UNION ALL SELECT "
                                          "MIN(id), biz, 1 FROM invoices_archive") +
                           numbered +
                           QStringLiteral(" GROUP BY biz HAVING COUNT(*) > 1 UNION ALL SELECT id, "
                                          "biz, 1 FROM invoices") +
                           numbered +
                           QStringLiteral(" AND EXISTS (SELECT 1 FROM invoices_archive a WHERE "
                                          "a.jel = 'B' AND a.biz = invoices.biz)");
                }});
    out.append({{{"bizonylatszam.hezag", kNumbers, "Hiányzó bizonylatszámok a sorozatban"}},
                [](const CheckPeriod &p) {
                    return gapsOf(
                        QStringLiteral("SELECT DISTINCT CAST(biz AS UNSIGNED) AS n FROM ") +
                        QLatin1String(kReceipts) +
                        QStringLiteral(" r WHERE biz REGEXP '^[0-9]+$'") + receiptWindow(p));
                }});
    out.append({{{"bizonylatszam.szamlalo", kNumbers,
                  "A BizSzam számláló nem egyértelmű, vagy a legnagyobb kiadott szám alatt áll"}},
                [](const CheckPeriod &) {
                    return counterRule("BizSzam",
                                       QStringLiteral("SELECT MAX(CAST(biz AS UNSIGNED)) AS mx "
                                                      "FROM ") +
                                           QLatin1String(kReceipts) +
                                           QStringLiteral(" r WHERE biz REGEXP '^[0-9]+$'"));
                }});

    // ---------------------------------------------------------------- 2. invoices
    out.append(
        {{{"szamla.sorok_nelkul", kInvoices, "Lezárt, nem nulla összegű számla tételsorok nélkül"},
          {"szamla.befejezetlen", kInvoices,
           "Befejezetlen számlafej (finished = 0) futó számlázáson kívül"}},
         [](const CheckPeriod &p) {
             // A header with zero totals and no lines is what the run writes for an active
             // subscriber with nothing to bill. A header still unfinished inside a pending
             // batch belongs to a run that is going on (or will be continued).
             return QStringLiteral(
                        "SELECT h.bizszam AS k, CAST(h.bizszam AS CHAR) AS label, "
                        "(IFNULL(h.finished, 0) = 1 AND (IFNULL(h.db, 0) <> 0 OR "
                        "IFNULL(h.brutto, 0) <> 0 OR IFNULL(h.netto, 0) <> 0) AND NOT ") +
                    hasLines("invoices") + QStringLiteral(" AND NOT ") +
                    hasLines("invoices_archive") +
                    QStringLiteral(") AS c1, (IFNULL(h.finished, 0) = 0 AND NOT EXISTS (SELECT 1 "
                                   "FROM cities_for_invoices b WHERE b.id = "
                                   "h.cities_for_invoices_id AND h.cities_for_invoices_id > 0 AND "
                                   "b.status = 0)) AS c2 FROM invoiceheaders h WHERE 1 = 1") +
                    within(QStringLiteral("h.kelt"), p);
         }});
    out.append(
        {{{"szamla.osszesen", kInvoices,
           "A számlafej mennyisége, nettó vagy bruttó összege nem a tételsorok összege"},
          {"szamla.fej_nelkul", kInvoices, "Számla tételsorai számlafej nélkül"},
          {"szamla.elteres", kInvoices,
           "A tételsorok előfizetője vagy sztornó jele eltér a számlafejétől"}},
         [](const CheckPeriod &p) {
             // Read against the lines' date: an invoice's issue date, a credit note's own day.
             return QStringLiteral(
                        "SELECT CAST(l.biz AS UNSIGNED) AS k, l.biz AS label, (h.id IS NOT NULL "
                        "AND IFNULL(h.finished, 0) = 1 AND (IFNULL(h.db, 0) <> l.ldb OR "
                        "IFNULL(h.brutto, 0) <> ROUND(l.lgross, 2) OR ABS(IFNULL(h.netto, 0) - "
                        "l.lnet) > 0.01)) AS c1, (h.id IS NULL) AS c2, (h.id IS NOT NULL AND "
                        "(l.lsub1 <> l.lsub2 OR l.lsub1 <> IFNULL(h.sub_id, 0) OR l.lst1 <> "
                        "l.lst2 OR l.lst1 <> IF(h.storno = 'F', 1, 0))) AS c3 FROM (") +
                    lineSums("invoices") + QStringLiteral(" UNION ALL ") +
                    lineSums("invoices_archive") +
                    QStringLiteral(") l LEFT JOIN invoiceheaders h ON h.bizszam = l.biz WHERE 1 = "
                                   "1") +
                    within(QStringLiteral("l.ldate"), p);
         }});

    // ---------------------------------------------------------------- 3. balance state
    out.append({{{"egyenleg.ft_status", kBalance,
                  "subs.ft_status nem az egyenlegből (F_Egyenleg) adódó állapot"}},
                [](const CheckPeriod &) {
                    // F_Egyenleg of every subscriber at once, read in subscriber order from the
                    // index (sub_id, jel, storno, datum, db, ft): opening amount plus live
                    // payments (ft) minus live invoice lines (db x ft); cash rounding is no part
                    // of it.
                    return QStringLiteral(
                               "SELECT s.id AS k, CONCAT(s.id, ' ', IFNULL(s.ft_status, 'NULL'), "
                               "'->', %1) AS label, NOT (s.ft_status <=> %1) AS c1 FROM subs s "
                               "LEFT JOIN (SELECT sub_id, SUM(IF(jel = 'B', ft, -(db * ft))) AS "
                               "mozgas FROM invoices WHERE jel IN ('S', 'B') AND IFNULL(storno, "
                               "'') <> 'F' GROUP BY sub_id) m ON m.sub_id = s.id")
                        .arg(stateOf(QStringLiteral("IFNULL(s.nyitoft, 0) + IFNULL(m.mozgas, 0)")));
                }});

    // ---------------------------------------------------------------- 4. billing batches
    out.append({{{"tetel.szamlalok", kBatches,
                  "A számlázási tétel számlálói (számlák, kézbesítési módok) eltérnek a "
                  "számláitól"}},
                batchCounterRule});
    out.append({{{"tetel.ketszer", kBatches,
                  "Egy előfizető két számlája ugyanabban a számlázási tételben"}},
                [](const CheckPeriod &p) {
                    // Read in batch and subscriber order from the index (batch, sub_id, tipus).
                    const QString period = batchPeriod(p);
                    return QStringLiteral(
                               "SELECT MIN(h.id) AS k, CONCAT(h.cities_for_invoices_id, '/', "
                               "h.sub_id) AS label, 1 AS c1 FROM invoiceheaders h WHERE "
                               "h.cities_for_invoices_id > 0 AND h.tipus = 'SZAMLA'") +
                           (period.isEmpty()
                                ? QString()
                                : QStringLiteral(" AND h.cities_for_invoices_id IN (SELECT b.id "
                                                 "FROM cities_for_invoices b WHERE 1 = 1") +
                                      period + QLatin1Char(')')) +
                           QStringLiteral(" GROUP BY h.cities_for_invoices_id, h.sub_id HAVING "
                                          "COUNT(*) > 1");
                }});

    // ---------------------------------------------------------------- 5. bank deposits
    out.append({{{"bank.befizetes_nelkul", kBank,
                  "Könyvelt banki tétel élő befizetés sora nélkül (invoice_id, biz)"},
                 {"bank.sztorno", kBank, "Sztornózott banki tétel befizetése nem rontott"}},
                [](const CheckPeriod &p) {
                    return QStringLiteral(
                               "SELECT d.id AS k, CAST(d.id AS CHAR) AS label, (d.status IN "
                               "(") +
                           postedDepositStatuses() + QStringLiteral(") AND NOT ") +
                           depositPayment("invoices", true) + QStringLiteral(" AND NOT ") +
                           depositPayment("invoices_archive", true) +
                           QStringLiteral(") AS c1, (d.status = 'storno' AND NOT ") +
                           depositPayment("invoices", false) + QStringLiteral(" AND NOT ") +
                           depositPayment("invoices_archive", false) +
                           QStringLiteral(") AS c2 FROM bank_deposits d WHERE d.status IN (") +
                           postedDepositStatuses() + QStringLiteral(", 'storno')") +
                           within(QStringLiteral("d.deposit_date"), p);
                }});
    out.append(
        {{{"bank.ketszer", kBank,
           "Banki tétel kétszer könyvelve (ugyanaz a sor, vagy egy befizetés két tételhez)"}},
         [](const CheckPeriod &p) {
             // The save posts a repeated line only when the operator orders it
             // ("..._but_payin"); an identical line posted on its own twice, or one payment
             // serving two posted deposits, is a double posting.
             const QString dated = within(QStringLiteral("deposit_date"), p);
             return QStringLiteral("SELECT MIN(id) AS k, CONCAT('#', MIN(id), '=#', MAX(id)) AS "
                                   "label, COUNT(*) - 1 AS c1 FROM bank_deposits WHERE status IN "
                                   "('identified', 'manual', 'ugiro') AND IFNULL(hash, '') <> ''") +
                    dated +
                    QStringLiteral(" GROUP BY hash HAVING COUNT(*) > 1 UNION ALL SELECT MIN(id), "
                                   "CONCAT('#', MIN(id), '=#', MAX(id)), COUNT(*) - 1 FROM "
                                   "bank_deposits WHERE status IN (") +
                    postedDepositStatuses() + QStringLiteral(") AND invoice_id > 0") + dated +
                    QStringLiteral(" GROUP BY invoice_id HAVING COUNT(*) > 1");
         }});
    out.append(
        {{{"bank.hianyzo_tetel", kBank,
           "Rontott befizetés nem létező banki tételre hivatkozik (Frozen: <tétel>)"},
          {"befizetes.kerekites", kBank,
           "Pénztári (PTAR) befizetés kerekítése nem az 5 forintra kerekítés különbsége"}},
         [](const CheckPeriod &p) {
             // The save gives up the cancelled payment of a deposit posted anew with "Frozen:"
             // and the deposit's id; a cash payment keeps its rounding to 5 forints.
             const QString dated = within(QStringLiteral("i.datum"), p);
             // The void receipts come from the index; only their rows are read for the remark.
             return QStringLiteral("SELECT i.id AS k, i.biz AS label, 1 AS c1, 0 AS c2 FROM "
                                   "(SELECT DISTINCT id FROM invoices i WHERE i.jel = 'B' AND "
                                   "i.storno = 'F'") +
                    dated +
                    QStringLiteral(") f STRAIGHT_JOIN invoices i ON i.id = f.id WHERE i.megj LIKE "
                                   "'Frozen:%' AND NOT EXISTS (SELECT 1 FROM bank_deposits d WHERE "
                                   "d.id = CAST(TRIM(SUBSTRING(i.megj, 8)) AS UNSIGNED)) UNION ALL "
                                   "SELECT i.id, i.biz, 0, 1 FROM invoices i WHERE i.jel = 'B' AND "
                                   "i.tipus = 'PTAR'") +
                    dated +
                    QStringLiteral(" AND IFNULL(i.kerekites, 0) <> ROUND(i.ft / 5) * 5 - i.ft");
         }});

    // ---------------------------------------------------------------- 6. references
    out.append(
        {{{"hivatkozas.fokonyv", kRefs,
           "Számla- vagy befizetéssor (élő vagy archív) nem létező előfizetőhöz"}},
         [](const CheckPeriod &p) {
             // The subscribers of the ledger from the index (one entry per subscriber),
             // their rows counted only for those that do not exist.
             const QString dated = within(QStringLiteral("i.datum"), p);
             const auto part = [&dated](const char *table) {
                 return QStringLiteral("SELECT IFNULL(x.sub_id, 0) AS k, IFNULL(CAST(x.sub_id AS "
                                       "CHAR), 'NULL') AS label, (SELECT COUNT(*) FROM %1 i WHERE "
                                       "i.sub_id <=> x.sub_id")
                            .arg(QLatin1String(table)) +
                        dated +
                        QStringLiteral(") AS c1 FROM (SELECT DISTINCT sub_id FROM %1) x "
                                       "WHERE NOT EXISTS (SELECT 1 FROM subs s WHERE s.id "
                                       "= x.sub_id)")
                            .arg(QLatin1String(table));
             };
             return part("invoices") + QStringLiteral(" UNION ALL ") + part("invoices_archive");
         }});
    out.append({{{"hivatkozas.szamlafej", kRefs, "Számlafej nem létező előfizetőhöz"}},
                [](const CheckPeriod &p) {
                    return missingSubscribers(
                        QStringLiteral("SELECT sub_id, COUNT(*) AS n FROM invoiceheaders WHERE "
                                       "1 = 1") +
                        within(QStringLiteral("kelt"), p) + QStringLiteral(" GROUP BY sub_id"));
                }});
    out.append({{{"hivatkozas.dijtetel", kRefs,
                  "Díjtétel nem létező szolgáltatási helyhez vagy termékhez"}},
                [](const CheckPeriod &) {
                    return QStringLiteral(
                        "SELECT r.id AS k, CAST(r.id AS CHAR) AS label, 1 AS c1 FROM rates r "
                        "WHERE NOT EXISTS (SELECT 1 FROM provlocations l WHERE l.id = "
                        "r.provlocation_id) OR NOT EXISTS (SELECT 1 FROM products p WHERE p.id = "
                        "r.product_id)");
                }});

    // ---------------------------------------------------------------- 7. lines and devices
    out.append({{{"vonal.telefonszam", kDevices,
                  "Egy telefonszám két élő (előfizetőhöz rendelt) vonalon"}},
                [](const CheckPeriod &) {
                    return QStringLiteral("SELECT MIN(id) AS k, telszam AS label, 1 AS c1 FROM "
                                          "phones WHERE IFNULL(sub_id, 0) > 0 AND "
                                          "IFNULL(telszam, '') <> '' GROUP BY telszam HAVING "
                                          "COUNT(*) > 1");
                }});
    out.append({{{"eszkoz.kartya", kDevices, "Egy smart kártya két szolgáltatási helyen"}},
                [](const CheckPeriod &) {
                    // Type 5 is the smart card; the serial names the card at the middleware.
                    return QStringLiteral("SELECT MIN(id) AS k, serial AS label, 1 AS c1 FROM "
                                          "digits WHERE digit_type_id = 5 AND "
                                          "IFNULL(provlocation_id, 0) > 0 GROUP BY serial HAVING "
                                          "COUNT(DISTINCT provlocation_id) > 1");
                }});
    out.append({{{"eszkoz.csomag", kDevices,
                  "Engedélyezett digitális csomag olyan kártyán, amely nincs azon a helyen"}},
                [](const CheckPeriod &) {
                    return QStringLiteral(
                        "SELECT ds.id AS k, CONCAT(ds.provlocation_id, '/', ds.digit_id, '/', "
                        "ds.product_id) AS label, 1 AS c1 FROM digit_states ds LEFT JOIN digits "
                        "d ON d.id = ds.digit_id WHERE ds.state = '1' AND NOT "
                        "(d.provlocation_id <=> ds.provlocation_id)");
                }});
    return out;
}

} // namespace

QString postedDepositStatuses() {
    return QStringLiteral("'identified', 'manual', 'ugiro', 'already_payed_but_payin', "
                          "'ugiro_payed_but_payin'");
}

const QList<PassDef> &ledgerPasses() {
    static const QList<PassDef> passes = makePasses();
    return passes;
}

} // namespace ktv::checks
