// The debtors' windows: the reminder and balance-list filter windows, and the debt-recovery
// register with its detail panel and discount browser, driven as a clerk would.
#include "core/sql.h"
#include "support/test_db.h"
#include "support/test_schema.h"
#include "ui/collections/dunning_windows.h"
#include "ui/collections/recup_window.h"
#include "ui/core/date_field.h"
#include "ui/core/main_window.h"
#include "window_shot.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace ktv;

namespace {

// Each test gets its own database with the schema, user kovacs, two subscriber types and three
// subscribers whose opening balances are -4000, -1000 and 500; subscribers 1 and 3 already have a
// recovery case.
struct CollectionWindows : ::testing::Test {
    test::TestEnv env{QStringLiteral("colwin")};
    void SetUp() override {
        ASSERT_TRUE(test::loadSchema(env));
        env.setUser(QStringLiteral("kovacs"));
        env.ctx->st.TIPUSTOMB = {QStringLiteral("Magánszemély"), QStringLiteral("Cég")};
        env.db.exec(QStringLiteral(
            "INSERT INTO cities (id, name, irsz) VALUES (1, 'Pécs', '7621');"
            "INSERT INTO streets (id, name) VALUES (5, 'Fő utca');"
            "INSERT INTO subs (id, name, city_id, street_id, hsz, aktiv, nyitoft, tel) VALUES "
            "(1, 'Adós Anna', 1, 5, '12', 'M', -4000, '301'),"
            "(2, 'Bíró Béla', 1, 5, '14', 'A', -1000, ''),"
            "(3, 'Cseh Csaba', 1, 5, '16', 'L', 500, '');"
            "INSERT INTO recuperations (sub_id, datum, name, status) VALUES "
            "(1, '2024-01-01', 'Adós Anna', 'behajtva'), (3, '2024-02-01', 'Cseh Csaba', 'x');"));
    }
    // Returns null when no label has that name, as findChild does.
    QLabel *label(QWidget &w, const char *name) {
        return w.findChild<QLabel *>(QLatin1String(name));
    }
};

} // namespace

// A reminder for one subscriber: only the cut-off date and archive stay usable, the other filters
// are disabled, and starting produces one page.
TEST_F(CollectionWindows, ReminderOfOneSubscriberKeepsOnlyPrinterCutOffAndArchive) {
    auto w = ui::reminderWindow(*env.ctx, {QStringLiteral("Tisztelt Ügyfelünk!")}, 2);
    print::PageJob got;
    // The preview sink captures the page job instead of showing it, so the page text can be
    // searched.
    w->sinks.preview = [&](const print::PageJob &job, const QString &) { got = job; };
    w->show();
    test::shot(w.get(), "eszur_felszolitas");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Szűrőfeltétel megadása"));
    ASSERT_NE(w->cutOff, nullptr);
    ASSERT_NE(w->archive, nullptr);
    EXPECT_TRUE(w->cutOff->isEnabled());
    EXPECT_TRUE(w->archive->isEnabled());
    EXPECT_EQ(w->cutOff->date(), QDate::currentDate());
    EXPECT_FALSE(w->onlyDebtors->isEnabled());
    EXPECT_FALSE(w->states.at(0)->isEnabled());
    EXPECT_FALSE(w->types.at(0)->isEnabled());
    EXPECT_FALSE(w->order->isEnabled());
    w->findChild<QPushButton *>(QStringLiteral("ButtonStart"))->click();
    // Starting hides the filter window.
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(got.pageCount(), 1);
    EXPECT_NE(got.page(0).findText(QStringLiteral("Tisztelt Ügyfelünk!")), nullptr);
    EXPECT_NE(got.page(0).findText(QStringLiteral("***1000 Ft***")), nullptr);
    // The customer count is reported as a message, not searched on the page.
    EXPECT_EQ(env.dialogs.messages().value(0), QStringLiteral("ÖSSZESEN: 1 Ügyfél"));
}

