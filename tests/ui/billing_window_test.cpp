// CsopSzlaKesz: the checks before it opens (steering the desk), picking towns, the run with
// its progress, the print tab with its marks, hot keys, export and closing warning, and the
// correction tab.
#include "billing/billing_batches.h"
#include "billing_fixture.h"
#include "modal_helper.h"
#include "ui/billing/billing_run_window.h"
#include "ui/billing/billing_window_hooks.h"
#include "ui/billing/print_status_tab.h"
#include "ui/core/main_window.h"
#include "ui/print/print_preview.h"
#include "window_shot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

using namespace ktv;
using ktv::test::BillingFixture;
using ktv::test::DeskFixture;
using ktv::test::shot;

// Drives the group-billing menu item through each check made before opening: missing rates, new
// subscribers and the rights gate, each steering either the desk or the modal window.
TEST(BillingWindow, OpeningChecksSteerTheDeskOrOpenTheWindow) {
    BillingFixture f;
    // Removing subscriber 4's rate leaves one active subscriber without a valid rate, which the
    // menu item reports first.
    f.env.db.exec("DELETE FROM rates WHERE sub_id = 4");
    ui::MainWindow w(f.ctx);
    int allowed = 1;
    // The callback is asked with area 1 and mode "T" and returns the captured value, so changing
    // allowed later flips the outcome without installing a new callback.
    w.setRightsCheck([&](int area, const QString &mode) {
        EXPECT_EQ(area, 1);
        EXPECT_EQ(mode, "T");
        return allowed;
    });
    // The desk must be open because the failed checks set its filter combo and tab instead of
    // opening the billing window.
    ui::DeskWindow *desk = ui::openDesk(w);
    ASSERT_NE(desk, nullptr);
    auto *filter = DeskFixture::find<QComboBox>(desk, "combo_szur");
    auto *tabs = DeskFixture::find<QTabWidget>(desk, "Tab_2");

    // An active subscriber without a valid rate: the desk shows them instead.
    EXPECT_TRUE(w.triggerMenuItem("Csoportos számla készítés"));
    EXPECT_TRUE(f.env.dialogs.messages().last().startsWith("Van olyan előfizető, akinek még"));
    EXPECT_EQ(filter->currentText(), "Díjtétel nélküliek");
    EXPECT_EQ(tabs->currentIndex(), 1);
    // Row 0, column 1 of the desk grid holds the id of the subscriber lacking a rate, 4 here.
    EXPECT_EQ(DeskFixture::column(desk->grid(), 1).value(0), "4");

    // New subscribers: "Yes" shows them on the desk, "No" opens the window.
    f.env.db.exec("INSERT INTO rates (provlocation_id, sub_id, product_id, lej) VALUES "
                  "(40,4,100,'2050.01.02');"
                  "UPDATE subs SET aktiv = 'U' WHERE id = 3");
    // The queued Yes answers the new-subscriber question; subscriber 3, set to aktiv 'U', is the
    // one new subscriber it counts.
    f.env.dialogs.queueAnswer(true);
    EXPECT_TRUE(w.triggerMenuItem("Csoportos számla készítés"));
    EXPECT_EQ(f.env.dialogs.questions().last(),
              "Van 1 ÚJ, MÉG NEM AKTÍV előfizető.\nSzeretné most átnézni a listát?\nHA NEM, "
              "akkor folytatódik a számlázás modul betöltése.");
    EXPECT_EQ(filter->currentText(), "Új (még nem aktív)");

    QString title;
    // The hook records the next modal's title, which is how the test sees that answering No opened
    // the billing window.
    test::whenModalOpens([&](QWidget *m) { title = m->windowTitle(); });
    f.env.dialogs.queueAnswer(false);
    EXPECT_TRUE(w.triggerMenuItem("Csoportos számla készítés"));
    EXPECT_EQ(title, "Csoportos számlakészítés és nyomtatás");

    // Without the invoicing right the menu item does nothing.
    allowed = 3;
    // Cleared so that the title left from the previous opening cannot make the refusal look like
    // an opening.
    title.clear();
    EXPECT_TRUE(w.triggerMenuItem("Csoportos számla készítés"));
    // With the callback returning 3 no modal opens, yet the menu item still reports that it was
    // triggered.
    EXPECT_TRUE(title.isEmpty());
    desk->close();
}

