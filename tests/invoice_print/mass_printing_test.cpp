// Mass printing by delivery mode: the jobs per batch, what is counted in normal, preview and
// reprint mode, and the credit-note batches.
#include "billing/mass_printing.h"
#include "print_fixture.h"
#include "support/qt_print.h"

using namespace ktv;
using namespace ktv::billing;
using namespace ktv::test;

namespace {

// Keeps every job name and page job it is handed, and begins each job without trouble. Setting
// failEnd makes endJob report failure, so a test can check that a failed job flags and counts
// nothing.
struct RecordingSink final : InvoicePrintSink {
    QStringList jobs;
    QList<print::PageJob> invoices;
    bool failEnd = false;
    bool beginJob(const QString &name) override {
        jobs << name;
        return true;
    }
    void addInvoice(const print::PageJob &pages) override { invoices << pages; }
    bool endJob() override { return !failEnd; }
};

struct MassFixture : PrintFixture {
    MassFixture() : PrintFixture(QStringLiteral("ipmass")) {}
    // Builds a request for the issue month of the fixture's invoices with the given delivery
    // modes; an empty list ticks no mode.
    MassPrintRequest request(QStringList modes) {
        MassPrintRequest r;
        r.year = issued.year();
        r.month = issued.month();
        r.modes = std::move(modes);
        return r;
    }
    // Reads a batch's two print counters as "posta/sargacsekk"; one Posta print and no SargaCsekk
    // print reads "1/0".
    QString counters(int batch) {
        return scalar(QStringLiteral("SELECT CONCAT(count_prn_posta, '/', count_prn_sargacsekk) "
                                     "FROM cities_for_invoices WHERE id = %1")
                          .arg(batch));
    }
    // Job names begin with today's date as yyyyMMdd, so the expected names are built at run time.
    QString stamp() const { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }
};

} // namespace

// With both batches marked, the headers printed are 2001, 2002 and 2004 of batch 1 and 2003 of
// batch 2. That counts four, but only three page jobs reach the sink, because the lineless 2004
// sends none. Jobs come Posta before SargaCsekk whatever order the request lists them in.
TEST(MassPrinting, PrintsTheMarkedBatchesByModeAndCountsOnce) {
    MassFixture f;
    f.env.db.exec("UPDATE cities_for_invoices SET to_print = 1");
    RecordingSink sink;
    const MassPrintResult r = PRINTBYDELIVERYMODES(
        f.ctx, f.request({QStringLiteral("SargaCsekk"), QStringLiteral("Posta")}), sink);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.printed, 4); // the header without lines counts as printed too
    EXPECT_EQ(sink.jobs,
              (QStringList{f.stamp() + "_SZAMLA_Posta_Kisbár", f.stamp() + "_SZAMLA_Posta_Pécs",
                           f.stamp() + "_SZAMLA_SargaCsekk_Pécs"}));
    EXPECT_EQ(f.env.dialogs.messages().last(),
              QStringLiteral("         4 db számla került nyomtatásra"));
    ASSERT_EQ(sink.invoices.size(), 3);
    // Index 1 is invoice 2001; index 0 holds the Kisbár invoice 2003 and index 2 the SargaCsekk
    // invoice 2002.
    const print::PageJob &anna = sink.invoices.at(1);
    EXPECT_NE(anna.page(0).findText(QStringLiteral("S z á m l a")), nullptr);
    EXPECT_NE(anna.page(0).findText(QStringLiteral("Példányszám: 01. eredeti példány")), nullptr);
    // The customer-number text sits on the last page of the invoice, not the first.
    EXPECT_NE(textStarting(anna.page(anna.pageCount() - 1), QStringLiteral("Ügyfélszám: ID000001")),
              nullptr);
    EXPECT_NE(textStarting(sink.invoices.at(2).page(0), QStringLiteral("Fiz.hat: ")), nullptr);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoiceheaders WHERE nyomtatva = 1"), 4);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoices WHERE jel = 'S' AND nyomtatva = 1"), 5);
    // Batch 1 counts 2001 and 2004 under Posta and 2002 under SargaCsekk.
    EXPECT_EQ(f.counters(1), QStringLiteral("2/1"));
    EXPECT_EQ(f.counters(2), QStringLiteral("1/0"));

    // Printed once: a second run finds nothing.
    RecordingSink again;
    // Headers already flagged are skipped, so no job is even begun.
    EXPECT_EQ(PRINTBYDELIVERYMODES(f.ctx, f.request({QStringLiteral("Posta")}), again).printed, 0);
    EXPECT_TRUE(again.jobs.isEmpty());

    // Reprint: only printed invoices, nothing counted, the copy text unchanged.
    MassPrintRequest re = f.request({QStringLiteral("Posta"), QStringLiteral("SargaCsekk")});
    // noIncrement prints the flagged headers again: the same four, with flags and counters left as
    // they were.
    re.noIncrement = true;
    RecordingSink reprint;
    EXPECT_EQ(PRINTBYDELIVERYMODES(f.ctx, re, reprint).printed, 4);
    EXPECT_NE(
        reprint.invoices.at(1).page(0).findText(QStringLiteral("Példányszám: 01. eredeti példány")),
        nullptr);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoiceheaders WHERE nyomtatva = 1"), 4);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoices WHERE jel = 'S' AND nyomtatva = 1"), 5);
    EXPECT_EQ(f.counters(1), QStringLiteral("2/1"));

    // No box ticked: nothing, and 0 is reported.
    RecordingSink none;
    EXPECT_EQ(PRINTBYDELIVERYMODES(f.ctx, f.request({}), none).printed, 0);
    EXPECT_TRUE(none.jobs.isEmpty());
}

