// The windows of the collection file, the collection list and the audit export.
#include "directdebit/ugiro_collection.h"
#include "directdebit/ugiro_fixture.h"
#include "modal_helper.h"
#include "ui/billing/nav_window.h"
#include "ui/core/date_field.h"
#include "ui/core/main_window.h"
#include "ui/directdebit/ugiro_window.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace ktv;

namespace {

template <class T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

} // namespace

// In file mode the bank is fixed to OTP and the due date starts at tomorrow; a due date of today
// is refused with a message and the window stays open.
TEST(UgiroWindow, FileWindowWritesTheOtpFileAndCloses)
{
    test::UgiroFixture f;
    ui::WUgiro w(f.ctx, ui::WUgiro::Mode::File);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Ugiro TKSZ"));
    auto *bank = child<QComboBox>(&w, "BankVal");
    EXPECT_EQ(bank->currentText(), QStringLiteral("OTP Bank"));
    EXPECT_FALSE(bank->isEnabled());
    auto *due = child<ui::DateField>(&w, "FHat");
    EXPECT_EQ(due->date(), QDate::currentDate().addDays(1));
    // The folder is compared with forward slashes, because the window shows it with native
    // separators.
    const QString folder = QDir::fromNativeSeparators(child<QLineEdit>(&w, "VMentUt")->text());
    EXPECT_EQ(folder, f.ctx.path("OTP\\IMPORT"));
    auto *start = child<QPushButton>(&w, "GombStart");
    EXPECT_FALSE(start->isHidden());

    // Today is refused and the window stays.
    due->setDate(QDate::currentDate());
    start->click();
    EXPECT_EQ(f.env.dialogs.messages(),
              QStringList{directdebit::ugiroDueDateText()});
    // The refused click leaves the dialog without an accepted result.
    EXPECT_NE(w.result(), QDialog::Accepted);

    f.env.dialogs.clear();
    due->setDate(QDate::currentDate().addDays(6));
    start->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(child<QProgressBar>(&w, "ProgressBar1")->value(), 100);
    // The output name is "KU", then the current year and month as yyyyMM, then ".OTP", inside the
    // chosen folder.
    const QString file = QDir(folder).filePath(
        QStringLiteral("KU") + QDate::currentDate().toString(QStringLiteral("yyyyMM")) + ".OTP");
    ASSERT_TRUE(QFile::exists(file));
    // The first message starts with the count of invoices written to the file, four for the
    // fixture's data.
    EXPECT_TRUE(f.env.dialogs.messages().value(0).startsWith(QStringLiteral("4 számla:")));
}

// List mode has no due date or folder fields, lets the user choose the bank, and shows the start
// button only for a bank that collects.
TEST(UgiroWindow, ListWindowOffersStartOnlyForTheCollectingBanks)
{
    test::UgiroFixture f;
    f.ctx.st.FIZMODTOMB = {QStringLiteral("Csekk"), QStringLiteral("BANK"),
                           QStringLiteral("Készpénz")};
    ui::WUgiro w(f.ctx, ui::WUgiro::Mode::List);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Ugiro lista"));
    EXPECT_EQ(w.findChild<ui::DateField *>(QStringLiteral("FHat")), nullptr);
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("VMentUt")), nullptr);
    auto *bank = child<QComboBox>(&w, "BankVal");
    EXPECT_TRUE(bank->isEnabled());
    EXPECT_EQ(child<QComboBox>(&w, "FizModVal")->currentText(), QStringLiteral("BANK"));
    auto *start = child<QPushButton>(&w, "GombStart");

    const int other = bank->findText(QStringLiteral("Üres Bank"));
    bank->setCurrentIndex(other);
    // bankChanged is also called directly after the index is set, so the check for a collecting
    // bank runs for the chosen index.
    w.bankChanged(other);
    // A bank that does not collect hides the start button and shows exactly one warning.
    EXPECT_TRUE(start->isHidden());
    ASSERT_EQ(f.env.dialogs.shown().size(), 1);
    EXPECT_EQ(f.env.dialogs.shown()[0].title, QStringLiteral("Figyelem!"));
    EXPECT_TRUE(f.env.dialogs.shown()[0].text.startsWith(QStringLiteral("Pillanatnyilag csak")));

    const int kerla = bank->findText(QStringLiteral("Kerlai Takarékszövetkezet"));
    bank->setCurrentIndex(kerla);
    w.bankChanged(kerla);
    EXPECT_FALSE(start->isHidden());

    print::PageJob got;
    // Replacing the preview hook keeps the printed job for inspection and opens no real preview.
    w.preview = [&](const print::PageJob &job, const QString &) { got = job; };
    start->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    ASSERT_EQ(got.pageCount(), 1);
    EXPECT_NE(got.page(0).findText(QStringLiteral("ID004711  Kovács Anna")), nullptr);
    // The totals line gives the number of customers and the summed amount with a space between
    // thousands.
    EXPECT_NE(got.page(0).findText(QStringLiteral("6 ügyfél:      4 036")), nullptr);
}