// The balance list passes its state, debtor and threshold settings on to the printed list.
TEST_F(CollectionWindows, BalanceListHandsItsFiltersOn) {
    auto w = ui::balanceListWindow(*env.ctx, false);
    print::PageJob got;
    w->sinks.preview = [&](const print::PageJob &job, const QString &) { got = job; };
    w->states.at(3)->setChecked(true); // "Letiltott"
    w->onlyDebtors->setChecked(true);
    w->over->setValue(999);
    w->findChild<QPushButton *>(QStringLiteral("ButtonStart"))->click();
    // Subscribers 1 and 2 owe 4000 and 1000, both above the 999 threshold, while 3 holds a 500
    // credit; the page is expected to count two.
    ASSERT_EQ(got.pageCount(), 1);
    EXPECT_NE(got.page(0).findText(QStringLiteral("ÖSSZESEN: 2 Ügyfél")), nullptr);
    EXPECT_NE(got.page(0).findText(QStringLiteral("Adós Anna")), nullptr);
}

// Drives the debt-recovery register: importing new cases, selecting and saving a status, refusing
// an unknown status, deleting marked cases and exporting.
TEST_F(CollectionWindows, RecoveryRegisterImportSelectSaveDelete) {
    // The active subscriber id prefills the id search, so only subscriber 1's case shows at first.
    env.ctx->st.AKTPARTID = QStringLiteral("1");
    ui::RecupWindow w(*env.ctx, true);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Adóság kezelés"));
    EXPECT_EQ(w.searchId->text(), QStringLiteral("1"));
    EXPECT_EQ(w.grid->columnCount(), 22);
    EXPECT_EQ(w.grid->rowCount(), 1);
    // Save stays hidden until a row is selected.
    EXPECT_FALSE(w.saveButton->isVisible());

    env.dialogs.queueAnswer(true);
    // The import asks first; afterwards the status filter switches to "Átadni", where only
    // subscriber 1's newly imported case appears.
    w.findChild<QPushButton *>(QStringLiteral("Button_ImportNews"))->click();
    EXPECT_EQ(w.statusFilter->currentText(), QStringLiteral("Átadni"));
    EXPECT_EQ(env.dialogs.messages().last(),
              QStringLiteral("Importálás befejezodött! Kössz a türelmet! ;-)"));
    ASSERT_EQ(w.grid->rowCount(), 1); // subscriber 1's new case
    w.grid->selectRow(0);
    EXPECT_TRUE(w.saveButton->isVisible());
    EXPECT_EQ(w.customerDetails->text(),
              QStringLiteral("#1 - Adós Anna - 7621 Pécs, Fő utca12    - Tel.:301"));
    // The balance shows the -4000 opening balance seeded for subscriber 1.
    EXPECT_EQ(w.balance->text(), QStringLiteral("-4000 Ft"));
    EXPECT_EQ(w.setStatus->currentText(), QStringLiteral("Átadni"));
    test::shot(&w, "recup");

    // Device price typed, "Törölni" chosen: the row shows the amounts the database computed.
    w.devicePrice->setText(QStringLiteral("15000"));
    w.setStatus->setCurrentText(QStringLiteral("Törölni"));
    w.saveButton->click();
    // Column 8 comes to 19000, the 15000 device price plus the 4000 owed; column 19 holds the
    // status as "torolni".
    EXPECT_EQ(w.grid->item(0, 8)->text(), QStringLiteral("19000"));
    EXPECT_EQ(w.grid->item(0, 19)->text(), QStringLiteral("torolni"));
    EXPECT_EQ(w.principal->text(), QStringLiteral("19000 Ft"));

    // A row whose status is none of the seven clears the selector; saving is then refused.
    w.clearFilters();
    w.searchCity->clear();
    w.searchId->setText(QStringLiteral("3"));
    // RECUP_GRID_FILL reloads the grid with the new search.
    w.RECUP_GRID_FILL();
    ASSERT_EQ(w.grid->rowCount(), 1);
    w.grid->selectRow(0);
    // Subscriber 3's status "x" matches none of the selector's items, so it has no current index.
    EXPECT_EQ(w.setStatus->currentIndex(), -1);
    // Cleared so the refusal is the first message recorded.
    env.dialogs.clear();
    w.saveButton->click();
    EXPECT_EQ(env.dialogs.messages().value(0), QStringLiteral("Válassz státuszt a mentés előtt!"));
    // The stored status stays "x", so the refused save wrote nothing.
    EXPECT_EQ(SQL(*env.ctx, QStringLiteral("SELECT status FROM recuperations WHERE sub_id = 3"))
                  .row(1)
                  .str(QStringLiteral("status")),
              QStringLiteral("x"));

    // "Jelöltek törlése" removes the marked case and shows what is left marked (nothing).
    env.dialogs.queueAnswer(true);
    w.findChild<QPushButton *>(QStringLiteral("Button_DeleteRecord"))->click();
    EXPECT_EQ(w.statusFilter->currentText(), QStringLiteral("Törölni"));
    EXPECT_EQ(w.grid->rowCount(), 0);
    // Three cases existed after the import; deleting the marked one leaves two.
    EXPECT_EQ(SQL(*env.ctx, QStringLiteral("SELECT COUNT(*) FROM recuperations"))
                  .row(1)
                  .value(1)
                  .integer(),
              2);

    // "Export": the shown cases as the agency's .xlsx.
    w.clearFilters();
    QString opened;
    // The chosen name has no extension; ".xlsx" is appended, and that path goes to the open hook.
    w.pickExportFile = [&] { return env.dir.path() + QStringLiteral("/atadas"); };
    w.openFile = [&](const QString &f) { opened = f; };
    w.findChild<QPushButton *>(QStringLiteral("Button_5"))->click();
    EXPECT_EQ(opened, env.dir.path() + QStringLiteral("/atadas.xlsx"));
    EXPECT_TRUE(QFile::exists(opened));
}

