#include "core/startup.h"
#include "core/scripted_dialogs.h"
#include "core/text_conv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "support/qt_print.h"

using namespace ktv;

TEST(CodeLists, SplitsAtCrLfKeepingEntriesExactly)
{
    EXPECT_EQ(splitCodeList("a\r\n b \r\nc"), (QStringList{"a", " b ", "c"}));
    // A file that ends with CR LF yields an empty last entry.
    EXPECT_EQ(splitCodeList("a\r\nb\r\n"), (QStringList{"a", "b", ""}));
    // A lone LF is not a separator.
    EXPECT_EQ(splitCodeList("a\nb"), (QStringList{"a\nb"}));
    EXPECT_EQ(splitCodeList(toCp1250(QStringLiteral("Kábel TV\r\nInternet"))),
              (QStringList{QStringLiteral("Kábel TV"), QStringLiteral("Internet")}));
}

TEST(CodeLists, FirstStartInEmptyFolder)
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    Context ctx(dialogs, dir.path());
    EXPECT_TRUE(startProgram(ctx, QString()));
    // Nine missing files, in the fixed order, each with its own message.
    const QStringList msgs = dialogs.messages();
    ASSERT_EQ(msgs.size(), 9);
    EXPECT_EQ(msgs.first(), QStringLiteral("Rendszerhiba! Hiányzó állomány: Rendszer\\Tipus.dat"));
    EXPECT_TRUE(msgs.last().endsWith(QStringLiteral("KorlevelModok.dat")));
    EXPECT_TRUE(ctx.st.CIKKCSOP.isEmpty());
    EXPECT_EQ(ctx.st.CSALT, QString::fromLatin1(kDefaultSalt));
    for (const QString &f : workingFolders())
        EXPECT_TRUE(QDir(dir.filePath(f)).exists()) << f.toStdString();
}

TEST(CodeLists, ReadsFilesAndFolderPrefixCountsAsPresent)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Rendszer"));
    QFile f(dir.filePath(QStringLiteral("Rendszer/CikkCsop.dat")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(toCp1250(QStringLiteral("Kábeltévé\r\nInternet\r\n")));
    f.close();
    // "Ugiro_regi" begins with "Ugiro": no new Ugiro folder is made.
    QDir(dir.path()).mkpath(QStringLiteral("Ugiro_regi"));
    QFile ini(dir.filePath(QStringLiteral("ktv.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Security]\nSalt=abc\n");
    ini.close();
    ScriptedDialogs dialogs;
    Context ctx(dialogs, dir.path());
    EXPECT_FALSE(startProgram(ctx, QStringLiteral("CreateMonthlyPdf")));
    EXPECT_EQ(ctx.st.CIKKCSOP, (QStringList{QStringLiteral("Kábeltévé"), "Internet", ""}));
    EXPECT_EQ(dialogs.messages().size(), 8);
    EXPECT_EQ(ctx.st.CSALT, QStringLiteral("abc"));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("Ugiro"))).exists());
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("Xml/KSA"))).exists());
}

TEST(Paths, WindowsPathsMapBelowTheWorkingFolder)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Kepek"));
    QFile logo(dir.filePath(QStringLiteral("Kepek/CegLogo.bmp")));
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    logo.close();
    ScriptedDialogs d;
    Context ctx(d, dir.path());
    // Existing files are found whatever the case of the name; new names stay as given.
    EXPECT_EQ(ctx.path(QStringLiteral("kepek\\ceglogo.bmp")), logo.fileName());
    EXPECT_EQ(ctx.path(QStringLiteral("kepek\\uj.bmp")), dir.filePath(QStringLiteral("Kepek/uj.bmp")));
    EXPECT_EQ(ctx.path(QStringLiteral("Uj\\x.txt")), dir.filePath(QStringLiteral("Uj/x.txt")));
    EXPECT_EQ(localPath(QStringLiteral("Xml\\KSA")), QStringLiteral("Xml/KSA"));
    EXPECT_EQ(localPath(QStringLiteral("C:\\Bank")), QStringLiteral("Bank"));
    EXPECT_EQ(localPath(QStringLiteral("\\PDF_SZAMLAK")), QStringLiteral("PDF_SZAMLAK"));
}
