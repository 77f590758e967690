// The two programs as an administrator or a scheduled job starts them.
#include "support/qt_print.h"
#include "support/test_schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// code stays -1 when the process did not exit normally, for example after being killed on timeout.
struct Outcome {
    int code = -1;
    QString out, err;
};

// Starts the program from the build's binary directory. Input is written before stdin is closed,
// so a program reading stdin gets end of input instead of waiting. Runs longer than 60 s are
// killed, which run reports as code -1.
Outcome run(const QString &program, const QStringList &args, const QString &dir,
            const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
            const QByteArray &input = {})
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KTV_BIN_DIR "/") + program, args);
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        p.kill();
    // stdout and stderr are decoded as UTF-8 so the Hungarian messages compare correctly.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

// With every display variable removed, the run must not need a GUI connection. KTV_WORKDIR points
// at an empty temporary folder.
TEST(Programs, MonthlyPdfRunNeedsNoDisplayAndCreatesTheFolders)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("KTV_WORKDIR"), dir.path());
    // No shipped files to start the working folder with.
    QTemporaryDir noShare;
    // An empty share folder means nothing is copied in, which causes the missing code-list message
    // checked below.
    env.insert(QStringLiteral("KTV_SHARE_DIR"), noShare.path());
    Outcome r = run(QStringLiteral("ktv"), {QStringLiteral("CreateMonthlyPdf")}, dir.path(), env);
    // Without a server in the registry there is no archive to write: it says so and fails.
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("holds no server"))) << r.err.toStdString();
    // The working subfolders, including the nested Xml/KSA, must exist even though the run then
    // failed.
    for (const char *f : {"Ugiro", "Import", "Dokumentumok", "Szerződések", "Rendszer", "Xml",
                          "Xml/KSA"})
        EXPECT_TRUE(QDir(dir.filePath(QString::fromUtf8(f))).exists()) << f;
    // The missing code lists are reported on the console, not in a window.
    EXPECT_TRUE(r.err.contains(QStringLiteral("Hiányzó állomány")));
}

// A new working folder starts with the shipped ini, code lists and pictures; a folder that
// already has its ini keeps its own files.
TEST(Programs, NewWorkingFolderStartsWithTheShippedFiles)
{
    // Here KTV_SHARE_DIR is not overridden, so the program's own shipped files are used. The
    // offscreen platform keeps it from needing a display.
    QTemporaryDir fresh, own;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KTV_WORKDIR"), fresh.path());
    Outcome r = run(QStringLiteral("ktv"), {QStringLiteral("CreateMonthlyPdf")}, fresh.path(), env);
    // With the shipped files in place, no missing-file report may appear.
    EXPECT_FALSE(r.err.contains(QStringLiteral("Hiányzó állomány"))) << r.err.toStdString();
    for (const char *f : {"ktv.ini", "Rendszer/Tipus.dat", "Rendszer/CikkCsop.dat"})
        EXPECT_TRUE(QFileInfo::exists(QDir(fresh.path()).filePath(QString::fromUtf8(f)))) << f;

    // The ini uses CR LF line ends and is later compared byte for byte, so even a rewrite with the
    // same keys would fail.
    QFile ini(QDir(own.path()).filePath(QStringLiteral("ktv.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Office]\r\nName=Saját\r\n");
    ini.close();
    env.insert(QStringLiteral("KTV_WORKDIR"), own.path());
    // Only the files matter here; the outcome is ignored.
    run(QStringLiteral("ktv"), {QStringLiteral("CreateMonthlyPdf")}, own.path(), env);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), QByteArray("[Office]\r\nName=Saját\r\n"));
    // The folder already had an ini, so no code list may have been copied in.
    EXPECT_FALSE(QFileInfo::exists(QDir(own.path()).filePath(QStringLiteral("Rendszer/Tipus.dat"))));
}

// DISPLAY and QT_QPA_PLATFORM are removed; WAYLAND_DISPLAY is left set. --help must list the
// CreateMonthlyPdf command.
TEST(Programs, DesktopProgramHelpAndVersionNeedNoDisplay)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    Outcome help = run(QStringLiteral("ktv"), {QStringLiteral("--help")}, dir.path(), env);
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("CreateMonthlyPdf")));
    Outcome ver = run(QStringLiteral("ktv"), {QStringLiteral("--version")}, dir.path(), env);
    EXPECT_EQ(ver.code, 0);
    EXPECT_TRUE(ver.out.startsWith(QStringLiteral("ktv " KTV_VERSION))) << ver.out.toStdString();
    // The batch program runs with the unchanged environment.
    Outcome batchVer = run(QStringLiteral("ktv-batch"), {QStringLiteral("--version")}, dir.path());
    EXPECT_TRUE(batchVer.out.startsWith(QStringLiteral("ktv-batch " KTV_VERSION)));
}

