// The bank deposit window in both modes, the authorisation register window and the desk's
// door into the parked deposits.
#include "desk_fixture.h"
#include "modal_helper.h"
#include "payments/bank_fixture.h"
#include "ui/core/date_field.h"
#include "ui/desk/desk_account_tab.h"
#include "ui/directdebit/bank_ki_window.h"
#include "ui/payments/bank_deposit_window.h"
#include "window_shot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

using namespace ktv;
using namespace ktv::test;

namespace {

// Looks a child up by object name and records a non-fatal failure naming it when it is absent; the
// pointer is still returned, null in that case, so the lines that use it come next.
template <typename T> T *child(QWidget *w, const char *name) {
    T *c = w->findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Every window in this file runs on this fixture. CSOPFIZ is the list of entries that the file
// list and Combo_FizTip index into: index 1 is "KERLAI TKSZ", index 6 is "POSTA" and index 10 is
// "UGIRO KERLA", which the import test relies on.
struct WindowFixture : BankFixture {
    WindowFixture() : BankFixture(QStringLiteral("bankui")) {
        ctx.st.CSOPFIZ = {"PÉNZTÁR",     "KERLAI TKSZ", "MOHÁCS TKSZ", "MECSEKVIDÉKE TKSZ",
                          "BOROTA TKSZ", "OTP BANK",    "POSTA",       "TICKET",
                          "DÍJBESZEDŐ",  "EGYÉB BANK",  "UGIRO KERLA", "OTP",
                          "UGIRO OTP",   "SÁRGA CSEKK"};
    }
    // Builds one statement item line dated three days back, so it falls inside the current
    // processing range; debit marks an outgoing item, which the window later shows with the
    // "payment" status.
    QString stm(const QString &id, qint64 ft, const QString &text, bool debit = false) {
        StmItem i;
        i.txId = id;
        i.forints = ft;
        i.remittance = text;
        i.debit = debit;
        i.valueDate = QDate::currentDate().addDays(-3);
        return stmItemLine(i);
    }
};

// Gives the index of the first work-list row whose raw line contains the text, or -1, so the
// assertions do not depend on the order in which the window sorts the imported rows.
int rowWith(const payments::BankWorkList &l, const QString &part) {
    for (int i = 0; i < l.rows.size(); ++i)
        if (l.rows.at(i).line.contains(part)) return i;
    return -1;
}

} // namespace

// Runs the whole normal-mode path: two input files, import, manual assignment of an unknown payer,
// save, the monthly totals, the archive and the close guard.
TEST(BankDepositWindow, ImportAssignAndSaveFromTheWindow) {
    WindowFixture f;
    ASSERT_TRUE(
        f.write("Bank/napi.stm", {stmHeaderLine("Kerlai kirendeltseg", QDate::currentDate()),
                                  f.stm("KER000000000001", 5000, "befizetes IDS9004711"),
                                  f.stm("KER000000000002", 2000, "nev nelkul"),
                                  f.stm("KER000000000003", 700, "atutalas", true)}));
    // The last field, 12345, is the subscriber the collection row is booked to; it comes back as
    // "12345:6100" in the saved invoices.
    UgiroItem u{
        1, 6100, QDate::currentDate().addDays(-5), "00", QDate::currentDate().addDays(-4), 12345};
    ASSERT_TRUE(f.write("Ugiro/u.142", {ugiroHeaderLine(QDate::currentDate()), ugiroItemLine(u)}));

    ui::CsopBefizNew w(f.ctx);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Banki befizetések automatikus beolvasása, feldolgozása");
    auto *tabs = child<QTabWidget>(&w, "Tab_1");
    EXPECT_EQ(tabs->currentIndex(), 0); // files wait
    auto *files = child<QTableWidget>(&w, "Grid_FileList");
    // One row for each file written, the statement file first and the collection file second.
    ASSERT_EQ(files->rowCount(), 2);
    EXPECT_EQ(DeskFixture::column(files, 1), QStringList({"KERLAI TKSZ", "UGIRO KERLA"}));
    EXPECT_EQ(files->item(1, 0)->background().color(), QColor(204, 229, 255));
    EXPECT_FALSE(child<QPushButton>(&w, "Button_AlreadyPayedBut_OK")->isVisible());
    shot(&w, "csopbefiznew_import");

    // Choosing another entry for a file: a non-channel entry clears it, a channel sets it.
    files->setCurrentCell(0, 0);
    auto *fizTip = child<QComboBox>(&w, "Combo_FizTip");
    // Selecting the statement file shows its channel, "KERLAI TKSZ", which is index 1 of CSOPFIZ.
    EXPECT_EQ(fizTip->currentIndex(), 1);
    // Index 6 ("POSTA") is not a channel this file can take, so the file's entry is cleared; index
    // 1 puts "KERLAI TKSZ" back.
    w.setFileChannel(6);
    EXPECT_EQ(files->item(0, 1)->text(), "");
    w.setFileChannel(1);
    EXPECT_EQ(files->item(0, 1)->text(), "KERLAI TKSZ");

    // Answers the confirmation that the import asks for ahead of time, so the click runs through
    // without stopping at a dialog.
    f.env.dialogs.queueAnswer(true);
    child<QPushButton>(&w, "Button_StartImportCSV")->click();
    EXPECT_TRUE(f.env.dialogs.messages().contains(
        "Importálás befejezodött! Most átváltok FELDOLGOZÁS fülre!!!"));
    EXPECT_EQ(tabs->currentIndex(), 1);
    // The imported files leave the list, and importing cannot start again.
    EXPECT_EQ(files->rowCount(), 0);
    EXPECT_FALSE(child<QPushButton>(&w, "Button_StartImportCSV")->isEnabled());

    auto *grid = child<QTableView>(&w, "Grid_BankDepositsTable");
    QAbstractItemModel *m = grid->model();
    // Three statement items plus one collection item give four rows; the debit item is listed too.
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->headerData(9, Qt::Horizontal).toString(), "CSV Rekord...");
    payments::BankWorkList &list = w.workList();
    const int unknown = rowWith(list, "nev nelkul");
    EXPECT_EQ(m->index(unknown, 1).data().toString(), "????");
    EXPECT_EQ(m->index(unknown, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(139, 0, 0));
    EXPECT_EQ(m->index(rowWith(list, "atutalas"), 5).data().toString(), "payment");
    EXPECT_EQ(m->index(rowWith(list, "atutalas"), 3).data(Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::yellow));

    // The operator finds the payer of the unknown row and assigns him.
    // The page keeps its layout whatever the row shows (here the two already-paid buttons).
    const int transfer = rowWith(list, "atutalas");
    w.selectDepositRow(transfer);
    QApplication::processEvents();
    // The grid height is taken while the plain payment row is shown, to compare against the rows
    // that bring up other buttons.
    const int listHeight = grid->height();
    w.selectDepositRow(unknown);
    // The status is changed directly in the work list and the row is selected again, so the
    // already-paid buttons appear without going through the status combo.
    list.rows[transfer].status = "already_payed";
    w.selectDepositRow(transfer);
    QApplication::processEvents();
    EXPECT_TRUE(child<QPushButton>(&w, "Button_AlreadyPayedBut_OK")->isVisible());
    EXPECT_EQ(grid->height(), listHeight);
    // Restores the transfer's status so that it stays out of the save further down.
    list.rows[transfer].status = "payment";
    w.selectDepositRow(unknown);
    EXPECT_EQ(child<QLabel>(&w, "labelCustomer")->text(), payments::kUnknownMark);
    // The unknown row's status shows as index 2 of Combo_Status; after the assignment it shows as
    // index 9.
    EXPECT_EQ(child<QComboBox>(&w, "Combo_Status")->currentIndex(), 2);
    // Searching by name "Nagy" finds exactly the one customer in the fixture, subscriber 98.
    child<QLineEdit>(&w, "inputName")->setText("Nagy");
    auto *customers = child<QTableWidget>(&w, "Grid_Customers");
    ASSERT_EQ(customers->rowCount(), 1);
    customers->setCurrentCell(0, 0);
    auto *overwrite = child<QPushButton>(&w, "Button_OverWriteDepositGridRecord");
    EXPECT_TRUE(overwrite->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(grid->height(), listHeight);
    overwrite->click();
    // Overwriting copies the picked customer into the row and marks it as assigned by hand.
    EXPECT_EQ(list.rows.at(unknown).status, "manual");
    EXPECT_EQ(list.rows.at(unknown).subId, "98");
    EXPECT_EQ(child<QComboBox>(&w, "Combo_Status")->currentIndex(), 9);
    EXPECT_FALSE(child<QPushButton>(&w, "Button_RefreshDepositsGrid")->isVisible());
    shot(&w, "csopbefiznew_feldolgozas");

    f.env.dialogs.queueAnswer(true);
    auto *save = child<QPushButton>(&w, "Button_SaveNewBankDeposits");
    save->click();
    EXPECT_TRUE(f.env.dialogs.messages().contains("Mentés és befizetés KÉSZ!"));
    EXPECT_FALSE(save->isEnabled());
    // Only the three incoming rows are booked, in id order: 4711 read from "IDS9004711" with 5000,
    // 98 assigned by hand with 2000, and 12345 from the collection with 6100; the debit row is not
    // booked.
    EXPECT_EQ(f.scalar("SELECT GROUP_CONCAT(CONCAT(sub_id, ':', CAST(ft AS SIGNED)) ORDER BY id) "
                       "FROM invoices WHERE jel = 'B'"),
              "4711:5000,98:2000,12345:6100");
    // Saved rows leave the processing list.
    EXPECT_EQ(m->rowCount(), 0);

    // The month's totals count the posted deposits on their days.
    auto *totals = child<QTableWidget>(&w, "Grid_CheckBankDeposits");
    // The totals grid ends in a row labelled "Összesen".
    EXPECT_EQ(totals->item(totals->rowCount() - 1, 0)->text(), "Összesen");
    EXPECT_TRUE(child<QLabel>(&w, "Label_SumMonth")->text().endsWith(" Ft"));

    // Archive: the processed rows, and a parked one renewed.
    f.env.db.exec("UPDATE bank_deposits SET status = 'pause' WHERE csvrecord LIKE '%atutalas%'");
    tabs->setCurrentIndex(2);
    // The archive filter starts a year back, so today's processed rows fall inside it.
    child<ui::DateField>(&w, "DatePicker_From")->setDate(QDate::currentDate().addYears(-1));
    auto *archive = child<QTableView>(&w, "Grid_ArchiveBankDepositsTable");
    // All four imported rows are in the archive, the debit one included.
    EXPECT_EQ(archive->model()->rowCount(), 4);
    child<QComboBox>(&w, "Combo_ArhivStatus")->setCurrentIndex(7); // "Későbbre halasztva"
    ASSERT_EQ(archive->model()->rowCount(), 1);
    archive->setCurrentIndex(archive->model()->index(0, 0));
    auto *renew = child<QPushButton>(&w, "Button_RenewCurrentDepositRecord");
    EXPECT_TRUE(renew->isVisible());
    shot(&w, "csopbefiznew_archivum");
    // Renewing sets the parked row back to "new", so it drops out of the view that is filtered to
    // parked rows.
    renew->click();
    EXPECT_EQ(archive->model()->rowCount(), 0);
    EXPECT_EQ(f.scalar("SELECT status FROM bank_deposits WHERE csvrecord LIKE '%atutalas%'"),
              "new");

    // The window cannot be closed while a long step runs.
    w.workList().busy = true;
    // While the busy flag is set, close() is refused and the window stays open; clearing the flag
    // lets it close.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    w.workList().busy = false;
    EXPECT_TRUE(w.close());
}

// Opened with a subscriber id, the window starts on the processing tab, its other two tabs
// disabled, and lists only parked deposits; the deposit saved here is booked to that subscriber.
TEST(BankDepositWindow, ParkedDepositModeForOneSubscriber) {
    WindowFixture f;
    const QString line = f.stm("KER000000000009", 3300, "nincs rajta azonosito");
    // Two parked rows: one 20 days old inside the range, and one three years old that must not be
    // listed.
    f.env.db.exec("INSERT INTO bank_deposits (bank_id, bank, csvrecord, status, amount, "
                  "deposit_date, sub_id) VALUES (2, 'KERLAI TKSZ', '" +
                  line +
                  "', 'pause', 3300, CURDATE() - INTERVAL 20 DAY, 0), "
                  "(2, 'KERLAI TKSZ', 'regi', 'pause', 10, CURDATE() - INTERVAL 3 YEAR, 0)");
    ui::CsopBefizNew w(f.ctx, "4711");
    w.show();
    auto *tabs = child<QTabWidget>(&w, "Tab_1");
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_FALSE(tabs->isTabEnabled(0));
    EXPECT_FALSE(tabs->isTabEnabled(2));
    EXPECT_TRUE(child<QGroupBox>(&w, "Frame_Paramer")->isVisible());
    EXPECT_FALSE(child<QLineEdit>(&w, "inputBillId")->isVisible());
    EXPECT_EQ(child<QLineEdit>(&w, "inputParameterCustId")->text(), "4711");
    auto *subId = child<QLineEdit>(&w, "inputSubId");
    EXPECT_EQ(subId->text(), "4711");
    EXPECT_FALSE(subId->isEnabled());
    auto *grid = child<QTableView>(&w, "Grid_BankDepositsTable");
    ASSERT_EQ(grid->model()->rowCount(), 1); // only the deposit of the picked range
    auto *customers = child<QTableWidget>(&w, "Grid_Customers");
    ASSERT_EQ(customers->rowCount(), 1);
    // The subscriber's customer row is already selected, so the overwrite button works at once
    // with no search.
    EXPECT_EQ(customers->currentRow(), 0);
    shot(&w, "csopbefiznew_parkolt");

    child<QPushButton>(&w, "Button_OverWriteDepositGridRecord")->click();
    EXPECT_EQ(w.workList().rows.at(0).status, "manual");
    auto *history = child<QTableWidget>(&w, "Grid_DepositHistory");
    EXPECT_EQ(history->rowCount(), 0);
    EXPECT_FALSE(child<QLabel>(&w, "labelCustomer")->text().isEmpty());
    f.env.dialogs.queueAnswer(true);
    auto *save = child<QPushButton>(&w, "Button_SaveNewBankDeposits");
    save->click();
    // The invoice note holds the bank name of the deposit.
    EXPECT_EQ(f.scalar("SELECT CONCAT(sub_id, ':', CAST(ft AS SIGNED), ':', megj) FROM invoices"),
              "4711:3300:KERLAI TKSZ");
    // The saved deposit has left the list: the left side shows no row, and the customer's
    // history shows the payment just written.
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(child<QLabel>(&w, "labelCustomer")->text(), "");
    EXPECT_EQ(child<QLabel>(&w, "labelCsvRecord")->text(), "");
    ASSERT_EQ(history->rowCount(), 1);
    // The amount is shown with a space between thousands, 3300 as "3 300".
    EXPECT_EQ(history->item(0, 1)->text(), "3 300");
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(w.close());
}

// The save button follows whether the list has rows: it stays disabled after refreshing an empty
// list and is enabled once a refresh brings in a "new" row.
TEST(BankDepositWindow, NothingToSaveOnAnEmptyList) {
    WindowFixture f;
    ui::CsopBefizNew w(f.ctx);
    w.show();
    ASSERT_EQ(child<QTableView>(&w, "Grid_BankDepositsTable")->model()->rowCount(), 0);
    auto *save = child<QPushButton>(&w, "Button_SaveNewBankDeposits");
    EXPECT_FALSE(save->isEnabled());
    child<QPushButton>(&w, "Button_RefreshDepositsGrid")->click();
    EXPECT_FALSE(save->isEnabled());
    // A row arrives: the refreshed list can be saved.
    f.env.db.exec("INSERT INTO bank_deposits (bank_id, bank, csvrecord, status, amount, "
                  "deposit_date, sub_id) VALUES (2, 'KERLAI TKSZ', 'sor', 'new', 10, CURDATE(), 0)");
    child<QPushButton>(&w, "Button_RefreshDepositsGrid")->click();
    EXPECT_EQ(child<QTableView>(&w, "Grid_BankDepositsTable")->model()->rowCount(), 1);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(w.close());
}

// Reads an authorisation file holding a header and one item for subscriber 98, and applies it to
// that subscriber's record through the fixed OTP bank, id 10.
TEST(BankDepositWindow, RegisterWindowAppliesTheAuthorisations) {
    WindowFixture f;
    f.env.db.exec("INSERT INTO banks (Id, Name) VALUES (1,'A bank'),(2,'B bank'),(3,'C bank'),"
                  "(4,'D bank'),(5,'E bank'),(10,'OTP Bank'),(11,'Z bank')");
    AuthItem a;
    a.subId = 98;
    a.account = "11773016-55555555";
    ASSERT_TRUE(f.write("OTP/EXPORT/f.FKI", {"01", authItemLine(a)}));
    ui::BankKiWindow w(f.ctx);
    EXPECT_EQ(w.windowTitle(), "TKSZ ügyféltörzs frissítés");
    auto *bank = child<QComboBox>(&w, "BankVal");
    // The combo text is the bank name padded with spaces and followed by its id.
    EXPECT_EQ(bank->currentText(), "OTP Bank    10");
    EXPECT_FALSE(bank->isEnabled());
    child<QPushButton>(&w, "GombStart")->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The subscriber gets the BANK payment method, the account from the file and the bank's id.
    EXPECT_EQ(
        f.scalar("SELECT CONCAT(fizmod, ':', bankszla, ':', bank_id) FROM subs WHERE id = 98"),
        "BANK:11773016-55555555:10");
    EXPECT_TRUE(
        f.env.dialogs.messages().last().startsWith("UGIRO felhatalmazások feldolgozása KÉSZ!"));
}

// The desk button opens the deposit window for the current subscriber and stays disabled while
// that window is open.
TEST(BankDepositWindow, TheDeskOpensTheParkedDepositsOfItsSubscriber) {
    DeskFixture f;
    ui::DeskWindow d(f.ctx, nullptr);
    d.open();
    d.selectTab(3);
    auto *button = DeskFixture::find<QPushButton>(&d, "Button_CsopBefizNew");
    EXPECT_TRUE(button->isEnabled());
    QString opened, param;
    bool disabledWhileOpen = true;
    // The callback runs while the modal window is open, so it can read that window's parameter
    // field and the button state before the window closes.
    whenModalOpens([&](QWidget *m) {
        opened = m->objectName();
        param = DeskFixture::find<QLineEdit>(m, "inputParameterCustId")->text();
        disabledWhileOpen = !button->isEnabled();
    });
    button->click();
    EXPECT_EQ(opened, "CsopBefizNew");
    EXPECT_EQ(param, f.ctx.st.AKTPARTID);
    EXPECT_FALSE(param.isEmpty());
    EXPECT_TRUE(disabledWhileOpen);
    // The button is enabled again once the modal window has closed.
    EXPECT_TRUE(button->isEnabled());
}
