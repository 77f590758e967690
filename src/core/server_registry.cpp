/*
 * Keeps the server registry in a dBase table. The record number is the ServerId, and each
 * connection field is stored CRYPT-scrambled with the registry key. Readers open the table
 * read-only and decode records through entryFromRecord. saveServerEntry widens a host field that
 * is too narrow, appends under the file lock and writes under the record lock. deleteServerEntry
 * only sets the deleted mark. connectToServer copies an entry into the connection settings and
 * opens the main connection.
 */
#include "core/server_registry.h"

#include "core/password_hash.h"
#include "core/sql.h"
#include "core/text_conv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <cstdio>

namespace ktv {

static const QString kWriteFailed =
    QStringLiteral("A szerver tábla foglalt, az adatok nem lettek elmentve!");

QList<DbfField> serverTableFields()
{
    // ServerNev is stored unscrambled in Windows-1250. CRYPT output is as long as the trimmed
    // text's Windows-1250 bytes, which bounds each scrambled field.
    return {{QStringLiteral("ServerId"), 'C', 5, 0},  {QStringLiteral("ServerNev"), 'C', 15, 0},
            {QStringLiteral("Server"), 'C', kServerHostWidth, 0},
            {QStringLiteral("Database"), 'C', 20, 0},
            {QStringLiteral("SQLUser"), 'C', 20, 0},  {QStringLiteral("SQLPassw"), 'C', 20, 0}};
}

static bool isFiveLetters(const QString &k)
{
    if (k.size() != 5)
        return false;
    for (QChar c : k)
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('z'))))
            return false;
    return true;
}

QString registryKey(const Context &ctx)
{
    QString k = ctx.ini()->value(QStringLiteral("Registry/Key")).toString();
    // A key that is not exactly five ASCII letters is replaced by the default as a whole; no part
    // of it is used.
    return isFiveLetters(k) ? k : QString::fromLatin1(kDefaultRegistryKey);
}

QString registryAccessCode(const Context &ctx)
{
    return ctx.ini()
        ->value(QStringLiteral("Registry/AccessCode"), QStringLiteral("kavicspolbar"))
        .toString();
}

static QByteArray xorWithKey(const QString &key, QByteArray bytes)
{
    const QByteArray k = key.toLatin1();
    if (k.isEmpty())
        return bytes;
    // Key bytes repeat: with a five-byte key, text byte 7 is combined with key byte 2. Applying
    // the same step twice restores the bytes, so DECRYPT reuses it.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ k[i % k.size()]);
    return bytes;
}

QByteArray CRYPT(const QString &key, const QString &text)
{
    return xorWithKey(key, toCp1250(trimBlanks(text)));
}

QString DECRYPT(const QString &key, const QByteArray &stored)
{
    QByteArray b = stored;
    // Blanks padding the field are stripped from both ends before unscrambling. A scrambled byte
    // that is itself a blank at either end is stripped as well.
    while (!b.isEmpty() && b.front() == ' ')
        b.remove(0, 1);
    while (!b.isEmpty() && b.back() == ' ')
        b.chop(1);
    return fromCp1250(xorWithKey(key, b));
}

bool survivesRegistry(const QString &key, const QString &text)
{
    // Compared with the trimmed text because CRYPT trims blanks first, so surrounding blanks alone
    // never make a value fail.
    return DECRYPT(key, CRYPT(key, text)) == trimBlanks(text);
}

static QString tablePath(const Context &ctx) { return ctx.path(ctx.st.CSERVERTABLE); }

bool ensureServerTable(Context &ctx)
{
    const QString p = tablePath(ctx);
    // An existing file is left as it is, even with a narrow host field; only saveServerEntry
    // widens it.
    if (QFileInfo::exists(p))
        return true;
    QDir().mkpath(QFileInfo(p).absolutePath());
    return DbfTable::create(p, serverTableFields());
}

static ServerEntry entryFromRecord(const QString &key, const DbfTable &t, int recno)
{
    ServerEntry e;
    e.id = recno;
    e.name = trimBlanks(fromCp1250(t.value(QStringLiteral("ServerNev"))));
    e.host = DECRYPT(key, t.value(QStringLiteral("Server")));
    e.database = DECRYPT(key, t.value(QStringLiteral("Database")));
    e.user = DECRYPT(key, t.value(QStringLiteral("SQLUser")));
    e.password = DECRYPT(key, t.value(QStringLiteral("SQLPassw")));
    return e;
}

