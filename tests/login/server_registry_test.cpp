/*
 * Tests the server registry, a dBase-format file with one record per database server.
 * ensureServerTable creates it, and saveServerEntry appends or rewrites a record and returns its
 * record number, or 0 when refused. deleteServerEntry only marks a record, and SZERVERLISTAFRISSIT
 * and readServerEntry skip marked ones. Scrambling uses CRYPT and DECRYPT with a key the ini file
 * can override. A write blocked by a record or file lock is retried a hundred times, each wait
 * shown as a message, and is then refused.
 */
#include "core/dbf_table.h"
#include "core/scripted_dialogs.h"
#include "core/server_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ktv;

namespace {

// Builds dialogs and a temporary folder before the Context that uses them. bytes returns the raw
// file for layout checks.
struct Registry {
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    Context ctx{dialogs, dir.path()};
    QString path() const { return ctx.path(ctx.st.CSERVERTABLE); }
    QByteArray bytes() const
    {
        QFile f(path());
        // If the open fails, readAll returns an empty array, so the size checks fail instead of
        // crashing.
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

// Id 0 makes saveServerEntry append a new record. Entries differ only in name and password.
ServerEntry entry(const QString &name, const QString &password = QStringLiteral("titok"))
{
    return {0, name, QStringLiteral("10.0.0.5"), QStringLiteral("kordax_prod"),
            QStringLiteral("selvio"), password};
}

} // namespace

TEST(ServerRegistry, EmptyTableIsAValidDbaseFile)
{
    Registry r;
    ASSERT_TRUE(ensureServerTable(r.ctx));
    const QByteArray b = r.bytes();
    // The header is 32 bytes, one 32-byte descriptor per field, and a terminator byte: 32 + 192 +
    // 1 = 225. The empty file adds only the end-of-file byte, 226 in all.
    const int fields = 6, headerLen = 32 + 32 * fields + 1;
    ASSERT_EQ(b.size(), headerLen + 1);
    // 0x03 is the dBase III version byte without a memo file.
    EXPECT_EQ(quint8(b[0]), 0x03);
    // Header and record lengths are little-endian 16-bit values at offsets 8 and 10.
    EXPECT_EQ(quint8(b[8]) | quint8(b[9]) << 8, headerLen);
    // The host field is wide enough for the nodes of a cluster.
    EXPECT_EQ(quint8(b[10]) | quint8(b[11]) << 8, 1 + 5 + 15 + kServerHostWidth + 20 + 20 + 20);
    // In a descriptor, the name starts at offset 0, the type is at 11 and the length at 16.
    // ServerId is a five-character text field.
    EXPECT_EQ(b.mid(32, 8), QByteArray("ServerId"));
    EXPECT_EQ(b[32 + 11], 'C');
    EXPECT_EQ(quint8(b[32 + 16]), 5);
    // The sixth descriptor, at 32 + 5 * 32, is the 20-byte password field.
    EXPECT_EQ(b.mid(32 + 5 * 32, 8), QByteArray("SQLPassw"));
    EXPECT_EQ(quint8(b[32 + 5 * 32 + 16]), 20);
    // The header ends with 0x0D and the file with 0x1A, the dBase terminators.
    EXPECT_EQ(quint8(b[headerLen - 1]), 0x0D);
    EXPECT_EQ(quint8(b[headerLen]), 0x1A);
    EXPECT_TRUE(SZERVERLISTAFRISSIT(r.ctx).isEmpty());
}

TEST(ServerRegistry, RoundTripStoresScrambledFieldsAndSortsByName)
{
    Registry r;
    EXPECT_EQ(saveServerEntry(r.ctx, entry(QStringLiteral("Teszt"))), 1);
    ServerEntry second = entry(QStringLiteral("Éles"), QStringLiteral("P@ss word"));
    second.host = QStringLiteral("127.0.0.1:3391");
    EXPECT_EQ(saveServerEntry(r.ctx, second), 2);
    const QByteArray b = r.bytes();
    // The database name and the password, blank included, must not appear as plain text.
    EXPECT_FALSE(b.contains("kordax_prod"));
    EXPECT_FALSE(b.contains("P@ss word"));
    EXPECT_TRUE(b.contains("1    Teszt          ")); // ServerId and name in clear, padded
    // A save keeps the end-of-file marker as the last byte.
    EXPECT_EQ(quint8(b.back()), 0x1A);

    const QList<ServerEntry> list = SZERVERLISTAFRISSIT(r.ctx);
    ASSERT_EQ(list.size(), 2);
    // Teszt comes before Éles, as comparing by character codes orders them. Éles keeps id 2, its
    // record number.
    EXPECT_EQ(serverNames(list), (QStringList{QStringLiteral("Teszt"), QStringLiteral("Éles")}));
    EXPECT_EQ(list[1].id, 2);
    EXPECT_EQ(list[1].host, QStringLiteral("127.0.0.1:3391"));
    EXPECT_EQ(list[1].database, QStringLiteral("kordax_prod"));
    EXPECT_EQ(list[1].user, QStringLiteral("selvio"));
    EXPECT_EQ(list[1].password, QStringLiteral("P@ss word"));

    // Editing keeps the record and its id.
    ServerEntry edited = list[0];
    // Saving with the entry's id 1 rewrites record 1 instead of appending, so the count stays at
    // 2.
    edited.database = QStringLiteral("kordax_teszt");
    EXPECT_EQ(saveServerEntry(r.ctx, edited), 1);
    EXPECT_EQ(readServerEntry(r.ctx, 1)->database, QStringLiteral("kordax_teszt"));
    EXPECT_EQ(SZERVERLISTAFRISSIT(r.ctx).size(), 2);
}

TEST(ServerRegistry, ScrambledValueEndingInABlankLosesThatByte)
{
    const QString key = QString::fromLatin1(kDefaultRegistryKey); // "QXJZW"
    // 'q' xor 'Q' is a blank: at position 6 the key starts again with 'Q'.
    const QByteArray stored = CRYPT(key, QStringLiteral("abcdeq"));
    // Reading strips trailing blanks, so the scrambled blank byte is lost and only five characters
    // come back.
    EXPECT_EQ(stored.back(), ' ');
    EXPECT_EQ(DECRYPT(key, stored), QStringLiteral("abcde"));
    // survivesRegistry tells whether a value reads back unchanged after scrambling and
    // unscrambling.
    EXPECT_FALSE(survivesRegistry(key, QStringLiteral("abcdeq")));
    // A leading blank byte is lost too, and the rest is unscrambled out of step.
    EXPECT_EQ(CRYPT(key, QStringLiteral("qabc")).front(), ' ');
    EXPECT_NE(DECRYPT(key, CRYPT(key, QStringLiteral("qabc"))), QStringLiteral("qabc"));
    // The demo and test user names read back with the default key.
    EXPECT_TRUE(survivesRegistry(key, QStringLiteral("ktv")));
    // Blanks around a value are trimmed before scrambling, so the padded password still survives.
    EXPECT_TRUE(survivesRegistry(key, QStringLiteral("  Demo1234 ")));
    // XOR with the repeated key, on the trimmed text.
    EXPECT_EQ(CRYPT(key, QStringLiteral(" ab ")),
              QByteArray() + char('a' ^ 'Q') + char('b' ^ 'X'));
}

TEST(ServerRegistry, KeyComesFromTheIniFile)
{
    Registry r;
    // With no ini file in the new folder, the built-in key and access code apply.
    EXPECT_EQ(registryKey(r.ctx), QStringLiteral("QXJZW"));
    EXPECT_EQ(registryAccessCode(r.ctx), QStringLiteral("kavicspolbar"));
    QFile ini(r.ctx.iniPath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The new values are seen on the next call, so they are read from the file each time.
    ini.write("[Registry]\nKey=QWERT\nAccessCode=masik\n");
    ini.close();
    EXPECT_EQ(registryKey(r.ctx), QStringLiteral("QWERT"));
    EXPECT_EQ(registryAccessCode(r.ctx), QStringLiteral("masik"));
    saveServerEntry(r.ctx, entry(QStringLiteral("A")));
    // An entry saved and read with the same changed key still gets its password back.
    EXPECT_EQ(SZERVERLISTAFRISSIT(r.ctx).value(0).password, QStringLiteral("titok"));
}

TEST(ServerRegistry, DeletedEntryKeepsTheOtherIds)
{
    Registry r;
    for (const char *n : {"Egy", "Ketto", "Harom"})
        saveServerEntry(r.ctx, entry(QString::fromLatin1(n)));
    // Deleting only marks record 2. The other records keep their places, so their ids, being
    // record numbers, stay 1 and 3.
    EXPECT_TRUE(deleteServerEntry(r.ctx, 2));
    const QByteArray b = r.bytes();
    // The second record starts one record length after the header, and its first byte is the
    // deletion flag.
    const int headerLen = 32 + 32 * 6 + 1, recLen = 1 + 5 + 15 + kServerHostWidth + 20 + 20 + 20;
    EXPECT_EQ(b[headerLen + recLen], '*'); // still in the file, only marked
    QList<ServerEntry> list = SZERVERLISTAFRISSIT(r.ctx);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].name, QStringLiteral("Egy"));
    EXPECT_EQ(list[0].id, 1);
    EXPECT_EQ(list[1].name, QStringLiteral("Harom"));
    EXPECT_EQ(list[1].id, 3);
    EXPECT_FALSE(readServerEntry(r.ctx, 2).has_value());
    // A new entry gets the next record number, never a deleted one's.
    EXPECT_EQ(saveServerEntry(r.ctx, entry(QStringLiteral("Negy"))), 4);
    EXPECT_EQ(readServerEntry(r.ctx, 3)->name, QStringLiteral("Harom"));
}

TEST(ServerRegistry, RecordLockHeldElsewhereRefusesTheWriteAfterAHundredTries)
{
    Registry r;
    saveServerEntry(r.ctx, entry(QStringLiteral("Egy")));
    DbfTable other; // a second open of the file, as another program would have
    ASSERT_TRUE(other.open(r.path()));
    // This separate handle holds record 1 while the Context's own handle tries to write it.
    ASSERT_TRUE(other.tryLockRecord(1));
    r.dialogs.clear();
    ServerEntry e = *readServerEntry(r.ctx, 1);
    e.password = QStringLiteral("uj-jelszo");
    EXPECT_EQ(saveServerEntry(r.ctx, e), 0);
    const QStringList msgs = r.dialogs.messages();
    // Each try gives one wait message, with the try number right-aligned in three characters, and
    // the refusal follows, 101 messages in all.
    ASSERT_EQ(msgs.size(), 101);
    EXPECT_EQ(msgs[0], QStringLiteral("Dolgoznak: SERVER tételen Vár: 1"));
    // Wait messages carry the title Info.
    EXPECT_EQ(r.dialogs.shown()[0].title, QStringLiteral("Info"));
    EXPECT_EQ(msgs[99], QStringLiteral("Dolgoznak: SERVER tételen Vár:100"));
    EXPECT_EQ(msgs[100], QStringLiteral("A szerver tábla foglalt, az adatok nem lettek elmentve!"));
    // The stored password is unchanged, and the same lock also refuses the delete.
    EXPECT_EQ(readServerEntry(r.ctx, 1)->password, QStringLiteral("titok"));
    EXPECT_FALSE(deleteServerEntry(r.ctx, 1));
    EXPECT_TRUE(readServerEntry(r.ctx, 1).has_value());
    // Another record is free; once released the write goes through.
    other.unlock();
    // After the unlock the same edit goes through and keeps record number 1.
    EXPECT_EQ(saveServerEntry(r.ctx, e), 1);
    EXPECT_EQ(readServerEntry(r.ctx, 1)->password, QStringLiteral("uj-jelszo"));
}

TEST(ServerRegistry, FileLockOfAnotherProcessBlocksNewEntries)
{
    Registry r;
    ASSERT_TRUE(ensureServerTable(r.ctx));
    // ready tells the parent whether the child holds the lock ('1') or not ('0'). release keeps
    // the child, and so its lock, alive until the parent writes.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const QByteArray path = QFile::encodeName(r.path());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A plain process lock on the whole file, as another workstation's program holds it.
        int fd = ::open(path.constData(), O_RDWR);
        // With l_start and l_len left at zero, the lock covers the whole file, including bytes
        // appended later.
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        char c = fd >= 0 && ::fcntl(fd, F_SETLK, &fl) == 0 ? '1' : '0';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        // _exit skips the exit handlers the child inherited from the test process.
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    // A whole-file lock gives the SERVER-on wait message instead of the record message, and no
    // entry is added.
    EXPECT_EQ(saveServerEntry(r.ctx, entry(QStringLiteral("Egy"))), 0);
    const QStringList msgs = r.dialogs.messages();
    ASSERT_EQ(msgs.size(), 101);
    EXPECT_EQ(msgs[0], QStringLiteral("Dolgoznak: SERVER-on Vár: 1"));
    EXPECT_EQ(msgs[99], QStringLiteral("Dolgoznak: SERVER-on Vár:100"));
    EXPECT_TRUE(SZERVERLISTAFRISSIT(r.ctx).isEmpty());
    (void)!::write(release[1], "x", 1);
    int status = 0;
    // Waiting for the child makes sure its lock is gone before the retry.
    waitpid(child, &status, 0);
    EXPECT_EQ(saveServerEntry(r.ctx, entry(QStringLiteral("Egy"))), 1);
}

TEST(ServerRegistry, HostFieldMayCarryAPort)
{
    QString host;
    int port = 0;
    // A port after the colon is split off. Without one, the port is 3306, the MySQL default.
    splitHostPort(QStringLiteral("127.0.0.1:3391"), &host, &port);
    EXPECT_EQ(host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(port, 3391);
    splitHostPort(QStringLiteral("dbszerver"), &host, &port);
    EXPECT_EQ(host, QStringLiteral("dbszerver"));
    EXPECT_EQ(port, 3306);
}

// Users log in from a registry they may not change (shared from a read-only folder): reading
// it needs no write access.
TEST(ServerRegistry, ReadOnlyRegistryCanStillBeRead)
{
    Registry r;
    ASSERT_EQ(saveServerEntry(r.ctx, entry(QStringLiteral("Teszt"))), 1);
    // The file is made read-only and its folders readable by others, so an unprivileged user can
    // reach it.
    ASSERT_EQ(::chmod(QFile::encodeName(r.path()).constData(), 0444), 0);
    // Root may write any file, so the reading is done as an ordinary user.
    for (const QString &d : {r.dir.path(), r.dir.filePath(QStringLiteral("Rendszer"))})
        ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), 0755), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        // As root, the child first switches to an ordinary user id and exits with 3 if that fails.
        // The group is set first, because after setuid the process may no longer change it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        const QList<ServerEntry> list = SZERVERLISTAFRISSIT(r.ctx);
        const bool ok = list.size() == 1 && list[0].name == QLatin1String("Teszt") &&
                        list[0].password == QLatin1String("titok") &&
                        readServerEntry(r.ctx, 1).has_value();
        // The result reaches the parent only as the exit code, 0 when every check held.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // WIFEXITED rules out a child killed by a signal before WEXITSTATUS is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
