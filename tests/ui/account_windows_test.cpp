// The desk's account tab with its invoice and payment windows: issuing an invoice by hand,
// cancelling and crediting it, taking a cash payment with its change, correcting and voiding
// it, and the receipt and balance-notice previews.
#include "desk_fixture.h"
#include "modal_helper.h"
#include "ui/billing/new_invoice_window.h"
#include "ui/core/date_field.h"
#include "ui/desk/desk_account_tab.h"
#include "window_shot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using namespace ktv;
using ktv::test::DeskFixture;
using ktv::test::shot;

namespace {

// today comes from the database's CURDATE so inserted dates match the server's date. The rendszer
// counters 3000 and 1000 make the next invoice 3001 and the next payment 1001. In the date format,
// '' yields a literal quote, so d is a quoted SQL date literal.
struct AccountFixture : DeskFixture {
    QDate today;
    AccountFixture()
    {
        today = SQL(ctx, "SELECT CURDATE()").row(1).value(1).date();
        ctx.st.CSOPFIZ = {"PÉNZTÁR", "KERLAI TKSZ", "MOHÁCS TKSZ", "MECSEKVIDÉKE TKSZ",
                          "BOROTA TKSZ", "OTP BANK", "POSTA"};
        const QString d = today.toString("''yyyy.MM.dd''");
        env.db.exec("INSERT INTO rendszer (Csoport, Azonositonev, Ertek) VALUES "
                    "(1,'SzamlaSzam','3000'),(1,'BizSzam','1000');"
                    "INSERT INTO provlocations (id, sub_id, city_id, street_id, hsz) VALUES "
                    "(10,1,1,5,'12');"
                    "INSERT INTO products (id, csoport, nev, itj, afa, me, ft) VALUES "
                    "(100,1,'Alap TV','61.10',27,'hó',3000),(101,2,'Net','64.20',27,'hó',5000);"
                    "INSERT INTO rates (provlocation_id, sub_id, product_id, db, eft, kezdete, "
                    "lej) VALUES (10,1,100,1,0,'2020.01.01','2050.01.02');"
                    "INSERT INTO invoices (sub_id, jel, storno, db, ft, biz, datum) VALUES "
                    "(1,'S',' ',1,500," + QString("'2001',") + d + ")");
    }
    // Looks up a push button by object name among w's children.
    QPushButton *button(QWidget *w, const char *name) { return find<QPushButton>(w, name); }
};

} // namespace

TEST(AccountWindows, NewInvoiceFromTheDesk)
{
    AccountFixture f;
    ui::DeskWindow d(f.ctx, nullptr);
    d.open();
    d.selectTab(3);
    auto *invoices = DeskFixture::find<QTableWidget>(&d, "Grid_Szamla");
    ASSERT_EQ(invoices->rowCount(), 2);
    EXPECT_TRUE(f.button(&d, "Button_UjSzamla")->isEnabled());
    EXPECT_TRUE(f.button(&d, "Button_SzamlaNyomtat")->isEnabled());

    QString title, total, totalAfter, notice;
    int rows = 0;
    // The handler must be in place before the click, because the modal window opens during the
    // click.
    ktv::test::whenModalOpens([&](QWidget *m) {
        title = m->windowTitle();
        auto *grid = DeskFixture::find<QTableWidget>(m, "Adatok");
        rows = grid->rowCount();
        total = DeskFixture::find<QLabel>(m, "VegFt")->text();
        // Editing the quantity cell in place recalculates the total: 2 × 3000 = 6000.
        grid->item(0, 3)->setText("2"); // quantity edited in place
        totalAfter = DeskFixture::find<QLabel>(m, "VegFt")->text();
        notice = DeskFixture::find<QLabel>(m, "Label_Message")->text();
        DeskFixture::find<QLineEdit>(m, "SzlaDuma")->setText("Kézi számla");
        shot(m, "ujszla");
        // The queued yes answers the confirmation that saving asks for.
        f.env.dialogs.queueAnswer(true);
        f.button(m, "Button_SzlaMent")->click();
    });
    f.button(&d, "Button_UjSzamla")->click();
    EXPECT_EQ(title, "Új számla készítése");
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(total, "3 000 Ft");
    EXPECT_EQ(totalAfter, "6 000 Ft");
    // VAT content is 6000 × 27 / 127 = 1275.59.
    EXPECT_EQ(notice, "ÁFA tartalom: 1275.59 Ft");
    EXPECT_EQ(f.scalar("SELECT CONCAT(brutto, '/', megjegyzes, '/', fizmod) FROM invoiceheaders "
                       "WHERE bizszam=3001"),
              "6000.00/Kézi számla/KP");
    // The desk lists the new invoice at once.
    EXPECT_EQ(invoices->rowCount(), 3);
    EXPECT_TRUE(DeskFixture::column(invoices, 1).contains("3001"));
}