// Two discount lines, -300 times 1 and -250.5 times 2, make the -801 total; with row 1 selected
// the tail counts only that line's 2 pieces.
TEST_F(CollectionWindows, DiscountBrowserShowsTotalsAndTheTailFromTheSelectedRow) {
    env.db.exec(QStringLiteral(
        "INSERT INTO products (id, csoport, nev, ft) VALUES (80, 8, 'Akció', 0);"
        "INSERT INTO rates (sub_id, product_id, db, kezdete, lej) VALUES "
        "(1, 80, 1, '2024-01-01', '2024-12-31');"
        "INSERT INTO invoices (sub_id, biz, datum, db, ft, jel, storno, cikk, itj, product_id) "
        "VALUES (1, '20', '2024-03-01', 1, -300, 'S', ' ', 'Kedv', '61', 5),"
        "(1, '21', '2024-04-01', 2, -250.5, 'S', ' ', 'Kedv', '61', 5);"));
    ui::RecupDiscountBrowser b(*env.ctx, 1);
    EXPECT_EQ(b.windowTitle(), QStringLiteral("Akciós kedvezmények [1]"));
    ASSERT_EQ(b.grid->rowCount(), 2);
    EXPECT_EQ(b.grid->item(1, 3)->text(), QStringLiteral("2 db"));
    EXPECT_EQ(b.total->text(), QStringLiteral("Totál: -801 Ft"));
    b.grid->selectRow(1);
    EXPECT_EQ(b.currentToEnd->text(), QStringLiteral("-500 Ft"));
    EXPECT_EQ(b.countToEnd->text(), QStringLiteral("2 db"));
    // Subscriber 0 has no lines, yet the grid still holds one row and the total reads 0.
    ui::RecupDiscountBrowser empty(*env.ctx, 0);
    EXPECT_EQ(empty.grid->rowCount(), 1);
    EXPECT_EQ(empty.total->text(), QStringLiteral("Totál: 0 Ft"));
}

TEST_F(CollectionWindows, MenuItemsAreEnabled) {
    ui::MainWindow mw(*env.ctx);
    // Each object name must match a menu action that is enabled.
    for (const char *op : {"REGYENLEG", "REGYENLEG:R", "RFELSZ", "RECUP_INIT"}) {
        QAction *a = mw.findChild<QAction *>(QLatin1String(op));
        ASSERT_NE(a, nullptr) << op;
        EXPECT_TRUE(a->isEnabled()) << op;
    }
}
