// The files laid out beside the program: code lists in Windows-1250 with CR LF between
// entries, and the positions other parts of the program rely on.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {

// KTV_SOURCE_DIR is supplied at build time; the files are read from the source tree's data folder,
// not from an installed copy.
QString dataDir() { return QDir(QStringLiteral(KTV_SOURCE_DIR)).filePath(QStringLiteral("data")); }

// A file that fails to open records a failure but does not stop the test, and then yields a single
// empty entry. raw, when given, receives the undecoded bytes.
QStringList readList(const QString &name, QByteArray *raw = nullptr)
{
    QFile f(QDir(dataDir()).filePath(QStringLiteral("Rendszer/") + name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    const QByteArray bytes = f.readAll();
    if (raw)
        *raw = bytes;
    QStringDecoder dec("windows-1250");
    // split keeps an empty final element after a trailing CR LF, which is why the test below
    // forbids one.
    return QString(dec(bytes)).split(QStringLiteral("\r\n"));
}

} // namespace

TEST(DataFiles, CodeListsAreWindows1250WithCrLfBetweenEntries)
{
    const char *files[] = {"Tipus.dat", "Fizmod.dat", "Mertekegyseg.dat", "Bank.dat", "Panasz.dat",
                           "Panaszkat.dat", "CikkCsop.dat", "DigitType.dat", "KorlevelModok.dat"};
    for (const char *file : files) {
        QByteArray raw;
        const QStringList entries = readList(QString::fromLatin1(file), &raw);
        EXPECT_GE(entries.size(), 3) << file;
        // Each list must not end with CR LF, must not start with a UTF-8 byte-order mark, and must
        // have every LF preceded by a CR.
        EXPECT_FALSE(raw.endsWith("\r\n")) << file << ": no empty last entry";
        EXPECT_FALSE(raw.startsWith("\xEF\xBB\xBF")) << file;
        EXPECT_EQ(raw.count('\n'), raw.count("\r\n")) << file;
        for (const QString &e : entries)
            EXPECT_FALSE(e.isEmpty()) << file;
    }
    // Accented letters are single Windows-1250 bytes (ő = 0xF5, ű = 0xFB).
    QByteArray raw;
    readList(QStringLiteral("Panaszkat.dat"), &raw);
    EXPECT_TRUE(raw.contains("H\xFB" "s\xE9g")) << "Hűség in Windows-1250";
}

TEST(DataFiles, PositionsTheProgramReliesOn)
{
    const QStringList bank = readList(QStringLiteral("Bank.dat"));
    // The positions below are 1-based, hence c.first - 1. Bank.dat needs at least 14 entries for
    // the last one to exist.
    ASSERT_GE(bank.size(), 14);
    const QList<QPair<int, QString>> channels = {
        {2, QStringLiteral("KERLAI TKSZ")}, {3, QStringLiteral("MOHÁCS TKSZ")},
        {4, QStringLiteral("MECSEKVIDÉKE TKSZ")}, {5, QStringLiteral("BOROTA TKSZ")},
        {11, QStringLiteral("UGIRO KERLA")}, {12, QStringLiteral("OTP")},
        {13, QStringLiteral("UGIRO OTP")}, {14, QStringLiteral("SÁRGA CSEKK")}};
    for (const auto &c : channels)
        EXPECT_EQ(bank[c.first - 1], c.second) << c.first;
    // The eighth entry is compared without regard to case.
    EXPECT_EQ(bank[7].toUpper(), QStringLiteral("TICKET"));

    // The order here matches the group list the report fixture sets in the context, where a
    // product's csoport selects by 1-based position.
    const QStringList groups = readList(QStringLiteral("CikkCsop.dat"));
    ASSERT_GE(groups.size(), 9);
    EXPECT_EQ(groups[0], QStringLiteral("Kábeltelevízió"));
    EXPECT_EQ(groups[1], QStringLiteral("Internet"));
    EXPECT_EQ(groups[3], QStringLiteral("Telefon"));
    EXPECT_EQ(groups[7], QStringLiteral("Akciós csomagok"));
    EXPECT_EQ(groups[8], QStringLiteral("Digitális csomagok"));

    EXPECT_TRUE(readList(QStringLiteral("Fizmod.dat")).contains(QStringLiteral("BANK")));
    const QStringList kat = readList(QStringLiteral("Panaszkat.dat"));
    EXPECT_GE(kat.size(), 24); // the loyalty processing preselects the 24th
    EXPECT_TRUE(kat.contains(QStringLiteral("Minőségi")));
    EXPECT_GE(readList(QStringLiteral("Panasz.dat")).size(), 3);
}

TEST(DataFiles, IniAndPictures)
{
    // Both login sections must hold the same local server, database and user, with an empty
    // password.
    QSettings ini(QDir(dataDir()).filePath(QStringLiteral("ktv.ini")), QSettings::IniFormat);
    for (const char *section : {"TicketLogin", "TicketLoginDev"}) {
        ini.beginGroup(QString::fromLatin1(section));
        EXPECT_EQ(ini.value(QStringLiteral("Server")).toString(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(ini.value(QStringLiteral("Database")).toString(), QStringLiteral("ticketing"));
        EXPECT_EQ(ini.value(QStringLiteral("User")).toString(), QStringLiteral("ktv"));
        EXPECT_TRUE(ini.value(QStringLiteral("Password")).toString().isEmpty());
        ini.endGroup();
    }
    const QImage alert(QDir(dataDir()).filePath(QStringLiteral("Kepek/alert.bmp")));
    EXPECT_EQ(alert.size(), QSize(170, 35));
    for (const char *pic : {"ceges.jpg", "Ceges.jpg", "ceges.png", "Hatter.jpg", "befizetes.jpg",
                            "csekk.jpg", "sargacsekk_minta.jpg", "postai_feladojegyzek.png",
                            "Kepek/ceglogo.bmp"})
        EXPECT_FALSE(QImage(QDir(dataDir()).filePath(QString::fromLatin1(pic))).isNull()) << pic;
    // SZAMLA.TXT must contain at least one LF, so splitting it gives two or more parts.
    QFile footer(QDir(dataDir()).filePath(QStringLiteral("SZAMLA.TXT")));
    ASSERT_TRUE(footer.open(QIODevice::ReadOnly));
    EXPECT_GE(footer.readAll().split('\n').size(), 2);
}
