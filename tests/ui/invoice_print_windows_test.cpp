// The desk's invoice printing: the print dialog with its choices and counting, the buttons of
// the account tab, and the monthly PDF archive window.
#include "billing/monthly_pdf.h"
#include "desk_fixture.h"
#include "modal_helper.h"
#include "ui/billing/invoice_print_dialog.h"
#include "ui/billing/monthly_pdf_window.h"
#include "ui/print/print_preview.h"
#include "window_shot.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>

using namespace ktv;
using ktv::test::DeskFixture;
using ktv::test::shot;

namespace {

// Adds one unprinted invoice line and its header, both numbered 4001 for subscriber 1. Their print
// count (nyomtatva) starts at 0, and they are dated today so that they appear on the desk's
// invoice list and fall in the current month's archive.
struct PrintDeskFixture : DeskFixture {
    QDate today;
    PrintDeskFixture() {
        // Today comes from the database's CURDATE(), so the inserted date and the monthly test's
        // year and month match the server's day rather than the local clock.
        today = SQL(ctx, "SELECT CURDATE()").row(1).value(1).date();
        // The doubled quotes in the QDate format yield literal single quotes, so d is a ready SQL
        // literal such as '2024.03.15' that is spliced into both inserts.
        const QString d = today.toString("''yyyy.MM.dd''");
        ctx.st.CEGTOMB = {"Próba Kábel Kft.", "7621 Pécs, Fő tér 1.", "1", "2", "3", "4"};
        // The header's szla_kezbesites value is what the desk shows as "Sárga csekk" in column 5.
        // The print dialog's preset choice follows from it.
        env.db.exec("INSERT INTO invoices (sub_id, provlocation_id, cikk, jel, storno, db, ft, "
                    "afa, biz, datum, itj, me, nev, varos, irsz, nyomtatva) VALUES "
                    "(1, 10, 'Alap TV', 'S', ' ', 1, 3000, 27, '4001', " +
                    d +
                    ", '61.10', 'hó', 'Kovács Anna', 'Pécs', '7621', 0);"
                    "INSERT INTO invoiceheaders (sub_id, bizszam, kelt, jel, tipus, nyomtatva, "
                    "szla_kezbesites) VALUES (1, 4001, " +
                    d + ", 'S', 'SZAMLA', 0, 'SargaCsekk')");
    }
};

} // namespace

