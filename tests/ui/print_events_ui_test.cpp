// Windows of the event log, alerts, list pickers, grid tools and the printer output.
#include "core/event_log.h"
#include "core/sql.h"
#include "support/test_db.h"
#include "support/test_schema.h"
#include "ui/core/date_field.h"
#include "ui/core/event_alerts_window.h"
#include "ui/core/grid_tools.h"
#include "ui/core/list_pickers.h"
#include "ui/core/main_window.h"
#include "ui/core/naplo_window.h"
#include "ui/print/print_preview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace ktv;
using ktv::test::TestEnv;

namespace {

// Runs pdftotext with -layout writing to stdout ('-'), waits up to 60 s and returns the text;
// pdftotext ends each page with a form feed, which the printer test counts.
QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // on timeout whatever output arrived is returned.
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Builds a 2×3 grid named GridMinta under the given parent with three headers; every cell,
// including '1500' and '0012', is a text item.
QTableWidget *sampleGrid(QWidget *parent)
{
    auto *g = new QTableWidget(2, 3, parent);
    // This name is what findGrid looks up later.
    g->setObjectName(QStringLiteral("GridMinta"));
    g->setHorizontalHeaderLabels({QStringLiteral("Kód"), QStringLiteral("Név"), QStringLiteral("Összeg")});
    const char *cells[2][3] = {{"7", "Kiss Ödön", "1500"}, {"8", "Szűcs Éva", "0012"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            g->setItem(r, c, new QTableWidgetItem(QString::fromUtf8(cells[r][c])));
    return g;
}

} // namespace

TEST(EventAlertsUi, WarningShowsTheIndicatorAndClosingItHidesIt)
{
    TestEnv env(QStringLiteral("alertui"));
    ASSERT_TRUE(test::loadSchema(env));
    // The user set here is recorded as the closer of solved alerts, checked at the end.
    env.setUser(QStringLiteral("kata"));
    // Subscriber 123 gives the warning row its name, shown as name then name2, 'Kovács Ödön'.
    env.db.exec(QStringLiteral("INSERT INTO subs (id, name, name2) VALUES (123, 'Kovács', 'Ödön')"));
    ui::MainWindow w(*env.ctx);
    EXPECT_TRUE(w.hasOperation(QStringLiteral("WINEVENTSALERT")));
    EXPECT_TRUE(w.hasOperation(QStringLiteral("NAPLO")));
    EXPECT_TRUE(w.hasOperation(QStringLiteral("SETSYSTEMLOGDUPLICATIONS")));

    // A login event logged without a type leaves the indicator hidden.
    ESEMENYNAPLO(*env.ctx, QStringLiteral("Login"), QStringLiteral("Bejelentkezés"));
    ui::checkAlertIndicator(*env.ctx, w);
    EXPECT_FALSE(w.alertVisible());
    // A 'warning' tied to subscriber 123 is what makes the indicator appear.
    ESEMENYNAPLO(*env.ctx, QStringLiteral("Do_CreateInvoices"), QStringLiteral("Nincs díjtétel"),
                 QStringLiteral("123"), QStringLiteral("warning"));
    ui::checkAlertIndicator(*env.ctx, w);
    EXPECT_TRUE(w.alertVisible());

    ui::WinEventsAlert win(*env.ctx, &w);
    EXPECT_EQ(win.windowTitle(), QStringLiteral("Események, amelyekkel foglalkozni kell"));
    auto *grid = win.findChild<QTableWidget *>(QStringLiteral("Grid_Events"));
    auto *solved = win.findChild<QPushButton *>(QStringLiteral("Button_EventSolved"));
    auto *showSolved = win.findChild<QCheckBox *>(QStringLiteral("Check_ShowSolved"));
    ASSERT_TRUE(grid && solved && showSolved);
    ASSERT_NE(win.findChild<QPushButton *>(QStringLiteral("Button_2")), nullptr);
    ASSERT_NE(win.findChild<QPushButton *>(QStringLiteral("Button_1")), nullptr);
    // The login event is not listed among the alerts, so only the warning's row is shown.
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), QStringLiteral("Cím"));
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("Kovács Ödön"));
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_FALSE(solved->isHidden());

    // Double-click hands the subscriber to the desk's hook.
    QString opened;
    // The hook is replaced so that a double-click records the subscriber id instead of opening the
    // desk.
    win.openSubscriber = [&opened](const QString &id) { opened = id; };
    win.ONDBCLICK_EVENTGRID(0);
    EXPECT_EQ(opened, QStringLiteral("123"));

    // "No" keeps the alert open.
    env.dialogs.queueAnswer(false);
    // No yes is queued, so the solve question is answered no and the row and the indicator stay.
    solved->click();
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_TRUE(w.alertVisible());

    env.dialogs.queueAnswer(true);
    solved->click();
    // The question quotes the event's message; after yes the row is gone, the indicator hides at
    // once, and a fresh check agrees.
    EXPECT_TRUE(env.dialogs.questions().last().contains(QStringLiteral("\"Nincs díjtétel\"")));
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_FALSE(w.alertVisible());
    ui::checkAlertIndicator(*env.ctx, w);
    EXPECT_FALSE(w.alertVisible());

    // Closed alerts come back with their closer, without the close button.
    showSolved->setChecked(true);
    // Ticking the box lists closed alerts: column 9 has a non-empty value, column 10 holds the
    // closer 'kata', and the close button is hidden.
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_FALSE(grid->item(0, 9)->text().isEmpty());
    EXPECT_EQ(grid->item(0, 10)->text(), QStringLiteral("kata"));
    EXPECT_TRUE(solved->isHidden());
}

