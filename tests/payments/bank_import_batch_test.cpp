// ktv-batch bank-import: the window's work from the command line, and a run killed while it
// imports a file, after which the next run takes the file whole.
#include "bank_fixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

using namespace ktv;
using namespace ktv::test;

namespace {

// Builds the ktv-batch connection arguments from the test server settings and points them at this
// fixture's database and working folder. The child process therefore reads the same bank files and
// writes the same tables the test checks.
QStringList connection(BankFixture &f) {
    const ConnectionSettings s = serverSettings();
    return {"--host",     s.host,          "--port",    QString::number(s.port), "--user", s.user,
            "--database", f.env.db.name(), "--workdir", f.env.dir.path()};
}

// The password is passed in KTV_DB_PASSWORD and not on the command line, and the rest of the
// current environment is inherited. KTV_BIN_DIR is a string literal pasted in front of the program
// name.
void startBatch(QProcess &p, BankFixture &f, const QStringList &args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KTV_DB_PASSWORD", serverSettings().password);
    p.setProcessEnvironment(env);
    p.start(KTV_BIN_DIR "/ktv-batch", connection(f) + args);
}

struct BatchRun {
    int code = -1;
    QString out, err;
};

// Waits up to 120 s, then kills the program. A crashed or killed run reports code -1, so an
// assertion that the code is 0 fails instead of reading an exit code that is not meaningful.
BatchRun batch(BankFixture &f, const QStringList &args) {
    QProcess p;
    startBatch(p, f, args);
    if (!p.waitForFinished(120000)) p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Writes a Kerla statement with zero-padded 12-digit KER ids and amounts of 1000+i. Items whose
// index is not a multiple of 3 carry IDS9004711. With 6 lines, items 1, 2, 4 and 5 identify
// subscriber 4711, and items 3 and 6 stay unknown.
QStringList kerlaFile(int lines) {
    QStringList out{stmHeaderLine("Kerlai kirendeltseg", QDate(2024, 3, 15))};
    for (int i = 1; i <= lines; ++i) {
        StmItem s;
        s.txId = QString("KER%1").arg(i, 12, 10, QChar('0'));
        s.forints = 1000 + i;
        s.remittance = i % 3 ? "IDS9004711" : "ismeretlen";
        out << stmItemLine(s);
    }
    return out;
}

} // namespace

TEST(BankImportBatch, ImportsIdentifiesAndPostsWithSave) {
    BankFixture f;
    ASSERT_TRUE(f.write("Bank/k.stm", kerlaFile(6)));
    UgiroItem no{1, 3000, QDate(2024, 3, 10), "NO", QDate(), 98};
    ASSERT_TRUE(f.write("Ugiro/u.142", {ugiroHeaderLine(QDate(2024, 3, 12)), ugiroItemLine(no)}));
    ASSERT_TRUE(f.write("Bank/x.stm", {"ismeretlen bank fejlece"}));

    // Without --save the run only imports and identifies. The 6 Kerla lines and the 1 direct-debit
    // line give 7 new rows, and 4 of them are identified. No invoice is written, and the
    // header-only x.stm stays in place.
    BatchRun r = batch(f, {"bank-import", "--date", "2024.04.30"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "bank-import: 7 lines, 7 new, 4 identified, 0 posted\n");
    EXPECT_TRUE(r.err.contains("bank-import: file 1/2 k.stm (KERLAI TKSZ): 6 lines, 6 new, 0 "
                               "imported before, 0 refused\n"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("x.stm: the bank is not recognised, left waiting"));
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoices"), 0);

    // With --save the 4 identified rows are posted, and no file is left to read. The NO rejection
    // is stored with the --date value as its deposit date and ktv-batch as its creator.
    r = batch(f, {"bank-import", "--save", "--date", "2024.04.30"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "bank-import: 0 lines, 0 new, 4 identified, 4 posted\n");
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoices WHERE jel = 'B' AND sub_id = 4711"), 4);
    EXPECT_EQ(f.scalar("SELECT CONCAT(status, '|', deposit_date, '|', creator) FROM bank_deposits "
                       "WHERE bank_id = 11"),
              "ugerror-NO|2024-04-30|ktv-batch");
    EXPECT_EQ(f.scalar("SELECT msg FROM system_events WHERE sub_id = '98'"),
              "UGIRO HIBA: NO Banktól nem érkezett válasz (Dátum: helyi feldolgozás dátum)");

    // A date that is not in yyyy.MM.dd form makes the run exit with code 2.
    EXPECT_EQ(batch(f, {"bank-import", "--date", "30.04.2024"}).code, 2);
}

TEST(BankImportBatch, ARunKilledMidFileLeavesTheFileWaitingAndNothingStored) {
    BankFixture f;
    // 20000 lines keep the import busy long enough for the loop below to see its open transaction.
    ASSERT_TRUE(f.write("Bank/big.stm", kerlaFile(20000)));
    QProcess p;
    startBatch(p, f, {"bank-import"});
    ASSERT_TRUE(p.waitForStarted());
    // Killed as soon as its unit holds rows that are not committed yet.
    QElapsedTimer clock;
    clock.start();
    bool midway = false;
    // Polls every 150 ms, for at most 60 s, until an InnoDB transaction on this test's database
    // has modified more than 100 rows. The loop also stops if the program finishes first.
    while (!midway && clock.elapsed() < 60000 && !p.waitForFinished(0)) {
        midway = f.count("SELECT COUNT(*) FROM information_schema.innodb_trx t JOIN "
                         "information_schema.processlist p ON p.id = t.trx_mysql_thread_id "
                         "WHERE t.trx_rows_modified > 100 AND p.db = '" +
                         f.env.db.name() + "'") > 0;
        // The server refreshes its transaction list only when nobody read it for 0.1 s.
        if (!midway) QThread::msleep(150);
    }
    // If the import was never seen midway, the test fails instead of passing on a finished import.
    if (!midway) {
        p.kill();
        p.waitForFinished();
        FAIL() << "the import was not caught midway: " << p.readAllStandardError().toStdString();
    }
    // The program is killed while its transaction is still open.
    p.kill();
    p.waitForFinished();
    // The server rolls the dead session back; nothing of it was ever visible.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM bank_deposits"), 0);
    // The file is still in its folder, and the Kerla archive folder is empty.
    EXPECT_TRUE(QFile::exists(f.path("Bank/big.stm")));
    EXPECT_TRUE(QDir(f.path("Bank/kesz/kerla")).entryList(QDir::Files).isEmpty());

    // All 20000 lines come in as new, so none of them counted as imported before, and the file is
    // then moved away.
    const BatchRun r = batch(f, {"bank-import"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("bank-import: 20000 lines, 20000 new, ")) << r.out.toStdString();
    EXPECT_FALSE(QFile::exists(f.path("Bank/big.stm")));
}