TEST(InvoicePrintWindows, PrintDialogPresetsTheChequeAndCountsThePrint) {
    PrintDeskFixture f;
    ui::DeskWindow d(f.ctx, nullptr);
    d.open();
    d.selectTab(3);
    auto *invoices = DeskFixture::find<QTableWidget>(&d, "Grid_Szamla");
    for (const char *b :
         {"Button_SzamlaNyomtat", "Button_SzamlaNez", "Button_MentesPdf", "Button_CsekkNyomtatas"})
        EXPECT_TRUE(DeskFixture::find<QPushButton>(&d, b)->isEnabled()) << b;
    // Nothing selected.
    invoices->clearSelection();
    // clearSelection keeps Qt's current cell, so the current cell is reset as well. This way no
    // row can be taken as the chosen invoice.
    invoices->setCurrentCell(-1, -1);
    DeskFixture::find<QPushButton>(&d, "Button_SzamlaNyomtat")->click();
    EXPECT_TRUE(f.env.dialogs.sawText("Válassz számlát !"));

    // The row is looked up by the number in column 1 rather than assumed. indexOf gives -1 when
    // the number is absent, which the assertion stops on.
    int row = int(DeskFixture::column(invoices, 1).indexOf("4001"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(invoices->item(row, 5)->text(), "Sárga csekk");
    invoices->selectRow(row);
    const QString pdf = f.env.dir.filePath("nyomtato.pdf");
    QString title, choice;
    // The watcher records the title and the preset choice, takes a screenshot, and then starts the
    // print into the given PDF file, so the test needs no printer.
    ktv::test::whenModalOpens([&](QWidget *m) {
        title = m->windowTitle();
        choice = DeskFixture::find<QComboBox>(m, "Nyomtatando")->currentText();
        shot(m, "szamla_nyomtatasa");
        static_cast<ui::InvoicePrintDialog *>(m)->start(pdf);
    });
    DeskFixture::find<QPushButton>(&d, "Button_SzamlaNyomtat")->click();
    EXPECT_EQ(title, "Számla nyomtatása");
    EXPECT_EQ(choice, "Számla Postai csekk-kel");
    EXPECT_TRUE(QFile::exists(pdf));
    // A finished print raises the count from 0 to 1 on both the invoice line and its header.
    EXPECT_EQ(f.scalar("SELECT nyomtatva FROM invoices WHERE biz = '4001'"), "1");
    EXPECT_EQ(f.scalar("SELECT nyomtatva FROM invoiceheaders WHERE bizszam = 4001"), "1");
    // The desk shows the new count at once.
    row = int(DeskFixture::column(invoices, 1).indexOf("4001"));
    // Column 3 holds the print count, read from the freshly looked-up row.
    EXPECT_EQ(invoices->item(row, 3)->text(), "1");

    // "Mentés PDF-be": the file of the desk's count.
    invoices->selectRow(row);
    // The queued yes answers the question the PDF save asks.
    f.env.dialogs.queueAnswer(true);
    DeskFixture::find<QPushButton>(&d, "Button_MentesPdf")->click();
    // The name carries the subscriber as ID000001, the invoice number, and the desk's count: #1
    // after the print above.
    EXPECT_TRUE(QFile::exists(
        f.env.dir.filePath("PDF_SZAMLAK/!_ESETI_NYOMTATAS/SZAMLA_ID000001_4001_#1.pdf")));
}

TEST(InvoicePrintWindows, MonthlyWindowOffersThePreviousMonth) {
    PrintDeskFixture f;
    // The reference date 10 January 2027 should offer the month before it, which crosses the year:
    // December of 2026.
    ui::MonthlyPdfWindow w(f.ctx, nullptr, QDate(2027, 1, 10));
    EXPECT_EQ(w.objectName(), "CreateMonthlyPdf");
    EXPECT_EQ(w.windowTitle(), "Számlák archiválása PDF fileok-ba");
    EXPECT_EQ(DeskFixture::find<QLineEdit>(&w, "ev")->text(), "2026");
    auto *month = DeskFixture::find<QComboBox>(&w, "honap");
    EXPECT_EQ(month->currentText(), "December");
    EXPECT_EQ(month->count(), 12);
    shot(&w, "havi_pdf");
    // This month's archive from the button.
    DeskFixture::find<QLineEdit>(&w, "ev")->setText(QString::number(f.today.year()));
    // The combo is zero-based, so month 3 selects index 2.
    month->setCurrentIndex(f.today.month() - 1);
    f.env.dialogs.queueAnswer(true);
    DeskFixture::find<QPushButton>(&w, "Button_PdfGeneralas")->click();
    // Only the fixture's invoice falls in the current month, hence one.
    EXPECT_EQ(f.env.dialogs.messages().last(), "1 db számla került PDF állományba.");
    // The expected path is built with the library's own folder and file-name functions, using the
    // invoice's city.
    EXPECT_TRUE(QFile::exists(
        QDir(billing::monthlyPdfFolder(f.ctx, f.today.year(), f.today.month()))
            .filePath(billing::monthlyPdfFileName(f.today.year(), f.today.month(), "Pécs"))));
}

TEST(InvoicePrintWindows, WithoutAPrinterStartSaysSoOffersThePdfAndCountsNothing) {
    // Without a printer, start() reports that and offers a PDF instead, so the test is skipped on
    // machines with one.
    if (ui::printersInstalled()) GTEST_SKIP() << "this machine has a printer";
    PrintDeskFixture f;
    ui::InvoicePrintDialog dialog(f.ctx, "4001", "Sárga csekk");
    f.env.dialogs.queueAnswer(true); // "Nyomtathatom PDF-be a számlát?"
    // start() without a path goes the printer way, which here ends in the question answered yes
    // above.
    dialog.start();
    EXPECT_TRUE(f.env.dialogs.sawText(ui::noPrinterText()));
    EXPECT_TRUE(f.env.dialogs.questions().last().startsWith("Nyomtathatom PDF-be a számlát?"));
    EXPECT_TRUE(QFile::exists(
        f.env.dir.filePath("PDF_SZAMLAK/!_ESETI_NYOMTATAS/SZAMLA_ID000001_4001_#0.pdf")));
    EXPECT_EQ(f.scalar("SELECT nyomtatva FROM invoices WHERE biz = '4001'"), "0");
    EXPECT_EQ(f.scalar("SELECT nyomtatva FROM invoiceheaders WHERE bizszam = 4001"), "0");
    // Declining the PDF leaves nothing behind either.
    QFile::remove(f.env.dir.filePath("PDF_SZAMLAK/!_ESETI_NYOMTATAS/SZAMLA_ID000001_4001_#0.pdf"));
    // Answering no to the same question must neither write the file again nor change the count.
    f.env.dialogs.queueAnswer(false);
    dialog.start();
    EXPECT_FALSE(QFile::exists(
        f.env.dir.filePath("PDF_SZAMLAK/!_ESETI_NYOMTATAS/SZAMLA_ID000001_4001_#0.pdf")));
    EXPECT_EQ(f.scalar("SELECT nyomtatva FROM invoiceheaders WHERE bizszam = 4001"), "0");
}