TEST(EventAlertsUi, AutoSolveClosesRepeatsAfterAsking)
{
    TestEnv env(QStringLiteral("autosolve"));
    ASSERT_TRUE(test::loadSchema(env));
    env.setUser(QStringLiteral("kata"));
    // Three identical error events with no subscriber, which Button_2 treats as repeats of one
    // another.
    for (int i = 0; i < 3; ++i)
        ESEMENYNAPLO(*env.ctx, QStringLiteral("AcJogosit(Fg)"), QStringLiteral("Időtúllépés"), {},
                     QStringLiteral("error"));
    ui::WinEventsAlert win(*env.ctx, nullptr);
    auto *grid = win.findChild<QTableWidget *>(QStringLiteral("Grid_Events"));
    ASSERT_EQ(grid->rowCount(), 3);
    win.findChild<QPushButton *>(QStringLiteral("Button_2"))->click(); // answered "no"
    EXPECT_EQ(grid->rowCount(), 3);
    // After yes, one of the three stays and the other two are closed, which the 'Lezárt ismétlődő
    // bejegyzések: 2' message reports.
    env.dialogs.queueAnswer(true);
    win.findChild<QPushButton *>(QStringLiteral("Button_2"))->click();
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_TRUE(env.dialogs.sawText(QStringLiteral("Lezárt ismétlődő bejegyzések: 2")));
}

TEST(NaploUi, StartLaysOutTheChosenUsersEvents)
{
    TestEnv env(QStringLiteral("naploui"));
    ASSERT_TRUE(test::loadSchema(env));
    // anna has two events, one of them three days old, and zoli has one from today.
    env.db.exec(QStringLiteral(
        "INSERT INTO users (usernev) VALUES ('zoli'), ('anna');"
        "INSERT INTO system_events (`date`, modul, msg, `user`, sub_id, `type`) VALUES "
        "(now(), 'Login', 'Bejelentkezés', 'anna', '', 'default'),"
        "(now(), 'Login', 'Bejelentkezés', 'zoli', '', 'default'),"
        "(now() - INTERVAL 3 DAY, 'Login', 'régi', 'anna', '', 'default')"));
    ui::DatumbeNaplo win(*env.ctx);
    EXPECT_EQ(win.windowTitle(), QStringLiteral("Szűrőfeltétel megadása"));
    auto *users = win.findChild<QComboBox *>(QStringLiteral("Combo_UserSelect"));
    ASSERT_NE(users, nullptr);
    // anna is current even though zoli was inserted first.
    EXPECT_EQ(users->currentText(), QStringLiteral("anna"));
    EXPECT_EQ(users->count(), 2);
    ASSERT_NE(win.findChild<QComboBox *>(QStringLiteral("Nyomtval")), nullptr);
    // Both dates default to today, so anna's three-day-old event falls outside the range.
    EXPECT_EQ(win.findChild<ui::DateField *>(QStringLiteral("VMtol"))->date(),
              QDate::currentDate());
    EXPECT_EQ(win.findChild<ui::DateField *>(QStringLiteral("VMig"))->date(), QDate::currentDate());

    print::PageJob got;
    bool previewed = false;
    // The preview hook receives the laid-out job instead of a preview window opening.
    win.preview = [&](const print::PageJob &job, const QString &) {
        got = job;
        previewed = true;
    };
    // Shown so that the window hiding after Start can be checked.
    win.show();
    win.findChild<QPushButton *>(QStringLiteral("ButtonStart"))->click();
    ASSERT_TRUE(previewed);
    EXPECT_FALSE(win.isVisible());
    // Only anna's event from today matches, giving one page and one row; the '1' found is among
    // those texts.
    ASSERT_EQ(got.pageCount(), 1);
    EXPECT_EQ(got.page(0).texts().count(), 9 + 5 + 2); // header, one row, total
    EXPECT_NE(got.page(0).findText(QStringLiteral("anna")), nullptr);
    EXPECT_NE(got.page(0).findText(QStringLiteral("1")), nullptr);
}

