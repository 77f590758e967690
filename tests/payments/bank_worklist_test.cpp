// The identification rules on single rows (subscribers given by hand), the operator's status
// selector, and the window's reads: daily totals, archive limits and the customer search.
#include "bank_fixture.h"

#include "payments/bank_channels.h"
#include "payments/bank_deposit_queries.h"

using namespace ktv;
using namespace ktv::test;
using namespace ktv::payments;

namespace {

// One known subscriber, 4711, with two texts. The expectations below show the first text filling
// subText of a statement row that already names 4711, and the second leading the direct-debit
// texts.
SubscriberMap known() {
    SubscriberMap m;
    m.insert(4711, {"Kovács Anna: Pécs, ...", "Kovács Anna Pécs Fő utca 12"});
    return m;
}

// Builds a statement row with bank id "2" from the item's formatted line. Amount and date start as
// "-" so each case can see whether preprocessing filled them in.
DepositRow stmRow(const StmItem &i, const QString &status = "new", const QString &sub = "-") {
    DepositRow r;
    r.id = "1";
    r.subId = sub;
    r.status = r.loadedStatus = status;
    r.bankId = "2";
    r.line = stmItemLine(i);
    r.amount = "-";
    r.date = "-";
    return r;
}

} // namespace

// A remittance holding "ID004711" identifies 4711. The amount is only the whole forints, 1234: the
// 99 fillér are dropped, not rounded up to 1235.
TEST(BankRules, StmRowsByTheirText) {
    StmItem i;
    i.txId = "KER000000000001";
    i.forints = 1234;
    i.filler = 99;
    i.remittance = "havi dij ID004711";
    DepositRow r = stmRow(i);
    BANKPREPROCESS_BOROTATKSZ(r, known());
    EXPECT_EQ(r.subId, "4711");
    EXPECT_EQ(r.status, "identified");
    EXPECT_EQ(r.amount, "1234"); // fillér dropped

    // Debit, interest (even inside a name) and a cancelled row keep their precedence.
    i.debit = true;
    // The same item with the debit flag becomes a payment of -1234 with the payment mark, although
    // its text still holds a valid ID.
    r = stmRow(i);
    BANKPREPROCESS_BOROTATKSZ(r, known());
    EXPECT_EQ(r.status, "payment");
    EXPECT_EQ(r.amount, "-1234");
    EXPECT_EQ(r.subText, kPaymentMark);
    r = stmRow(i, "storno");
    BANKPREPROCESS_BOROTATKSZ(r, known());
    EXPECT_EQ(r.status, "storno");
    // "Szakamatos" holds the letters of "kamat" inside the word. The expected "etc" outranks both
    // the storno status and the debit flag.
    i.payerName = "Szakamatos Kft";
    r = stmRow(i, "storno");
    BANKPREPROCESS_BOROTATKSZ(r, known());
    EXPECT_EQ(r.status, "etc");
    EXPECT_EQ(r.subText, "-- KAMAT --");

    // A row that carries its subscriber only gets the text; an unknown id asks for a person.
    i = StmItem{};
    i.remittance = "IDS9004712";
    // The row already names "4711" and carries "999": only the subscriber's first text is filled
    // in, while amount and status stay as they are.
    r = stmRow(i, "storno", "4711");
    r.amount = "999";
    BANKPREPROCESS_BOROTATKSZ(r, known());
    EXPECT_EQ(r.subText, "Kovács Anna: Pécs, ...");
    EXPECT_EQ(r.amount, "999");
    EXPECT_EQ(r.status, "storno");
    r = stmRow(i);
    BANKPREPROCESS_BOROTATKSZ(r, known());
    EXPECT_EQ(r.subId, "????");
    EXPECT_EQ(r.status, "unknown");
    EXPECT_EQ(r.subText, kUnknownMark);

    // Digits of the record's own head ("12" + transaction type "004711") name nobody, also
    // when the text holds a mark the recogniser refuses.
    for (const char *text : {"nincs azonosito", "ID: 004711"}) {
        i = StmItem{};
        // The transaction type holds the digits of a known id, yet both texts must leave the row
        // unknown. "ID: 004711", with its colon, is not read as an id.
        i.txType = "004711";
        i.remittance = text;
        r = stmRow(i);
        BANKPREPROCESS_BOROTATKSZ(r, known());
        EXPECT_EQ(r.status, "unknown") << text;
    }
}