// Runs a billing month from the run window: town picking, the invoice run, the print tab's marks
// and delivery modes, hot keys, export and the closing warning.
TEST(BillingWindow, PickTownsRunTheMonthAndFollowThePrinting) {
    BillingFixture f;
    ui::BillingWindowHooks hooks;
    ui::PrintRequest asked;
    // The hook only records the request, so the modes and flags the tab builds can be checked
    // without printing.
    hooks.printByDeliveryModes = [&](Context &, QWidget *, const ui::PrintRequest &r) {
        asked = r;
    };
    ui::BillingRunWindow w(f.ctx, hooks);
    w.show();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(DeskFixture::find<QLineEdit>(&w, "input_Year")->text(),
              QString::number(today.year()));
    EXPECT_EQ(DeskFixture::find<QLineEdit>(&w, "Vidoszak")->text(),
              billing::monthName(today.month()));
    QTableWidget *towns = f.grid(&w, "Grid_CitiesSRC");
    QTableWidget *pending = f.grid(&w, "Grid_CitiesCurrent");
    QTableWidget *finished = f.grid(&w, "Grid_CitiesFinish");
    EXPECT_EQ(DeskFixture::column(towns, 1), QStringList({"Kisbár", "Pécs"}));
    // Column 3 gives 1 for Kisbár and 2 for Pécs; the pending totals row later repeats Pécs's 2.
    EXPECT_EQ(DeskFixture::column(towns, 3), QStringList({"1", "2"}));

    // Picking Pécs moves it to the pending list; giving it back brings it back.
    w.pickTown(1);
    // pickTown(1) takes the second row, Pécs, leaving Kisbár alone in the source list.
    EXPECT_EQ(DeskFixture::column(towns, 1), QStringList({"Kisbár"}));
    // The pending list keeps a separator row and a totals row after the batches, so one picked
    // town gives three rows and the total in column 4 equals Pécs's 2.
    EXPECT_EQ(DeskFixture::column(pending, 2), QStringList({"Pécs", "=====", "Össz.:"}));
    EXPECT_EQ(pending->item(2, 4)->text(), "2");
    w.unpickBatch(2); // the totals row is not a batch
    w.unpickBatch(0);
    // Unpicking row 2 changed nothing, and row 0 sent Pécs back, so only separator and totals
    // remain pending while both towns are in the source again.
    EXPECT_EQ(pending->rowCount(), 2);
    EXPECT_EQ(towns->rowCount(), 2);
    f.env.dialogs.queueAnswer(true);
    // pickAllTowns asks first; the queued Yes lets it move every remaining town.
    w.pickAllTowns();
    EXPECT_EQ(f.env.dialogs.questions().last(), "Az összes településnek szeretnél számlázni?");
    EXPECT_EQ(towns->rowCount(), 0);
    EXPECT_EQ(DeskFixture::column(pending, 2), QStringList({"Kisbár", "Pécs", "=====", "Össz.:"}));
    shot(&w, "csopszlakesz_picked");

    // The run: both towns, the progress bars at the bottom, the result.
    DeskFixture::find<QSpinBox>(&w, "VHo")->setValue(2);
    // The run asks for confirmation; Yes lets all three subscribers with valid rates be invoiced.
    f.env.dialogs.queueAnswer(true);
    w.DO_CREATEINVOICES();
    EXPECT_EQ(f.env.dialogs.messages().last(), "Kész, 3 db számla készült!");
    EXPECT_EQ(w.lastCount(), 3);
    auto *towns_bar = DeskFixture::find<QProgressBar>(&w, "ProgressBar_Towns");
    // The towns bar counts picked towns, so it stands at 2 of 2 after both are done.
    EXPECT_EQ(towns_bar->maximum(), 2);
    EXPECT_EQ(towns_bar->value(), 2);
    EXPECT_EQ(pending->rowCount(), 2); // only "=====" and "Össz.:"
    // Column 4 of the finished list holds the per-town invoice counts, 1 and 2, then the separator
    // and their sum 3.
    EXPECT_EQ(DeskFixture::column(finished, 4), QStringList({"1", "2", "=====", "3"}));
    // Only invoices numbered after the 5000 counter start and dated today are summed; the three
    // rates of db 1 are expected to give 6 with VHo at 2.
    EXPECT_EQ(f.scalar("SELECT SUM(db) FROM invoices WHERE biz > '5000' AND jel = 'S' AND "
                       "datum = CURDATE()"),
              "6");
    shot(&w, "csopszlakesz_done");

    // The print tab: batches, counters, status line, marks.
    auto *tabs = DeskFixture::find<QTabWidget>(&w, "Tabs");
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(f.env.dialogs.sawText("Nyomtatásra váró települések beltöltése..."));
    ui::PrintStatusTab *p = w.printTab();
    QTableWidget *prn = f.grid(p, "Grid_prn_src");
    EXPECT_EQ(DeskFixture::column(prn, 3), QStringList({"Kisbár", "Pécs", "=====", "Össz.:"}));
    // Row 3 is the totals row; columns 5 and 7 both carry the run's three invoices.
    EXPECT_EQ(prn->item(3, 5)->text(), "3");
    EXPECT_EQ(prn->item(3, 7)->text(), "3");
    auto *status = DeskFixture::find<QLabel>(p, "label_Job_Status");
    EXPECT_EQ(status->text(), "Nyomtatandó számlák: 3 darab");
    // A batch row's mark appears as "X" in column 2 and is stored in to_print of
    // cities_for_invoices.
    p->toggleMark(0);
    EXPECT_EQ(prn->item(0, 2)->text(), "X");
    p->toggleMark(3); // the totals row
    // The sum stays 1, so toggling the totals row stores no mark.
    EXPECT_EQ(f.scalar("SELECT SUM(to_print) FROM cities_for_invoices"), "1");
    f.env.dialogs.queueAnswer(true);
    // markAll asks first; Yes marks both batch rows.
    p->markAll();
    EXPECT_EQ(DeskFixture::column(prn, 2).mid(0, 2), QStringList({"X", "X"}));
    shot(&w, "csopszlakesz_print");

    // Printing goes to the hook with the ticked modes; "--" unticks and stores them.
    auto *posta = DeskFixture::find<QCheckBox>(p, "CheckBox_Delivery_Posta");
    auto *kihordo = DeskFixture::find<QCheckBox>(p, "CheckBox_Delivery_Kihordo");
    posta->setChecked(true);
    kihordo->setChecked(true);
    EXPECT_FALSE(DeskFixture::find<QLabel>(p, "Label_DeliveryNote")->text().isEmpty());
    DeskFixture::find<QPushButton>(p, "Button_Nyomtatas")->click();
    // The modes reach the hook as Kihordo, Posta, not in the order the boxes were ticked.
    EXPECT_EQ(asked.modes, QStringList({"Kihordo", "Posta"}));
    EXPECT_EQ(asked.year, today.year());
    // Cheque and balance notice are on by default; preview and no-increment are off.
    EXPECT_TRUE(asked.cheque && asked.balanceNotice && !asked.preview && !asked.noIncrement);
    f.env.dialogs.queueAnswer(true);
    // After its question, clearMarks unticks the modes, stores 0 for each box under a key prefixed
    // with CsopSzlaKesz and zeroes every to_print.
    p->clearMarks();
    EXPECT_FALSE(posta->isChecked());
    EXPECT_EQ(f.ctx.userSettings()->value("CsopSzlaKesz_CheckBox_Delivery_Posta").toInt(), 0);
    EXPECT_EQ(f.scalar("SELECT SUM(to_print) FROM cities_for_invoices"), "0");

    // Hot keys: Alt+A shows the dot, Alt+B then shows "Nem növeli a számlálót"; hiding the dot
    // unticks and hides it.
    auto *noIncrement = DeskFixture::find<QCheckBox>(p, "CheckBox_NemNovel");
    auto *dot = DeskFixture::find<QLabel>(p, "Label_Dot");
    // Before the dot is shown, toggling no-increment keeps its box hidden: Alt+B only works after
    // Alt+A.
    p->toggleNoIncrement();
    EXPECT_TRUE(noIncrement->isHidden());
    p->toggleDot();
    EXPECT_FALSE(dot->isHidden());
    p->toggleNoIncrement();
    EXPECT_FALSE(noIncrement->isHidden());
    noIncrement->setChecked(true);
    // Once shown and ticked, the box flows into the request the tab builds.
    EXPECT_TRUE(p->request().noIncrement);
    // Hiding the dot also hides and unticks no-increment, so a hidden box carries no tick into the
    // next print.
    p->toggleDot();
    EXPECT_TRUE(dot->isHidden());
    EXPECT_TRUE(noIncrement->isHidden());
    EXPECT_FALSE(noIncrement->isChecked());

    // Export: a spreadsheet file handed to the desktop's program.
    QUrl opened;
    // The opener records the URL and reports success, so no program is launched.
    p->setOpener([&](const QUrl &u) {
        opened = u;
        return true;
    });
    p->EXPORT_TO_EXCEL_SZLAPRINT();
    EXPECT_TRUE(QFileInfo::exists(p->lastExport()));
    // lastExport names the written file, and that same path must reach the opener.
    EXPECT_EQ(opened.toLocalFile(), p->lastExport());

    // Closing with unprinted invoices warns.
    w.close();
    // The three invoices are still unprinted because the hook only recorded the request, so
    // closing warns with that count.
    EXPECT_EQ(f.env.dialogs.shown().last().text, "Még nyomtatandó számla: 3 darab!");
    EXPECT_EQ(f.env.dialogs.shown().last().title, "Figyelem!!!");
}

