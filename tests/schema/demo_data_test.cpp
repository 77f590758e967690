// The demo-data generator: deterministic for a seed and consistent with the program's rules.
#include "demo/demo_data.h"
#include "subscribers/subscriber_record.h"
#include "support/test_schema.h"

#include <gtest/gtest.h>

using namespace ktv;
using namespace ktv::test;

namespace {

// Runs on the context's server connection. An error records a non-fatal failure together with the
// SQL text, and the result is still returned so the caller carries on.
Result q(TestEnv &env, const QString &sql)
{
    Result r = env.ctx->OSERVER->query(sql);
    if (r.error())
        ADD_FAILURE() << r.errorText().toStdString() << "\n" << sql.toStdString();
    return r;
}

// CHECKSUM TABLE names each table as database.table, and the environments use different databases.
// Taking the part after the last dot keeps only the table name, so two environments with equal
// rows give equal fingerprints. Values without a dot pass through unchanged.
QString fingerprint(TestEnv &env)
{
    // Server-written times (invoices.db_time) are left out; everything else is generated.
    const char *queries[] = {
        "CHECKSUM TABLE subs, provlocations, rates, invoiceheaders, phones, digits, products, "
        "akcios, cities, streets, nf_invoices, rendszer",
        "SELECT COUNT(*), SUM(CRC32(CONCAT_WS('|', id, sub_id, provlocation_id, product_id, cikk, "
        "biz, datum, db, ft, afa, megj, sztelj, szhido, fizmod, jel, tipus, storno, itj, me, "
        "forras, nev, varos, hsz, comment, kerekites))) FROM invoices",
    };
    QStringList parts;
    for (const char *sql : queries) {
        Result r = q(env, QString::fromUtf8(sql));
        for (int i = 1; i <= r.rowCount(); ++i)
            for (int f = 1; f <= r.fieldCount(); ++f)
                parts << r.row(i).value(f).toString().section(QLatin1Char('.'), -1);
    }
    return parts.join(QLatin1Char(';'));
}

// A fixed today keeps every generated date, and so the fingerprint, independent of the day the
// suite runs.
bool generate(TestEnv &env, quint64 seed, DemoSummary *s)
{
    DemoOptions opt;
    opt.subscribers = 200;
    opt.seed = seed;
    opt.today = QDate(2024, 3, 14);
    QString error;
    bool ok = generateDemoData(*env.ctx, opt, s, &error);
    EXPECT_TRUE(ok) << error.toStdString();
    return ok;
}

} // namespace

TEST(DemoData, SameSeedSameData)
{
    // a and b share seed 42 and must match; c uses seed 43 and must differ.
    TestEnv a(QStringLiteral("demoa")), b(QStringLiteral("demob")), c(QStringLiteral("democ"));
    ASSERT_TRUE(loadSchema(a));
    ASSERT_TRUE(loadSchema(b));
    ASSERT_TRUE(loadSchema(c));
    DemoSummary sa, sb, sc;
    ASSERT_TRUE(generate(a, 42, &sa));
    ASSERT_TRUE(generate(b, 42, &sb));
    ASSERT_TRUE(generate(c, 43, &sc));
    const QString fa = fingerprint(a);
    EXPECT_EQ(fa, fingerprint(b));
    EXPECT_NE(fa, fingerprint(c));
    EXPECT_EQ(sa.invoices, sb.invoices);
    EXPECT_EQ(sa.payments, sb.payments);

    // A second run into a filled database is refused and changes nothing.
    DemoSummary again;
    QString error;
    DemoOptions opt;
    opt.subscribers = 5;
    EXPECT_FALSE(generateDemoData(*a.ctx, opt, &again, &error));
    EXPECT_EQ(fingerprint(a), fa);
}