// A valid credit date is used and printed with a trailing dot. 2024-02-30 is no date, so the debit
// date 2024-03-01 is taken. "xx" with no debit date leaves the "-" placeholder.
TEST(BankRules, StmDateFallsBackThroughThreeFields) {
    struct Case {
        const char *credit, *debit, *expected;
    } cases[] = {
        {"20240315", "", "2024.03.15."},
        {"20240230", "20240301", "2024.03.01."},
        {"xx", "", "-"},
    };
    for (const Case &c : cases) {
        StmItem i;
        i.creditDateRaw = c.credit;
        i.debitDateRaw = c.debit;
        DepositRow r = stmRow(i);
        BANKPREPROCESS_BOROTATKSZ(r, known());
        EXPECT_EQ(r.date, c.expected) << c.credit;
    }
}

// picked is the date used when an answer carries none (see the "NO" case).
TEST(BankRules, DirectDebitAnswersAndChequePayerIds) {
    const QDate picked(2024, 5, 6);
    auto ugiro = [&](const UgiroItem &u, const QString &status = "new") {
        DepositRow r;
        r.subId = "-";
        r.status = r.loadedStatus = status;
        r.bankId = "13";
        r.line = ugiroItemLine(u);
        BANKPREPROCESS_UGIROKERLA(r, known(), picked);
        return r;
    };
    // Answer "00": status "ugiro", amount 2500, dated from the fifth field 2024-03-04, not
    // 2024-03-01.
    DepositRow r = ugiro({1, 2500, QDate(2024, 3, 1), "00", QDate(2024, 3, 4), 4711});
    EXPECT_EQ(r.status, "ugiro");
    EXPECT_EQ(r.amount, "2500");
    EXPECT_EQ(r.date, "2024.03.04.");
    EXPECT_EQ(
        ugiro({1, 2500, QDate(2024, 3, 1), "00", QDate(2024, 3, 4), 4711}, "already_payed").status,
        "already_payed");
    // Rejection "65": status "ugerror-65", amount "0", and the second subscriber text followed by
    // the code and its listed text in a "[HIBA: ...]" bracket.
    r = ugiro({2, 2500, QDate(2024, 3, 1), "65", QDate(2024, 3, 4), 4711});
    EXPECT_EQ(r.status, "ugerror-65");
    EXPECT_EQ(r.amount, "0");
    EXPECT_EQ(r.subText, "Kovács Anna Pécs Fő utca 12 [HIBA: 65 Összeghatár túllépés]");
    // "NO" with no answer date and subscriber 999 not in the map: the id becomes "----", the date
    // falls back to picked, and the text shows the id zero-filled to six digits.
    r = ugiro({3, 2500, QDate(2024, 3, 1), "NO", QDate(), 999});
    EXPECT_EQ(r.subId, "----");
    EXPECT_EQ(r.status, "ugerror-NO");
    EXPECT_EQ(r.date, "2024.05.06.");
    EXPECT_TRUE(r.subText.startsWith("ISMERETLEN: ID000999"));
    r = ugiro({4, 2500, QDate(2024, 3, 1), "77", QDate(2024, 3, 4), 4711});
    EXPECT_TRUE(r.subText.endsWith(" [HIBA: ]")); // an unlisted code has no text

    // The payer field is sixteen zeros and eight digits, and subscriber 4711 is expected from it.
    // The cheque date prints without the trailing dot.
    ChequeItem c;
    c.payerField = QString(16, '0') + "10047116";
    c.forints = 4321;
    DepositRow q;
    q.subId = "-";
    q.status = q.loadedStatus = "new";
    q.bankId = "14";
    q.line = chequeItemLine(c);
    BANKPREPROCESS_SARGACSEKK(q, known());
    EXPECT_EQ(q.subId, "4711");
    EXPECT_EQ(q.status, "identified");
    EXPECT_EQ(q.amount, "4321");
    EXPECT_EQ(q.date, "2024.03.18");
}