QList<ServerEntry> SZERVERLISTAFRISSIT(Context &ctx)
{
    QList<ServerEntry> out;
    DbfTable t;
    // Reading needs no write access: users log in from a registry they may not change.
    if (!t.open(tablePath(ctx), DbfTable::Access::ReadOnly))
        return out;
    const QString key = registryKey(ctx);
    const int n = t.recordCount();
    // Record numbers start at 1. Unreadable and deleted records are skipped, so the ids in the
    // list may have gaps.
    for (int r = 1; r <= n; ++r) {
        if (!t.read(r) || t.isDeleted())
            continue;
        out << entryFromRecord(key, t, r);
    }
    t.close();
    // stable_sort keeps entries with equal names in record order.
    std::stable_sort(out.begin(), out.end(), [](const ServerEntry &a, const ServerEntry &b) {
        return a.name < b.name;
    });
    return out;
}

QStringList serverNames(const QList<ServerEntry> &servers)
{
    QStringList out;
    for (const ServerEntry &e : servers)
        out << e.name;
    return out;
}

std::optional<ServerEntry> readServerEntry(Context &ctx, int id)
{
    DbfTable t;
    if (!t.open(tablePath(ctx), DbfTable::Access::ReadOnly) || !t.read(id) || t.isDeleted())
        return std::nullopt;
    return entryFromRecord(registryKey(ctx), t, id);
}

// Rewrites a table whose host field is narrower than the current layout with the current
// layout: same records in the same order (so every ServerId stays valid), deleted marks kept.
// Runs under the old file's lock; the new file replaces it in one rename.
static bool widenServerTable(Context &ctx, DbfTable &old, int lockTries)
{
    const QString p = tablePath(ctx);
    const QString tmp = p + QStringLiteral(".new");
    // The old table's file lock ('F', record 0) is held for the whole copy, so no writer changes
    // it in the meantime.
    if (!ZLOCK(ctx.dialogs(), old, QStringLiteral("F"), 0, lockTries))
        return false;
    const QList<DbfField> fields = serverTableFields();
    bool ok = DbfTable::create(tmp, fields);
    DbfTable wide;
    ok = ok && wide.open(tmp);
    const int n = old.recordCount();
    for (int r = 1; ok && r <= n; ++r) {
        // appendBlank must return the source record's number so every ServerId survives. Once ok
        // turns false, the remaining steps are skipped.
        ok = old.read(r) && wide.appendBlank() == r;
        for (const DbfField &f : fields)
            ok = ok && wide.write(r, f.name, old.value(f.name));
        // Deleted records are copied and then marked, so the numbering has no holes.
        ok = ok && (!old.isDeleted() || wide.setDeleted(r, true));
    }
    wide.close();
    // rename() replaces the old file in one step: a reader sees the old table or the new one.
    ok = ok && std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(p).constData()) == 0;
    old.unlock();
    // On failure the temporary file is removed and the narrow table stays in place.
    if (!ok)
        QFile::remove(tmp);
    return ok;
}

// The host field's width in the table file as it is.
static int hostFieldWidth(Context &ctx)
{
    DbfTable t;
    if (!t.open(tablePath(ctx), DbfTable::Access::ReadOnly))
        return kServerHostWidth;
    const int at = t.fieldIndex(QStringLiteral("Server"));
    return at < 0 ? kServerHostWidth : t.fields().at(at).length;
}

