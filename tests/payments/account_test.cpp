// The balance (client and server side), the receipt page, the statement with its page breaks
// and the balance notice.
#include "ledger/balance.h"
#include "payments/desk_payment.h"
#include "payments/receipt.h"
#include "payments/statement.h"
#include "support/ledger_fixture.h"

#include <QPointF>
#include <gtest/gtest.h>

using namespace ktv;
using namespace ktv::payments;

namespace {

struct Account : ktv::test::LedgerFixture {
    Account() : LedgerFixture(QStringLiteral("account"))
    {
        // Subscriber 2 opens at -5000; one live invoice of 3000 and one payment of 10000, plus a
        // cancelled invoice, a void payment and an invoice with its credit note.
        env.db.exec(
            "INSERT INTO invoices (sub_id, jel, biz, datum, db, ft, storno) VALUES "
            "(2,'S','1001','2024.03.01',2,1500,' '),(2,'B','B1','2024.03.05',1,10000,' '),"
            "(2,'S','1002','2024.03.02',1,99999,'F'),(2,'B','B2','2024.03.06',1,777,'F'),"
            "(2,'S','1003','2024.03.10',1,3000,' '),(2,'S','1004','2024.03.11',-1,3000,' '),"
            "(2,'S','1005','2024.04.01',1,700.5,' ')");
    }
};

} // namespace

TEST(Balance, WorkedExamples)
{
    Account f;
    // Through 2024.03.31: -5000 + 10000 - 3000 (the credit note cancels 1003) = 2000.
    Balance b = EGYENLEG(f.ctx, "2", QDate(2024, 3, 31));
    EXPECT_EQ(b.opening, -5000);
    EXPECT_EQ(b.invoiced, 3000);
    EXPECT_EQ(b.paid, 10000);
    EXPECT_EQ(b.balance, 2000);
    EXPECT_EQ(balanceLabels(b).caption, "Túlfizetés:");
    // The invoice dated the day after the cut-off counts only without it.
    b = EGYENLEG(f.ctx, "2", QDate(2024, 4, 1).addDays(-1));
    EXPECT_EQ(b.balance, 2000);
    b = EGYENLEG(f.ctx, "2");
    EXPECT_DOUBLE_EQ(b.balance, 1299.5);
    EXPECT_EQ(f.scalar("SELECT F_Egyenleg(2)"), "1299.5");
    // No rows: the opening amount; the server function agrees for every subscriber.
    EXPECT_EQ(EGYENLEG(f.ctx, "4").balance, 0);
    f.env.db.exec("UPDATE subs SET nyitoft = -250.25 WHERE id = 4");
    EXPECT_EQ(EGYENLEG(f.ctx, "4").balance, -250.25);
    EXPECT_EQ(f.scalar("SELECT F_Egyenleg(4)"), "-250.25");
    EXPECT_EQ(f.scalar("SELECT F_Egyenleg(12345)"), "0");
}

TEST(Receipt, PageOfACashPayment)
{
    Account f;
    ASSERT_EQ(BEFIZMENT(f.ctx, "1", [&] {
                  PaymentForm p;
                  p.date = f.today;
                  p.amount = 1232;
                  return p;
              }(), f.today).biz,
              "501");
    const auto r = loadReceipt(f.ctx, "501");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->amount, 123200);
    EXPECT_EQ(r->balance, 1232);
    EXPECT_EQ(r->customer.name, "Kovács Anna");
    EXPECT_TRUE(r->recorded.isValid());
    EXPECT_FALSE(loadReceipt(f.ctx, "999"));

    EXPECT_EQ(roundingLine(123200), "Befizetve: 1230 Ft, kerekítés: -2 Ft");
    EXPECT_EQ(roundingLine(123500), QString());
    const QDate d(2024, 5, 6);
    EXPECT_EQ(balanceLine(0.4, d), "Az ön egyenlege 2024.05.06-n: 0 Ft");
    EXPECT_EQ(balanceLine(2000.7, d), "Az ön egyenlege 2024.05.06-n: 2000 Ft túlfizetés!");
    EXPECT_EQ(balanceLine(-350, d), "Az ön egyenlege 2024.05.06-n: 350 Ft TARTOZÁS!");
    // The balance a receipt shows: a cash payment's on the 5-forint footing of its rounding
    // (13,992 entered on a 13,990 debt: 13,990 handed over, nothing overpaid).
    struct Shown {
        const char *type;
        double balance, shown;
    } shown[] = {{"PTAR", 2, 0}, {"PTAR", -2, 0}, {"PTAR", 3, 5}, {"PTAR", -1233, -1235},
                 {"OTP BA", 2, 2}, {"DÍJBES", -1233, -1233}};
    for (const Shown &c : shown) {
        ReceiptData rd;
        rd.type = c.type;
        rd.balance = c.balance;
        EXPECT_EQ(receiptBalance(rd), c.shown) << c.type << c.balance;
    }
    EXPECT_EQ(recordingTime(QDateTime(d, QTime(9, 5, 7))), "2024.05.06.  09:05:07");

    ReceiptPage page;
    page.company = f.ctx.st.CEGTOMB;
    page.programName = "Nuvra Selvio 3.8";
    page.now = QDateTime(d, QTime(10, 0, 0));
    const print::PageJob job = receiptJob(*r, page);
    ASSERT_EQ(job.pageCount(), 1);
    const print::Page &p = job.page(0);
    auto at = [&p](const QString &text) {
        const print::TextItem *t = p.findText(text);
        return t ? QPointF(t->x, t->y) : QPointF(-1, -1);
    };
    EXPECT_EQ(at("Befizetés"), QPointF(200, 8));
    EXPECT_EQ(at("Bizonylat száma: 501"), QPointF(200, 15));
    EXPECT_EQ(at("Ügyfél: "), QPointF(110, 45));
    EXPECT_EQ(at("ID000001"), QPointF(125, 45));
    EXPECT_EQ(at("Kovács Anna"), QPointF(110, 49));
    EXPECT_EQ(at("7621 Pécs"), QPointF(110, 57));
    EXPECT_EQ(at("Adószám: 12345678-2-02"), QPointF(30, 15));
    EXPECT_EQ(at("Azaz, egyezer-kettőszázharminckettő Ft"), QPointF(200, 82));
    EXPECT_EQ(at("Befizetve: 1230 Ft, kerekítés: -2 Ft"), QPointF(200, 90));
    // Cash: 1230 was handed over, and the balance beside the rounding line says so.
    EXPECT_EQ(at("Az ön egyenlege 2024.05.06-n: 1230 Ft túlfizetés!"), QPointF(10, 85));
    EXPECT_EQ(at("KÖSZÖNJÜK A BEFIZETÉST !"), QPointF(200, 95));
    EXPECT_EQ(at("Nuvra Selvio 3.8"), QPointF(170, 280));
    const QString amountLine = recordingTime(r->recorded) + "    PÉNZTÁRI BEFIZETÉS     " +
                               "      1 232  Ft";
    EXPECT_EQ(at(amountLine), QPointF(200, 75));
    EXPECT_EQ(at("Befizetve: " + recordingTime(r->recorded) + ", Nyomtatva: 2024.05.06 10:00:00"),
              QPointF(10, 280));
    EXPECT_TRUE(p.findText(amountLine)->font.size == 9);
}

