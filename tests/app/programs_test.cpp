// The two programs as an administrator or a scheduled job starts them.
#include "support/qt_print.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int code = -1;
    QString out, err;
};

Outcome run(const QString &program, const QStringList &args, const QString &dir,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KTV_BIN_DIR "/") + program, args);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(Programs, MonthlyPdfRunNeedsNoDisplayAndCreatesTheFolders)
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("KTV_WORKDIR"), dir.path());
    Outcome r = run(QStringLiteral("ktv"), {QStringLiteral("CreateMonthlyPdf")}, dir.path(), env);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    for (const char *f : {"Ugiro", "Import", "Dokumentumok", "Szerződések", "Rendszer", "Xml",
                          "Xml/KSA"})
        EXPECT_TRUE(QDir(dir.filePath(QString::fromUtf8(f))).exists()) << f;
    // The missing code lists are reported on the console, not in a window.
    EXPECT_TRUE(r.err.contains(QStringLiteral("Hiányzó állomány")));
}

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
    EXPECT_NE(pw.code, 0);
    Outcome unknown = run(QStringLiteral("ktv-batch"), {QStringLiteral("nincs-ilyen")}, dir.path());
    EXPECT_NE(unknown.code, 0);
}
