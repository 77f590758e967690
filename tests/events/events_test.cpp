/*
 * Tests for the event alerts, the event log query and the printed event log, each run on a freshly
 * loaded schema. SetUp seeds one subscriber (123, with a city and a street) and logs in as "kata",
 * so rows written through ESEMENYNAPLO carry that user and can join in the subscriber's name and
 * address. Alerts are read with openAlertExists and eventAlertRows and closed with closeAlert or
 * closeDuplicateAlerts. Log lines come from eventLogLines and go through eventLogJob into pages,
 * which are checked item by item or rendered to PDF and read back with pdftotext.
 */
#include "core/event_alerts.h"
#include "core/event_log.h"
#include "reports/event_log_print.h"
#include "core/print/painter_render.h"
#include "core/print/pdf_render.h"
#include "core/sql.h"
#include "support/test_schema.h"

#include <QGuiApplication>
#include <QProcess>
#include <gtest/gtest.h>

using namespace ktv;

namespace {

// Creates one QGuiApplication for the whole process; later calls return early because an instance
// already exists. The offscreen platform is only set when QT_QPA_PLATFORM is unset, so an explicit
// choice still wins.
void ensureGuiApp()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc and argv are static because Qt requires them to stay valid for as long as the
    // application object lives.
    static int argc = 1;
    static char name[] = "test_events";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

class Events : public ::testing::Test {
protected:
    // An ASSERT failing in SetUp ends the test before its body runs. The seeded subscriber 123 is
    // what the alert rows join their name and "Szeged, Kárász utca 5/B" address from.
    void SetUp() override
    {
        ensureGuiApp();
        ASSERT_TRUE(test::loadSchema(env));
        env.setUser(QStringLiteral("kata"));
        env.db.exec(QStringLiteral(
            "INSERT INTO cities (id, name) VALUES (3, 'Szeged');"
            "INSERT INTO streets (id, name) VALUES (4, 'Kárász utca');"
            "INSERT INTO subs (id, name, name2, city_id, street_id, hsz) "
            "VALUES (123, 'Kovács', 'Ödön', 3, 4, '5/B')"));
    }
    // Writes the table directly rather than through ESEMENYNAPLO, so a test can pick any date and
    // user. An omitted subId is stored as an empty string, and the type is always 'default'.
    void insertEvent(const QString &date, const QString &user, const QString &modul,
                     const QString &msg, const QString &subId = QString())
    {
        env.db.exec(QStringLiteral("INSERT INTO system_events (`date`, modul, msg, `user`, sub_id, "
                                   "`type`) VALUES ('%1', '%2', '%3', '%4', '%5', 'default')")
                        .arg(date, modul, msg, user, subId));
    }
    test::TestEnv env{QStringLiteral("events")};
};

} // namespace

