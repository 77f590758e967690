/*
 * Tests the subscriber editor on its own and as opened from the desk window's buttons. Hooks gives
 * the desk fake pickers for FALU and UTCA and records how the location editor was called. When the
 * editor is opened from the desk, the click blocks while the modal runs, so the whenModalOpens
 * callback fills and saves the form first, and the test then checks the stored row with f.scalar,
 * the messages recorded by f.env.dialogs, and the desk's selection.
 */
#include "desk_fixture.h"
#include "modal_helper.h"
#include "ui/desk/subscriber_editor.h"

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

using namespace ktv;
using ktv::test::DeskFixture;

namespace {

// Pickers that answer like a clerk choosing Pécs, Fő utca or the first bank; the location
// editor hook records what it was opened with.
struct Hooks {
    // Set by the location editor hook: the prefill list, the id it was opened with and how many
    // times it ran.
    QStringList locationPrefill;
    QString locationId;
    int locationCalls = 0;
    // The hooks capture this, so the Hooks object must outlive any window built with them.
    ui::DeskHooks make()
    {
        ui::DeskHooks h;
        // Answers FALU and UTCA with a fixed id and text; any other kind gets std::nullopt.
        h.pick = [](Context &, const QString &kind, QWidget *, const QString &)
            -> std::optional<ui::PickedValue> {
            if (kind == "FALU")
                return ui::PickedValue{"1", "7621 Pécs"};
            if (kind == "UTCA")
                return ui::PickedValue{"5", "Fő utca"};
            return std::nullopt;
        };
        h.locationEditor = [this](Context &, QWidget *, const QString &id, const QStringList &p) {
            ++locationCalls;
            locationId = id;
            locationPrefill = p;
        };
        return h;
    }
};

// Shorthands that look up a line edit or click a push button by object name through
// DeskFixture::find.
QLineEdit *field(QWidget *w, const char *name) { return DeskFixture::find(w, name); }
void click(QWidget *w, const char *name) { DeskFixture::find<QPushButton>(w, name)->click(); }

} // namespace

TEST(SubscriberEditor, FieldsLimitsAndViewOnlyRight)
{
    DeskFixture f;
    Hooks hooks;
    // Right 2 is passed here, and the last check shows that it hides B_Ment.
    ui::SubscriberEditor w(f.ctx, "UJ", 2, hooks.make());
    EXPECT_EQ(w.objectName(), "WElofiz");
    EXPECT_EQ(w.windowTitle(), "Előfizetők");
    // Expected maxLength of each text field, looked up by object name.
    const QList<std::pair<const char *, int>> limits{
        {"T_Nev", 40}, {"T_Nev1", 40},  {"T_Kerulet", 2}, {"T_Hazszam", 5}, {"T_Ep", 5},
        {"T_Lh", 4},   {"T_Sz", 3},     {"T_Ajto", 3},    {"T_Hrsz", 8},    {"T_Anyanev", 30},
        {"T_Email", 30}, {"T_Adoszam", 15}, {"T_Tel", 25}};
    for (const auto &[name, max] : limits)
        EXPECT_EQ(field(&w, name)->maxLength(), max) << name;
    for (const char *ro : {"T_Kod", "T_Varos", "T_Utca", "T_Fizmod", "T_kezbesites",
                           "T_Korlevel", "T_Bank"})
        EXPECT_TRUE(field(&w, ro)->isReadOnly()) << ro;
    // T_Tel has a length limit but is hidden.
    EXPECT_TRUE(field(&w, "T_Tel")->isHidden());
    // Digits only in the house number.
    field(&w, "T_Hazszam")->clear();
    // insert acts as typing, one piece at a time; the "a" is rejected, so "1", "a", "2" leave
    // "12".
    for (const char *typed : {"1", "a", "2"})
        field(&w, "T_Hazszam")->insert(typed);
    EXPECT_EQ(field(&w, "T_Hazszam")->text(), "12");
    // Defaults of a new subscriber, and the view-only right hides "Mentés".
    EXPECT_EQ(field(&w, "T_Tipus")->text(), "Magánszemély");
    EXPECT_EQ(field(&w, "T_Korlevel")->text(), "Papír");
    EXPECT_TRUE(w.findChild<QPushButton *>("B_Ment")->isHidden());
}

