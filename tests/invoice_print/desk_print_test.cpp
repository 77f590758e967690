// Loading invoices for printing (balance and last payment as of the invoice date), printing,
// previewing and saving one invoice from the desk, and the counters each of them moves.
#include "billing/desk_invoice_print.h"
#include "print_fixture.h"
#include "support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace ktv;
using namespace ktv::billing;
using namespace ktv::test;

TEST(DeskPrint, InvoiceLoadsWithBalanceAndLastPaymentOfItsDate) {
    PrintFixture f(QStringLiteral("ipload"));
    const auto docs = loadInvoices(
        f.ctx, {QStringLiteral("2001"), QStringLiteral("9999"), QStringLiteral("2003")});
    ASSERT_TRUE(docs);
    ASSERT_EQ(docs->size(), 3);
    const InvoiceDoc &d = docs->at(0);
    EXPECT_EQ(d.number, QStringLiteral("2001"));
    EXPECT_EQ(d.date, f.issued);
    EXPECT_EQ(d.name, QStringLiteral("Kovács Anna"));
    ASSERT_EQ(d.items.size(), 3);
    EXPECT_EQ(d.items.at(0).name, QStringLiteral("Alap TV")); // 61.10 before 64.20.11
    EXPECT_EQ(d.items.at(0).quantity, 2000);
    EXPECT_EQ(d.items.at(0).price, 127000);
    EXPECT_EQ(d.items.at(0).locationText, QStringLiteral("Pécs Fő utca 12"));
    EXPECT_EQ(d.items.at(0).pole, QStringLiteral("P7"));
    EXPECT_EQ(d.items.at(0).comment, QStringLiteral("tv megj"));
    // Opening 0 - 1000 (older invoice) - 3364.70 (this one) + 500 (receipt 501); the cancelled
    // invoice, the later and the void receipt and the archive do not count.
    EXPECT_EQ(d.balance, -386470000);
    ASSERT_TRUE(d.lastPayment);
    EXPECT_EQ(d.lastPayment->date, f.today.addDays(-15));
    EXPECT_EQ(d.lastPayment->amount, 50000);
    EXPECT_EQ(d.payer.name, QStringLiteral("Kovács Anna"));
    EXPECT_EQ(d.payer.addressLine1, QStringLiteral("7621 Pécs"));
    EXPECT_EQ(d.payer.addressLine2, QStringLiteral("Fő utca 12"));
    EXPECT_TRUE(docs->at(1).items.isEmpty());
    EXPECT_EQ(docs->at(2).town, QStringLiteral("Kisbár"));
    EXPECT_FALSE(docs->at(2).lastPayment);
    // A number found only in the archive is read from there.
    f.env.db.exec("UPDATE invoices SET biz = '2999' WHERE biz = '2002'");
    f.env.db.exec("INSERT INTO invoices_archive SELECT * FROM invoices WHERE biz = '2999'");
    f.env.db.exec("DELETE FROM invoices WHERE biz = '2999'");
    const auto old = loadInvoice(f.ctx, QStringLiteral("2999"));
    ASSERT_TRUE(old);
    EXPECT_TRUE(old->archived);
    EXPECT_EQ(old->items.size(), 1);
}

