/*
 * Drives one simulated desk workstation against a shared database, then checks across all
 * workstations that the invoice and receipt number sequences came out whole and that the balances
 * agree. deskWorkSetUp runs a seeded random loop of invoices, credit notes of its own earlier
 * invoices, and payments. It records in a Workstation every number it was handed and the expected
 * movement per subscriber. deskWork is the same loop with no set-up hook. expectWholeSequences
 * runs once every station has finished: it merges their records and compares them with the
 * counters in rendszer, the document tables and three sources of each balance.
 */
#include "support/desk_load.h"

#include "billing/desk_invoice.h"
#include "billing/invoice_totals.h"
#include "core/scripted_dialogs.h"
#include "core/sql.h"
#include "ledger/balance.h"
#include "ledger/credit_note.h"
#include "payments/desk_payment.h"

#include <QElapsedTimer>
#include <cstdio>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ktv::test {

// Passes an empty std::function, which the `if (setUp)` test in deskWorkSetUp skips.
void deskWork(const ConnectionSettings &s, const QString &database, int seed, int millis,
              Workstation &out) {
    deskWorkSetUp(s, database, seed, millis, out, {});
}

void deskWorkSetUp(const ConnectionSettings &s, const QString &database, int seed, int millis,
                   Workstation &out, const std::function<void(Context &)> &setUp) {
    // dialogs, dir and ctx live only for this call; QTemporaryDir removes the working folder when
    // the function returns.
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    Context ctx(dialogs, dir.path());
    test::useServer(ctx, s, database);
    // Each seed gets its own user id and name, e.g. seed 3 logs in as id 3 named pult3.
    ctx.st.AUSER = User{seed, QStringLiteral("pult%1").arg(seed), {}, {}, {}, 0, true};
    // The hook runs before SQL_CONNECT, so any connection settings it changes apply to this
    // station's connection.
    if (setUp) setUp(ctx);
    if (!SQL_CONNECT(ctx)) {
        out.errors << "no connection";
        return;
    }
    SQL_DATABASE_CONNECT(ctx);
    // The server's date is used rather than the local clock, so every document is dated as the
    // server sees today.
    const QDate today = SQL(ctx, "SELECT CURDATE()").row(1).value(1).date();
    // The random draws are repeatable for a given seed.
    QRandomGenerator rnd(seed);
    // Holds only invoices this station saved and has not yet credited; credit notes are drawn from
    // here.
    QList<std::pair<qint64, std::pair<qint64, qint64>>> mine; // number -> (sub, gross)
    QElapsedTimer clock;
    clock.start();
    // The time, and at least three invoices: a cluster stalled by a lock wait still has every
    // station write documents and spoil one.
    int invoicesTried = 0;
    // Errors with the node's trigger message go to nodeFaults, which expectWholeSequences only
    // prints; all others go to errors, which fail the test.
    const auto failed = [&out](const QString &text) {
        (text.contains(QLatin1String("has an error in its body")) ? out.nodeFaults : out.errors)
            << text;
    };
    // The third invoice attempt (counter value 2) is always spoilt, so requiring three attempts
    // makes every station spoil at least one.
    while (clock.elapsed() < millis || invoicesTried < 3) {
        // Only subscribers 1, 2 and 4 are drawn, the same three whose balances are checked later.
        const qint64 sub = QList<qint64>{1, 2, 4}.at(rnd.bounded(3));
        // Values 0-3 issue an invoice, 4-5 a credit note when there is an invoice to credit, and
        // everything else a payment.
        const int what = rnd.bounded(10);
        if (what < 4) {
            billing::DeskInvoice d;
            d.subId = QString::number(sub);
            d.performance = d.issue = d.due = today;
            billing::BillableLine l;
            l.locationId = "10", l.productId = "100", l.name = "Alap TV", l.vatRate = 27;
            l.quantity = 1000 * (1 + rnd.bounded(3));
            // Ranges from 100*100+0 = 10000 up to 100*5099+99 = 509999.
            l.price = 100 * (100 + rnd.bounded(5000)) + rnd.bounded(100);
            // Attempts 2, 10, 18 and so on are spoilt; spoilt attempts advance the counter too.
            const bool spoil = invoicesTried++ % 8 == 2;
            if (spoil)
                l.name = QString(300, 'x'); // cannot be stored: the whole invoice must vanish
            d.lines = {l};
            // Queues a yes for a confirmation the save may ask for.
            dialogs.queueAnswer(true);
            const billing::DeskSaveResult r = billing::SZLAMENT(ctx, d, today);
            if (spoil) {
                // continue skips recording, because a spoilt invoice must give its number back and
                // the sequence check expects it absent.
                if (r.status != billing::DeskSaveStatus::Failed)
                    out.errors << "a spoilt invoice was saved";
                ++out.failedOnPurpose;
                continue;
            }
            if (r.status != billing::DeskSaveStatus::Saved) {
                failed("invoice: " + r.message);
                continue;
            }
            // The gross comes from the station's own lines, so the ledger holds what the station
            // believes it billed.
            const qint64 gross = billing::invoiceTotals(d.lines).gross;
            out.invoices.insert(r.number);
            // Invoicing lowers the expected balance; payments and credit notes raise it.
            out.ledger[sub] -= gross;
            mine.append({r.number, {sub, gross}});
        } else if (what < 6 && !mine.isEmpty()) {
            // An invoice is credited once: a second credit note of it is refused.
            const auto credited = mine.takeAt(rnd.bounded(int(mine.size())));
            UnitOutcome unit;
            const QString n =
                payments::JOVAIR(ctx, QString::number(credited.first), today, &unit);
            // An empty or "0" number counts as failure; unit carries the attempt count and last
            // error for the message.
            if (n.isEmpty() || n == "0") {
                failed(QStringLiteral("credit note failed after %1 attempts (%2): %3")
                           .arg(unit.attempts)
                           .arg(unit.errorCode)
                           .arg(unit.errorText));
                continue;
            }
            out.invoices.insert(n.toLongLong());
            // The credit note gives back the whole gross of the credited invoice to that invoice's
            // subscriber.
            out.ledger[credited.second.first] += credited.second.second;
        } else {
            payments::PaymentForm p;
            p.date = today;
            p.amount = 1 + rnd.bounded(20000);
            const payments::PaymentSaveResult r =
                payments::BEFIZMENT(ctx, QString::number(sub), p, today);
            if (r.status != payments::PaymentSaveStatus::Saved) {
                failed("payment failed: " + ctx.lastErrorText);
                continue;
            }
            out.receipts.insert(r.biz);
            // The ledger is kept in fillér, so a payment of 250 adds 25000.
            out.ledger[sub] += p.amount * 100;
        }
    }
    // Kept so a test can see what the station was shown.
    out.messages = dialogs.messages();
}

