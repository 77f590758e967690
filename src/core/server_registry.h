#pragma once
// The local server registry "Rendszer/Server.Dbf": known database servers with their
// connection fields stored scrambled.
#include "core/context.h"
#include "core/dbf_table.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace ktv {

// ASERVER entry: the connection fields already unscrambled.
struct ServerEntry {
    int id = 0; // ServerId = record number
    QString name;
    QString host; // "host", "host:port", or a cluster's nodes "host:port,host:port,..."
    QString database;
    QString user;
    QString password;
};

// Field layout of the registry table. The host field of a new table is wide enough for the
// nodes of a cluster; a table made with the narrow 15-character field keeps it until an entry
// needs more (saveServerEntry then widens it, keeping every record and its number).
QList<DbfField> serverTableFields();
inline constexpr int kServerHostWidth = 100;

// The five-letter scrambling key: ktv.ini [Registry] Key (installations sharing registry
// files share it); the default when unset or not five ASCII letters.
QString registryKey(const Context &ctx);
inline const char *const kDefaultRegistryKey = "QXJZW";
// The access code of the registry window: ktv.ini [Registry] AccessCode.
QString registryAccessCode(const Context &ctx);

// CRYPT: exclusive-or of the blank-trimmed text's Windows-1250 bytes with the key repeated.
QByteArray CRYPT(const QString &key, const QString &text);
// DECRYPT: trims blanks off the stored bytes, then the same exclusive-or.
QString DECRYPT(const QString &key, const QByteArray &stored);
// True when the value reads back unchanged after CRYPT and DECRYPT (a scrambled form that
// begins or ends with a blank byte loses it when read).
bool survivesRegistry(const QString &key, const QString &text);

// Creates the empty table when the file is missing. false when it cannot be created.
bool ensureServerTable(Context &ctx);
// SZERVERLISTAFRISSIT: the live entries sorted by name (ASERVER); names in the same order.
QList<ServerEntry> SZERVERLISTAFRISSIT(Context &ctx);
QStringList serverNames(const QList<ServerEntry> &servers);
// One entry by its ServerId; nullopt when missing or deleted.
std::optional<ServerEntry> readServerEntry(Context &ctx, int id);

// Stores an entry (id 0 appends a new record under the file lock, then sets its ServerId).
// Locks as ZLOCK does; returns the ServerId, or 0 when nothing was written (lock not obtained
// after the tries or a write error: the user has been told).
int saveServerEntry(Context &ctx, const ServerEntry &entry, int lockTries = 100);
// Marks the entry's record deleted under its record lock. false when nothing changed.
bool deleteServerEntry(Context &ctx, int id, int lockTries = 100);

// Host and port of a registry host field ("host" or "host:port"; the port defaults to 3306).
void splitHostPort(const QString &hostField, QString *host, int *port);

// SZERVERINFO (core part): makes the entry the current server (CSERVER ... CPASSWORD, LDEV;
// for a cluster entry its nodes, the first one in use), opens the main connection (on the
// first node that answers) and selects the database. false when the connection failed (its
// message was shown).
bool connectToServer(Context &ctx, const ServerEntry &entry);

} // namespace ktv