TEST(Statement, ListsSideBySideWithPageBreaks)
{
    Account f;
    // 70 invoices and 3 payments for subscriber 4.
    QStringList rows;
    for (int i = 1; i <= 70; ++i)
        rows << QString("(4,'S','%1','2024.02.%2',1,%3,' ')")
                    .arg(2000 + i)
                    .arg(1 + i % 28, 2, 10, QChar('0'))
                    .arg(100 * i);
    for (int i = 1; i <= 3; ++i)
        rows << QString("(4,'B','P%1','2024.03.0%1',1,1000,' ')").arg(i);
    f.env.db.exec("INSERT INTO invoices (sub_id, jel, biz, datum, db, ft, storno) VALUES " +
                  rows.join(','));
    f.env.db.exec("INSERT INTO invoices_archive (sub_id, jel, biz, datum, db, ft, storno) VALUES "
                  "(4,'S','900','2023.05.05',1,500,' '),(4,'B','A1','2023.05.06',1,400,' ')");
    const auto job = balanceNoticeJob(f.ctx, "4", true);
    ASSERT_TRUE(job);
    ASSERT_EQ(job->pageCount(), 2);
    const print::Page &p1 = job->page(0);
    EXPECT_NE(p1.findText("Egyenleg közlo"), nullptr);
    EXPECT_EQ(p1.findText("Számlák:")->y, 75);
    EXPECT_EQ(p1.findText("Befizetések:")->x, 70);
    EXPECT_NE(p1.findText("Év eleji nyitó: 0"), nullptr);
    // Balance: 3000 - 70 x 71 / 2 x 100 = -245500.
    const print::TextItem *due = p1.findText("Hátralék: 245 500");
    ASSERT_NE(due, nullptr);
    EXPECT_EQ(due->y, 85);
    // Rows from 80, 4 mm apart: 48 on the first page, the last at 268.
    int firstPageRows = 0;
    double last = 0;
    for (const print::TextItem &t : p1.texts())
        if (t.x == 25 && t.font.size == 6) {
            ++firstPageRows;
            last = std::max(last, t.y);
        }
    EXPECT_EQ(firstPageRows, 48);
    EXPECT_EQ(last, 268);
    const print::Page &p2 = job->page(1);
    const print::TextItem *cont = p2.findText(" folytatás...");
    ASSERT_NE(cont, nullptr);
    EXPECT_EQ(cont->y, 30);
    const print::TextItem *next = p2.texts().value(1).text.isEmpty() ? nullptr : &p2.texts()[1];
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->y, 34);
    // 22 invoice rows on page 2 (34..118), then the totals and the previous years.
    EXPECT_NE(p2.findText("Számlák összesen: 248 500"), nullptr);
    EXPECT_EQ(p2.findText("Számlák összesen: 248 500")->y, 34 + 22 * 4);
    EXPECT_NE(p2.findText("Befizetések összesen: 3 000"), nullptr);
    EXPECT_EQ(p2.findText("Elozo évek számlái:")->y, 34 + 22 * 4 + 10);
    EXPECT_EQ(p2.findText("900")->y, 34 + 22 * 4 + 15);
    EXPECT_NE(p2.findText("400 Ft"), nullptr);
    // Payments stand beside the first invoices.
    EXPECT_EQ(p1.findText("P1")->y, 80);
    EXPECT_EQ(p1.findText("1 000 Ft")->x, 115);
}
