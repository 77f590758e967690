// Desk payments: cash rounding, change, saving and correcting, voiding receipts with their
// bank deposits, and credit notes.
#include "ledger/credit_note.h"
#include "payments/desk_payment.h"
#include "payments/receipt_storno.h"
#include "core/scripted_dialogs.h"
#include "core/transaction.h"
#include "support/ledger_fixture.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <thread>

using namespace ktv;
using namespace ktv::payments;
using billing::ToggleStatus;

namespace {

// Ledger fixture with seven payment kinds. The tests show that a receipt typed with the sixth
// entry opens as a bank payment, and that bankTypes preselects that entry.
struct Payments : ktv::test::LedgerFixture {
    Payments() : LedgerFixture(QStringLiteral("deskpay"))
    {
        ctx.st.CSOPFIZ = {"PÉNZTÁR", "KERLAI TKSZ", "MOHÁCS TKSZ", "MECSEKVIDÉKE TKSZ",
                          "BOROTA TKSZ", "OTP BANK", "POSTA"};
    }
    // Payment form dated today, of cash type "PTAR" unless another type is given.
    PaymentForm form(qint64 amount, const QString &type = QStringLiteral("PTAR"))
    {
        PaymentForm p;
        p.date = today;
        p.amount = amount;
        p.type = type;
        return p;
    }
    // The receipt row (jel 'B') with the given number. Result rows count from 1.
    Row payment(const QString &biz)
    {
        return SQL(ctx, "SELECT * FROM invoices WHERE jel='B' AND biz='" + biz + "'").row(1);
    }
};

} // namespace