// Each case starts from an identified row of 4711. Entries 2 and 10 leave it as it is, 1 resets
// only the status, 14 keeps the subscriber, and 4, 5, 6, 9 and 11 replace it with "----" and a
// fixed text.
TEST(BankRules, StatusSelectorEntries) {
    struct Case {
        int entry;
        const char *status, *subId, *text;
    } cases[] = {
        {2, "identified", "4711", "Kovács"}, // changes nothing
        {1, "new", "4711", "Kovács"},
        {4, "foreign", "----", "-- IDEGEN (Nem előfizető) --"},
        {5, "empty", "----", "-- ÜRES --"},
        {6, "payment", "----", "-- KIFIZETÉS, UTALÁS --"},
        {9, "etc", "----", "-- EGYÉB --"},
        {11, "pause", "----", "-- PARKOLTATVA KÉSŐBBI FELDOLGOZÁSRA --"},
        {14, "already_payed_but_no", "4711", "Kovács"},
        {10, "identified", "4711", "Kovács"},
    };
    for (const Case &c : cases) {
        DepositRow r;
        r.status = "identified";
        r.subId = "4711";
        r.subText = "Kovács";
        ONCHANGE_COMBO_STATUS(r, c.entry);
        EXPECT_EQ(r.status, c.status) << c.entry;
        EXPECT_EQ(r.subId, c.subId) << c.entry;
        EXPECT_EQ(r.subText, c.text) << c.entry;
    }
    // Entries count from 1: the list holds 16 statuses and "ugiro_payed_but_no" is entry 16.
    EXPECT_EQ(depositStatuses().size(), 16);
    EXPECT_EQ(depositStatusEntry("ugiro_payed_but_no"), 16);
    // For these two statuses the row overwrite and the customer overwrite are shown the other way
    // round.
    EXPECT_TRUE(overwriteShownForRow("already_payed"));
    EXPECT_FALSE(overwriteShownForRow("pause"));
    EXPECT_TRUE(overwriteShownForCustomer("pause"));
    EXPECT_FALSE(overwriteShownForCustomer("already_payed"));
}