TEST(AccountWindows, InvoiceLinesAddedDeletedAndTheVatCeiling)
{
    AccountFixture f;
    f.ctx.st.AKTPARTID = "1";
    // The third argument stands in for the product choice and always picks product 101 (Net,
    // 5000).
    ui::NewInvoiceWindow w(f.ctx, {}, [](Context &, QWidget *) { return std::optional<QString>("101"); });
    auto *grid = DeskFixture::find<QTableWidget>(&w, "Adatok");
    ktv::test::whenModalOpens([&](QWidget *m) {
        EXPECT_EQ(m->windowTitle(), "Új sor hozzáadása");
        EXPECT_EQ(DeskFixture::find<QComboBox>(m, "Hely")->currentText(), "Pécs, Fő utca 12");
        f.button(m, "OK")->click();
    });
    // UJSOR asks for the location; OK takes location 10, which becomes the row's first column, and
    // the new row is made current.
    w.UJSOR();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 0)->text(), "10");
    EXPECT_EQ(grid->item(0, 2)->text(), "Net");
    EXPECT_EQ(grid->item(0, 4)->text(), "5000.00");
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(DeskFixture::find<QLabel>(&w, "VegFt")->text(), "5 000 Ft");

    // Cancelling the location adds nothing.
    ktv::test::whenModalOpens([&](QWidget *m) { f.button(m, "Megsem")->click(); });
    w.UJSOR();
    EXPECT_EQ(grid->rowCount(), 1);

    // Above the ceiling the save button goes and the message turns red.
    grid->item(0, 4)->setText("999999");
    auto *save = f.button(&w, "Button_SzlaMent");
    auto *message = DeskFixture::find<QLabel>(&w, "Label_Message");
    EXPECT_TRUE(save->isHidden());
    EXPECT_TRUE(message->text().startsWith("Az ÁFA tartalom nagyobb mint 100 eFt."));
    EXPECT_TRUE(message->styleSheet().contains("red"));
    // An unreadable entry keeps the line's value.
    grid->item(0, 3)->setText("x");
    EXPECT_EQ(grid->item(0, 3)->text(), "1");
    // SORTOROL deletes the current row; the empty invoice is back under the ceiling, so the save
    // button shows again.
    w.SORTOROL();
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_FALSE(save->isHidden());
    EXPECT_EQ(DeskFixture::find<QLabel>(&w, "VegFt")->text(), "0 Ft");

    // Without lines, or with a due date before the issue date, nothing is saved.
    f.env.dialogs.clear();
    save->click();
    EXPECT_EQ(f.env.dialogs.messages(),
              QStringList({"A számlán nincs egyetlen sor sem, üres számla nem menthető!"}));
    ktv::test::whenModalOpens([&](QWidget *m) { f.button(m, "OK")->click(); });
    w.UJSOR();
    ASSERT_EQ(grid->rowCount(), 1);
    // A due date one day before today's issue date is refused on save, and no invoice header is
    // written.
    DeskFixture::find<ui::DateField>(&w, "FizHat")->setDate(f.today.addDays(-1));
    f.env.dialogs.clear();
    save->click();
    EXPECT_EQ(f.env.dialogs.messages(),
              QStringList({"A fizetési határidő nem lehet korábbi a számla keltezésénél!"}));
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM invoiceheaders"), "0");
}