TEST(DemoData, RealisticAndConsistent)
{
    TestEnv env(QStringLiteral("democ"));
    ASSERT_TRUE(loadSchema(env));
    DemoSummary s;
    ASSERT_TRUE(generate(env, 7, &s));
    EXPECT_EQ(s.subscribers, 200);
    // Reads the first field of the first row as a number.
    auto n = [&](const char *sql) { return q(env, QString::fromUtf8(sql)).row(1).value(1).number(); };

    // Every status occurs, most subscribers are active.
    for (const char *st : {"A", "S", "M", "L", "U"})
        EXPECT_GT(n(QStringLiteral("SELECT COUNT(*) FROM subs WHERE aktiv='%1'").arg(QLatin1String(st))
                        .toUtf8().constData()), 0) << st;
    EXPECT_GT(n("SELECT COUNT(*) FROM subs WHERE aktiv='A'"), 140);
    // Every reference table is filled, and every bank a subscriber names exists.
    for (const char *t : {"koztertip", "cities", "streets", "banks", "products", "akcios",
                          "digit_types"})
        EXPECT_GT(n(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))
                        .toUtf8().constData()), 0) << t;
    // A bank_id of 0 is not checked; only positive ids must match a row in banks.
    EXPECT_EQ(n("SELECT COUNT(*) FROM subs s LEFT JOIN banks b ON b.Id=s.bank_id "
                "WHERE s.bank_id>0 AND b.Id IS NULL"), 0);
    // Product groups of the code list, bundles with compositions, current and ended items.
    for (int g : {1, 2, 4, 8, 9})
        EXPECT_GT(n(QStringLiteral("SELECT COUNT(*) FROM products WHERE csoport=%1").arg(g)
                        .toUtf8().constData()), 0) << g;
    // Every bundle's focikk must name an existing product of group 8. The LEFT JOIN lets a missing
    // product show up as p.id IS NULL.
    EXPECT_EQ(n("SELECT COUNT(*) FROM akcios a LEFT JOIN products p ON p.id=a.focikk "
                "WHERE p.csoport <> 8 OR p.id IS NULL"), 0);
    // 2024-03-14 is the today passed to the generator, so these rows split into ended items and
    // items current on that day.
    EXPECT_GT(n("SELECT COUNT(*) FROM rates WHERE lej <= '2024-03-14'"), 0);
    EXPECT_GT(n("SELECT COUNT(*) FROM rates WHERE kezdete <= '2024-03-14' AND lej > '2024-03-14'"), 150);
    EXPECT_GT(n("SELECT COUNT(*) FROM rates WHERE eft > 0"), 0);
    EXPECT_GT(n("SELECT COUNT(*) FROM rates WHERE huseg > 0"), 0);
    EXPECT_GT(n("SELECT COUNT(*) FROM phones WHERE sub_id > 0"), 0);
    EXPECT_GT(n("SELECT COUNT(*) FROM digits WHERE provlocation_id = 0"), 0);
    // Digital packages: a middleware product id, and on their locations a smart card (type 5),
    // a node and one authorization state per package.
    EXPECT_EQ(n("SELECT COUNT(*) FROM products WHERE csoport = 9 AND NOT ext_package REGEXP "
                "'^[1-9][0-9]*$'"), 0);
    EXPECT_GT(n("SELECT COUNT(*) FROM rates r JOIN products p ON p.id = r.product_id "
                "WHERE p.csoport = 9"), 0);
    // Counts group-9 rates whose location lacks a type-5 smart card, lacks a node, or has anything
    // other than exactly one state for that package. The count must be 0.
    EXPECT_EQ(n("SELECT COUNT(*) FROM rates r JOIN products p ON p.id = r.product_id "
                "WHERE p.csoport = 9 AND (NOT EXISTS (SELECT 1 FROM digits d WHERE "
                "d.provlocation_id = r.provlocation_id AND d.digit_type_id = 5) OR NOT EXISTS "
                "(SELECT 1 FROM digit_nodes n WHERE n.provlocation_id = r.provlocation_id) OR "
                "(SELECT COUNT(*) FROM digit_states s WHERE s.provlocation_id = "
                "r.provlocation_id AND s.product_id = r.product_id) <> 1)"), 0);
    EXPECT_GT(n("SELECT COUNT(*) FROM nf_invoices WHERE szlazva IS NULL"), 0);
    // Invoices: headers agree with their lines; payments are "B" rows; counters continue them.
    EXPECT_EQ(n("SELECT COUNT(*) FROM invoiceheaders h WHERE ABS(h.brutto - (SELECT SUM(db*ft) "
                "FROM invoices i WHERE i.jel='S' AND i.biz=h.bizszam)) > 0.01"), 0);
    EXPECT_EQ(n("SELECT COUNT(DISTINCT biz) FROM invoices WHERE jel='S'"), s.invoices);
    EXPECT_EQ(n("SELECT COUNT(*) FROM invoices WHERE jel='B'"), s.payments);
    EXPECT_GT(s.payments, 0);
    // Each stored counter must equal the highest number already issued of its kind, so the next
    // number continues after it.
    EXPECT_EQ(n("SELECT CAST(Ertek AS UNSIGNED) FROM rendszer WHERE Azonositonev='SzamlaSzam'"),
              n("SELECT MAX(CAST(biz AS UNSIGNED)) FROM invoices WHERE jel='S'"));
    EXPECT_EQ(n("SELECT CAST(Ertek AS UNSIGNED) FROM rendszer WHERE Azonositonev='BizSzam'"),
              n("SELECT MAX(CAST(biz AS UNSIGNED)) FROM invoices WHERE jel='B'"));
    EXPECT_EQ(n("SELECT COUNT(*) FROM rendszer WHERE Csoport=1 AND Azonositonev IN ('CegNev',"
                "'CegCim','CegAdoSzam','CegBankSzla','CegEmail','CegTel') AND Ertek <> ''"), 6);
    // Cash payments record their rounding to 5 forints.
    EXPECT_EQ(n("SELECT COUNT(*) FROM invoices WHERE tipus='PTAR' AND MOD(ft + kerekites, 5) <> 0"), 0);
    // The name pieces the desk searches by were built after the bulk load.
    EXPECT_EQ(n("SELECT COUNT(*) FROM subs s WHERE CHAR_LENGTH(s.name) >= 3 AND NOT EXISTS "
                "(SELECT 1 FROM subs_name_grams g WHERE g.sub_id = s.id AND g.gram = "
                "LEFT(s.name, 3) AND g.name = s.name)"), 0);
    // The debt state was brought up to date after the bulk load.
    EXPECT_EQ(n("SELECT COUNT(*) FROM subs WHERE ft_status <> F_ft_status(F_Egyenleg(id))"), 0);
    EXPECT_GT(n("SELECT COUNT(*) FROM subs WHERE ft_status='tartozik'"), 0);
}