TEST(BankQueries, MonthlyTotalsArchiveLimitsAndCustomerSearch) {
    BankFixture f;
    f.env.db.exec(
        "INSERT INTO bank_deposits (bank_id, bank, status, amount, deposit_date, sub_id) VALUES "
        "(2,'KERLAI TKSZ','identified',1000,'2024-06-01',4711),"
        "(2,'KERLAI TKSZ','manual',234567,'2024-06-01',98),"
        "(13,'UGIRO OTP','ugiro',500,'2024-06-02',4711),"
        "(14,'SÁRGA CSEKK','identified',700,'2024-06-02',4711),"
        "(12,'OTP','already_payed',900,'2024-06-03',4711),"
        "(11,'UGIRO KERLA','ugerror-NO',0,'2024-06-04',4711)");
    // Year "2024", month 6 gives one row per day plus the total row: 30 + 1 = 31.
    const MonthTotals t = GRIDFILL_CHECKBANKDEPOSITS(f.ctx, "2024", 6);
    ASSERT_TRUE(t.filled);
    ASSERT_EQ(t.rows.size(), 31); // thirty days and the total
    EXPECT_EQ(t.rows.at(0).date, "2024-06-01");
    EXPECT_EQ(t.rows.at(0).weekday, "Szombat");
    EXPECT_TRUE(t.rows.at(0).saturday);
    EXPECT_TRUE(t.rows.at(1).sunday);
    // Column 0 of June 1 adds both bank-id-2 deposits whatever their status: 1000 + 234567 = "235
    // 567 Ft". An empty cell prints just " Ft".
    EXPECT_EQ(t.rows.at(0).sums.at(0), "235 567 Ft");
    EXPECT_EQ(t.rows.at(0).sums.at(1), " Ft");
    EXPECT_EQ(t.rows.at(1).sums.at(6), "500 Ft");
    EXPECT_EQ(t.rows.last().date, "Összesen");
    EXPECT_EQ(t.rows.last().sums.at(0), "235 567 Ft");
    // 235 567 + 500 = 236 067, so the 700 and 900 deposits add nothing to the expected grand
    // total.
    EXPECT_EQ(t.grandTotal, "236 067 Ft");
    EXPECT_FALSE(GRIDFILL_CHECKBANKDEPOSITS(f.ctx, "24", 6).filled);

    ArchiveFilter a;
    a.from = QDate(2024, 1, 1);
    a.to = QDate(2024, 12, 31);
    // A max-rows text of "0" or a non-number sets no limit on the six rows and comes back
    // unchanged.
    for (const char *text : {"0", "abc"}) {
        a.maxRows = text;
        const ArchiveList l = GRID_FILLARCHIVDEPOSITS(f.ctx, a);
        EXPECT_EQ(l.rows.size(), 6);
        EXPECT_EQ(l.maxRows, text);
    }
    // 5000 is cut to 1000, the text is rewritten and the operator is told.
    a.maxRows = "5000";
    ArchiveList l = GRID_FILLARCHIVDEPOSITS(f.ctx, a);
    EXPECT_EQ(l.maxRows, "1000");
    EXPECT_EQ(f.env.dialogs.messages().last(), "Maximum 1000 rekord!");
    a.maxRows = "300";
    // Status entry 12 leaves one row, whose column 5 becomes the text of the "NO" answer.
    a.statusEntry = 12;
    l = GRID_FILLARCHIVDEPOSITS(f.ctx, a);
    ASSERT_EQ(l.rows.size(), 1);
    EXPECT_EQ(archiveRejectionText(l.rows.at(0).at(5)), "HIBA: NO Banktól nem érkezett válasz");
    // The name filter ignores case. Column 2 joins name and address with " ; ", and column 3
    // prints the date without a trailing dot.
    a.statusEntry = 1;
    a.name = "nagy";
    l = GRID_FILLARCHIVDEPOSITS(f.ctx, a);
    ASSERT_EQ(l.rows.size(), 1);
    EXPECT_EQ(l.rows.at(0).at(2), "Nagy Béla ; Pécs, Fő utca 14");
    EXPECT_EQ(l.rows.at(0).at(3), "2024.06.01");

    // Adds 25 subscribers, "Tóth Z" down to "Tóth B", with house numbers 0 to 24, so name order
    // runs against insert order.
    for (int i = 0; i < 25; ++i)
        f.env.db.exec(QString("INSERT INTO subs (name, city_id, street_id, hazszam, aktiv) VALUES "
                              "('Tóth %1', 1, 5, '%2', 'A')")
                          .arg(QChar('Z' - i))
                          .arg(i));
    CustomerSearch s;
    s.name = "tóth";
    const QList<CustomerHit> hits = searchCustomers(f.ctx, s);
    // At most 20 hits, in name order: "Tóth B", the last inserted with house 24, comes first, led
    // by its bracketed flag.
    ASSERT_EQ(hits.size(), 20);
    EXPECT_EQ(hits.at(0).text, "[A] Tóth B, ; Pécs, Fő utca 24");
    s.name.clear();
    s.id = "4711";
    // An id finds the subscriber by number. A non-numeric id or an empty search returns nothing.
    EXPECT_EQ(searchCustomers(f.ctx, s).value(0).id, "4711");
    s.id = "abc";
    EXPECT_TRUE(searchCustomers(f.ctx, s).isEmpty());
    EXPECT_TRUE(searchCustomers(f.ctx, CustomerSearch{}).isEmpty());
}