TEST(AccountWindows, CashPaymentCorrectionAndVoid)
{
    AccountFixture f;
    ui::DeskWindow d(f.ctx, nullptr);
    d.open();
    d.selectTab(3);
    auto *payments = DeskFixture::find<QTableWidget>(&d, "Grid_Befiz");
    ASSERT_EQ(payments->rowCount(), 1);

    QString green, red, bankType, cashType, roundedChange;
    QString greenStyle, redStyle;
    // Change is the cash given minus the amount: 2000 − 1235 = 765 shows green, and 1000 − 1235 =
    // −235 shows red.
    ktv::test::whenModalOpens([&](QWidget *m) {
        EXPECT_EQ(m->windowTitle(), "Befizetés");
        auto *amount = DeskFixture::find<QLineEdit>(m, "BefizFt");
        auto *given = DeskFixture::find<QLineEdit>(m, "inputAdottKp");
        auto *change = DeskFixture::find<QLabel>(m, "labelVisszaJaroOsszeg");
        amount->setText("1235");
        given->setText("2000");
        green = change->text();
        greenStyle = change->styleSheet();
        given->setText("1000");
        red = change->text();
        redStyle = change->styleSheet();
        auto *type = DeskFixture::find<QComboBox>(m, "CTipus");
        auto *bank = DeskFixture::find<QCheckBox>(m, "CheckBoxBefizBank");
        f.env.dialogs.queueAnswer(false);
        // Ticking the bank box asks first. A no leaves it unticked; a yes switches the type to OTP
        // BANK, and unticking returns it to PTAR.
        bank->setChecked(true); // answered no: stays unticked
        EXPECT_FALSE(bank->isChecked());
        f.env.dialogs.queueAnswer(true);
        bank->setChecked(true);
        bankType = type->currentText();
        bank->setChecked(false);
        cashType = type->currentText();
        EXPECT_EQ(DeskFixture::find<QLineEdit>(m, "VMegj")->text(), "PÉNZTÁRI BEFIZETÉS");
        amount->setText("13992");
        given->setText("20000");
        // The cases fit rounding the cash amount to the nearest 5: 13992 is taken as 13990, giving
        // 20000 − 13990 = 6010.
        roundedChange = change->text(); // cash is taken rounded to 13990
        amount->setText("1232");
        given->setText("2000");
        shot(m, "befiz");
        f.button(m, "OK")->click();
    });
    f.button(&d, "Button_UjBefizetes")->click();
    EXPECT_EQ(roundedChange, "6010");
    EXPECT_EQ(green, "765");
    EXPECT_TRUE(greenStyle.contains("green"));
    EXPECT_EQ(red, "-235");
    EXPECT_TRUE(redStyle.contains("red"));
    EXPECT_EQ(bankType, "OTP BANK");
    EXPECT_EQ(cashType, "PTAR");
    // 1232 is stored with a rounding of −2.00 (taken as 1230), under payment number 1001.
    EXPECT_EQ(f.scalar("SELECT CONCAT(ft, '/', kerekites, '/', tipus) FROM invoices WHERE "
                       "biz='1001' AND jel='B'"),
              "1232.00/-2.00/PTAR");
    // The new payment is listed first and selected.
    ASSERT_EQ(payments->rowCount(), 2);
    EXPECT_EQ(payments->item(0, 1)->text(), "1001");
    EXPECT_EQ(payments->currentRow(), 0);

    // A double-click opens it for correction; the number stays.
    QString loaded;
    ktv::test::whenModalOpens([&](QWidget *m) {
        auto *amount = DeskFixture::find<QLineEdit>(m, "BefizFt");
        loaded = amount->text();
        amount->setText("1500");
        f.button(m, "OK")->click();
    });
    // A double-click reopens the payment with its saved amount. The save updates payment 1001 in
    // place, so the row count stays two.
    Q_EMIT payments->cellDoubleClicked(0, 0);
    EXPECT_EQ(loaded, "1232");
    EXPECT_EQ(f.scalar("SELECT ft FROM invoices WHERE biz='1001' AND jel='B'"), "1500");
    EXPECT_EQ(payments->rowCount(), 2);

    // "Rontott / Élő" voids it and the list shows it spoilt.
    payments->selectRow(0);
    // The void asks for confirmation; afterwards storno is F, the row's column 4 is ticked and the
    // same row stays current.
    f.env.dialogs.queueAnswer(true);
    f.button(&d, "Button_Rontott")->click();
    EXPECT_EQ(f.scalar("SELECT storno FROM invoices WHERE biz='1001' AND jel='B'"), "F");
    EXPECT_EQ(payments->item(0, 4)->checkState(), Qt::Checked);
    EXPECT_EQ(payments->currentRow(), 0);
}