// Only the "warning" and "error" types count as alerts: a default event and a "hidden" one leave
// openAlertExists false and eventAlertRows empty. Passing true to eventAlertRows also lists closed
// alerts, while false lists only open ones.
TEST_F(Events, OnlyWarningsAndErrorsAreAlertsAndClosingIsFinal)
{
    EXPECT_FALSE(openAlertExists(*env.ctx));
    ESEMENYNAPLO(*env.ctx, QStringLiteral("Login"), QStringLiteral("Bejelentkezés"));
    ESEMENYNAPLO(*env.ctx, QStringLiteral("AcJogosit(Fg)"), QStringLiteral("ok"), {},
                 QStringLiteral("hidden"));
    EXPECT_FALSE(openAlertExists(*env.ctx));
    ASSERT_EQ(eventAlertRows(*env.ctx, true)->size(), 0);

    ESEMENYNAPLO(*env.ctx, QStringLiteral("Do_CreateInvoices"), QStringLiteral("Nincs díjtétel"),
                 QStringLiteral("123"), QStringLiteral("warning"));
    ESEMENYNAPLO(*env.ctx, QStringLiteral("AcJogosit(Fg)"), QStringLiteral("Időtúllépés"), {},
                 QStringLiteral("error"));
    EXPECT_TRUE(openAlertExists(*env.ctx));

    auto rows = eventAlertRows(*env.ctx, false);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    // Newest first; the subscriber's name and address are joined in.
    EXPECT_EQ(rows->at(0).msg, QStringLiteral("Időtúllépés"));
    // The error event was logged without a subscriber id, so its joined address is empty.
    EXPECT_EQ(rows->at(0).address, QString());
    const EventAlertRow w = rows->at(1);
    EXPECT_EQ(w.subId, QStringLiteral("123"));
    EXPECT_EQ(w.name, QStringLiteral("Kovács Ödön"));
    EXPECT_EQ(w.address, QStringLiteral("Szeged, Kárász utca 5/B"));
    EXPECT_EQ(w.type, QStringLiteral("warning"));
    EXPECT_EQ(w.user, QStringLiteral("kata"));
    EXPECT_FALSE(w.solved());

    // Both alerts are closed by id. Afterwards the open list is empty, but the full list still
    // holds both, with the warning (the older one) second, solved and with "kata" as resolver.
    ASSERT_TRUE(closeAlert(*env.ctx, rows->at(0).id.toLongLong()));
    ASSERT_TRUE(closeAlert(*env.ctx, w.id.toLongLong()));
    EXPECT_FALSE(openAlertExists(*env.ctx));
    EXPECT_EQ(eventAlertRows(*env.ctx, false)->size(), 0);
    auto all = eventAlertRows(*env.ctx, true);
    ASSERT_EQ(all->size(), 2);
    EXPECT_TRUE(all->at(1).solved());
    EXPECT_EQ(all->at(1).resolver, QStringLiteral("kata"));

    // The question text uses CRLF line breaks around the quoted message.
    EXPECT_EQ(closeAlertQuestion(QStringLiteral("x")),
              QStringLiteral("Megoldottnak állítsam be a következő eseményt: \r\n\"x\"\r\n (?)"));
    // A single quote in the resolver name is escaped with a backslash inside the generated SQL
    // literal.
    EXPECT_TRUE(closeAlertStatement(5, QStringLiteral("o'neil")).contains(QStringLiteral("'o\\'neil'")));
}

TEST_F(Events, DuplicateAlertsCloseKeepingTheNewest)
{
    // Every event here has module Do_CreateInvoices. Only the type, message and subscriber vary.
    auto warn = [this](const QString &msg, const QString &sub, const QString &type = QStringLiteral("warning")) {
        ESEMENYNAPLO(*env.ctx, QStringLiteral("Do_CreateInvoices"), msg, sub, type);
    };
    warn(QStringLiteral("Nincs díjtétel"), QStringLiteral("123")); // old copy
    warn(QStringLiteral("Nincs díjtétel"), QStringLiteral("124")); // other subscriber
    warn(QStringLiteral("Nincs díjtétel"), QStringLiteral("123")); // old copy
    warn(QStringLiteral("Nincs díjtétel"), QStringLiteral("123"), QStringLiteral("error"));
    warn(QStringLiteral("Más hiba"), QStringLiteral("123"));
    warn(QStringLiteral("Nincs díjtétel"), QStringLiteral("123")); // newest: stays open

    // Only the two older warning copies of "Nincs díjtétel" for 123 close. The error of the same
    // text, the one for 124 and "Más hiba" differ in type, subscriber or message, so they stay
    // open, as does the newest copy. That leaves 4 open. A second call finds nothing more to
    // close.
    EXPECT_EQ(closeDuplicateAlerts(*env.ctx), 2);
    auto open = eventAlertRows(*env.ctx, false);
    ASSERT_EQ(open->size(), 4);
    EXPECT_EQ(open->at(0).msg, QStringLiteral("Nincs díjtétel"));
    EXPECT_EQ(open->at(0).subId, QStringLiteral("123"));
    EXPECT_EQ(closeDuplicateAlerts(*env.ctx), 0);
}

