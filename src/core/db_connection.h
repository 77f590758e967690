#pragma once
// One MariaDB/MySQL connection. Opens with utf8mb4 and a fixed session sql_mode, runs
// statements into fully fetched results, lists and selects databases, and escapes literals
// with the connection's own character set. Every wait for the server is bounded by the
// connection's read time-out (the connector's non-blocking calls, polled here), and the
// socket has TCP keepalive on, so that a dead line is noticed between statements too.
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
    int connectTimeout = 10; // seconds, also for each wait of the login handshake
    // Seconds a statement may wait for the server to answer (to send or take the next bytes);
    // 0 waits as long as the operating system keeps the connection. A server that stops
    // answering without closing its connections (a frozen machine, a pulled cable) then costs
    // at most this long.
    int readTimeout = 0;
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

    // The time-out of each wait for the server from now on (seconds, 0 = none); the kind of
    // work decides it (core/sql.h: short for the desk, long for month-end runs).
    void setReadTimeout(int seconds) { readTimeoutS_ = seconds; }
    int readTimeout() const { return readTimeoutS_; }
    // True when the server did not answer within the time-out (the connect's or a
    // statement's): the statement failed with error 2013 and the connection was dropped
    // without a word to the server, which may never read it.
    bool timedOut() const { return timedOut_; }
    // Milliseconds since the connection was opened, and the server's id of its session; both
    // kept after the connection was dropped.
    qint64 ageMs() const;
    unsigned long sessionId() const { return sessionId_; }

    // Escapes a value for use inside a quoted literal.
    QString escape(const QString &text) const;

private:
    // Runs a started non-blocking call to its end; false when it timed out (the connection
    // is then closed and lastError says so).
    // cont(ready) continues the call with the socket's readiness and gives the next status.
    template <typename Cont> bool finish(int status, Cont cont, int timeoutS);
    void dropAfterTimeout(int timeoutS);
    Result failure();

    st_mysql *mysql_ = nullptr;
    QString lastError_;
    unsigned lastErrno_ = 0;
    int readTimeoutS_ = 0;
    bool timedOut_ = false;
    qint64 openedAtMs_ = 0;
    unsigned long sessionId_ = 0;
};

// Escaping without a connection, valid for utf8/utf8mb4 connections without
// NO_BACKSLASH_ESCAPES (the same characters mysql_real_escape_string escapes).
QString escapeSqlText(const QString &text);

} // namespace ktv