// The pickers are driven without exec(), so no other test's modal helper can reach them.
TEST(ListPickers, TombvalChoosesOrKeepsTheCurrentText)
{
    ScriptedDialogs d;
    Context ctx(d, QString());
    const QStringList items{QStringLiteral("Posta"), QStringLiteral("Email"), QStringLiteral("Kihordo")};

    // false selects the single-choice picker, and the third argument is the current text.
    ui::Tv tv(ctx, items, QStringLiteral("Email"), false);
    EXPECT_EQ(tv.objectName(), QStringLiteral("Tv"));
    EXPECT_EQ(tv.windowTitle(), QStringLiteral("Válassz"));
    auto *g = tv.findChild<QTableWidget *>(QStringLiteral("GridTv"));
    EXPECT_EQ(g->horizontalHeaderItem(0)->text(), QStringLiteral("Megnevezés"));
    EXPECT_EQ(g->currentRow(), 1); // the current text is preselected
    g->selectRow(2);
    // Selecting row 2 and confirming accepts the dialog with 'Kihordo'.
    tv.findChild<QPushButton *>(QStringLiteral("ButtonValaszt"))->click();
    EXPECT_EQ(tv.result(), QDialog::Accepted);
    EXPECT_EQ(tv.chosen(), QStringLiteral("Kihordo"));

    // A current text missing from the list leaves row 0 current, and cancelling returns that text
    // unchanged.
    ui::Tv cancel(ctx, items, QStringLiteral("Nincs ilyen"), false);
    EXPECT_EQ(cancel.findChild<QTableWidget *>(QStringLiteral("GridTv"))->currentRow(), 0);
    cancel.findChild<QPushButton *>(QStringLiteral("ButtonMegsem"))->click();
    EXPECT_EQ(cancel.result(), QDialog::Rejected);
    EXPECT_EQ(cancel.chosen(), QStringLiteral("Nincs ilyen"));

    ui::Tv none(ctx, items, QString(), false);
    // With no row selected, choose() shows a message and does not accept.
    none.findChild<QTableWidget *>(QStringLiteral("GridTv"))->clearSelection();
    none.choose();
    EXPECT_EQ(d.messages(), QStringList{QStringLiteral("Válassz valamit!")});
    EXPECT_NE(none.result(), QDialog::Accepted);
}