int saveServerEntry(Context &ctx, const ServerEntry &entry, int lockTries)
{
    if (!ensureServerTable(ctx)) {
        ctx.dialogs().stop(QStringLiteral("A szerver tábla nem hozható létre: ") + tablePath(ctx));
        return 0;
    }
    // Measures the scrambled host, which is its trimmed Windows-1250 byte count. A 40-byte cluster
    // list in a 15-wide field triggers the rewrite before anything is written.
    if (CRYPT(registryKey(ctx), entry.host).size() > hostFieldWidth(ctx)) {
        DbfTable narrow;
        if (!narrow.open(tablePath(ctx)) || !widenServerTable(ctx, narrow, lockTries)) {
            ctx.dialogs().stop(kWriteFailed);
            return 0;
        }
    }
    DbfTable t;
    if (!t.open(tablePath(ctx))) {
        ctx.dialogs().stop(QStringLiteral("A szerver tábla nem nyitható meg: ") + t.errorText());
        return 0;
    }
    int id = entry.id;
    // id 0 means a new entry: a blank record is appended under the file lock and its number is
    // written as ServerId. The remaining fields then follow under the record lock, as for an
    // update.
    if (id == 0) {
        if (!ZLOCK(ctx.dialogs(), t, QStringLiteral("F"), 0, lockTries)) {
            ctx.dialogs().stop(kWriteFailed);
            return 0;
        }
        id = t.appendBlank();
        bool ok = id > 0 &&
                  t.write(id, QStringLiteral("ServerId"), QByteArray::number(id));
        t.unlock();
        if (!ok) {
            ctx.dialogs().stop(QStringLiteral("A szerver tábla írása nem sikerült!"));
            return 0;
        }
    } else if (!t.read(id) || t.isDeleted()) {
        ctx.dialogs().stop(QStringLiteral("A szerver bejegyzés nem található!"));
        return 0;
    }
    if (!ZLOCK(ctx.dialogs(), t, QStringLiteral("R"), id, lockTries)) {
        ctx.dialogs().stop(kWriteFailed);
        return 0;
    }
    const QString key = registryKey(ctx);
    bool ok = t.write(id, QStringLiteral("ServerNev"), toCp1250(entry.name)) &&
              t.write(id, QStringLiteral("Server"), CRYPT(key, entry.host)) &&
              t.write(id, QStringLiteral("Database"), CRYPT(key, entry.database)) &&
              t.write(id, QStringLiteral("SQLUser"), CRYPT(key, entry.user)) &&
              t.write(id, QStringLiteral("SQLPassw"), CRYPT(key, entry.password));
    t.unlock();
    t.close();
    if (!ok) {
        ctx.dialogs().stop(QStringLiteral("A szerver tábla írása nem sikerült!"));
        return 0;
    }
    return id;
}

bool deleteServerEntry(Context &ctx, int id, int lockTries)
{
    DbfTable t;
    // Returns false without a message when the table cannot be opened or the record is missing or
    // already deleted. Only a lock failure is shown.
    if (!t.open(tablePath(ctx)) || !t.read(id) || t.isDeleted())
        return false;
    if (!ZLOCK(ctx.dialogs(), t, QStringLiteral("R"), id, lockTries)) {
        ctx.dialogs().stop(QStringLiteral("A szerver tábla foglalt, a törlés nem történt meg!"));
        return false;
    }
    bool ok = t.setDeleted(id, true);
    t.unlock();
    return ok;
}

void splitHostPort(const QString &hostField, QString *host, int *port)
{
    const QString f = hostField.trimmed();
    const int colon = int(f.lastIndexOf(QLatin1Char(':')));
    bool ok = false;
    // Any positive number after the last colon becomes the port: 'db:3307' gives db on 3307, while
    // 'db' or 'db:x' gives the whole text on 3306.
    int p = colon > 0 ? f.mid(colon + 1).toInt(&ok) : 0;
    if (ok && p > 0) {
        *host = f.left(colon);
        *port = p;
    } else {
        *host = f;
        *port = 3306;
    }
}

bool connectToServer(Context &ctx, const ServerEntry &e)
{
    // When the field yields nodes, the first node fills CSERVER and CPORT. Only a field that
    // yields none (a blank one) goes through splitHostPort.
    ctx.serverNodes = parseServerNodes(e.host);
    if (ctx.serverNodes.isEmpty()) {
        splitHostPort(e.host, &ctx.st.CSERVER, &ctx.st.CPORT);
    } else {
        ctx.st.CSERVER = ctx.serverNodes.first().host;
        ctx.st.CPORT = ctx.serverNodes.first().port;
    }
    ctx.st.CDATABASE = e.database;
    ctx.st.CUSER = e.user;
    ctx.st.CPASSWORD = e.password;
    // LDEV is true for every database name other than the one compared here. ticketDatabaseName
    // uses it to pick the ticket login group.
    ctx.st.LDEV = ctx.st.CDATABASE != QLatin1String("kordax_prod");
    if (!SQL_CONNECT(ctx))
        return false;
    SQL_DATABASE_CONNECT(ctx);
    return ctx.OSERVER != nullptr;
}

} // namespace ktv