TEST(SubscriberEditor, RefusesAnEmptyNameThenSavesANewSubscriber)
{
    DeskFixture f;
    Hooks hooks;
    // The desk is given the hooks, so the editor it opens uses the fake pickers and the recording
    // location editor.
    ui::DeskWindow desk(f.ctx, nullptr, hooks.make());
    desk.open();

    QStringList firstStop;
    QString deliveryLabel;
    bool stillOpenAfterRefusal = false;
    // Runs while the modal editor is open, inside the click on Button_UjElofizeto; the values it
    // records are checked after that click returns.
    ktv::test::whenModalOpens([&](QWidget *m) {
        auto *w = qobject_cast<ui::SubscriberEditor *>(m);
        ASSERT_NE(w, nullptr);
        // A first save with an empty name shows a message titled "!" and leaves the editor open
        // with result 0.
        click(w, "B_Ment");
        firstStop = {f.env.dialogs.shown().last().text, f.env.dialogs.shown().last().title};
        stillOpenAfterRefusal = w->isVisible() && w->result() == 0;
        field(w, "T_Nev")->setText("Új Ügyfél");
        field(w, "T_Nev1")->setText("Kft");
        // B_Telepulesek goes through the FALU picker, which answers "7621 Pécs"; the delivery
        // label then reads "Jellemző: Posta".
        click(w, "B_Telepulesek");
        deliveryLabel = w->findChild<QLabel *>("L_Jellemzo")->text();
        click(w, "B_Utcak");
        field(w, "T_Hazszam")->setText("33");
        field(w, "T_Ep")->setText("B");
        field(w, "T_Ajto")->setText("4");
        // The second save succeeds and closes the editor, so control returns to the desk.
        click(w, "B_Ment");
    });
    click(&desk, "Button_UjElofizeto");

    EXPECT_EQ(firstStop, (QStringList{"Töltsd ki a nevet!", "!"}));
    EXPECT_TRUE(stillOpenAfterRefusal);
    EXPECT_EQ(deliveryLabel, "Jellemző: Posta");
    // The newest id is taken to be the row just saved.
    const QString id = f.scalar("SELECT MAX(id) FROM subs");
    // A new subscriber gets aktiv U, and T_Hazszam, T_Ep and T_Ajto are stored together as "33
    // B/4".
    EXPECT_EQ(f.scalar("SELECT CONCAT(name,'|',aktiv,'|',hsz,'|',szla_kezbesites) FROM subs "
                       "WHERE id=" + id),
              "Új Ügyfél|U|33 B/4|Posta");
    // Pécs is served from a head-end: the location editor opens pre-filled.
    EXPECT_EQ(hooks.locationCalls, 1);
    EXPECT_EQ(hooks.locationId, "UJ");
    // The prefill holds the name joined with Nev1, the picked city id and text, the picked street
    // id and text, the house number, and "B   4" built from the building and the door.
    EXPECT_EQ(hooks.locationPrefill,
              (QStringList{"Új Ügyfél Kft", "1", "7621 Pécs", "5", "Fő utca", "33", "B   4"}));
    // The desk shows the new subscriber.
    EXPECT_EQ(field(&desk, "sId")->text(), id);
    EXPECT_TRUE(desk.rowSelected());
    EXPECT_EQ(f.ctx.st.AKTPARTID, id);
}

TEST(SubscriberEditor, EditKeepsStoredDeliveryAndWarnsOnNameChange)
{
    DeskFixture f;
    Hooks hooks;
    ui::DeskWindow desk(f.ctx, nullptr, hooks.make());
    desk.open();
    // Subscriber 1 is shown first, so Button_Szerkesztes edits that row.
    desk.showSubscriber("1");
    QString delivery, label, status;
    ktv::test::whenModalOpens([&](QWidget *m) {
        delivery = field(m, "T_kezbesites")->text();
        label = m->findChild<QLabel *>("L_Jellemzo")->text();
        status = m->findChild<QStatusBar *>()->currentMessage();
        field(m, "T_Nev")->setText("Kovács Anna Mária");
        click(m, "B_Ment");
    });
    click(&desk, "Button_Szerkesztes");
    // The stored delivery Email is kept on edit, even though the label reads Posta.
    EXPECT_EQ(delivery, "Email");
    EXPECT_EQ(label, "Jellemző: Posta");
    EXPECT_EQ(status, "     Módosítás");
    // Changing the name brings up a warning, but the save still goes ahead.
    EXPECT_EQ(f.env.dialogs.shown().last().title, "Figyelmeztetés!");
    EXPECT_EQ(f.scalar("SELECT name FROM subs WHERE id=1"), "Kovács Anna Mária");
    // Editing does not open the location editor.
    EXPECT_EQ(hooks.locationCalls, 0);
    EXPECT_EQ(DeskFixture::column(desk.grid(), 2), (QStringList{"Kovács Anna Mária"}));
}

TEST(SubscriberEditor, ForbiddenRightOpensNothing)
{
    // With right 3 the new-subscriber button only shows a refusal message and opens no modal.
    DeskFixture f(3);
    ui::DeskWindow desk(f.ctx, nullptr);
    desk.open();
    click(&desk, "Button_UjElofizeto");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(f.env.dialogs.messages().last(), "Önnek nincs jogosultsága, erre a funkcióra!");
}

TEST(SubscriberEditor, AnImpossibleDateIsRefusedAndAnEmptyOneAllowed)
{
    DeskFixture f;
    // Subscriber 1 starts out with a valid birth date.
    f.env.db.exec("UPDATE subs SET szulido='1970-01-01' WHERE id=1");
    ui::DeskWindow desk(f.ctx, nullptr);
    desk.open();
    desk.showSubscriber("1");
    QString refusal;
    bool keptOpen = false, focused = false;
    ktv::test::whenModalOpens([&](QWidget *m) {
        QLineEdit *born = field(m, "T_Szulido");
        // Month 13 and day 45 do not exist, so the save is refused, the editor stays open and
        // focus goes back to the date field.
        born->setText("2021.13.45");
        click(m, "B_Ment");
        // Guards last() in case no message was shown.
        refusal = f.env.dialogs.shown().isEmpty() ? QString() : f.env.dialogs.shown().last().text;
        keptOpen = m->isVisible() && qobject_cast<QDialog *>(m)->result() == 0;
        focused = QApplication::focusWidget() == born;
        // A real date is then saved and read back in the same "yyyy.MM.dd" form.
        born->setText("1980.05.17");
        click(m, "B_Ment");
    });
    click(&desk, "Button_Szerkesztes");
    EXPECT_TRUE(refusal.startsWith("Nincs ilyen dátum: 2021.13.45")) << refusal.toStdString();
    EXPECT_TRUE(keptOpen);
    EXPECT_TRUE(focused);
    EXPECT_EQ(f.scalar("SELECT szulido FROM subs WHERE id=1"), "1980.05.17");

    // The birth date may stay empty.
    ktv::test::whenModalOpens([&](QWidget *m) {
        field(m, "T_Szulido")->clear();
        click(m, "B_Ment");
    });
    click(&desk, "Button_Szerkesztes");
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM subs WHERE id=1 AND szulido IS NULL"), "1");
}