TEST(MassPrinting, PreviewCountsTheHeadersAFailedJobNothing) {
    MassFixture f;
    // Only batch 1 stays marked, so Posta covers 2001 and 2004 and leaves out the Kisbár invoice.
    f.env.db.exec("UPDATE cities_for_invoices SET to_print = 0 WHERE id = 2");
    RecordingSink broken;
    broken.failEnd = true;
    // A job whose end fails leaves no header flagged and both counters at zero.
    const MassPrintResult failed = PRINTINVOICES(f.ctx, "Posta", f.request({"Posta"}), broken);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoiceheaders WHERE nyomtatva > 0"), 0);
    EXPECT_EQ(f.counters(1), QStringLiteral("0/0"));

    MassPrintRequest preview = f.request({"Posta"});
    preview.preview = true;
    RecordingSink sink;
    EXPECT_EQ(PRINTINVOICES(f.ctx, "Posta", preview, sink).printed, 2); // only the marked batch
    // Preview pages carry the "Próba" text.
    EXPECT_NE(sink.invoices.at(0).page(0).findText(QStringLiteral("Próba")), nullptr);
    // Preview flags the two headers and raises the Posta counter by 2, but flags none of the
    // invoice lines.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoiceheaders WHERE nyomtatva = 1"), 2);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoices WHERE nyomtatva > 0"), 0);
    EXPECT_EQ(f.counters(1), QStringLiteral("2/0"));
}

TEST(MassPrinting, CreditBatchPrintsItsListedNotesOfTheTickedModes) {
    MassFixture f;
    f.env.db.exec("UPDATE cities_for_invoices SET to_print = 0");
    // Batch 3 lists its notes in jovairtak; besides 3001 and 3002 the list holds an entry that is
    // no number.
    f.env.db.exec(QStringLiteral("INSERT INTO cities_for_invoices (id, city_id, year, month, "
                                 "status, to_print, jovairtak) VALUES (3, 0, %1, %2, 1, 1, "
                                 "'3001,3002,x'')--')")
                      .arg(f.issued.year())
                      .arg(f.issued.month()));
    // Note 3001 is -2 × 1270 = -2540, which prints as "-2 540 Ft".
    f.line("3001", 1, 10, "Alap TV", "-2", "1270", "61.10", "hó", "", f.day(-10));
    f.line("3002", 2, 20, "Net 100", "-1", "5000", "64.20.18", "hó", "", f.day(-10));
    f.header("3001", 1, "Posta", 3);
    f.header("3002", 2, "SargaCsekk", 3);
    RecordingSink sink;
    // Only the Posta note prints. 3002 goes by SargaCsekk, which is not ticked, so its header
    // stays unflagged.
    EXPECT_EQ(PRINTINVOICES(f.ctx, kCreditBatches, f.request({"Posta"}), sink).printed, 1);
    // The job name has an empty town after the credit-batch label.
    ASSERT_EQ(sink.jobs, QStringList{f.stamp() + "_SZAMLA_CsoportosJovairtSzamlak_"});
    EXPECT_NE(sink.invoices.at(0).page(0).findText(QStringLiteral("-2 540 Ft")), nullptr);
    EXPECT_EQ(f.counters(3), QStringLiteral("1/0"));
    EXPECT_EQ(f.count("SELECT IFNULL(nyomtatva, 0) FROM invoiceheaders WHERE bizszam = 3002"), 0);
}