// The print tab's year and month follow the period billed last, both right after a run and in a
// newly created window.
TEST(BillingWindow, PrintTabOpensOnTheMonthBilledLast) {
    BillingFixture f;
    const QDate today = QDate::currentDate();
    const QDate next = today.addMonths(1);
    // period joins the year field with the combo index plus one, so index 0 reads as month 1,
    // without a leading zero.
    auto period = [](ui::BillingRunWindow &w) {
        return DeskFixture::find<QLineEdit>(w.printTab(), "input_prn_year")->text() + "." +
               QString::number(
                   DeskFixture::find<QComboBox>(w.printTab(), "Combo_prn_Month")->currentIndex() +
                   1);
    };
    // next is one month ahead of today, so in December it rolls into the next year and the
    // expected text follows.
    const QString nextText = QString::number(next.year()) + "." + QString::number(next.month());
    {
        ui::BillingRunWindow w(f.ctx, ui::BillingWindowHooks{});
        // Nothing billed yet: the current month.
        EXPECT_EQ(period(w),
                  QString::number(today.year()) + "." + QString::number(today.month()));
        // The clerk bills the next month.
        DeskFixture::find<QLineEdit>(&w, "input_Year")->setText(QString::number(next.year()));
        // The month combo is zero-based, hence next.month() minus 1.
        DeskFixture::find<QComboBox>(&w, "Combo_CurrentMonth")->setCurrentIndex(next.month() - 1);
        f.env.dialogs.queueAnswer(true);
        w.pickAllTowns();
        f.env.dialogs.queueAnswer(true);
        w.DO_CREATEINVOICES();
        ASSERT_EQ(w.lastCount(), 3);
        EXPECT_EQ(period(w), nextText);
        DeskFixture::find<QTabWidget>(&w, "Tabs")->setCurrentIndex(1);
        EXPECT_EQ(DeskFixture::find<QLabel>(w.printTab(), "label_Job_Status")->text(),
                  "Nyomtatandó számlák: 3 darab");
    }
    // Opened again, the print tab shows the month just billed, not the current one.
    ui::BillingRunWindow again(f.ctx, ui::BillingWindowHooks{});
    // The first window is gone and the hooks are empty, yet the new window lands on the next
    // month, so the period comes from what the run stored, not from today.
    EXPECT_EQ(period(again), nextText);
}

