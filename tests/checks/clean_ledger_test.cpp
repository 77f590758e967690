// After the month's work done the way the program does it (billing run, desk payments and
// corrections, credit notes, a bank and a direct-debit import with its save and a voided bank
// receipt) every rule of the ledger check holds, on the demo data and on what the program
// added to it; ktv-batch check says so with exit status 0.
#include "checks_fixture.h"

#include "billing/billing_batches.h"
#include "billing/billing_run.h"
#include "ledger/invoice_records.h"
#include "billing/mass_credit.h"
#include "payments/bank_files.h"
#include "payments/bank_import.h"
#include "payments/bank_save.h"
#include "payments/bank_worklist.h"
#include "ledger/credit_note.h"
#include "payments/desk_payment.h"
#include "documents/payer_ids.h"
#include "payments/receipt_storno.h"
#include "support/bank_statement_writer.h"

#include <QFile>

using namespace ktv;
using namespace ktv::test;

namespace {

void billTheMonth(CheckDemo &d) {
    // An active subscriber with nothing to bill gets a header with zero totals and no lines.
    d.env.db.exec(QStringLiteral(
        "UPDATE rates SET lej = CURDATE() WHERE sub_id = (SELECT MIN(s.id) FROM subs s WHERE "
        "s.aktiv = 'A' AND NOT EXISTS (SELECT 1 FROM nf_invoices n WHERE n.sub_id = s.id AND "
        "n.szlazva IS NULL))"));
    ASSERT_GT(billing::pickAllTowns(d.ctx, d.today.year(), d.today.month()), 0);
    const auto pending = billing::pendingBatches(d.ctx, d.today.year(), d.today.month());
    ASSERT_TRUE(pending.has_value());
    QList<qint64> ids;
    for (const billing::BatchRow &b : *pending)
        ids << b.id;
    billing::RunParams p;
    p.performance = p.issue = d.today;
    p.due = d.today.addDays(10);
    p.periodText = billing::SETVIDOSZAK(d.today.month());
    billing::RunOptions o;
    o.groupSize = 23;
    const billing::RunResult r = billing::runTownBatches(d.ctx, ids, p, o);
    ASSERT_GT(r.invoices, 100);
}

// Invoice numbers of this month's run, in order.
QStringList runInvoices(CheckDemo &d) {
    Result r = SQL(d.ctx, QStringLiteral("SELECT h.bizszam FROM invoiceheaders h JOIN "
                                         "cities_for_invoices b ON b.id = h.cities_for_invoices_id "
                                         "WHERE b.`year` = YEAR(CURDATE()) AND b.`month` = "
                                         "MONTH(CURDATE()) AND h.brutto > 0 ORDER BY h.bizszam"));
    QStringList out;
    for (int i = 1; i <= r.rowCount(); ++i)
        out << r.row(i).value(1).toString();
    return out;
}

void deskWork(CheckDemo &d) {
    const QStringList invoices = runInvoices(d);
    ASSERT_GT(invoices.size(), 10);
    const qint64 sub = d.count("SELECT MIN(id) FROM subs WHERE aktiv = 'A'");
    // Cash payments with the rounding to 5 forints, one corrected, one voided.
    for (qint64 amount : {1232, 4998, 7000}) {
        payments::PaymentForm f;
        f.date = d.today;
        f.amount = amount;
        ASSERT_EQ(payments::BEFIZMENT(d.ctx, QString::number(sub), f, d.today).status,
                  payments::PaymentSaveStatus::Saved);
    }
    const QString last =
        d.scalar("SELECT MAX(CAST(biz AS UNSIGNED)) FROM invoices WHERE jel = 'B'");
    payments::PaymentForm corr;
    corr.biz = last;
    corr.date = d.today;
    corr.amount = 7003;
    ASSERT_EQ(payments::BEFIZMENT(d.ctx, QString::number(sub), corr, d.today).status,
              payments::PaymentSaveStatus::Saved);
    d.env.dialogs.queueAnswer(true);
    payments::BIZSTORNO(d.ctx, QString::number(last.toLongLong() - 1), d.today);
    // A cancelled invoice, a credit note of a live one (a cancelled one is refused), a mass credit.
    d.env.dialogs.queueAnswer(true);
    billing::SZLASTORNO(d.ctx, invoices.at(0), d.today);
    ASSERT_NE(payments::JOVAIR(d.ctx, invoices.at(1), d.today), QStringLiteral("0"));
    // A cancelled invoice is not credited (the credit note would pay it back twice).
    ASSERT_EQ(payments::JOVAIR(d.ctx, invoices.at(0), d.today), QStringLiteral("0"));
    const billing::MassCreditResult mc = billing::massCredit(
        d.ctx, invoices.at(2) + QStringLiteral(",") + invoices.at(3) + QStringLiteral(",999999999"),
        d.today);
    ASSERT_TRUE(mc.ok);
    ASSERT_EQ(mc.made, 2);
}

void bankWork(CheckDemo &d) {
    Result subs = SQL(d.ctx, QStringLiteral("SELECT id FROM subs WHERE aktiv = 'A' ORDER BY id "
                                            "LIMIT 12"));
    ASSERT_EQ(subs.rowCount(), 12);
    QStringList stm{stmHeaderLine(QStringLiteral("Kerlai kirendeltseg"), d.today)};
    for (int i = 1; i <= 10; ++i) {
        StmItem s;
        s.txId = QStringLiteral("CHK%1").arg(i, 12, 10, QLatin1Char('0'));
        s.forints = 2000 + i;
        s.valueDate = d.today;
        s.remittance = i == 10 ? QStringLiteral("ismeretlen")
                               : payments::ENCODEBANKDEPOSITID(subs.row(i).value(1).toString());
        stm << stmItemLine(s);
    }
    StmItem debit;
    debit.txId = QStringLiteral("CHKDEBIT00001");
    debit.debit = true;
    debit.forints = 500;
    debit.valueDate = d.today;
    stm << stmItemLine(debit);
    ASSERT_TRUE(writeBankFile(d.ctx.path(QStringLiteral("Bank/k.stm")), stm));
    // A direct-debit file: a collected item twice (the repeat is "already paid") and a refusal.
    const qint64 a = subs.row(11).value(1).integer(), b = subs.row(12).value(1).integer();
    UgiroItem ok{1, 3100, d.today.addDays(-2), QStringLiteral("00"), d.today.addDays(-1), a};
    UgiroItem no{2, 2900, d.today.addDays(-2), QStringLiteral("50"), d.today.addDays(-1), b};
    ASSERT_TRUE(writeBankFile(
        d.ctx.path(QStringLiteral("Ugiro/u.142")),
        {ugiroHeaderLine(d.today), ugiroItemLine(ok), ugiroItemLine(ok), ugiroItemLine(no)}));
    const payments::ImportRun run =
        payments::importBankFiles(d.ctx, payments::FILLFILELISTGRID(d.ctx));
    ASSERT_EQ(run.files, 2);
    payments::BankWorkList list;
    ASSERT_TRUE(payments::GRIDFILL_BANKDEPOSITSTABLE(d.ctx, list));
    const payments::SaveResult saved = payments::postWorkList(d.ctx, list);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    ASSERT_GE(saved.posted, 10);
    // A bank receipt voided at the desk: its deposit goes to "storno".
    const QString biz = d.scalar("SELECT biz FROM bank_deposits WHERE status = 'identified' "
                                 "ORDER BY id LIMIT 1");
    d.env.dialogs.queueAnswer(true);
    payments::BIZSTORNO(d.ctx, biz, d.today);
    ASSERT_EQ(d.count("SELECT COUNT(*) FROM bank_deposits WHERE status = 'storno'"), 1);
}

} // namespace