void expectWholeSequences(LedgerFixture &f, const std::vector<Workstation> &stations) {
    QSet<qint64> invoices;
    QSet<QString> receipts;
    QMap<qint64, qint64> ledger;
    int spoilt = 0;
    // Each station is compared with the union of the stations before it and only then merged in,
    // so a number handed to two stations is reported.
    for (const Workstation &w : stations) {
        EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join("; ").toStdString();
        // Node faults are printed but do not fail the test: those documents wrote nothing.
        if (!w.nodeFaults.isEmpty())
            std::fprintf(stderr, "refused by a node's unreadable triggers: %s\n",
                         w.nodeFaults.join("; ").toUtf8().constData());
        EXPECT_TRUE((invoices & w.invoices).isEmpty()) << "an invoice number was given twice";
        EXPECT_TRUE((receipts & w.receipts).isEmpty()) << "a receipt number was given twice";
        invoices |= w.invoices;
        receipts |= w.receipts;
        for (auto it = w.ledger.cbegin(); it != w.ledger.cend(); ++it)
            ledger[it.key()] += it.value();
        spoilt += w.failedOnPurpose;
    }
    // On an idle run the sequence checks would pass trivially; these require real traffic and at
    // least one spoilt invoice.
    EXPECT_GT(invoices.size(), 10);
    EXPECT_GT(receipts.size(), 10);
    EXPECT_GT(spoilt, 0);

    // Invoice numbers: exactly 1042 .. counter, each once, each with its header and lines.
    const qint64 lastInvoice =
        f.count("SELECT Ertek FROM rendszer WHERE Azonositonev='SzamlaSzam'");
    // The fixture starts the counter at 1041, so with 30 numbers handed out it must read 1071 and
    // the numbers run 1042..1071. A failed document that kept its number would leave the counter
    // ahead of the set.
    EXPECT_EQ(lastInvoice, 1041 + invoices.size());
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoiceheaders"), invoices.size());
    EXPECT_EQ(f.count("SELECT COUNT(DISTINCT bizszam) FROM invoiceheaders"), invoices.size());
    EXPECT_EQ(f.count("SELECT MIN(bizszam) FROM invoiceheaders"), 1042);
    EXPECT_EQ(f.count("SELECT MAX(bizszam) FROM invoiceheaders"), lastInvoice);
    // Every invoice and credit note number must have at least one jel='S' row.
    EXPECT_EQ(f.count("SELECT COUNT(DISTINCT biz) FROM invoices WHERE jel='S'"), invoices.size());
    // With the count and MIN/MAX checks above, this shows the set is exactly that range with no
    // gap.
    for (qint64 n = 1042; n <= lastInvoice; ++n)
        EXPECT_TRUE(invoices.contains(n)) << n;
    // Every header's totals are its lines' sum.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoiceheaders h WHERE h.finished <> 1 OR h.brutto "
                      "<> (SELECT SUM(db * ft) FROM invoices i WHERE i.jel='S' AND i.biz = "
                      "h.bizszam)"),
              0);

    // Receipt numbers: exactly 501 .. counter.
    const qint64 lastReceipt = f.count("SELECT Ertek FROM rendszer WHERE Azonositonev='BizSzam'");
    // BizSzam starts at 500 in the fixture, so receipts run from 501 up.
    EXPECT_EQ(lastReceipt, 500 + receipts.size());
    // Exactly one jel='B' row per receipt.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoices WHERE jel='B'"), receipts.size());
    for (qint64 n = 501; n <= lastReceipt; ++n)
        EXPECT_TRUE(receipts.contains(QString::number(n))) << n;

    // Balances: the client's, the server function's and the workstations' own bookkeeping.
    for (qint64 sub : {1, 2, 4}) {
        // Subscriber 2 is seeded with nyitoft -5000 in LedgerFixture; the others start at 0.
        const double opening = sub == 2 ? -5000 : 0;
        const payments::Balance b = payments::EGYENLEG(f.ctx, QString::number(sub));
        // The ledger is in fillér, so a movement of -123456 adds -1234.56.
        EXPECT_DOUBLE_EQ(b.balance, opening + double(ledger.value(sub)) / 100) << sub;
        // The server compares its function's result with the value written with two decimals and
        // returns "1" only on an exact match.
        EXPECT_EQ(
            f.scalar(QString("SELECT F_Egyenleg(%1) = %2")
                         .arg(sub)
                         .arg(QString::number(opening + double(ledger.value(sub)) / 100, 'f', 2))),
            "1")
            << sub;
        // The stored ft_status must equal what F_ft_status derives from the current balance.
        EXPECT_EQ(f.count(QString("SELECT ft_status = F_ft_status(F_Egyenleg(id)) FROM subs "
                                  "WHERE id = %1")
                              .arg(sub)),
                  1)
            << sub;
    }
}

} // namespace ktv::test