TEST(DeskPayments, CashRoundingAndChange)
{
    // Amounts round to the nearest 5: endings 1–2 go down to 0, 3–4 up to 5, 6–7 down to 5, 8–9 up
    // to 10. Negatives mirror this, so -1233 becomes -1235.
    struct Case {
        qint64 amount, rounded;
    } cases[] = {{1230, 1230}, {1231, 1230}, {1232, 1230}, {1233, 1235}, {1234, 1235},
                 {1235, 1235}, {1236, 1235}, {1237, 1235}, {1238, 1240}, {1239, 1240},
                 {-1232, -1230}, {-1233, -1235}, {0, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(KEREKIT5FORINTRA(c.amount), c.rounded) << c.amount;
    // The rounding is the rounded amount minus the amount: 1230 - 1232 = -2 and 1235 - 1233 = 2.
    EXPECT_EQ(cashRounding(1232), -2);
    EXPECT_EQ(cashRounding(1233), 2);

    // Change is the amount given minus the amount owed: 2000 - 1235 = 765. 1000 - 1235 = -235 is
    // flagged negative, which is what colours it.
    const Change green = VISSZAJARO(1235, 2000);
    EXPECT_EQ(green.text, "765");
    EXPECT_FALSE(green.negative);
    const Change red = VISSZAJARO(1235, 1000);
    EXPECT_EQ(red.text, "-235");
    EXPECT_TRUE(red.negative);
    // Cash is taken rounded to 5 forints: 13,992 paid from 20,000 gives back 6,010 (the
    // receipt says 13,990 was paid); other kinds of payment take the amount as it is.
    struct ChangeCase {
        // With the cash flag the amount is rounded first. 13993 becomes 13995, and 20000 - 13995 =
        // 6005. 1232 becomes 1230, and 1000 - 1230 = -230. Paying 13990 for 13992 leaves 0.
        qint64 amount, given;
        bool cash;
        const char *text;
    } changes[] = {{13992, 20000, true, "6010"}, {13993, 20000, true, "6005"},
                   {13992, 20000, false, "6008"}, {13992, 13990, true, "0"},
                   {1232, 1000, true, "-230"}};
    for (const ChangeCase &c : changes)
        EXPECT_EQ(VISSZAJARO(c.amount, c.given, c.cash).text, c.text) << c.amount << c.cash;
    // Stored types keep the first six characters, counted as characters, so an accented letter
    // counts once.
    EXPECT_EQ(storedPaymentType("DÍJBESZEDŐ"), "DÍJBES");
    EXPECT_EQ(storedPaymentType("BÍRÓSÁGI VÉGREH."), "BÍRÓSÁ");
}

TEST(DeskPayments, NewPaymentsTakeReceiptNumbers)
{
    Payments f;
    // The fixture's receipt counter gives 501 first. The 1232 cash payment is stored in full, with
    // the -2 rounding in its own column.
    PaymentSaveResult r = BEFIZMENT(f.ctx, "1", f.form(1232), f.today);
    ASSERT_EQ(r.status, PaymentSaveStatus::Saved);
    EXPECT_EQ(r.biz, "501");
    Row p = f.payment("501");
    EXPECT_EQ(p.str("ft"), "1232");
    EXPECT_EQ(p.str("db"), "1");
    EXPECT_EQ(p.str("kerekites"), "-2");
    EXPECT_EQ(p.str("tipus"), "PTAR");
    EXPECT_EQ(p.str("megj"), "PÉNZTÁRI BEFIZETÉS");
    EXPECT_EQ(p.integer("sub_id"), 1);

    EXPECT_EQ(BEFIZMENT(f.ctx, "1", f.form(1235), f.today).biz, "502");
    EXPECT_EQ(f.payment("502").str("kerekites"), "0");
    // A non-cash type stores rounding 0 although 1232 would round, and its type is cut to six
    // characters.
    EXPECT_EQ(BEFIZMENT(f.ctx, "1", f.form(1232, "BEHAJTHATATLAN"), f.today).biz, "503");
    EXPECT_EQ(f.payment("503").str("tipus"), "BEHAJT");
    EXPECT_EQ(f.payment("503").str("kerekites"), "0");
    EXPECT_EQ(f.scalar("SELECT Ertek FROM rendszer WHERE Azonositonev='BizSzam'"), "503");
    // The balance adds stored amounts, not rounded ones: 1232 + 1235 + 1232 = 3699.
    EXPECT_EQ(f.scalar("SELECT F_Egyenleg(1)"), "3699");

    // Amount 0 is refused; another year's date is only warned about.
    f.env.dialogs.clear();
    // A zero amount is refused with a message and takes no number: the next save still gets 504.
    EXPECT_EQ(BEFIZMENT(f.ctx, "1", f.form(0), f.today).status, PaymentSaveStatus::Refused);
    EXPECT_EQ(f.env.dialogs.messages(), QStringList({"Nem adott meg összeget..."}));
    // A date in an earlier year only shows the "Talán hiba" warning, and the payment is saved.
    PaymentForm old = f.form(100);
    old.date = f.today.addYears(-1);
    f.env.dialogs.clear();
    EXPECT_EQ(BEFIZMENT(f.ctx, "1", old, f.today).biz, "504");
    EXPECT_EQ(f.env.dialogs.shown().at(0).title, "Talán hiba");
}

TEST(DeskPayments, Correction)
{
    Payments f;
    ASSERT_EQ(BEFIZMENT(f.ctx, "1", f.form(1232), f.today).biz, "501");
    // An empty first argument opens the selected receipt for correction, and its stored type is
    // found again in the type list.
    PaymentOpen o = BEFIZET(f.ctx, "", "501", f.today);
    ASSERT_EQ(o.status, PaymentOpenStatus::Ok);
    EXPECT_EQ(o.form.amount, 1232);
    EXPECT_EQ(o.form.type, "PTAR");
    EXPECT_FALSE(o.form.bank);
    EXPECT_EQ(o.types.items.at(o.types.selected), "PTAR");

    // A correction keeps the number; a non-cash type carries no rounding.
    o.form.amount = 2000;
    // Saving under subscriber "2" rewrites 501 in place: new amount, type cut to "DÍJBES",
    // rounding 0, new subscriber. There is still one receipt and the counter stays at 501.
    o.form.type = "DÍJBESZEDŐ";
    o.form.remark = "JAVÍTVA";
    EXPECT_EQ(BEFIZMENT(f.ctx, "2", o.form, f.today).biz, "501");
    Row p = f.payment("501");
    EXPECT_EQ(p.str("ft"), "2000");
    EXPECT_EQ(p.str("tipus"), "DÍJBES");
    EXPECT_EQ(p.str("kerekites"), "0");
    EXPECT_EQ(p.integer("sub_id"), 2);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoices WHERE jel='B'"), 1);
    EXPECT_EQ(f.scalar("SELECT Ertek FROM rendszer WHERE Azonositonev='BizSzam'"), "501");

    // A bank receipt opens with the bank list; an unknown type is kept as it is.
    f.env.db.exec("INSERT INTO invoices (sub_id, jel, biz, datum, db, ft, tipus, storno) VALUES "
                  "(1,'B','B7'," + f.day(0) + ",1,900,'OTP BA',' '),"
                  "(1,'B','B8'," + f.day(0) + ",1,900,'XYZ',' ')");
    // B7's six stored type characters are matched back to the full bank entry, so the form opens
    // in bank mode with the full name.
    o = BEFIZET(f.ctx, "", "B7", f.today);
    EXPECT_TRUE(o.form.bank);
    EXPECT_EQ(o.form.type, "OTP BANK");
    // A type not in the list is kept as stored and opens outside bank mode. Saving keeps both the
    // number and that type.
    o = BEFIZET(f.ctx, "", "B8", f.today);
    EXPECT_FALSE(o.form.bank);
    EXPECT_EQ(o.form.type, "XYZ");
    EXPECT_EQ(BEFIZMENT(f.ctx, "1", o.form, f.today).biz, "B8");
    EXPECT_EQ(f.payment("B8").str("tipus"), "XYZ");

    // No selection, or another year.
    f.env.dialogs.clear();
    // No selection, or a working date in another year than the receipt, is refused with the two
    // messages in this order.
    EXPECT_EQ(BEFIZET(f.ctx, "", "", f.today).status, PaymentOpenStatus::NoSelection);
    EXPECT_EQ(BEFIZET(f.ctx, "", "501", f.today.addYears(1)).status, PaymentOpenStatus::Archive);
    EXPECT_EQ(f.env.dialogs.messages(),
              QStringList({"Válassz befizetést!", "Az ARCHIVBAN nem javíthat!"}));
    // "UJ" opens an empty new form whatever is selected, with the cash type chosen.
    const PaymentOpen fresh = BEFIZET(f.ctx, "UJ", "501", f.today);
    EXPECT_TRUE(fresh.form.biz.isEmpty());
    EXPECT_EQ(fresh.form.type, "PTAR");
    EXPECT_EQ(bankTypes(f.ctx).items.at(bankTypes(f.ctx).selected), "OTP BANK");
}

TEST(DeskPayments, VoidAndReviveWithTheBankDeposit)
{
    Payments f;
    // A 5000 bank receipt 501, then deposit 7 linked to it by both invoice_id and biz.
    ASSERT_EQ(BEFIZMENT(f.ctx, "1", f.form(5000, "OTP BANK"), f.today).biz, "501");
    const qint64 rowId = f.payment("501").integer("id");
    f.env.db.exec(QString("INSERT INTO bank_deposits (id, bank, status, sub_id, amount, "
                          "invoice_id, biz) VALUES (7,'OTP','identified',1,5000,%1,'501')")
                      .arg(rowId));
    f.env.dialogs.queueAnswer(true);
    // Voiding turns the deposit to "storno" and keeps its former status in comment. The receipt
    // gets flag "F" and that former status as its remark, and the 5000 leaves the balance.
    billing::ToggleResult t = BIZSTORNO(f.ctx, "501", f.today);
    EXPECT_EQ(t.status, ToggleStatus::Done);
    EXPECT_EQ(f.scalar("SELECT CONCAT(status,'|',comment) FROM bank_deposits WHERE id=7"),
              "storno|identified");
    EXPECT_EQ(f.payment("501").str("storno"), "F");
    EXPECT_EQ(f.payment("501").str("megj"), "identified");
    EXPECT_EQ(f.scalar("SELECT F_Egyenleg(1)"), "0");

    f.env.dialogs.queueAnswer(true);
    // A second toggle revives it. The deposit takes its status back from comment, comment goes
    // NULL, the remark becomes the deposit's bank, and the balance is 5000 again.
    EXPECT_EQ(BIZSTORNO(f.ctx, "501", f.today).newFlag, " ");
    EXPECT_EQ(f.scalar("SELECT CONCAT(status,'|',IFNULL(comment,'NULL')) FROM bank_deposits"),
              "identified|NULL");
    EXPECT_EQ(f.payment("501").str("storno"), "");
    EXPECT_EQ(f.payment("501").str("megj"), "OTP");
    EXPECT_EQ(f.scalar("SELECT F_Egyenleg(1)"), "5000");

    // Without a deposit only the flag moves.
    ASSERT_EQ(BEFIZMENT(f.ctx, "1", f.form(100), f.today).biz, "502");
    f.env.dialogs.queueAnswer(true);
    // A receipt without a linked deposit only changes its flag; its remark stays.
    BIZSTORNO(f.ctx, "502", f.today);
    EXPECT_EQ(f.payment("502").str("storno"), "F");
    EXPECT_EQ(f.payment("502").str("megj"), "PÉNZTÁRI BEFIZETÉS");

    // Frozen, declined, none selected, another year.
    f.env.db.exec("UPDATE invoices SET megj='Frozen: 7' WHERE biz='502'");
    f.env.dialogs.clear();
    // A remark beginning "Frozen:" refuses the toggle, and the operator sees the message.
    EXPECT_EQ(BIZSTORNO(f.ctx, "502", f.today).status, ToggleStatus::Refused);
    EXPECT_TRUE(f.env.dialogs.sawText("nem állítható vissza"));
    f.env.dialogs.queueAnswer(false);
    EXPECT_EQ(BIZSTORNO(f.ctx, "501", f.today).status, ToggleStatus::Declined);
    EXPECT_EQ(f.env.dialogs.shown().last().title, "?");
    EXPECT_EQ(BIZSTORNO(f.ctx, "", f.today).status, ToggleStatus::NoSelection);
    // A working date a year earlier counts as archive. After the four refused calls, 501 is still
    // live.
    EXPECT_EQ(BIZSTORNO(f.ctx, "501", f.today.addYears(-1)).status, ToggleStatus::Archive);
    EXPECT_EQ(f.payment("501").str("storno"), "");
}

TEST(DeskPayments, CreditNotes)
{
    Payments f;
    // Invoice 1041 for subscriber 2 has two lines, of 1 and 3 pieces at 1270, so 4 pieces and 5080
    // gross.
    f.env.db.exec("INSERT INTO invoiceheaders (sub_id, bizszam, megjegyzes, kelt, telj, fizhat, "
                  "nev, jel, tipus, storno, nyomtatva, db, netto, brutto, finished, "
                  "cities_for_invoices_id, szla_kezbesites, keszites_mod, create_user) VALUES "
                  "(2,1041,'Január','2024.01.31','2024.01.31','2024.02.08','Nagy Béla','S',"
                  "'SZAMLA',' ',3,4,4000,5080,1,12,'SargaCsekk','csoportos','admin');"
                  "INSERT INTO invoices (sub_id, provlocation_id, product_id, cikk, biz, datum, "
                  "db, ft, afa, megj, jel, tipus, storno, itj, nyomtatva, comment) VALUES "
                  "(2,20,100,'Alap TV','1041'," + f.day(-5) + ",1,1270,27,'Január','S','SZAMLA',"
                  "' ','61.10',3,'x'),"
                  "(2,20,101,'Net','1041'," + f.day(-5) + ",3,1270,27,'Január','S','SZAMLA',"
                  "' ','64.20',3,NULL)");
    // -10080 is the opening -5000 (see the two-clerk case) less the 5080 invoice.
    EXPECT_EQ(f.scalar("SELECT F_Egyenleg(2)"), "-10080");
    EXPECT_EQ(JOVAIR(f.ctx, "1041", f.today), "1042");
    Result l = SQL(f.ctx, "SELECT * FROM invoices WHERE biz='1042' ORDER BY id");
    ASSERT_EQ(l.rowCount(), 2);
    // Lines are copied with pieces negated and unit price kept, dated today, unprinted, with
    // comment and itj carried over.
    EXPECT_EQ(l.row(1).str("db"), "-1");
    EXPECT_EQ(l.row(2).str("db"), "-3");
    EXPECT_EQ(l.row(1).str("ft"), "1270");
    EXPECT_EQ(l.row(1).str("tipus"), "JOVAIR");
    EXPECT_EQ(l.row(1).str("megj"), "1041 sz. számla jóváírása");
    EXPECT_EQ(l.row(1).date("datum"), f.today);
    EXPECT_EQ(l.row(1).str("nyomtatva"), "0");
    EXPECT_EQ(l.row(1).str("comment"), "x");
    EXPECT_EQ(l.row(1).str("itj"), "61.10");
    Row h = SQL(f.ctx, "SELECT * FROM invoiceheaders WHERE bizszam=1042").row(1);
    // The header negates net, gross and pieces. Dates, delivery, batch and making mode stay as
    // they were.
    EXPECT_EQ(h.str("netto"), "-4000");
    EXPECT_EQ(h.str("brutto"), "-5080");
    EXPECT_EQ(h.str("db"), "-4");
    EXPECT_EQ(h.str("tipus"), "JOVAIR");
    EXPECT_EQ(h.str("megjegyzes"), "1041 sz. számla jóváírása");
    EXPECT_EQ(h.str("nyomtatva"), "0");
    // Everything else is the credited invoice's: dates, delivery mode, batch, making mode.
    EXPECT_EQ(h.str("kelt"), "2024.01.31");
    EXPECT_EQ(h.str("szla_kezbesites"), "SargaCsekk");
    EXPECT_EQ(h.integer("cities_for_invoices_id"), 12);
    EXPECT_EQ(h.str("keszites_mod"), "csoportos");
    // The balance drops by the invoice's amount; the credited invoice stays live.
    EXPECT_EQ(f.scalar("SELECT F_Egyenleg(2)"), "-5000");
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoices WHERE biz='1041' AND storno=' '"), 2);

    // A number without an invoice takes no number and leaves no gap.
    EXPECT_EQ(JOVAIR(f.ctx, "5555", f.today), "0");
    EXPECT_EQ(JOVAIR(f.ctx, " 1041", f.today), "0");
    EXPECT_EQ(f.scalar("SELECT Ertek FROM rendszer WHERE Azonositonev='SzamlaSzam'"), "1042");

    // From the desk: the checks and the question.
    f.env.dialogs.clear();
    // No selection gets a message and a declined question gives "0". The archive year is refused
    // before asking, as the single recorded question shows.
    EXPECT_EQ(creditSelectedInvoice(f.ctx, "", f.today), "0");
    f.env.dialogs.queueAnswer(false);
    EXPECT_EQ(creditSelectedInvoice(f.ctx, "1041", f.today), "0");
    EXPECT_EQ(creditSelectedInvoice(f.ctx, "1041", f.today.addYears(1)), "0");
    EXPECT_EQ(f.env.dialogs.messages(),
              QStringList({"Válassz számlát!", "Az ARCHIVBAN nem javíthat!"}));
    EXPECT_EQ(f.env.dialogs.questions(),
              QStringList({"A jelenlegi alapján jóváíró számla készítése"}));
    // Credited once already: a second credit note is refused and takes no number.
    f.env.dialogs.clear();
    // Confirmed, but already credited: refused with a message naming 1042, and no number is taken.
    f.env.dialogs.queueAnswer(true);
    EXPECT_EQ(creditSelectedInvoice(f.ctx, "1041", f.today), "0");
    EXPECT_EQ(f.env.dialogs.messages(),
              QStringList({"A(z) 1041 számú számla már jóvá van írva (1042 számú jóváíró "
                           "számla)!"}));
    EXPECT_EQ(f.scalar("SELECT Ertek FROM rendszer WHERE Azonositonev='SzamlaSzam'"), "1042");
}

TEST(DeskPayments, AnInvoiceIsCreditedOnceEvenByTwoClerksAtOnce)
{
    Payments f;
    f.env.db.exec("INSERT INTO invoiceheaders (sub_id, bizszam, kelt, jel, tipus, storno, db, "
                  "netto, brutto, finished) VALUES (2,1041," + f.day(0) + ",'S','SZAMLA',' ',1,"
                  "1000,1270,1),(2,1050," + f.day(0) + ",'S','SZAMLA','F',1,1000,1270,1);"
                  "INSERT INTO invoices (sub_id, biz, datum, db, ft, afa, jel, tipus, storno) "
                  "VALUES (2,'1041'," + f.day(0) + ",1,1270,27,'S','SZAMLA',' '),"
                  "(2,'1050'," + f.day(0) + ",1,1270,27,'S','SZAMLA','F')");
    // A cancelled invoice is not credited.
    QString refused;
    // The fifth argument receives the refusal text of the cancelled invoice 1050.
    EXPECT_EQ(JOVAIR(f.ctx, "1050", f.today, nullptr, &refused), "0");
    EXPECT_EQ(refused, "A(z) 1050 számú számla sztornózott, nem írható jóvá!");

    // Two clerks at once: the second waits for the first one's lock and then finds its note.
    ScriptedDialogs dialogs2;
    QTemporaryDir dir2;
    Context ctx2(dialogs2, dir2.path());
    const ConnectionSettings s = ktv::test::serverSettings();
    ctx2.st.CSERVER = s.host;
    ctx2.st.CPORT = s.port;
    ctx2.st.CUSER = s.user;
    ctx2.st.CPASSWORD = s.password;
    ctx2.st.CDATABASE = f.env.db.name();
    ctx2.st.AUSER = User{2, QStringLiteral("pult2"), {}, {}, {}, 0, true};
    ASSERT_TRUE(SQL_CONNECT(ctx2));
    SQL_DATABASE_CONNECT(ctx2);
    QString first, second, refused2;
    {
        // hold keeps the first clerk's transaction open, so the second call runs while note 1042
        // is uncommitted.
        Transaction hold(f.ctx); // the first clerk's unit, still open
        first = JOVAIR(f.ctx, "1041", f.today);
        std::thread t([&] { second = JOVAIR(ctx2, "1041", f.today, nullptr, &refused2); });
        // The 500 ms sleep lets the second thread reach the database before the commit. It is then
        // expected to wait and find 1042.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_TRUE(hold.commit());
        t.join();
    }
    EXPECT_EQ(first, "1042");
    EXPECT_EQ(second, "0");
    EXPECT_EQ(refused2, "A(z) 1041 számú számla már jóvá van írva (1042 számú jóváíró számla)!");
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoiceheaders WHERE tipus='JOVAIR'"), 1);
    // 1041's 1270 and its credit cancel out, and the cancelled 1050 adds nothing, which leaves
    // -5000.
    EXPECT_EQ(f.scalar("SELECT F_Egyenleg(2)"), "-5000"); // the opening -5000 only

    // A cancelled credit note no longer counts: the invoice can be credited again.
    f.env.db.exec("UPDATE invoices SET storno='F' WHERE biz='1042'");
    // Once the credit note's lines are cancelled, 1041 is credited again, as 1043.
    EXPECT_EQ(JOVAIR(f.ctx, "1041", f.today), "1043");
}

TEST(DeskPayments, CountersWithEmptyOrDecimalValues)
{
    // A counter row created empty, or written as "1041.0", still gives the next number.
    Payments f;
    f.env.db.exec("UPDATE rendszer SET Ertek='' WHERE Azonositonev='BizSzam';"
                  "UPDATE rendszer SET Ertek='1041.0' WHERE Azonositonev='SzamlaSzam';"
                  "INSERT INTO invoiceheaders (sub_id, bizszam, kelt, jel, tipus, storno, db, "
                  "netto, brutto, finished) VALUES (1,900," + f.day(0) + ",'S','SZAMLA',' ',1,"
                  "1000,1270,1);"
                  "INSERT INTO invoices (sub_id, biz, datum, db, ft, afa, jel, tipus, storno) "
                  "VALUES (1,'900'," + f.day(0) + ",1,1270,27,'S','SZAMLA',' ')");
    // An empty counter counts as 0, giving receipt "1", and "1041.0" gives invoice 1042. Both
    // counters are written back as plain integers.
    EXPECT_EQ(BEFIZMENT(f.ctx, "1", f.form(1000), f.today).biz, "1");
    EXPECT_EQ(JOVAIR(f.ctx, "900", f.today), "1042");
    EXPECT_EQ(f.scalar("SELECT Ertek FROM rendszer WHERE Azonositonev='BizSzam'"), "1");
    EXPECT_EQ(f.scalar("SELECT Ertek FROM rendszer WHERE Azonositonev='SzamlaSzam'"), "1042");
}

TEST(DeskPayments, VoidOrFrozenReceiptsAreNotRevivedByACorrection)
{
    // A 4,000 Ft bank receipt is voided at the desk; its deposit waits as "storno". Saving the
    // receipt as a correction would make it live beside whatever the deposit is posted as next.
    Payments f;
    ASSERT_EQ(BEFIZMENT(f.ctx, "1", f.form(4000, "OTP BANK"), f.today).biz, "501");
    f.env.db.exec(QString("INSERT INTO bank_deposits (id, bank, status, sub_id, amount, "
                          "invoice_id, biz) VALUES (7,'OTP','identified',1,4000,%1,'501')")
                      .arg(f.payment("501").integer("id")));
    // This form is captured while 501 is live and saved after the void, as a stale window would
    // be.
    const PaymentOpen opened = BEFIZET(f.ctx, "", "501", f.today); // opened while still live
    ASSERT_EQ(opened.status, PaymentOpenStatus::Ok);
    f.env.dialogs.queueAnswer(true);
    ASSERT_EQ(BIZSTORNO(f.ctx, "501", f.today).status, ToggleStatus::Done);

    const QString voidText = "A rontott (sztornózott) befizetés nem javítható! Élővé csak a "
                             "\"Rontott / Élő\" gombbal tehető.";
    const QString frozenText = frozenReceiptText();
    struct Case {
        const char *megj; // the receipt's remark when the correction comes
        QString message;
    } cases[] = {{"identified", voidText}, {"Frozen: 7", frozenText}};
    // For each remark, both opening the receipt and saving the stale form are refused with the
    // same message. The receipt stays voided and the balance stays 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.megj);
        f.env.db.exec(QString("UPDATE invoices SET megj='%1' WHERE biz='501'").arg(c.megj));
        // Opening it for correction is refused ...
        f.env.dialogs.clear();
        EXPECT_EQ(BEFIZET(f.ctx, "", "501", f.today).status, PaymentOpenStatus::Refused);
        EXPECT_EQ(f.env.dialogs.messages(), QStringList({c.message}));
        // ... and so is the save of a window opened before it was voided.
        f.env.dialogs.clear();
        EXPECT_EQ(BEFIZMENT(f.ctx, "1", opened.form, f.today).status, PaymentSaveStatus::Refused);
        EXPECT_EQ(f.env.dialogs.messages(), QStringList({c.message}));
        EXPECT_EQ(f.payment("501").str("storno"), "F");
        EXPECT_EQ(f.scalar("SELECT F_Egyenleg(1)"), "0");
    }
    // Frozen after the question was answered: the toggle refuses under the row lock.
    f.env.db.exec("UPDATE invoices SET megj='identified' WHERE biz='501'");
    f.env.dialogs.clear();
    f.env.dialogs.queueAnswer(true);
    // whileAsking runs while the question is on screen and freezes the receipt between the answer
    // and the write. The expected refusal shows the remark is read again after asking.
    f.env.dialogs.whileAsking = [&](const QString &) {
        f.env.db.exec("UPDATE invoices SET megj='Frozen: 7' WHERE biz='501'");
    };
    EXPECT_EQ(BIZSTORNO(f.ctx, "501", f.today).status, ToggleStatus::Refused);
    f.env.dialogs.whileAsking = nullptr;
    EXPECT_EQ(f.payment("501").str("storno"), "F");
    EXPECT_EQ(f.env.dialogs.messages(), QStringList({frozenText}));
}