// Both "--version" and the bare "version" command are accepted by ktv-batch.
TEST(Programs, BatchHelpVersionAndPasswordOption)
{
    QTemporaryDir dir;
    Outcome help = run(QStringLiteral("ktv-batch"), {QStringLiteral("--help")}, dir.path());
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("KTV_DB_PASSWORD")));
    Outcome ver = run(QStringLiteral("ktv-batch"), {QStringLiteral("version")}, dir.path());
    EXPECT_EQ(ver.code, 0);
    EXPECT_TRUE(ver.out.startsWith(QStringLiteral("ktv-batch ")));
    // A password on the command line would be visible to every user of the machine.
    Outcome pw = run(QStringLiteral("ktv-batch"),
                 {QStringLiteral("--password"), QStringLiteral("x"), QStringLiteral("version")},
                 dir.path());
    // Any non-zero code passes; the option must be refused, not ignored.
    EXPECT_NE(pw.code, 0);
    // An unknown command must fail, not fall back to help with code 0.
    Outcome unknown = run(QStringLiteral("ktv-batch"), {QStringLiteral("nincs-ilyen")}, dir.path());
    EXPECT_NE(unknown.code, 0);
}

// A failing batch command says why, in one line on stderr, and never reports a failure as
// done.
TEST(Programs, BatchUserAddSaysWhyItFailed)
{
    // Needs a reachable database server with the test schema loaded. The password goes through
    // KTV_DB_PASSWORD, never on the command line.
    ktv::test::TestEnv db(QStringLiteral("batchusr"));
    ASSERT_TRUE(ktv::test::loadSchema(db));
    QTemporaryDir dir;
    const ktv::ConnectionSettings s = ktv::test::serverSettings();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KTV_DB_PASSWORD"), s.password);
    // Each call passes the connection settings and the database as options, then "user add name",
    // and feeds one line on stdin.
    auto userAdd = [&](const QString &database, const QString &name) {
        return run(QStringLiteral("ktv-batch"),
                   {QStringLiteral("--host"), s.host, QStringLiteral("--port"),
                    QString::number(s.port), QStringLiteral("--user"), s.user,
                    QStringLiteral("--database"), database, QStringLiteral("user"),
                    QStringLiteral("add"), name},
                   dir.path(), env, "Kezdo1234\n");
    };
    // The first add must succeed so the cases below have an existing "kata" to collide with.
    const Outcome made = userAdd(db.db.name(), QStringLiteral("kata"));
    EXPECT_EQ(made.code, 0) << made.err.toStdString();
    EXPECT_TRUE(made.out.startsWith(QStringLiteral("user add: kata (id ")));

    struct Case {
        QString database, name, says;
    };
    // Each case covers a different failure: a duplicate name differing only in case, a
    // 31-character name the server rejects, and a database that does not exist.
    const Case cases[] = {
        // Names are unique whatever their letter case.
        {db.db.name(), QStringLiteral("KATA"), QStringLiteral("already exists")},
        // The server refuses the row: its reason is told.
        {db.db.name(), QString(31, QLatin1Char('x')), QStringLiteral("Data too long")},
        {db.db.name() + QStringLiteral("_nincs"), QStringLiteral("eva"),
         QStringLiteral("nem létezik")},
    };
    // Each failure must exit with 1, print nothing on stdout and exactly one stderr line
    // containing the expected reason.
    for (const Case &c : cases) {
        const Outcome r = userAdd(c.database, c.name);
        EXPECT_EQ(r.code, 1) << c.name.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        // Trimming first keeps a final newline from counting as a second line.
        const QStringList lines = r.err.trimmed().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.size(), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
    }
    // Still one row, so none of the failed adds left a user behind.
    ktv::Result n = db.ctx->OSERVER->query(QStringLiteral("SELECT COUNT(*) FROM users"));
    EXPECT_EQ(n.row(1).value(1).toString(), QStringLiteral("1"));
}