// Builds correction invoices for a list of subscriber ids, then mass credit notes for a list of
// invoice numbers, and checks both batches on the print tab.
TEST(BillingWindow, CorrectionInvoicesAndMassCredit) {
    BillingFixture f;
    ui::BillingRunWindow w(f.ctx);
    // This build prints: the button is there.
    EXPECT_TRUE(DeskFixture::find<QPushButton>(w.printTab(), "Button_Nyomtatas")->isEnabled());
    auto *text = DeskFixture::find<QPlainTextEdit>(&w, "TextBox");
    text->setPlainText("1,3,4");
    // Declining the start question must leave no batch in cities_for_invoices.
    f.env.dialogs.queueAnswer(false);
    w.DO_CREATEINVOICES("CsoportosJavitoSzamlak");
    EXPECT_EQ(f.env.dialogs.shown().last().title, "Indulhat a számlák készítése?");
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM cities_for_invoices"), "0");
    f.env.dialogs.queueAnswer(true);
    w.DO_CREATEINVOICES("CsoportosJavitoSzamlak");
    EXPECT_EQ(f.env.dialogs.messages().last(), "Kész, 2 db számla készült!"); // 3 is suspended
    // The two invoices take 5001 and 5002, the numbers after the SzamlaSzam counter of 5000, and
    // the batch row lists them joined by commas.
    EXPECT_EQ(f.scalar("SELECT szamlak FROM cities_for_invoices"), "5001,5002");

    // Commas and a newline both separate numbers; 777 is no existing invoice, so it is counted as
    // wrong while the other two are credited.
    text->setPlainText("5001,\n5002,777");
    f.env.dialogs.queueAnswer(true);
    w.ONCLICK_BUTTON_JAVCSOPJOVAIR();
    EXPECT_EQ(f.env.dialogs.messages().last(),
              "2 darab jóváíró számla készült. Hibásan megadott (nem létező) számlaszámok: 1 "
              "darab.");
    EXPECT_EQ(DeskFixture::find<QProgressBar>(&w, "ProgressBar")->value(), 100);
    ui::PrintStatusTab *p = w.printTab();
    // The print tab then lists the credit batch and the correction batch before separator and
    // totals.
    EXPECT_EQ(DeskFixture::column(DeskFixture::find<QTableWidget>(p, "Grid_prn_src"), 3),
              QStringList({"JÓVÁÍRTAK", "CSOP.SZLA.JAV.", "=====", "Össz.:"}));
}

