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
    // A file saved with bare LF line ends is read as lines too, also mixed with CR LF.
    EXPECT_EQ(splitCodeList("a\nb\n"), (QStringList{"a", "b", ""}));
    EXPECT_EQ(splitCodeList("a\r\nb\nc"), (QStringList{"a", "b", "c"}));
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

// A list that is there but empty or unreadable is named once, in one message after the
// missing-file messages; a list with bare LF line ends is read as lines.
TEST(CodeLists, EmptyOrUnreadableListsAreReportedOnce)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Rendszer"));
    auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QStringLiteral("Rendszer/") + QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("Tipus.dat", toCp1250(QStringLiteral("Magánszemély\nCég\n")));
    write("Fizmod.dat", QByteArray());
    write("Bank.dat", "\r\n  \r\n");
    // A folder where the file should be cannot be read as one.
    QDir(dir.path()).mkpath(QStringLiteral("Rendszer/Panasz.dat"));
    ScriptedDialogs dialogs;
    Context ctx(dialogs, dir.path());
    loadCodeLists(ctx);
    EXPECT_EQ(ctx.st.TIPUSTOMB, (QStringList{QStringLiteral("Magánszemély"), "Cég", ""}));
    const QStringList msgs = dialogs.messages();
    ASSERT_EQ(msgs.size(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(msgs[i].startsWith(QStringLiteral("Rendszerhiba! Hiányzó állomány: ")));
    EXPECT_EQ(msgs.last(), QStringLiteral("Rendszerhiba! Üres vagy nem olvasható kódlista: "
                                          "Rendszer\\Fizmod.dat, Rendszer\\Bank.dat, "
                                          "Rendszer\\Panasz.dat"));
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
