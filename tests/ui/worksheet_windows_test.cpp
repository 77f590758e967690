// The desk's "Hibajegyek" tab end to end: a clerk records a fault, corrects it, a technician's
// visit and repair are saved, the work sheet opens in the preview, and the ticket is deleted.
#include "desk_fixture.h"
#include "modal_helper.h"
#include "ui/core/date_field.h"
#include "ui/desk/desk_log_tabs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace ktv;
using ktv::test::DeskFixture;

namespace {

// Adds the complaint texts and categories that the ticket form's combos offer, plus service
// locations 10 ('12') and 11 ('12/B') for subscriber 1.
struct FaultsFixture : DeskFixture {
    FaultsFixture() {
        ctx.st.TPANASZ = {"Nincs kép", "Szemcsés kép", "Lassú internet"};
        ctx.st.TKAT = {"KTV", "NET", "TEL"};
        env.db.exec("INSERT INTO provlocations (id, sub_id, city_id, street_id, hsz) VALUES "
                    "(10,1,1,5,'12'),(11,1,1,5,'12/B')");
    }
    QPushButton *button(QWidget *w, const char *name) { return find<QPushButton>(w, name); }
    // Returns the column-0 id of the first selected row, or an empty string when nothing is
    // selected.
    static QString selectedId(QTableWidget *g) {
        const auto rows = g->selectionModel()->selectedRows();
        return rows.isEmpty() ? QString() : g->item(rows.first().row(), 0)->text();
    }
};

} // namespace

