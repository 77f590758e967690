// Every rule fires on a fixture that breaks it, and only the rules the break concerns fire.
// One demo database: each case breaks it, checks, mends it again and checks it clean.
#include "checks_fixture.h"

using namespace ktv;
using namespace ktv::test;

namespace {

// One break of the demo ledger and what the check must report for it. breakIt and mendIt run on
// env.db's connection, so session variables set by a break (@m, @rb, @l, @nn, @nb and others) are
// still there when its mend reads them.
struct Case {
    QStringList codes;   // the rules that fire; the first one is looked at closely
    const char *breakIt; // statements run on the demo database
    const char *mendIt;  // statements that undo them
    qint64 count;        // violations of the first rule
    const char *first;   // an expression giving the start of the first rule's first label
    bool dated = false;  // the break is dated today: a period of the year 2000 does not see it
};

// Cases run in order on one database, and each is mended before the next. A mend must undo exactly
// what its break changed, or the clean check after it fails and the next case starts dirty.
// Example: szamlaszam.hezag moves the highest invoice @m to @m+2 in headers and lines and raises
// the counter by 2, so numbers @m and @m+1 are missing. That gives a count of 2 and a label
// starting "@m-@m+1".
const Case kCases[] = {
    {{"szamlaszam.ismetlodo"},
     "INSERT INTO invoiceheaders (sub_id, bizszam, tipus, jel, storno, finished, db, netto, "
     "brutto, kelt, cities_for_invoices_id, megjegyzes) SELECT sub_id, bizszam, tipus, jel, "
     "storno, 1, db, netto, brutto, kelt, 0, 'CHECKTEST' FROM invoiceheaders WHERE bizszam = @n",
     "DELETE FROM invoiceheaders WHERE megjegyzes = 'CHECKTEST'",
     1,
     "@n"},
    {{"szamlaszam.hezag"},
     "SET @m = (SELECT MAX(bizszam) FROM invoiceheaders); UPDATE invoiceheaders SET bizszam = @m "
     "+ 2 WHERE bizszam = @m; UPDATE invoices SET biz = @m + 2 WHERE jel = 'S' AND biz = @m; "
     "UPDATE rendszer SET Ertek = Ertek + 2 WHERE Azonositonev = 'SzamlaSzam'",
     "UPDATE invoiceheaders SET bizszam = @m WHERE bizszam = @m + 2; UPDATE invoices SET biz = "
     "@m WHERE jel = 'S' AND biz = @m + 2; UPDATE rendszer SET Ertek = Ertek - 2 WHERE "
     "Azonositonev = 'SzamlaSzam'",
     2,
     "CONCAT(@m, '-', @m + 1)"},
    {{"szamlaszam.szamlalo"},
     "UPDATE rendszer SET Ertek = Ertek - 1 WHERE Azonositonev = 'SzamlaSzam'",
     "UPDATE rendszer SET Ertek = Ertek + 1 WHERE Azonositonev = 'SzamlaSzam'",
     1,
     "'SzamlaSzam='"},
    {{"bizonylatszam.ismetlodo"},
     "SET @r = (SELECT id FROM invoices WHERE jel = 'B' ORDER BY CAST(biz AS UNSIGNED) DESC "
     "LIMIT 1); SET @rb = (SELECT biz FROM invoices WHERE id = @r); UPDATE invoices SET biz = "
     "@rb - 1 WHERE id = @r",
     "UPDATE invoices SET biz = @rb WHERE id = @r",
     1,
     "@rb - 1"},
    {{"bizonylatszam.hezag"},
     "SET @r = (SELECT id FROM invoices WHERE jel = 'B' ORDER BY CAST(biz AS UNSIGNED) DESC "
     "LIMIT 1); SET @rb = (SELECT biz FROM invoices WHERE id = @r); UPDATE invoices SET biz = "
     "@rb + 2 WHERE id = @r; UPDATE rendszer SET Ertek = Ertek + 2 WHERE Azonositonev = "
     "'BizSzam'",
     "UPDATE invoices SET biz = @rb WHERE id = @r; UPDATE rendszer SET Ertek = Ertek - 2 WHERE "
     "Azonositonev = 'BizSzam'",
     2,
     "CONCAT(@rb, '-', @rb + 1)"},
    {{"bizonylatszam.szamlalo"},
     "UPDATE rendszer SET Ertek = Ertek - 1 WHERE Azonositonev = 'BizSzam'",
     "UPDATE rendszer SET Ertek = Ertek + 1 WHERE Azonositonev = 'BizSzam'",
     1,
     "'BizSzam='"},
    {{"szamla.sorok_nelkul"},
     "UPDATE invoices SET jel = 'X' WHERE jel = 'S' AND biz = @n",
     "UPDATE invoices SET jel = 'S' WHERE jel = 'X' AND biz = @n",
     1,
     "@n"},
    {{"szamla.osszesen"},
     "UPDATE invoiceheaders SET brutto = brutto + 1 WHERE bizszam = @n",
     "UPDATE invoiceheaders SET brutto = brutto - 1 WHERE bizszam = @n",
     1,
     "@n"},
    {{"szamla.fej_nelkul"},
     "INSERT INTO invoices (sub_id, biz, jel, db, ft, afa, datum, storno) VALUES (@s, 'TESZT1', "
     "'S', 1, 0, 27, CURDATE(), ' ')",
     "DELETE FROM invoices WHERE biz = 'TESZT1'",
     1,
     "'TESZT1'",
     true},
    {{"szamla.elteres"},
     "SET @l = (SELECT MIN(id) FROM invoices WHERE jel = 'S' AND biz = @n); UPDATE invoices SET "
     "storno = 'F' WHERE id = @l",
     "UPDATE invoices SET storno = ' ' WHERE id = @l",
     1,
     "@n"},
    {{"szamla.befejezetlen"},
     "UPDATE invoiceheaders SET finished = 0 WHERE bizszam = @n",
     "UPDATE invoiceheaders SET finished = 1 WHERE bizszam = @n",
     1,
     "@n"},
    {{"egyenleg.ft_status"},
     "UPDATE subs SET ft_status = IF(ft_status = 'tartozik', 'tulfizet', 'tartozik') WHERE id = "
     "@s",
     "CALL P_ft_status_frissites()",
     1,
     "CONCAT(@s, ' ')"},
    {{"tetel.szamlalok"},
     "UPDATE cities_for_invoices SET count_inv_posta = count_inv_posta + 1 WHERE id = @b",
     "UPDATE cities_for_invoices SET count_inv_posta = count_inv_posta - 1 WHERE id = @b",
     1,
     "@b"},
    {{"tetel.ketszer", "tetel.szamlalok"},
     "SET @nn = (SELECT MAX(bizszam) + 1 FROM invoiceheaders); INSERT INTO invoiceheaders "
     "(sub_id, bizszam, tipus, jel, storno, finished, db, netto, brutto, kelt, "
     "cities_for_invoices_id, szla_kezbesites, megjegyzes) SELECT sub_id, @nn, 'SZAMLA', 'S', ' ', "
     "1, 0, 0, 0, kelt, cities_for_invoices_id, szla_kezbesites, 'CHECKTEST' FROM invoiceheaders "
     "WHERE bizszam = @n; UPDATE rendszer SET Ertek = Ertek + 1 WHERE Azonositonev = "
     "'SzamlaSzam'",
     "DELETE FROM invoiceheaders WHERE megjegyzes = 'CHECKTEST'; UPDATE rendszer SET Ertek = "
     "Ertek - 1 WHERE Azonositonev = 'SzamlaSzam'",
     1,
     "CONCAT(@b, '/', @s)"},
    {{"bank.befizetes_nelkul"},
     "INSERT INTO bank_deposits (status, sub_id, amount, deposit_date, invoice_id, biz, hash, "
     "creator) VALUES ('identified', @s, 1000, CURDATE(), 999999999, '1', 'checktest1', "
     "'CHECKTEST')",
     "DELETE FROM bank_deposits WHERE creator = 'CHECKTEST'",
     1,
     "(SELECT MAX(id) FROM bank_deposits)",
     true},
    {{"bank.sztorno"},
     "INSERT INTO bank_deposits (status, sub_id, amount, deposit_date, invoice_id, biz, hash, "
     "creator) VALUES ('storno', @s, 1000, CURDATE(), @p, @pb, 'checktest2', 'CHECKTEST')",
     "DELETE FROM bank_deposits WHERE creator = 'CHECKTEST'",
     1,
     "(SELECT MAX(id) FROM bank_deposits)",
     true},
    {{"bank.ketszer"},
     "INSERT INTO bank_deposits (status, sub_id, amount, deposit_date, invoice_id, biz, hash, "
     "creator) VALUES ('identified', @s, 1000, CURDATE(), @p, @pb, 'checktest3', 'CHECKTEST'), "
     "('manual', @s, 1000, CURDATE(), @p, @pb, 'checktest4', 'CHECKTEST')",
     "DELETE FROM bank_deposits WHERE creator = 'CHECKTEST'",
     1,
     "'#'",
     true},
    {{"bank.hianyzo_tetel"},
     "SET @pm = (SELECT megj FROM invoices WHERE id = @p); UPDATE invoices SET storno = 'F', "
     "megj = 'Frozen: 999999' WHERE id = @p",
     "UPDATE invoices SET storno = ' ', megj = @pm WHERE id = @p",
     1,
     "@pb"},
    {{"befizetes.kerekites"},
     "SET @nb = (SELECT Ertek + 1 FROM rendszer WHERE Azonositonev = 'BizSzam'); INSERT INTO "
     "invoices (sub_id, biz, jel, db, ft, datum, storno, tipus, kerekites) VALUES (@s, @nb, 'B', "
     "1, 1232, CURDATE(), ' ', 'PTAR', 0); UPDATE rendszer SET Ertek = @nb WHERE Azonositonev = "
     "'BizSzam'",
     "DELETE FROM invoices WHERE jel = 'B' AND biz = @nb; UPDATE rendszer SET Ertek = @nb - 1 "
     "WHERE Azonositonev = 'BizSzam'",
     1,
     "@nb"},
    {{"hivatkozas.fokonyv"},
     "INSERT INTO invoices (sub_id, jel, db, ft, datum, storno) VALUES (999999, 'B', 1, 100, "
     "CURDATE(), ' ')",
     "DELETE FROM invoices WHERE sub_id = 999999",
     1,
     "'999999'",
     true},
    {{"hivatkozas.szamlafej"},
     "INSERT INTO invoiceheaders (sub_id, tipus, finished, db, netto, brutto, megjegyzes) VALUES "
     "(999999, 'SZAMLA', 1, 0, 0, 0, 'CHECKTEST')",
     "DELETE FROM invoiceheaders WHERE megjegyzes = 'CHECKTEST'",
     1,
     "'999999'"},
    {{"hivatkozas.dijtetel"},
     "SET @rt = (SELECT MIN(id) FROM rates); SET @rp = (SELECT product_id FROM rates WHERE id = "
     "@rt); UPDATE rates SET product_id = 999999 WHERE id = @rt",
     "UPDATE rates SET product_id = @rp WHERE id = @rt",
     1,
     "@rt"},
    {{"vonal.telefonszam"},
     "SET @ph2 = (SELECT MAX(id) FROM phones WHERE sub_id > 0); SET @tn = (SELECT telszam FROM "
     "phones WHERE id = @ph2); SET @t1 = (SELECT telszam FROM phones WHERE id = (SELECT MIN(id) "
     "FROM phones WHERE sub_id > 0)); UPDATE phones SET telszam = @t1 WHERE id = @ph2",
     "UPDATE phones SET telszam = @tn WHERE id = @ph2",
     1,
     "@t1"},
    {{"eszkoz.kartya"},
     "SET @c2 = (SELECT MAX(id) FROM digits WHERE digit_type_id = 5 AND provlocation_id > 0); "
     "SET @cs = (SELECT serial FROM digits WHERE id = @c2); SET @s1 = (SELECT serial FROM digits "
     "WHERE id = (SELECT MIN(id) FROM digits WHERE digit_type_id = 5 AND provlocation_id > 0)); "
     "UPDATE digits SET serial = @s1 WHERE id = @c2",
     "UPDATE digits SET serial = @cs WHERE id = @c2",
     1,
     "@s1"},
    {{"eszkoz.csomag"},
     "INSERT INTO digit_states (provlocation_id, digit_id, product_id, state) SELECT "
     "provlocation_id + 100000, id, 16, '1' FROM digits WHERE digit_type_id = 5 AND "
     "provlocation_id > 0 ORDER BY id LIMIT 1",
     "DELETE FROM digit_states WHERE provlocation_id > 100000",
     1,
     "(SELECT CONCAT(MAX(provlocation_id), '/') FROM digit_states)"},
};

// The demo database with the variables the cases use: an invoice with lines (@n), its
// subscriber (@s) and batch (@b), a live payment (@p) and its receipt number (@pb).
struct Fixture {
    // Every case shares this one demo database of 60 subscribers over 2 months.
    CheckDemo d{QStringLiteral("chkfire"), 60, 2};
    Fixture() {
        // The variables are set once on env.db's connection and read by every case. chk_expect is
        // a one-column scratch table: a label expression is evaluated there and read back through
        // ctx, which cannot see the variables.
        d.env.db.exec(QStringLiteral(
            "SET @n = (SELECT MIN(bizszam) FROM invoiceheaders WHERE brutto > 0); SET @s = "
            "(SELECT sub_id FROM invoiceheaders WHERE bizszam = @n); SET @b = (SELECT "
            "cities_for_invoices_id FROM invoiceheaders WHERE bizszam = @n); SET @p = (SELECT "
            "MIN(id) FROM invoices WHERE jel = 'B'); SET @pb = (SELECT biz FROM invoices WHERE id "
            "= @p); CREATE TABLE chk_expect (v VARCHAR(200))"));
    }
    // Collects the codes of rules in any state other than Clean, in report order. A rule that
    // could not run is therefore reported here too, which the old-schema part below relies on.
    QStringList fired(const checks::CheckReport &r) {
        QStringList out;
        for (const checks::RuleOutcome &o : r.rules)
            if (o.state != checks::RuleState::Clean) out << o.code;
        return out;
    }
    // Returns a pointer into r.rules, valid only while r lives, or nullptr when no rule has that
    // code.
    const checks::RuleOutcome *rule(const checks::CheckReport &r, const QString &code) {
        for (const checks::RuleOutcome &o : r.rules)
            if (o.code == code) return &o;
        return nullptr;
    }
};

} // namespace