TEST(ListPickers, FtombvalTicksSearchesAndReturnsInListOrder)
{
    ScriptedDialogs d;
    Context ctx(d, QString());
    const QStringList items{QStringLiteral("GYŐR"), QStringLiteral("BUDAPEST"), QStringLiteral("PÉCS"),
                            QStringLiteral("BUDAÖRS")};

    // true selects the ticking picker; 'Kész' with nothing ticked still accepts, with an empty
    // list.
    ui::Tv empty(ctx, items, QString(), true);
    empty.findChild<QPushButton *>(QStringLiteral("ButtonKesz"))->click();
    EXPECT_TRUE(empty.ticked().isEmpty());
    EXPECT_EQ(empty.result(), QDialog::Accepted);

    ui::Tv tv(ctx, items, QString(), true);
    tv.findChild<QPushButton *>(QStringLiteral("ButtonAll"))->click();
    // tickedNow() reflects the ticks before anything is confirmed.
    EXPECT_EQ(tv.tickedNow(), items);
    tv.findChild<QPushButton *>(QStringLiteral("ButtonNone"))->click();
    EXPECT_TRUE(tv.tickedNow().isEmpty());
    auto *ker = tv.findChild<QLineEdit *>(QStringLiteral("VKer"));
    // The search box holds at most six characters, and 'BUDAÖ' uses five of them.
    EXPECT_EQ(ker->maxLength(), 6);
    // 'BUDAÖ' matches 'BUDAÖRS' at row 3, not 'BUDAPEST' at row 1.
    ker->setText(QStringLiteral("BUDAÖ"));
    tv.findChild<QPushButton *>(QStringLiteral("ButtonKeres"))->click();
    auto *g = tv.findChild<QTableWidget *>(QStringLiteral("GridTv"));
    EXPECT_EQ(g->currentRow(), 3);
    ker->setText(QStringLiteral("buda")); // case-sensitive: no match, selection stays
    tv.search();
    EXPECT_EQ(g->currentRow(), 3);
    // Row 3 becomes ticked; toggling row 0 once and row 2 twice leaves rows 0 and 3, which come
    // back in list order as GYŐR then BUDAÖRS.
    Q_EMIT g->cellDoubleClicked(3, 1); // a double-click toggles
    tv.toggle(0);
    tv.toggle(2);
    tv.toggle(2);
    tv.findChild<QPushButton *>(QStringLiteral("ButtonKesz"))->click();
    EXPECT_EQ(tv.ticked(), (QStringList{QStringLiteral("GYŐR"), QStringLiteral("BUDAÖRS")}));

    // Closed without "Kész": nothing, even with ticks.
    ui::Tv closed(ctx, items, QString(), true);
    // Ticks made before reject() are discarded, so ticked() stays empty.
    closed.tickAll(true);
    closed.reject();
    EXPECT_TRUE(closed.ticked().isEmpty());
}

TEST(GridTools, SpreadsheetExportWritesTheGridAndReportsAMissingProgram)
{
    TestEnv env(QStringLiteral("gridui"));
    QWidget window;
    window.setObjectName(QStringLiteral("Ablak"));
    QTableWidget *grid = sampleGrid(&window);

    QList<QUrl> opened;
    // Returning false reports that nothing could open the file, which leads to the error message
    // checked below.
    auto opener = [&opened](const QUrl &u) {
        opened << u;
        return false;
    };
    // "No" to the question: nothing is written.
    ui::GRID_TOOPENOFFICE(*env.ctx, &window, grid, opener);
    // No answer was queued for the first call, so the question came back no and the opener was
    // never called.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(env.dialogs.questions(), QStringList{QStringLiteral("Indulhat az exportálás?")});

    env.dialogs.queueAnswer(true);
    ui::GRID_TOOPENOFFICE(*env.ctx, &window, grid, opener);
    ASSERT_EQ(opened.size(), 1);
    // shown() records every dialog, and the last one carries both the text and the title.
    const ScriptedDialogs::Shown last = env.dialogs.shown().last();
    const QString file = opened[0].toLocalFile();
    // Without a program for it the clerk still learns where the file is.
    EXPECT_EQ(last.text, QStringLiteral("OpenOffice Calc nincs telepítve\nA táblázat mentve: ") +
                             QDir::toNativeSeparators(file));
    EXPECT_EQ(last.title, QStringLiteral("Hiba"));
    // The file is written under the environment's Export folder.
    EXPECT_TRUE(file.startsWith(env.dir.filePath(QStringLiteral("Export/"))));
    QProcess p;
    // unzip -p prints the shared-strings part of the xlsx to stdout.
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/sharedStrings.xml")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString strings = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(strings.contains(QStringLiteral("Szűcs Éva")));
    // The cell values are there, while the header 'Összeg' is not among the shared strings.
    EXPECT_TRUE(strings.contains(QStringLiteral("1500"))); // every cell a string
    EXPECT_FALSE(strings.contains(QStringLiteral("Összeg")));

    env.dialogs.clear();
    // With an opener returning true, the only dialog is the message with the saved path.
    ui::GRID_TOEXCEL(*env.ctx, &window, grid, QStringLiteral("cím"),
                     [&opened](const QUrl &u) {
                         opened << u;
                         return true;
                     });
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(QFile::exists(opened[1].toLocalFile()));
    EXPECT_EQ(env.dialogs.messages(),
              QStringList{QStringLiteral("A táblázat mentve: ") +
                          QDir::toNativeSeparators(opened[1].toLocalFile())});

    // The grid can also be addressed by names, and the selected row's cell read.
    window.show();
    // The window is shown before the grid is looked up by the window's and the grid's names.
    EXPECT_EQ(ui::findGrid(QStringLiteral("Ablak"), QStringLiteral("GridMinta")), grid);
    // No cell is current yet, so the value is empty.
    EXPECT_EQ(ui::GETCOLVALUE(grid, &window, 2), QString());
    grid->setCurrentCell(1, 0);
    // Column 2 returns 'Szűcs Éva', which sits at index 1, so GETCOLVALUE counts columns from 1.
    EXPECT_EQ(ui::GETCOLVALUE(grid, &window, 2), QStringLiteral("Szűcs Éva"));
}