TEST(WorksheetWindows, TicketFromReportToDeletion) {
    FaultsFixture f;
    ui::DeskWindow d(f.ctx, nullptr);
    d.open();
    // Tab 5 holds the fault tickets grid Grid_UserEvents, which starts empty.
    d.selectTab(5);
    auto *grid = DeskFixture::find<QTableWidget>(&d, "Grid_UserEvents");
    ASSERT_EQ(grid->rowCount(), 0);
    for (const char *b : {"Button_Munkalap", "Button_HibaFelvetel", "Button_FelvetelJavit",
                          "Button_Elharitas", "Button_HibaTorol"})
        EXPECT_TRUE(f.button(&d, b)->isEnabled()) << b;

    // Without a selected ticket the four ticket buttons say so.
    for (const char *b :
         {"Button_Munkalap", "Button_FelvetelJavit", "Button_Elharitas", "Button_HibaTorol"}) {
        // Cleared on each pass so that each button's message is checked on its own.
        f.env.dialogs.clear();
        f.button(&d, b)->click();
        EXPECT_EQ(f.env.dialogs.messages(), QStringList({"Válassz tételt!"})) << b;
    }

    // A new ticket: an impossible time is refused, then it is saved and selected.
    QString caption, refused;
    ktv::test::whenModalOpens([&](QWidget *m) {
        caption = m->windowTitle();
        // Going by the stored row, Combo3 index 1 is location 11, Combo1 index 2 is "Lassú
        // internet" and Combo2 index 1 is "NET".
        DeskFixture::find<QComboBox>(m, "Combo3")->setCurrentIndex(1);
        DeskFixture::find<QComboBox>(m, "Combo1")->setCurrentIndex(2);
        DeskFixture::find<QComboBox>(m, "Combo2")->setCurrentIndex(1);
        // "99:99" is refused by the first Mentem, which leaves the form open; the second Mentem
        // with "08:30" saves and closes it.
        DeskFixture::find<QLineEdit>(m, "Text_1")->setText("99:99");
        DeskFixture::find<QLineEdit>(m, "Text_2")->setText("Lassú, akadozik");
        DeskFixture::find<QLineEdit>(m, "Text_5")->setText("Kovács");
        f.env.dialogs.clear();
        f.button(m, "Button_Mentem")->click();
        refused = f.env.dialogs.messages().join('|');
        DeskFixture::find<QLineEdit>(m, "Text_1")->setText("08:30");
        f.button(m, "Button_Mentem")->click();
    });
    f.button(&d, "Button_HibaFelvetel")->click();
    EXPECT_EQ(caption, "Hibabejelentő");
    EXPECT_EQ(refused, "Az időpontot óó:pp alakban add meg!");
    ASSERT_EQ(grid->rowCount(), 1);
    // The new ticket's id comes from column 0 and is spliced into the SQL checks below.
    const QString id = grid->item(0, 0)->text();
    EXPECT_EQ(FaultsFixture::selectedId(grid), id);
    // CONCAT_WS joins the stored fields with '|', giving sub_id 1, location 11, the time,
    // complaint, category, first line and recorder.
    EXPECT_EQ(f.scalar("SELECT CONCAT_WS('|', sub_id, provlocation_id, ora, panasz, panaszkat, c1, "
                       "felv) FROM events WHERE id=" +
                       id),
              "1|11|08:30|Lassú internet|NET|Lassú, akadozik|Kovács");

    // An older ticket lists below the new one; the correction keeps the edited one selected.
    f.env.db.exec("INSERT INTO events (sub_id, provlocation_id, datum, ora, panasz) VALUES "
                  "(1,10,'2020.01.01','10:00','Nincs kép')");
    d.selectTab(5);
    grid->selectRow(0);
    QString location, firstLine;
    ktv::test::whenModalOpens([&](QWidget *m) {
        location = DeskFixture::find<QComboBox>(m, "Combo3")->currentText();
        firstLine = DeskFixture::find<QLineEdit>(m, "Text_2")->text();
        DeskFixture::find<QLineEdit>(m, "Text_3")->setText("este is");
        f.button(m, "Button_Mentem")->click();
    });
    // Double-clicking row 0 opens the correction form filled from the stored ticket; Text_3
    // becomes the second line, c2.
    Q_EMIT grid->cellDoubleClicked(0, 0);
    EXPECT_EQ(firstLine, "Lassú, akadozik");
    // The location combo shows an address, so location 11 appears as text containing "12/B".
    EXPECT_TRUE(location.contains("12/B")) << location.toStdString();
    EXPECT_EQ(f.scalar("SELECT c2 FROM events WHERE id=" + id), "este is");
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(FaultsFixture::selectedId(grid), id);

    // A visit recorded without a repair date keeps the ticket open; the repair closes it.
    QString repairCaption, remark;
    ktv::test::whenModalOpens([&](QWidget *m) {
        repairCaption = m->windowTitle();
        // A visit date, time and technician are set but no repair date, so elhar stays NULL and
        // IFNULL reports 'open'.
        DeskFixture::find<ui::DateField>(m, "Datum2")->setDate(QDate(2024, 5, 7));
        DeskFixture::find<QLineEdit>(m, "KISZALORA")->setText("10:00");
        DeskFixture::find<QLineEdit>(m, "Text_10")->setText("Szabó");
        DeskFixture::find<QPlainTextEdit>(m, "Edit1")->setPlainText("Csatlakozó cserélve");
        for (int i = 1; i <= 6; ++i)
            DeskFixture::find<QLineEdit>(m, QString("level_%1").arg(i).toUtf8().constData())
                ->setText(QString::number(60 + i));
        // Button_SzintRogzit appends the six readings to the remark with labels: values 61 to 66
        // become "Modem DS szint:61 … SNR:66".
        f.button(m, "Button_SzintRogzit")->click();
        remark = DeskFixture::find<QPlainTextEdit>(m, "Edit1")->toPlainText();
        f.button(m, "Button_Mentem")->click();
    });
    f.button(&d, "Button_Elharitas")->click();
    // The repair form's caption ends with the ticket id.
    EXPECT_EQ(repairCaption, "Hibabejelentő - Szerelői opció -" + id);
    EXPECT_EQ(remark, "Csatlakozó cserélve Modem DS szint:61 DS SNR:62 US szint:63 US SNR:64 "
                      "Box szint:65 SNR:66");
    EXPECT_EQ(f.scalar("SELECT CONCAT_WS('|', kiszal, szerelo, IFNULL(elhar, 'open')) FROM events "
                       "WHERE id=" +
                       id),
              "2024-05-07|Szabó|open");
    EXPECT_EQ(FaultsFixture::selectedId(grid), id);

    ktv::test::whenModalOpens([&](QWidget *m) {
        // The second pass sets the repair date. Combo3 index 1 is stored as c7 "Telefonon", and
        // the Jogos box is stored as 'I'.
        DeskFixture::find<ui::DateField>(m, "datum3")->setDate(QDate(2024, 5, 8));
        DeskFixture::find<QComboBox>(m, "Combo3")->setCurrentIndex(1);
        DeskFixture::find<QCheckBox>(m, "Jogos")->setChecked(true);
        f.button(m, "Button_Mentem")->click();
    });
    f.button(&d, "Button_Elharitas")->click();
    EXPECT_EQ(f.scalar("SELECT CONCAT_WS('|', elhar, c7, jogos) FROM events WHERE id=" + id),
              "2024-05-08|Telefonon|I");

    // The work sheet opens in the print preview.
    QString opened;
    // The object name of the preview window that opens is recorded into opened.
    ktv::test::whenPreviewOpens(opened);
    f.button(&d, "Button_Munkalap")->click();
    EXPECT_EQ(opened, "PrintPreview");

    // A ticket deleted by another clerk meanwhile: a message, no empty page, no window.
    auto *faults = d.findChild<ui::DeskFaultsTab *>();
    ASSERT_NE(faults, nullptr);
    // Each pass recreates the ticket under the same id (INSERT IGNORE skips it if present) and
    // reloads the grid. It then deletes the ticket behind the grid, so the button meets a
    // selection whose row no longer exists.
    for (const char *b : {"Button_Munkalap", "Button_FelvetelJavit", "Button_Elharitas"}) {
        f.env.db.exec("INSERT IGNORE INTO events (id, sub_id, provlocation_id, datum, ora) VALUES "
                      "(" +
                      id + ",1,10,CURDATE(),'09:00')");
        faults->USEREVENTS();
        grid->selectRow(0);
        ASSERT_EQ(FaultsFixture::selectedId(grid), id);
        f.env.db.exec("DELETE FROM events WHERE id=" + id);
        f.env.dialogs.clear();
        f.button(&d, b)->click();
        EXPECT_EQ(f.env.dialogs.messages(),
                  QStringList({"A(z) " + id + " számú hibajegy már nem létezik."}))
            << b;
    }
    // After the last pass the ticket is gone, so the reload leaves only the 2020 ticket.
    faults->USEREVENTS();

    // Deletion asks first and then lists the rest.
    ASSERT_EQ(grid->rowCount(), 1);
    grid->selectRow(0);
    // Answers yes to the confirmation that Button_HibaTorol asks before deleting.
    f.env.dialogs.queueAnswer(true);
    f.button(&d, "Button_HibaTorol")->click();
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM events"), "0");
}