// Exercises the default print hook on a machine without printers: declining writes nothing,
// accepting writes PDFs, and neither marks invoices printed.
TEST(BillingWindow, WithoutAPrinterTheBatchesAreNeitherSentNorCounted) {
    // Skipped where a printer exists, since the no-printer question would not be asked there.
    if (ui::printersInstalled()) GTEST_SKIP() << "this machine has a printer";
    BillingFixture f;
    ui::BillingRunWindow w(f.ctx, ui::BillingWindowHooks{});
    f.env.dialogs.queueAnswer(true);
    w.pickAllTowns();
    f.env.dialogs.queueAnswer(true);
    w.DO_CREATEINVOICES();
    ASSERT_EQ(w.lastCount(), 3);
    // Every batch is marked so the request covers all of them.
    f.env.db.exec("UPDATE cities_for_invoices SET to_print = 1");
    ui::PrintRequest r;
    r.year = QDate::currentDate().year();
    r.month = QDate::currentDate().month();
    r.modes = billing::deliveryModes();
    // The default hooks are taken here, unlike the recording hooks elsewhere, so the real
    // no-printer path runs.
    const auto print = ui::defaultBillingWindowHooks().printByDeliveryModes;
    const QDir folder(f.env.dir.filePath("PDF_SZAMLAK/!_ESETI_NYOMTATAS"));

    // Declined: nothing printed, written or counted.
    f.env.dialogs.queueAnswer(false);
    print(f.ctx, nullptr, r);
    // The question text starts with the shared no-printer text.
    EXPECT_TRUE(f.env.dialogs.questions().last().startsWith(ui::noPrinterText()));
    EXPECT_TRUE(folder.entryList(QDir::Files).isEmpty());
    // Accepted: one PDF per batch, still nothing counted as printed.
    f.env.dialogs.queueAnswer(true);
    print(f.ctx, nullptr, r);
    // Two towns mean at least two batch files; on failure the message lists what the folder holds.
    EXPECT_GE(folder.entryList(QDir::Files).size(), 2)
        << folder.entryList().join(' ').toStdString();
    // nyomtatva stays 0 on headers and lines, so writing PDFs does not count as printing.
    EXPECT_EQ(f.scalar("SELECT SUM(IFNULL(nyomtatva, 0)) FROM invoiceheaders"), "0");
    EXPECT_EQ(f.scalar("SELECT SUM(IFNULL(nyomtatva, 0)) FROM invoices"), "0");
}