TEST(RulesFire, EachRuleFiresOnTheBreakThatConcernsIt) {
    Fixture f;
    // The ledger must check clean before any break, or each case's "exactly these rules fire"
    // comparison would also pick up the earlier faults.
    ASSERT_EQ(f.fired(f.d.check()), QStringList()) << notClean(f.d.check());
    QStringList covered;
    // SCOPED_TRACE tags every failure inside the loop with the case's first code.
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.codes.first().toStdString());
        // Case example: szamlaszam.szamlalo lowers the counter by 1 and expects count 1 and a
        // label starting 'SzamlaSzam='.
        f.d.env.db.exec(QString::fromUtf8(c.breakIt));
        const checks::CheckReport r = f.d.check();
        // Both lists are sorted so the comparison ignores the order of rules in the report. For
        // tetel.ketszer, tetel.szamlalok must fire as well.
        QStringList expected = c.codes;
        expected.sort();
        QStringList got = f.fired(r);
        got.sort();
        EXPECT_EQ(got, expected) << notClean(r);
        // Only the first code of a case is examined for state, count and label.
        const checks::RuleOutcome *o = f.rule(r, c.codes.first());
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->state, checks::RuleState::Violated);
        EXPECT_EQ(o->count, c.count);
        // The expected label is computed on the admin connection, where the variables live.
        f.d.env.db.exec(QStringLiteral("DELETE FROM chk_expect; INSERT INTO chk_expect (v) "
                                       "VALUES (CAST((%1) AS CHAR))")
                            .arg(QString::fromUtf8(c.first)));
        // The cast value is now a table row rather than a session variable, so reading it through
        // ctx works. startsWith lets the rule's label carry more text after the expected prefix.
        const QString first = f.d.scalar(QStringLiteral("SELECT v FROM chk_expect"));
        ASSERT_FALSE(o->first.isEmpty());
        EXPECT_TRUE(o->first.first().startsWith(first))
            << o->first.first().toStdString() << " / " << first.toStdString();
        // A run with violations, where every rule ran, gives exit status 1.
        EXPECT_EQ(checks::exitStatus(r), 1);
        // Dated cases insert rows dated CURDATE(). A period covering only the year 2000 must not
        // report the first rule; other rules are not checked here.
        if (c.dated) {
            checks::CheckPeriod y2000{QDate(2000, 1, 1), QDate(2000, 12, 31)};
            EXPECT_FALSE(f.fired(f.d.check(y2000)).contains(c.codes.first()));
        }
        // Every code of a case counts as covered, secondary ones included, for the final check
        // against ledgerRules.
        covered << c.codes;
        // The mend runs before the clean check, so the next case starts from a ledger that checks
        // clean.
        f.d.env.db.exec(QString::fromUtf8(c.mendIt));
        EXPECT_EQ(f.fired(f.d.check()), QStringList()) << "not mended: " << notClean(f.d.check());
    }
    const qsizetype rules = checks::ledgerRules().size();
    // ktv-batch: one line per violated rule with its count and first ids, then the summary.
    f.d.env.db.exec(
        QStringLiteral("UPDATE rendszer SET Ertek = Ertek - 1 WHERE Azonositonev = 'BizSzam'"));
    // With the BizSzam counter one lower, the batch run sees exactly one violated rule. It must
    // exit with 1.
    BatchRun b = ktvBatch(f.d, {"check"});
    EXPECT_EQ(b.code, 1) << b.err.toStdString();
    // SkipEmptyParts drops the empty piece after the trailing newline, so the output is one line
    // per violated rule plus the summary.
    QStringList lines = b.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << b.out.toStdString();
    // Each rule line is "code: count [first labels".
    EXPECT_TRUE(lines.at(0).startsWith("bizonylatszam.szamlalo: 1 [BizSzam="))
        << b.out.toStdString();
    EXPECT_EQ(lines.at(1), QStringLiteral("check: %1 rules, 1 violations").arg(rules));
    // Restoring the counter leaves the database clean again before the schema change.
    f.d.env.db.exec(
        QStringLiteral("UPDATE rendszer SET Ertek = Ertek + 1 WHERE Azonositonev = 'BizSzam'"));

    // An older database without bank_deposits.biz: the rules that read it could not run, the
    // others still give their answer.
    f.d.env.db.exec(QStringLiteral("ALTER TABLE bank_deposits DROP COLUMN biz"));
    const checks::CheckReport old = f.d.check();
    // Only the two bank rules that read bank_deposits.biz are not Clean. They were not run, not
    // violated, and fired() reports them too.
    EXPECT_EQ(f.fired(old), QStringList({"bank.befizetes_nelkul", "bank.sztorno"}));
    EXPECT_EQ(old.notRun(), 2);
    EXPECT_TRUE(f.rule(old, "bank.sztorno")->reason.contains("biz")) << notClean(old);
    // Exit status 2 marks rules that could not run, even with zero violations.
    EXPECT_EQ(checks::exitStatus(old), 2);
    b = ktvBatch(f.d, {"check"});
    EXPECT_EQ(b.code, 2);
    lines = b.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Three lines: one "could not run" line per bank rule, then the summary; the second line is
    // not checked.
    ASSERT_EQ(lines.size(), 3) << b.out.toStdString();
    EXPECT_TRUE(lines.at(0).startsWith("bank.befizetes_nelkul: could not run: "));
    EXPECT_EQ(lines.at(2),
              QStringLiteral("check: %1 rules, 0 violations, 2 could not run").arg(rules));
    // Re-adds biz as a nullable column after invoice_id. Its earlier values are not restored.
    f.d.env.db.exec(QStringLiteral(
        "ALTER TABLE bank_deposits ADD COLUMN biz VARCHAR(20) NULL DEFAULT NULL AFTER invoice_id"));

    // No rule is left without a case.
    for (const checks::RuleOutcome &o : checks::ledgerRules())
        EXPECT_TRUE(covered.contains(o.code)) << o.code.toStdString();
}