TEST(AccountWindows, TheSelectionStaysOnItsDocumentAfterTheListsResort)
{
    AccountFixture f;
    // The test needs an invoice dated 1 January that is older than today's, so it cannot run on
    // that day.
    if (f.today.dayOfYear() == 1)
        GTEST_SKIP() << "needs an earlier day of this year";
    const QString jan1 = QDate(f.today.year(), 1, 1).toString("''yyyy.MM.dd''");
    f.env.db.exec("INSERT INTO invoices (sub_id, jel, storno, db, ft, biz, datum) VALUES "
                  "(1,'S',' ',1,700,'1990'," + jan1 + ")");
    ui::DeskWindow d(f.ctx, nullptr);
    d.open();
    d.selectTab(3);
    auto *invoices = DeskFixture::find<QTableWidget>(&d, "Grid_Szamla");
    // Returns the document number in column 1 only if the current row is really selected,
    // otherwise an empty string.
    auto selected = [&] {
        const int r = invoices->currentRow();
        return r < 0 || !invoices->selectionModel()->isRowSelected(r, QModelIndex())
                   ? QString()
                   : invoices->item(r, 1)->text();
    };
    const QStringList before = DeskFixture::column(invoices, 1);
    const int at = int(before.indexOf("1990"));
    // With the newest first, 1990 lies below today's 2001, so its row index is above zero.
    ASSERT_GT(at, 0);
    invoices->selectRow(at);
    // The credit note comes in above it; the selection follows 1990, not its old row.
    f.env.dialogs.queueAnswer(true);
    // The credit note is the newest row and pushes 1990 down by one; the selection must follow the
    // document, not stay on its old index.
    f.button(&d, "Button_Jovairas")->click();
    ASSERT_EQ(invoices->rowCount(), before.size() + 1);
    EXPECT_EQ(DeskFixture::column(invoices, 1).indexOf("1990"), at + 1);
    EXPECT_EQ(selected(), "1990");
    // Cancelled, it is still the one selected (ready to be revived, not the next one voided).
    f.env.dialogs.queueAnswer(true);
    // The cancel acts on 1990 and leaves it selected. The check below shows that no other invoice
    // dated today was cancelled.
    f.button(&d, "Button_SzamlaStorno")->click();
    EXPECT_EQ(f.scalar("SELECT storno FROM invoices WHERE biz='1990'"), "F");
    EXPECT_EQ(selected(), "1990");
    // The invoices above it (the credit note among them) stay live.
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM invoices WHERE jel='S' AND storno='F' AND "
                       "biz <> '1990' AND datum = CURDATE()"),
              "0");
}

TEST(AccountWindows, CancelCreditAndPrintFromTheDesk)
{
    AccountFixture f;
    ui::DeskWindow d(f.ctx, nullptr);
    d.open();
    d.selectTab(3);
    auto *invoices = DeskFixture::find<QTableWidget>(&d, "Grid_Szamla");
    // Newest first puts today's invoice 2001 in row 0.
    ASSERT_EQ(invoices->item(0, 1)->text(), "2001"); // today's invoice, newest first
    invoices->selectRow(0);

    f.env.dialogs.queueAnswer(true);
    // Storno toggles: the first confirmed press sets F and ticks column 4, and the second sets
    // storno back to a single space.
    f.button(&d, "Button_SzamlaStorno")->click();
    EXPECT_EQ(f.scalar("SELECT storno FROM invoices WHERE biz='2001'"), "F");
    EXPECT_EQ(invoices->item(0, 4)->checkState(), Qt::Checked);
    f.env.dialogs.queueAnswer(true);
    f.button(&d, "Button_SzamlaStorno")->click(); // the same button revives it
    EXPECT_EQ(f.scalar("SELECT CONCAT('[', storno, ']') FROM invoices WHERE biz='2001'"), "[ ]");

    f.env.dialogs.queueAnswer(true);
    // The credit note is invoice 3001, with quantity −1 and type JOVAIR, and appears in the list
    // at once.
    f.button(&d, "Button_Jovairas")->click();
    EXPECT_EQ(f.scalar("SELECT CONCAT(db, '/', tipus) FROM invoices WHERE biz='3001'"),
              "-1.000/JOVAIR");
    EXPECT_TRUE(DeskFixture::column(invoices, 1).contains("3001"));
    // The screenshot is taken only when KTV_SHOT_DIR is set.
    if (!qEnvironmentVariableIsEmpty("KTV_SHOT_DIR")) {
        d.resize(1400, 900);
        d.show();
        shot(&d, "desk_account");
    }

    // Without a selection the clerk is told to pick one.
    invoices->clearSelection();
    f.env.dialogs.clear();
    // With no invoice selected, storno only shows a message.
    f.button(&d, "Button_SzamlaStorno")->click();
    EXPECT_EQ(f.env.dialogs.messages(), QStringList({"Válassz számlát!"}));

    // Receipt and balance notice open in the print preview.
    auto *payments = DeskFixture::find<QTableWidget>(&d, "Grid_Befiz");
    payments->clearSelection();
    f.env.dialogs.clear();
    f.button(&d, "Button_BefNyomtat")->click();
    EXPECT_EQ(f.env.dialogs.messages(), QStringList({"Válassz nyomtatandó befizetést!"}));
    for (const char *name : {"Button_BefNyomtat", "Button_EgyenlegKozlo"}) {
        payments->selectRow(0);
        QString opened;
        // whenPreviewOpens writes the name of the preview window that opens into opened; each
        // button needs a selected payment first.
        ktv::test::whenPreviewOpens(opened);
        f.button(&d, name)->click();
        EXPECT_EQ(opened, "PrintPreview") << name;
    }
}