TEST(PrinterOutput, PreviewAndPrinterWorkWithoutInstalledPrinters)
{
    // Sorting ignores case, because a case-sensitive order would put 'HP Laser' before 'brother';
    // the default's index after sorting is 1.
    const ui::PrinterList l = ui::sortedPrinterList(
        {QStringLiteral("zebra"), QStringLiteral("HP Laser"), QStringLiteral("brother")},
        QStringLiteral("HP Laser"));
    EXPECT_EQ(l.names, (QStringList{QStringLiteral("brother"), QStringLiteral("HP Laser"),
                                    QStringLiteral("zebra")}));
    EXPECT_EQ(l.defaultIndex, 1);
    // With no printers there is no default, which is reported as -1.
    EXPECT_EQ(ui::sortedPrinterList({}, QString()).defaultIndex, -1);

    // The job has two pages: centred accented text, a line and a Code 39 barcode on the first, and
    // one text on the second.
    print::PageJob job(QStringLiteral("Próba"));
    job.newPage();
    job.text(105, 30, QStringLiteral("Nyomtatás őű ŐŰ"), print::Font::arial(12, true),
             print::Align::Center);
    job.line(20, 40, 190, 40);
    job.barcode39(20, 50, QStringLiteral("123"), 10);
    job.newPage();
    job.text(20, 30, QStringLiteral("Második lap"));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printer.pdf"));
    // On a machine without installed printers makePrinter gives PDF output, which is checked only
    // there.
    auto printer = ui::makePrinter(job, QString(), pdf);
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        EXPECT_EQ(printer->outputFormat(), QPrinter::PdfFormat);
    }
    // PDF output and the file are set explicitly so that the rest runs the same on machines with
    // printers.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    ASSERT_TRUE(ui::printJob(*printer, job));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Nyomtatás őű ŐŰ"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Második lap")));
    // Two form feeds in the pdftotext output mean two printed pages.
    EXPECT_EQ(text.count(QChar('\f')), 2);

    // The preview paints through the same renderer; shown without exec() here.
    auto previewPrinter = ui::makePrinter(job, QString(), dir.filePath(QStringLiteral("p.pdf")));
    // The dialog takes its title from the job name.
    auto preview = ui::makePreviewDialog(job, *previewPrinter, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Próba"));
    preview->show();
    // Processing events lets the shown preview lay out its pages before they are counted.
    QCoreApplication::processEvents();
    auto *pw = preview->findChild<QPrintPreviewWidget *>();
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(pw->pageCount(), 2);
    // Opened large, the page as wide as the window.
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // The preview has to cover at least 80% of the available screen in both directions.
    EXPECT_GE(preview->width(), avail.width() * 8 / 10);
    EXPECT_GE(preview->height(), avail.height() * 8 / 10);
    EXPECT_EQ(pw->zoomMode(), QPrintPreviewWidget::FitToWidth);
    preview->close();
}