TEST(NavWindow, ExportsTheChosenNumbersAndCloses)
{
    // The two invoices numbered 9 and 10, for subscriber 12, are what the number filter exports.
    test::UgiroFixture f; // banks and subscribers; the invoices below are what matters
    f.env.db.exec(QStringLiteral(
        "UPDATE streets SET kozterulet_neve='Fő', kozterulet_tipusa='utca';"
        "INSERT INTO invoices (sub_id, jel, storno, biz, datum, sztelj, cikk, db, ft, afa, me, "
        "nev, irsz, varos, hazszam) VALUES "
        "(12,'S',' ','9','2017.04.01','2017.04.01','Kábel TV',1,2540,27,'hó','Nagy Béla','7621',"
        "'Pécs','3'),(12,'S',' ','10','2017.04.02','2017.04.02','Kábel TV',1,2540,27,'hó',"
        "'Nagy Béla','7621','Pécs','3')"));
    ui::NavWindow w(f.ctx);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Adóhatósági ellenőrzési adatszolgáltatás"));
    EXPECT_TRUE(child<QRadioButton>(&w, "RadioKelte")->isChecked());
    auto *from = child<QLineEdit>(&w, "SorszamTol");
    // The number fields take at most 15 characters.
    EXPECT_EQ(from->maxLength(), 15);
    from->setText(QStringLiteral("9"));
    // Typing into a number field selects the number filter.
    Q_EMIT from->textEdited(from->text());
    EXPECT_TRUE(child<QRadioButton>(&w, "RadioSorszam")->isChecked());
    child<QLineEdit>(&w, "SorszamIg")->setText(QStringLiteral("10"));
    const QString out = f.env.dir.filePath("nav");
    child<QLineEdit>(&w, "VMentUt")->setText(QDir::toNativeSeparators(out));
    child<QPushButton>(&w, "GombExport")->click();
    EXPECT_EQ(f.env.dialogs.messages(),
              QStringList{QStringLiteral("A fájl exportálva lett!\n") +
                          QDir::toNativeSeparators(QDir(out).absoluteFilePath("Szamla.xml"))});
    EXPECT_EQ(w.result(), QDialog::Accepted);
    QFile xml(QDir(out).filePath("Szamla.xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QByteArray text = xml.readAll();
    // The export holds both invoices, with the range's first and last numbers.
    EXPECT_TRUE(text.contains("<export_szla_db>2</export_szla_db>"));
    EXPECT_TRUE(text.contains("<kezdo_szla_szam>9</kezdo_szla_szam>"));
    EXPECT_TRUE(text.contains("<zaro_szla_szam>10</zaro_szla_szam>"));

    // Changing a date goes back to the date filter.
    child<ui::DateField>(&w, "DatumTol")->setDate(QDate(2017, 4, 1));
    EXPECT_TRUE(child<QRadioButton>(&w, "RadioKelte")->isChecked());
}

// Each menu caption opens its window as a modal one; both collection entries open the window named
// WUgiro.
TEST(BankFilesMenu, MenuItemsOpenTheWindows)
{
    test::UgiroFixture f;
    ui::MainWindow w(f.ctx);
    struct Item {
        const char *caption, *window;
    };
    for (const Item &i : {Item{"Ugiro TKSZ", "WUgiro"}, Item{"Ugiro lista", "WUgiro"},
                          Item{"Adóhatósági ellenőrzési adatszolgáltatás", "Nav"}}) {
        QString opened;
        // The callback is set again for each item, so opened always comes from the window that
        // item opened.
        test::whenModalOpens([&](QWidget *m) { opened = m->objectName(); });
        EXPECT_TRUE(w.triggerMenuItem(QString::fromUtf8(i.caption))) << i.caption;
        EXPECT_EQ(opened, QLatin1String(i.window)) << i.caption;
    }
}
