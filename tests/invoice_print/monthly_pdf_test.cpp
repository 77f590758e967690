// The monthly PDF archive: one file per town with the month's invoices, read back with
// pdftotext; a run that stopped goes on without writing complete files again; the window's
// operation; and the two programs that write it from the command line.
#include "billing/monthly_pdf.h"
#include "core/server_registry.h"
#include "print_fixture.h"
#include "support/qt_print.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <thread>

using namespace ktv;
using namespace ktv::billing;
using namespace ktv::test;

namespace {

// Keeps only this month's invoices: 2001 and 2002 in Pécs and 2003 in Kisbár.
struct MonthlyFixture : PrintFixture {
    MonthlyFixture() : PrintFixture(QStringLiteral("ipmonth")) {
        // Only this month's invoices.
        env.db.exec("DELETE FROM invoices WHERE jel = 'S' AND biz IN ('1990', '1991')");
    }
    int year() const { return issued.year(); }
    int month() const { return issued.month(); }
    // Gives the path of a town's archive file; const_cast is needed because monthlyPdfFolder takes
    // a non-const Context.
    QString file(const QString &town) const {
        return QDir(monthlyPdfFolder(const_cast<Context &>(ctx), year(), month()))
            .filePath(monthlyPdfFileName(year(), month(), town));
    }
    // Every run uses two workers, whatever the caller's options set.
    MonthlyPdfResult run(MonthlyPdfOptions o = {}) {
        o.workers = 2;
        return writeMonthlyPdf(ctx, year(), month(), o);
    }
};

} // namespace