// The range is whole days, inclusive: 00:00:00 on the first day and 23:59:59 on the last are in,
// while the next midnight and the second before the first day are out. Other users and the empty
// user are excluded.
TEST_F(Events, LogQueryTakesWholeDaysOfOneUser)
{
    insertEvent("2024-03-01 00:00:00", "kata", "Login", "első");
    insertEvent("2024-03-02 23:59:59", "kata", "", "utolsó");
    insertEvent("2024-03-03 00:00:00", "kata", "Login", "másnap");
    insertEvent("2024-02-29 23:59:59", "kata", "Login", "előtte");
    insertEvent("2024-03-01 10:00:00", "peti", "Login", "más");
    insertEvent("2024-03-01 10:00:00", "", "Login", "névtelen");
    auto lines = eventLogLines(*env.ctx, QDate(2024, 3, 1), QDate(2024, 3, 2), QStringLiteral("kata"));
    ASSERT_TRUE(lines);
    QStringList msgs;
    for (const EventLogLine &l : *lines)
        msgs << l.msg;
    msgs.sort();
    EXPECT_EQ(msgs, (QStringList{QStringLiteral("első"), QStringLiteral("utolsó")}));
    for (const EventLogLine &l : *lines) {
        if (l.msg == QStringLiteral("utolsó")) {
            // An event with an empty module is reported as ISMERETLEN.
            EXPECT_EQ(l.modul, QStringLiteral("ISMERETLEN"));
        }
    }
    EXPECT_TRUE(eventLogStatement(QDate(2024, 3, 1), QDate(2024, 3, 2), QStringLiteral("x' OR 1=1 -- "))
                    .contains(QStringLiteral("'x\\' OR 1=1 -- '")));
}

// 100 lines, where every third line (i % 3 == 0) has an empty subscriber id. Rows are 5 apart: the
// 48 rows of a page run from 40 to 40 + 47·5 = 275. Page 3 holds rows 97–100, so row 100 sits at
// 40 + 3·5 = 55.
TEST_F(Events, PrintedLogHolds48RowsOnAPage)
{
    QList<EventLogLine> lines;
    for (int i = 1; i <= 100; ++i)
        lines << EventLogLine{QStringLiteral("2024-03-01 10:%1:00").arg(i % 60, 2, 10, QChar('0')),
                              i % 3 ? QStringLiteral("%1").arg(i) : QString(),
                              QStringLiteral("Modul%1").arg(i), QStringLiteral("Üzenet %1").arg(i),
                              QStringLiteral("kata")};
    QList<int> seen;
    const QDateTime now(QDate(2024, 3, 5), QTime(8, 0));
    print::PageJob job = eventLogJob(QStringLiteral("Prog"), QDate(2024, 3, 1), QDate(2024, 3, 2),
                                     lines, now, [&seen](int p) { seen << p; });
    EXPECT_EQ(job.name(), QStringLiteral("Eseménynapló"));
    ASSERT_EQ(job.pageCount(), 3);
    // Returns -1 for a missing text, so a miss fails the comparison instead of dereferencing null.
    auto rowOf = [&job](int page, int i) -> double {
        const print::TextItem *t = job.page(page).findText(QStringLiteral("Üzenet %1").arg(i));
        return t ? t->y : -1;
    };
    EXPECT_DOUBLE_EQ(rowOf(0, 1), 40);
    EXPECT_DOUBLE_EQ(rowOf(0, 48), 275);
    EXPECT_DOUBLE_EQ(rowOf(1, 49), 40);
    EXPECT_DOUBLE_EQ(rowOf(1, 96), 275);
    EXPECT_DOUBLE_EQ(rowOf(2, 100), 55);
    EXPECT_EQ(job.page(0).findText(QStringLiteral("Üzenet 49")), nullptr);
    for (int p = 0; p < 3; ++p) {
        const print::Page &pg = job.page(p);
        const print::TextItem *lap = pg.findText(QStringLiteral("Lap: %1").arg(p + 1));
        ASSERT_NE(lap, nullptr);
        EXPECT_EQ(lap->align, print::Align::Right);
        const print::TextItem *title =
            pg.findText(QStringLiteral("Eseménynapló Időszak: 2024.03.01-2024.03.02"));
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->font.bold);
        EXPECT_EQ(title->font.size, 8);
        // The print time passed as `now` appears on every page.
        EXPECT_NE(pg.findText(QStringLiteral("2024-03-05 08:00:00")), nullptr);
        EXPECT_NE(pg.findText(QStringLiteral("Ügyfél Id")), nullptr);
    }
    // Six digit positions, right-aligned at 37; an empty id stays blank.
    const print::TextItem *id = job.page(0).findText(QStringLiteral("     1"));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->x, 37);
    EXPECT_EQ(job.page(0).findText(QStringLiteral("Üzenet 3"))->font.size, 5);
    // Total after the last row: line at 60, texts 2 mm below.
    const print::TextItem *sum = job.page(2).findText(QStringLiteral("Összesen: "));
    ASSERT_NE(sum, nullptr);
    // The total's line is at 55 + 5 = 60, one row step below the last row, and its texts are 2
    // below that line.
    EXPECT_DOUBLE_EQ(sum->y, 62);
    EXPECT_EQ(sum->x, 170);
    const print::TextItem *count = job.page(2).findText(QStringLiteral("100"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->align, print::Align::Right);
    EXPECT_DOUBLE_EQ(job.page(2).lines().last().y1, 60);
    // The progress callback ran once per row, the last time with 100.
    EXPECT_EQ(seen.size(), 100);
    EXPECT_EQ(seen.last(), 100);

    // Only when KTV_PNG_OUT is set, page 0 is also written there as an image for inspection.
    if (qEnvironmentVariableIsSet("KTV_PNG_OUT"))
        print::savePagePng(job, 0, qEnvironmentVariable("KTV_PNG_OUT") + "/naplo.png", 110);
}

