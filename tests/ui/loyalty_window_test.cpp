// "Hűség szerződések feldolgozása": an operator walks the imported forms, processes one with a
// work order, sees a form another operator holds read-only, and previews the work sheets.
#include "../loyalty/loyalty_fixture.h"
#include "loyalty/loyalty_queue.h"
#include "modal_helper.h"
#include "ui/loyalty/loyalty_window.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace ktv;

namespace {

// Looks up a child by objectName and records a non-fatal failure naming it when it is missing. The
// pointer is returned either way, and the callers dereference it directly.
template <typename T = QWidget> T *find(QWidget *w, const char *name) {
    T *c = w->findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Reads column c of every row in order and puts an empty string where a cell has no item, so later
// entries keep their row positions.
QStringList column(QTableWidget *g, int c) {
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << (g->item(r, c) ? g->item(r, c)->text() : QString());
    return out;
}

} // namespace

TEST(LoyaltyWindow, ProcessAFormWithAWorkOrder) {
    test::LoyaltyFixture f(QStringLiteral("loyaltyui"));
    // The third entry here is the value the processing step is later expected to write into
    // events.panasz.
    f.ctx.st.TPANASZ = {"Nincs kép", "Szemcsés", "Hűség"};
    f.ctx.st.TKAT = {"KTV", "NET"};
    // Both forms get barcode and csv values. Only form 1 gets the package flags, the
    // settings-request flag and the check error whose text Label_Ell must show.
    f.env.db.exec("UPDATE campaigns SET barcode='b', csv='c' WHERE id IN (1,2);"
                  "UPDATE campaigns SET cbTvCsaladiCsomagAkcios=1, cbInternetMidiCsomagAkcios=1, "
                  "cbTvBeallitastKer=1, Error=1, cError='Kereszt X: TV+Net!' WHERE id=1");
    // An empty id lets the window choose the first form itself. The locked/locked_user check below
    // shows that opening it also claims that form for the test user.
    ui::HusegFeldolg2017 w(f.ctx, QString());
    ASSERT_TRUE(w.form());
    EXPECT_EQ(find<QLabel>(&w, "Label_CampaignId")->text(), "1");
    EXPECT_EQ(find<QLabel>(&w, "Label_sub_id")->text(), "1");
    EXPECT_EQ(find<QLabel>(&w, "Label_SubName")->text(), "Kovács Anna; Pécs Fő utca 12");
    EXPECT_EQ(find<QLabel>(&w, "Label_Ell")->text(), "Kereszt X: TV+Net!");
    EXPECT_EQ(f.scalar("SELECT CONCAT(locked, locked_user) FROM campaigns WHERE id=1"), "1kovacs");
    auto *current = find<QTableWidget>(&w, "Grid_Current");
    // Only the first four entries of column 15 are compared, so any further current rows do not
    // affect this check.
    EXPECT_EQ(column(current, 15).mid(0, 4), QStringList({"220", "200", "230", "240"}));
    auto *newGrid = find<QTableWidget>(&w, "Grid_New");
    EXPECT_EQ(column(newGrid, 0), QStringList({"210", "231"}));
    EXPECT_EQ(find<QLineEdit>(&w, "inputHiba1")->text(), "Vált.:231: Net Midi |");
    EXPECT_EQ(find<QLineEdit>(&w, "inputHiba2")->text(), " Kikötés: 240: Telefon Solo |");
    EXPECT_EQ(find<QLineEdit>(&w, "inputHiba3")->text(), "");
    EXPECT_EQ(find<QLineEdit>(&w, "inputOtthonVan")->text(), "TV beállítást kér!");
    // A non-empty style sheet marks a finding field that has content, while the empty third field
    // keeps no style.
    EXPECT_FALSE(find<QLineEdit>(&w, "inputHiba1")->styleSheet().isEmpty());
    EXPECT_TRUE(find<QLineEdit>(&w, "inputHiba3")->styleSheet().isEmpty());

    // A product added from the catalogue, then removed again after the question.
    auto *products = find<QTableWidget>(&w, "Grid_Products");
    // Setting the search text filters the catalogue at once, with no Enter needed. Exactly one
    // product must match before its row is selected and added with Button_1.
    find<QLineEdit>(&w, "inputSearchProduct")->setText("Telefon");
    ASSERT_EQ(products->rowCount(), 1);
    products->selectRow(0);
    find<QPushButton>(&w, "Button_1")->click();
    // Adding 240 both appends it to the new grid and appends a "Vált.:240" entry to inputHiba1, so
    // that field follows the grid's content.
    EXPECT_EQ(column(newGrid, 0), QStringList({"210", "231", "240"}));
    EXPECT_EQ(find<QLineEdit>(&w, "inputHiba1")->text(),
              "Vált.:231: Net Midi |Vált.:240: Telefon Solo |");
    newGrid->selectRow(2);
    EXPECT_FALSE(find<QPushButton>(&w, "Button_DeleteNewproduct")->isHidden());
    // The queued yes is the answer to the confirmation that the delete button raises.
    f.env.dialogs.queueAnswer(true);
    find<QPushButton>(&w, "Button_DeleteNewproduct")->click();
    EXPECT_EQ(column(newGrid, 0), QStringList({"210", "231"}));

    // The check's finding is confirmed, then the form is processed with a work order; the
    // window goes on to the next form.
    f.env.dialogs.clear();
    // clear() drops earlier messages and answers, so this yes answers only the check-finding
    // question of the processing step.
    f.env.dialogs.queueAnswer(true);
    find<QPushButton>(&w, "Button_FeldolgozMunkalappal")->click();
    // processed=1, locked=0 and a positive event_id show the form was finished, released and
    // linked to a new event row.
    EXPECT_EQ(f.scalar("SELECT CONCAT_WS('|', processed, locked, event_id > 0) FROM campaigns "
                       "WHERE id=1"),
              "1|0|1");
    // The event copies the three finding fields, the settings-request text and the complaint type.
    // c1 lists only 231 because 240 was removed before processing.
    EXPECT_EQ(f.scalar("SELECT CONCAT_WS('|', c1, c2, othon, panasz) FROM events"),
              "Vált.:231: Net Midi || Kikötés: 240: Telefon Solo ||TV beállítást kér!|Hűség");
    EXPECT_EQ(w.form()->id, "2");

    // Form 2 has no current services: nothing to process, then nothing left.
    EXPECT_EQ(find<QLineEdit>(&w, "inputHiba1")->text(), "Üres grid(ek)!");
    EXPECT_FALSE(find<QPushButton>(&w, "Button_FeldolgozMunkalappal")->isEnabled());
    f.env.dialogs.clear();
    f.env.dialogs.queueAnswer(true);
    // With form 2 having empty grids, Button_2 plus a yes sets hibasnak_jelolve to 2 and unlocks
    // it. No form is left, so the window reports that and disables processing.
    find<QPushButton>(&w, "Button_2")->click();
    EXPECT_EQ(f.env.dialogs.messages().last(),
              "Jelenleg nincs több feldolgozandó rekord. Kérem nézzen vissza később.");
    EXPECT_EQ(f.scalar("SELECT CONCAT(hibasnak_jelolve, locked) FROM campaigns WHERE id=2"), "20");
    EXPECT_FALSE(find<QPushButton>(&w, "Button_FeldolgozMunkalapNelkul")->isEnabled());
}

TEST(LoyaltyWindow, AFormHeldByAnotherOperatorAndTheProcessedView) {
    test::LoyaltyFixture f(QStringLiteral("loyaltyui2"));
    // Form 1 is claimed by another user before any window opens.
    f.env.db.exec("UPDATE campaigns SET barcode='b', csv='c', locked=1, locked_user='nagy' "
                  "WHERE id=1");
    {
        // Opening by id shows a held form read-only: claimed stays false and the processing and
        // marking buttons are disabled.
        ui::HusegFeldolg2017 w(f.ctx, "1");
        ASSERT_TRUE(w.form());
        EXPECT_FALSE(w.form()->claimed);
        EXPECT_TRUE(find<QLabel>(&w, "Label_Zarolva")->text().contains("nagy"));
        EXPECT_FALSE(find<QPushButton>(&w, "Button_FeldolgozMunkalappal")->isEnabled());
        EXPECT_FALSE(find<QPushButton>(&w, "Button_HibasnakJelol")->isEnabled());
        // The inner braces destroy the window before the database check, so the check sees the
        // state after teardown.
        w.reject();
    }
    // Closing the read-only view leaves the other operator's claim.
    EXPECT_EQ(f.scalar("SELECT CONCAT(locked, locked_user) FROM campaigns WHERE id=1"), "1nagy");

    // Event 80 supplies stored c1 and c3 values. Linking it through event_id lets the processed
    // view show them.
    f.env.db.exec("INSERT INTO events (id, sub_id, c1, c2, c3, othon) VALUES "
                  "(80,1,'Vált.:231: Net Midi |','','x','')");
    f.env.db.exec("UPDATE campaigns SET processed=1, locked=0, event_id=80, "
                  "cbTvCsaladiCsomagAkcios=1 WHERE id=1");
    ui::HusegFeldolg2017 w(f.ctx, "1");
    EXPECT_EQ(find<QPushButton>(&w, "Button_FeldolgozMunkalappal")->text(), "Adatok feldolgozva!");
    EXPECT_FALSE(find<QPushButton>(&w, "Button_FeldolgozMunkalappal")->isEnabled());
    // The processed view shows the stored c1 followed by " *", and the stored c3 as it is.
    EXPECT_EQ(find<QLineEdit>(&w, "inputHiba1")->text(), "Vált.:231: Net Midi | *");
    EXPECT_EQ(find<QLineEdit>(&w, "inputHiba3")->text(), "x");

    f.env.dialogs.clear();
    // With no file present, the PDF button only reports the missing file.
    find<QPushButton>(&w, "Button_SzerzodestMutat_PDF")->click();
    EXPECT_EQ(f.env.dialogs.messages(), QStringList({"Nincs PDF file!"}));
    QDir().mkpath(f.env.dir.filePath("Subs/000001"));
    QFile pdf(f.env.dir.filePath("Subs/000001/201702-000001-HKN.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    QString opened;
    // The replaced opener records the local path instead of launching a viewer, so the test can
    // check which file was chosen.
    w.setOpener([&](const QUrl &u) {
        opened = u.toLocalFile();
        return true;
    });
    find<QPushButton>(&w, "Button_SzerzodestMutat_PDF")->click();
    EXPECT_TRUE(opened.endsWith("Subs/000001/201702-000001-HKN.pdf"));

    // Closing the preview without printing counts nothing as printed.
    QString preview;
    ktv::test::whenPreviewOpens(preview);
    f.env.dialogs.queueAnswer(true);
    // whenPreviewOpens stores the preview window's name, and the queued yes answers the print
    // run's question. The zero sum then shows that previewing sets no nyomtatva flag.
    ui::CSOPORTOSMUNKALAPNYOMTATAS(f.ctx, nullptr);
    EXPECT_EQ(preview, "PrintPreview");
    EXPECT_EQ(f.scalar("SELECT SUM(nyomtatva) FROM campaigns"), "0");
}
