#pragma once
// One MariaDB/MySQL connection. Opens with utf8mb4 and a fixed session sql_mode, runs
// statements into fully fetched results, lists and selects databases, and escapes literals
// with the connection's own character set.
#include "core/db_result.h"

#include <QString>
#include <QStringList>

struct st_mysql;

namespace ktv {

struct ConnectionSettings {
    QString host;
    int port = 3306;
    QString user;
    QString password;
    QString database;
    int connectTimeout = 10; // seconds
    // Only the schema loader sends several statements in one call; every other connection
    // refuses batches, so a statement can never smuggle a second one in.
    bool multiStatements = false;
};

// The session sql_mode set on every connect: strict, and without NO_BACKSLASH_ESCAPES, because
// the literal builders escape quotes with backslashes. Whatever the server's global mode, a
// literal therefore always ends where the builder meant it to.
inline constexpr const char *kSessionSqlMode =
    "STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION";

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens the connection (without selecting a database). false with lastError() on failure.
    bool open(const ConnectionSettings &s);
    void close();
    bool isOpen() const { return mysql_ != nullptr; }

    // Runs statement text (several statements only on a multi-statement connection). The
    // result of the last statement that returned rows is kept; an error in any statement
    // makes the whole result failed.
    Result query(const QString &statement);
    bool selectDatabase(const QString &name);
    // nullopt-like: ok=false on error.
    QStringList listDatabases(bool *ok = nullptr);

    QString lastError() const { return lastError_; }
    unsigned lastErrno() const { return lastErrno_; }
    unsigned long threadId() const;

    // Escapes a value for use inside a quoted literal.
    QString escape(const QString &text) const;

private:
    st_mysql *mysql_ = nullptr;
    QString lastError_;
    unsigned lastErrno_ = 0;
};

// Escaping without a connection, valid for utf8/utf8mb4 connections without
// NO_BACKSLASH_ESCAPES (the same characters mysql_real_escape_string escapes).
QString escapeSqlText(const QString &text);

} // namespace ktv