// With no lines there is still one page with the header and a zero total. The total's line falls
// at 40, where the first row would have started, so its text sits at 42.
TEST_F(Events, EmptyLogPrintsHeaderLineAndZero)
{
    print::PageJob job = eventLogJob(QStringLiteral("Prog"), QDate(2024, 3, 1), QDate(2024, 3, 1),
                                     {}, QDateTime::currentDateTime());
    ASSERT_EQ(job.pageCount(), 1);
    const print::Page &p = job.page(0);
    EXPECT_NE(p.findText(QStringLiteral("Dátum")), nullptr);
    ASSERT_NE(p.findText(QStringLiteral("Összesen: ")), nullptr);
    EXPECT_DOUBLE_EQ(p.findText(QStringLiteral("Összesen: "))->y, 42);
    EXPECT_NE(p.findText(QStringLiteral("0")), nullptr);
    ASSERT_EQ(p.lines().size(), 2);
    EXPECT_DOUBLE_EQ(p.lines()[1].y1, 40);
}

// Needs pdftotext on the PATH. "-layout" keeps the text's placement and "-" sends it to stdout.
// The long vowels ő, ű, Ő and Ű must come back unchanged from the PDF's text.
TEST_F(Events, LogPdfReadsBackWithHungarianLetters)
{
    insertEvent("2024-03-01 08:00:00", "kata", "JelszoCsere", "Jelszó változtatás őű ŐŰ", "77");
    auto lines = eventLogLines(*env.ctx, QDate(2024, 3, 1), QDate(2024, 3, 1), QStringLiteral("kata"));
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 1);
    print::PageJob job = eventLogJob(QStringLiteral("Prog"), QDate(2024, 3, 1), QDate(2024, 3, 1),
                                     *lines, QDateTime::currentDateTime());
    const QString file = env.dir.filePath(QStringLiteral("naplo.pdf"));
    ASSERT_TRUE(print::renderPdf(job, file));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // Up to 60 s for pdftotext to finish.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Jelszó változtatás őű ŐŰ"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Eseménynapló Időszak: 2024.03.01-2024.03.01")));
    EXPECT_TRUE(text.contains(QStringLiteral("Összesen:")));
}