// Kisbár is listed before Pécs. written counts the invoices in the files written this run, so two
// files holding three invoices give 3. Header 2004 has no lines and is not among them.
TEST(MonthlyPdf, OneFilePerTownWithEveryInvoiceOfTheMonth) {
    MonthlyFixture f;
    const auto towns = monthlyTowns(f.ctx, f.year(), f.month());
    ASSERT_TRUE(towns);
    ASSERT_EQ(towns->size(), 2);
    EXPECT_EQ(towns->at(0).town, QStringLiteral("Kisbár"));
    EXPECT_EQ(towns->at(1).numbers, (QStringList{"2001", "2002"}));

    const MonthlyPdfResult r = f.run();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.invoices, 3);
    EXPECT_EQ(r.written, 3);
    const QString pecs = f.file(QStringLiteral("Pécs"));
    EXPECT_TRUE(pecs.endsWith(QStringLiteral("PDF_SZAMLAK/%1/%2/%1_%2_Pécs.pdf")
                                  .arg(f.year())
                                  .arg(f.month(), 2, 10, QLatin1Char('0'))));
    ASSERT_TRUE(QFile::exists(pecs));
    // No temporary .part file is left beside a finished one.
    EXPECT_FALSE(QFile::exists(pecs + QStringLiteral(".part")));
    const QString text = tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pecs, "-"});
    // The 3 365 Ft total is 2001's 3364.7 rounded, and it is spelled out in words on the next
    // checked line.
    for (const char *want :
         {"Példányszám: 00. példány/másolat", "Számlaszám: 2001", "Számlaszám: 2002", "Kovács Anna",
          "3 365 Ft", "Azaz, háromezer-háromszázhatvanöt Ft", "Utolsó befizetés",
          "Telefon részletező:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want;
    EXPECT_FALSE(text.contains(QStringLiteral("Ügyfélszám: ID"))); // no cheque in the archive
    // 2003 belongs to Kisbár and must not appear in the Pécs file.
    EXPECT_FALSE(text.contains(QStringLiteral("Számlaszám: 2003")));
    const QString info = tool(QStringLiteral("pdfinfo"), {pecs});
    EXPECT_TRUE(info.contains(QStringLiteral("Title:           Számlák")));
    EXPECT_TRUE(info.contains(QStringLiteral("Subject:         %1_%2_Pécs")
                                  .arg(f.year())
                                  .arg(f.month(), 2, 10, QLatin1Char('0'))));
    // The raw bytes are checked for the outline dictionary and for the page mode that opens with
    // it.
    QFile raw(pecs);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_TRUE(bytes.contains("/PageMode /UseOutlines"));
    EXPECT_TRUE(bytes.contains("/Outlines"));
}

TEST(MonthlyPdf, StoppedRunGoesOnWithoutWritingCompleteFilesAgain) {
    MonthlyFixture f;
    ASSERT_TRUE(f.run().ok);
    const QString pecs = f.file(QStringLiteral("Pécs")), kisbar = f.file(QStringLiteral("Kisbár"));
    const QDateTime pecsTime = QFileInfo(pecs).lastModified();
    // Waits more than a second, so a rewrite would show a different modification time even at
    // one-second resolution.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));

    // As after a kill: one town's file missing, a half-written temporary one left behind.
    QFile::remove(kisbar);
    // A leftover .part is not taken as a finished file; the run rewrites the town and removes it.
    QFile part(kisbar + QStringLiteral(".part"));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write("%PDF-1.3 half");
    part.close();
    MonthlyPdfResult r = f.run();
    ASSERT_TRUE(r.ok);
    // Only Kisbár is written again, with its one invoice, while Pécs keeps its old time.
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(r.invoices, 3);
    EXPECT_TRUE(QFile::exists(kisbar));
    EXPECT_FALSE(QFile::exists(kisbar + QStringLiteral(".part")));
    EXPECT_EQ(QFileInfo(pecs).lastModified(), pecsTime);

    // A new invoice of the month makes its town's file be written again.
    f.line("2005", 1, 10, "Alap TV", "1", "3000", "61.10", "hó", "", f.day(-10));
    r = f.run();
    EXPECT_EQ(r.written, 3);
    EXPECT_NE(QFileInfo(pecs).lastModified(), pecsTime);
    MonthlyPdfOptions force;
    force.force = true;
    // force rewrites both files, so 3 + 1 = 4 invoices.
    EXPECT_EQ(f.run(force).written, 4);
    // Only the chosen towns.
    MonthlyPdfOptions one;
    // towns limits the run to the listed towns, giving one town and its one invoice.
    one.towns = {QStringLiteral("Kisbár")};
    one.force = true;
    r = f.run(one);
    ASSERT_EQ(r.towns.size(), 1);
    EXPECT_EQ(r.written, 1);
}

// An invoice moved to the archive table is still written, and the slash in a town name becomes an
// underscore in the file name.
TEST(MonthlyPdf, ArchivedLinesAndTownNamesThatAreNoFileNames) {
    MonthlyFixture f;
    f.env.db.exec("UPDATE invoices SET varos = 'Kis/bár' WHERE biz = '2003'");
    f.env.db.exec("INSERT INTO invoices_archive SELECT * FROM invoices WHERE biz = '2003'");
    f.env.db.exec("DELETE FROM invoices WHERE biz = '2003'");
    const MonthlyPdfResult r = f.run();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.invoices, 3);
    const QString file = f.file(QStringLiteral("Kis/bár"));
    EXPECT_TRUE(file.endsWith(QStringLiteral("_Kis_bár.pdf"))) << file.toStdString();
    EXPECT_TRUE(tool(QStringLiteral("pdftotext"), {file, "-"}).contains(QStringLiteral("2003")));
}