TEST(DemoData, HouseNumbersAreComposedByTheSubscriberRule)
{
    TestEnv env(QStringLiteral("demoh"));
    ASSERT_TRUE(loadSchema(env));
    DemoSummary s;
    ASSERT_TRUE(generate(env, 3, &s));
    Result r = q(env, QStringLiteral("SELECT id, hazszam, epulet, lepcsohaz, szint, ajto, hrsz, "
                                     "hsz FROM subs"));
    // withParts counts subscribers whose composed number differs from the plain hazszam, meaning
    // at least one extra part was used. Only the first three mismatches are reported one by one.
    int withParts = 0, wrong = 0;
    for (int i = 1; i <= r.rowCount(); ++i) {
        Row row = r.row(i);
        auto f = [&](const char *c) { return row.str(QLatin1String(c)); };
        const QString want = desk::composedHouseNumber(f("hazszam"), f("epulet"), f("lepcsohaz"),
                                                       f("szint"), f("ajto"), f("hrsz"));
        withParts += want != f("hazszam").trimmed();
        if (f("hsz") != want && ++wrong <= 3)
            ADD_FAILURE() << "subscriber " << f("id").toStdString() << ": "
                          << f("hsz").toStdString() << " instead of " << want.toStdString();
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(withParts, 0); // some flats with building, staircase, floor and door
    // The invoice lines copy the subscriber's composed number.
    Result differing = q(env, QStringLiteral("SELECT COUNT(*) FROM invoices h JOIN subs s ON "
                                             "s.id=h.sub_id WHERE h.jel='S' AND h.hsz <> s.hsz"));
    EXPECT_EQ(differing.row(1).value(1).number(), 0);
}