TEST(DeskPrint, PrintCountsPreviewAndFailedOutputDoNot) {
    PrintFixture f(QStringLiteral("ipdesk"));
    print::PageJob shown;
    auto take = [&shown](const print::PageJob &j) {
        shown = j;
        return true;
    };
    // Preview: nothing counted, the copy text of a never printed invoice.
    EXPECT_EQ(EGYSZLANYOM(f.ctx, "2001", ModePreview, false, kTakszovCsekk, take),
              DeskPrintStatus::Done);
    EXPECT_NE(shown.page(0).findText(QStringLiteral("Próba")), nullptr);
    EXPECT_NE(shown.page(0).findText(QStringLiteral("Példányszám: 00. példány/másolat")), nullptr);
    EXPECT_EQ(f.printed("invoices", "biz = '2001'"), 0);
    // A print the printer did not take counts nothing.
    EXPECT_EQ(EGYSZLANYOM(f.ctx, "2001", ModePrint, true, kSargaCsekk,
                          [](const print::PageJob &) { return false; }),
              DeskPrintStatus::NotPrinted);
    EXPECT_EQ(f.printed("invoiceheaders", "bizszam = 2001"), 0);
    // The first print is the first issue, the second a copy; lines and header count.
    for (int n = 1; n <= 2; ++n) {
        EXPECT_EQ(EGYSZLANYOM(f.ctx, "2001", ModePrint, true, kSargaCsekk, take),
                  DeskPrintStatus::Done);
        EXPECT_EQ(f.printed("invoices", "biz = '2001'"), n);
        EXPECT_EQ(f.printed("invoiceheaders", "bizszam = 2001"), n);
    }
    const print::Page &last = shown.page(shown.pageCount() - 1);
    EXPECT_NE(shown.page(0).findText(QStringLiteral("Példányszám: 02. példány/másolat")), nullptr);
    EXPECT_NE(last.findText(QStringLiteral("Számlaszám: 2001")), nullptr);
    EXPECT_NE(last.findText(QStringLiteral("***3865***")), nullptr); // the balance owed
    EXPECT_NE(last.findText(QStringLiteral("Fiz.hat: ") + f.issued.toString("yyyy.MM.dd")),
              nullptr);
    // The other invoices' counters stayed.
    EXPECT_EQ(f.printed("invoices", "biz = '2002'"), 0);
    // Nothing selected.
    EXPECT_EQ(EGYSZLANYOM(f.ctx, "", ModePrint, true, kTakszovCsekk, take),
              DeskPrintStatus::NoSelection);
    EXPECT_TRUE(f.env.dialogs.sawText(QStringLiteral("Válassz számlát !")));
    // The print dialog's choices.
    EXPECT_EQ(defaultPrintChoice(QStringLiteral("Csekk")), 1);
    EXPECT_EQ(defaultPrintChoice(QStringLiteral("Sárga csekk")), 2);
    EXPECT_EQ(defaultPrintChoice(QString()), 0);
    EXPECT_EQ(chequeTypeOfChoice(0), QStringLiteral("CsakSzamla"));
}

TEST(DeskPrint, PdfFromTheDeskReadsBackWithNumbersAndAccents) {
    PrintFixture f(QStringLiteral("ippdf"));
    // No selection; then "no" to the question writes nothing.
    EXPECT_TRUE(CREATEPDFINVOICE(f.ctx, "", "0").isEmpty());
    EXPECT_TRUE(f.env.dialogs.sawText(QStringLiteral("Kérem válassza ki a számlát!")));
    f.env.dialogs.queueAnswer(false);
    EXPECT_TRUE(CREATEPDFINVOICE(f.ctx, "2001", "0").isEmpty());

    f.env.dialogs.queueAnswer(true);
    const QString file = CREATEPDFINVOICE(f.ctx, "2001", "3");
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("SZAMLA_ID000001_2001_#3.pdf"));
    EXPECT_EQ(QFileInfo(file).dir().absolutePath(),
              QDir(f.env.dir.filePath("PDF_SZAMLAK/!_ESETI_NYOMTATAS")).absolutePath());
    EXPECT_TRUE(f.env.dialogs.messages().last().endsWith(QStringLiteral("_2001_#3.pdf")));
    const QString text = tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, "-"});
    for (const char *want :
         {"Próba", "Számlaszám: 2001", "Kovács Anna", "Szolgáltatás helye",
          "Telefon forgalmi díj - 0672555111", "3 365 Ft", "Azaz, háromezer-háromszázhatvanöt Ft",
          "Telefon részletező:", "Belföldi hívások", "Számlaösszesítő", "Fő utca"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Ügyfélszám: ID000001"))); // no cheque
    const QString info = tool(QStringLiteral("pdfinfo"), {file});
    for (const char *want :
         {"Title:           Számla", "Subject:         Számlaszám: 2001; Nyomtatva: 3",
          "Author:          kovacs", "Creator:         Delvira-Net Kft.",
          "Keywords:        Számla, Delvira-Net Kft., KTV, Internet, Telefon",
          "Page size:       595.276 x 841.89 pts (A4)"})
        EXPECT_TRUE(info.contains(QString::fromUtf8(want))) << want << "\n" << info.toStdString();
    EXPECT_EQ(f.printed("invoices", "biz = '2001'"), 0);

    // The file is there: "no" keeps it, "yes" writes it again.
    const QDateTime before = QFileInfo(file).lastModified();
    f.env.dialogs.queueAnswer(true);
    f.env.dialogs.queueAnswer(false);
    EXPECT_TRUE(CREATEPDFINVOICE(f.ctx, "2001", "3").isEmpty());
    EXPECT_TRUE(
        f.env.dialogs.sawText(QStringLiteral("A [SZAMLA_ID000001_2001_#3.pdf file már létezik!")));
    EXPECT_EQ(QFileInfo(file).lastModified(), before);
    f.env.dialogs.queueAnswer(true);
    f.env.dialogs.queueAnswer(true);
    EXPECT_EQ(CREATEPDFINVOICE(f.ctx, "2001", "3"), file);
}