TEST(MonthlyPdf, WindowOperationAndThePrograms) {
    MonthlyFixture f;
    // Answering no to the confirming question makes the call return false before anything is
    // written.
    f.env.dialogs.queueAnswer(false);
    EXPECT_FALSE(GENERATEMONTHLYPDF(f.ctx, f.year(), f.month()));
    EXPECT_EQ(f.env.dialogs.questions().last(), QStringLiteral("Indulhat a PDF generálás?"));
    f.env.dialogs.queueAnswer(true);
    ASSERT_TRUE(GENERATEMONTHLYPDF(f.ctx, f.year(), f.month()));
    EXPECT_EQ(f.env.dialogs.messages().last(),
              QStringLiteral("3 db számla került PDF állományba."));
    // previousMonth steps January back to December of the year before.
    EXPECT_EQ(previousMonth(QDate(2027, 1, 15)), std::make_pair(2027 - 1, 12));

    // ktv-batch, as the desk saves one invoice and as the menu item writes the month.
    const ConnectionSettings s = serverSettings();
    // The password goes through the environment rather than the arguments. Removing DISPLAY means
    // the programs must run without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KTV_DB_PASSWORD"), s.password);
    env.remove(QStringLiteral("DISPLAY"));
    const QStringList conn{"--host",
                           s.host,
                           "--port",
                           QString::number(s.port),
                           "--user",
                           s.user,
                           "--database",
                           f.env.db.name(),
                           "--netphone-database",
                           f.env.db.netphoneName(),
                           "--ticket-database",
                           f.env.db.ticketName(),
                           "--workdir",
                           f.env.dir.path()};
    // Runs a program from the build's binary folder inside the test folder and waits up to two
    // minutes. It returns the exit code, standard output and standard error.
    auto run = [&](const QString &program, const QStringList &args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(f.env.dir.path());
        p.start(QStringLiteral(KTV_BIN_DIR "/") + program, args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return std::make_tuple(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                               QString::fromUtf8(p.readAllStandardError()));
    };
    const QString one = f.env.dir.filePath(QStringLiteral("egy.pdf"));
    auto [code, out, err] =
        run("ktv-batch", QStringList{"print", "invoice", "2001", "--pdf", one} + conn);
    EXPECT_EQ(code, 0) << err.toStdString();
    EXPECT_TRUE(
        tool(QStringLiteral("pdftotext"), {one, "-"}).contains(QStringLiteral("Kovács Anna")));
    // An invoice number that does not exist makes the program exit with a nonzero code.
    std::tie(code, out, err) =
        run("ktv-batch", QStringList{"print", "invoice", "777", "--pdf", one} + conn);
    EXPECT_NE(code, 0);
    const QStringList month{"--year", QString::number(f.year()), "--month",
                            QString::number(f.month())};
    // --force rewrites every town's file; the summary goes to standard output and per-town
    // progress to standard error.
    std::tie(code, out, err) =
        run("ktv-batch", QStringList{"monthly-pdf", "--force"} + month + conn);
    EXPECT_EQ(code, 0) << err.toStdString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("monthly-pdf: 3 invoices"))) << out.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("2/2 towns"))) << err.toStdString();

    // ktv CreateMonthlyPdf: no display, the server of the local registry, whose database
    // field holds 20 characters: a copy of the tables under a short name.
    f.env.db.exec("DELETE FROM invoices WHERE biz = '2002'");
    // The process id keeps the name unique and, with the short prefix, inside the registry's
    // 20-character field.
    const QString shortDb = QStringLiteral("ktvm_%1").arg(QCoreApplication::applicationPid());
    f.env.db.exec(QStringLiteral("CREATE DATABASE %1").arg(shortDb));
    for (const char *t :
         {"invoices", "invoices_archive", "provlocations", "cities", "streets", "subs", "rendszer"})
        f.env.db.exec(
            QStringLiteral("CREATE TABLE %1.%2 LIKE %2; INSERT INTO %1.%2 SELECT * FROM %2")
                .arg(shortDb, QLatin1String(t)));
    ServerEntry e;
    e.name = QStringLiteral("Teszt");
    // The registry keeps host and port together as host:port.
    e.host = s.host + QLatin1Char(':') + QString::number(s.port);
    e.database = shortDb;
    e.user = s.user;
    e.password = s.password;
    ASSERT_TRUE(ensureServerTable(f.ctx));
    ASSERT_GT(saveServerEntry(f.ctx, e), 0);
    // KTV_WORKDIR points the program at the test folder, so its files land where f.file looks.
    // Removing QT_QPA_PLATFORM leaves the program to cope with no display on its own.
    env.insert(QStringLiteral("KTV_WORKDIR"), f.env.dir.path());
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    std::tie(code, out, err) = run("ktv", QStringList{"CreateMonthlyPdf"} + month);
    EXPECT_EQ(code, 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("2 invoices"))) << out.toStdString();
    EXPECT_FALSE(tool(QStringLiteral("pdftotext"), {f.file(QStringLiteral("Pécs")), "-"})
                     .contains(QStringLiteral("2002")));
    f.env.db.exec(QStringLiteral("DROP DATABASE %1").arg(shortDb));
}