TEST(CleanLedger, DemoDataAfterTheMonthsWorkChecksClean) {
    CheckDemo d(QStringLiteral("chkclean"), 300, 2);
    checks::CheckReport r = d.check();
    EXPECT_EQ(r.rules.size(), checks::ledgerRules().size());
    EXPECT_EQ(r.violatedRules() + r.notRun(), 0) << notClean(r);

    billTheMonth(d);
    deskWork(d);
    bankWork(d);
    ASSERT_FALSE(HasFatalFailure());
    // The work reached every kind of row the rules read.
    EXPECT_GT(d.count("SELECT COUNT(*) FROM invoiceheaders WHERE tipus = 'JOVAIR'"), 2);
    EXPECT_GT(d.count("SELECT COUNT(*) FROM invoiceheaders WHERE brutto = 0 AND finished = 1"), 0)
        << "the run's header without lines";
    EXPECT_GT(d.count("SELECT COUNT(*) FROM invoices WHERE jel = 'B' AND storno = 'F'"), 1);
    EXPECT_GT(d.count("SELECT COUNT(*) FROM invoices WHERE tipus = 'PTAR' AND kerekites <> 0"), 0);
    EXPECT_GT(d.count("SELECT COUNT(*) FROM bank_deposits WHERE status = 'already_payed'"), 0);
    EXPECT_GT(d.count("SELECT COUNT(*) FROM digit_states WHERE state = '1'"), 0);

    r = d.check();
    EXPECT_EQ(r.violatedRules() + r.notRun(), 0) << notClean(r);
    checks::CheckPeriod month;
    month.from = QDate(d.today.year(), d.today.month(), 1);
    month.to = d.today;
    r = d.check(month);
    EXPECT_EQ(r.violatedRules() + r.notRun(), 0) << notClean(r);
    EXPECT_EQ(checks::exitStatus(r), 0);

    const QString xlsx = d.env.dir.filePath(QStringLiteral("check.xlsx"));
    const BatchRun b =
        ktvBatch(d, {"check", "--from", month.from.toString("yyyy.MM.dd"), "--xlsx", xlsx});
    EXPECT_EQ(b.code, 0) << b.out.toStdString() << b.err.toStdString();
    EXPECT_EQ(b.out, QStringLiteral("check: %1 rules, 0 violations\n").arg(r.rules.size()))
        << b.err.toStdString();
    EXPECT_TRUE(QFile::exists(xlsx));
}
