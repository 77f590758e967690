/*
 * Wraps one MariaDB connector handle in non-blocking mode. Every start/continue pair of the
 * connector goes through finish, which polls the socket with the connection's time-out. open,
 * query and selectDatabase all rely on that loop, and a time-out closes the handle through
 * dropAfterTimeout, so the next call finds no connection. query fetches each result completely and
 * turns the columns into FieldInfo with describe and the cells into Value with convert. lastError_
 * and lastErrno_ hold the outcome of the latest call.
 */
#include "core/db_connection.h"

#include <errmsg.h>
#include <mysql.h>

#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

namespace ktv {

namespace {

// YEAR and BIT count as numbers too, so convert turns their cells into doubles.
bool isNumberType(enum_field_types t)
{
    switch (t) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_YEAR:
    case MYSQL_TYPE_BIT:
        return true;
    default:
        return false;
    }
}

bool isBlobType(enum_field_types t)
{
    switch (t) {
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_JSON:
        return true;
    default:
        return false;
    }
}

// Sums up one column for the Result: its kind, with every non-number, non-date column counted as
// text, and its width in characters.
FieldInfo describe(const MYSQL_FIELD &f)
{
    FieldInfo info;
    info.name = QString::fromUtf8(f.name, int(f.name_length));
    info.type = int(f.type);
    info.isNumber = isNumberType(f.type);
    info.isDate = f.type == MYSQL_TYPE_DATE || f.type == MYSQL_TYPE_NEWDATE;
    info.isBlob = isBlobType(f.type);
    info.isText = !info.isNumber && !info.isDate;
    unsigned long len = f.length;
    // Any set other than number 63 reports its width in bytes, so it is divided by the set's
    // widest character. A VARCHAR(10) in utf8mb4 reports 40 bytes, and 40 / 4 gives 10.
    if (f.charsetnr != 63) {
        const MARIADB_CHARSET_INFO *cs = mariadb_get_charset_by_nr(f.charsetnr);
        if (cs && cs->char_maxlen > 1)
            len /= cs->char_maxlen;
    }
    // Widths are capped at 1 << 24 (16777216) so that long text and blob columns still fit an int.
    info.length = int(std::min<unsigned long>(len, 1u << 24));
    return info;
}

Value convert(const FieldInfo &f, const char *data, unsigned long len)
{
    if (f.isNumber) {
        // A NULL number reads as 0.
        if (!data)
            return Value(0.0);
        return Value(QByteArray::fromRawData(data, int(len)).toDouble());
    }
    if (f.isDate) {
        if (!data || len == 0)
            return Value(QDate());
        QDate d = QDate::fromString(QString::fromLatin1(data, int(len)), Qt::ISODate);
        return Value(d); // "0000-00-00" gives the empty (invalid) date
    }
    if (f.isBlob) {
        if (!data)
            return Value();
        return Value(QString::fromUtf8(data, int(len)));
    }
    QString s = data ? QString::fromUtf8(data, int(len)) : QString();
    // Text cells are padded with blanks up to the column width, which is why readers trim them. In
    // a column 5 wide, "ab" becomes "ab   ".
    if (s.size() < f.length && f.type != MYSQL_TYPE_NULL)
        s += QString(f.length - s.size(), QLatin1Char(' '));
    return Value(s);
}

// TCP keepalive: a connection whose peer is gone (a pulled cable, a machine switched off) is
// found dead after about a minute of silence, also while no statement is waiting on it.
void keepAlive(my_socket fd) {
    // The line is tested after 30 s of silence, then with up to 3 probes 10 s apart, so a dead
    // peer shows after about 30 + 3 × 10 = 60 s.
    const int on = 1, idle = 30, interval = 10, count = 3;
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
}

// Uses the steady clock, so a change of the wall clock does not alter ageMs.
qint64 steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

Connection::~Connection() { close(); }

qint64 Connection::ageMs() const {
    // A connection that never opened, or was reset by open, reports age 0.
    return openedAtMs_ ? steadyMs() - openedAtMs_ : 0;
}

// The connector's non-blocking calls return what they wait for (socket readable, writable, or
// the connector's own time-out); the wait happens here, with the connection's limit on each
// wait. When the limit passes, the socket is shut down: the call then ends at once with a lost
// connection instead of waiting on a server that may never answer.
template <typename Cont> bool Connection::finish(int status, Cont cont, int timeoutS) {
    using Clock = std::chrono::steady_clock;
    // A limit of 0 or less gives -1, so poll waits without end.
    const long long limitMs = timeoutS > 0 ? timeoutS * 1000LL : -1;
    auto since = Clock::now();
    bool expired = false;
    while (status != 0) {
        const my_socket fd = mysql_get_socket(mysql_);
        // The socket is fetched again on each turn because the connector may replace it while
        // connecting.
        pollfd p{int(fd), 0, 0};
        if (status & MYSQL_WAIT_READ) p.events |= POLLIN;
        if (status & MYSQL_WAIT_WRITE) p.events |= POLLOUT;
        if (status & MYSQL_WAIT_EXCEPT) p.events |= POLLPRI;
        // The time is measured from the last readiness, so the limit holds for each wait and not
        // for the whole call. With a 30 s limit, a reply byte at second 10 allows silence up to
        // second 40.
        const long long waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
        // After the limit the shut socket answers at once; a socket still connecting cannot
        // be shut down, so the connector is then told its own time-out has come.
        long long waitMs = expired ? 1000 : limitMs < 0 ? -1 : std::max(0LL, limitMs - waited);
        const bool connectorLimit = status & MYSQL_WAIT_TIMEOUT;
        if (connectorLimit) {
            const long long own = mysql_get_timeout_value_ms(mysql_);
            waitMs = waitMs < 0 ? own : std::min(waitMs, own);
        }
        // poll takes an int, so very long waits are capped at 1 << 30 ms.
        const int n = ::poll(&p, 1, int(std::min<long long>(waitMs, 1LL << 30)));
        // An interrupted poll is simply retried.
        if (n < 0 && errno == EINTR) continue;
        int ready = 0;
        if (n > 0) {
            since = Clock::now();
            // A hang-up or socket error is passed on as readable and writable, so the connector's
            // next step meets the error and ends the call.
            if (p.revents & (POLLIN | POLLHUP | POLLERR)) ready |= MYSQL_WAIT_READ;
            if (p.revents & (POLLOUT | POLLHUP | POLLERR)) ready |= MYSQL_WAIT_WRITE;
            if (p.revents & POLLPRI) ready |= MYSQL_WAIT_EXCEPT;
            ready &= status;
            // When poll reports nothing the call asked for, it is still handed read/write so it
            // can make progress.
            if (ready == 0) ready = status & (MYSQL_WAIT_READ | MYSQL_WAIT_WRITE);
        } else if (n < 0) {
            ready = status & (MYSQL_WAIT_READ | MYSQL_WAIT_WRITE); // the call meets the error
        } else if (expired) {
            ready = MYSQL_WAIT_TIMEOUT;
        } else if (limitMs >= 0 && waited + waitMs >= limitMs) {
            // Nothing for the whole limit: cut the line; the next wait returns at once.
            expired = true;
            ::shutdown(int(fd), SHUT_RDWR);
            continue;
        } else if (connectorLimit) {
            // The connector's own time-out has come, and the connector is told so.
            ready = MYSQL_WAIT_TIMEOUT;
        } else {
            // poll returned early, before either limit was reached, so the wait starts again.
            continue;
        }
        status = cont(ready);
    }
    // The handle is released only after the loop, once the connector has finished its call.
    if (expired) dropAfterTimeout(timeoutS);
    return !expired;
}

// mysql_ becomes null here, which makes query and selectDatabase fail at once afterwards with "No
// connection to server".
void Connection::dropAfterTimeout(int timeoutS) {
    timedOut_ = true;
    lastErrno_ = CR_SERVER_LOST;
    lastError_ = QStringLiteral("Lost connection to server: no answer within %1 s").arg(timeoutS);
    // The socket is shut down already: closing sends nothing the frozen server would have to
    // take.
    mysql_close(mysql_);
    mysql_ = nullptr;
}

Result Connection::failure() {
    // Without a handle, after a time-out for example, the error already recorded is kept.
    if (mysql_) {
        lastError_ = QString::fromUtf8(mysql_error(mysql_));
        lastErrno_ = mysql_errno(mysql_);
    }
    return Result::failure(lastErrno_, lastError_);
}

bool Connection::open(const ConnectionSettings &s)
{
    // open can be called again on an open connection: the old session is closed and every
    // per-session field is reset.
    close();
    lastError_.clear();
    lastErrno_ = 0;
    timedOut_ = false;
    openedAtMs_ = 0;
    sessionId_ = 0;
    MYSQL *m = mysql_init(nullptr);
    if (!m) {
        lastError_ = QStringLiteral("No connection to server");
        return false;
    }
    unsigned timeout = unsigned(s.connectTimeout);
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    my_bool reconnect = 0;
    // Automatic reconnect is off, so a lost connection stays lost, and the session sql_mode set
    // below cannot be replaced by a fresh session's default.
    mysql_options(m, MYSQL_OPT_RECONNECT, &reconnect);
    mysql_options(m, MYSQL_OPT_NONBLOCK, nullptr);
    // The handle is stored before connecting because finish reads the socket through mysql_.
    mysql_ = m;
    QByteArray host = s.host.toUtf8(), user = s.user.toUtf8(), pw = s.password.toUtf8();
    MYSQL *connected = nullptr;
    const int status = mysql_real_connect_start(
        &connected, m, host.isEmpty() ? "127.0.0.1" : host.constData(), user.constData(),
        pw.constData(), nullptr, unsigned(s.port ? s.port : 3306), nullptr,
        s.multiStatements ? (CLIENT_MULTI_STATEMENTS | CLIENT_MULTI_RESULTS)
                          : CLIENT_MULTI_RESULTS);
    // A server that takes the connection but never greets (a frozen one: the operating system
    // still accepts) fails after the connect time-out.
    if (!finish(
            status, [&](int ready) { return mysql_real_connect_cont(&connected, m, ready); },
            s.connectTimeout))
        return false;
    if (!connected) {
        lastError_ = QString::fromUtf8(mysql_error(m));
        lastErrno_ = mysql_errno(m);
        if (lastError_.isEmpty())
            lastError_ = QStringLiteral("No connection to server");
        close();
        return false;
    }
    keepAlive(mysql_get_socket(m));
    openedAtMs_ = steadyMs();
    sessionId_ = mysql_thread_id(m);
    // The SET statement waits no longer than the connect time-out; only after it succeeds does the
    // statement time-out apply.
    readTimeoutS_ = s.connectTimeout;
    const Result mode =
        query(QStringLiteral("SET SESSION sql_mode='") + QLatin1String(kSessionSqlMode) + '\'');
    if (mode.error()) {
        close();
        return false;
    }
    readTimeoutS_ = s.readTimeout;
    return true;
}

void Connection::close()
{
    // Closing twice does no harm. The error, age and session id stay as they were.
    if (mysql_) {
        mysql_close(mysql_);
        mysql_ = nullptr;
    }
}

// Returns 0 once the handle is closed, while sessionId keeps the id.
unsigned long Connection::threadId() const { return mysql_ ? mysql_thread_id(mysql_) : 0; }

Result Connection::query(const QString &statement)
{
    if (!mysql_) {
        // Also after a time-out: this statement was never sent.
        lastError_ = QStringLiteral("No connection to server");
        lastErrno_ = CR_SERVER_GONE_ERROR;
        return Result::failure(lastErrno_, lastError_);
    }
    const int limit = readTimeoutS_;
    // cut returns the time-out error that dropAfterTimeout recorded; the handle is already gone.
    auto cut = [this]() { return Result::failure(lastErrno_, lastError_); };
    auto fail = [&]() {
        Result r = failure();
        // Drain what is left of a multi-statement batch so the connection stays usable.
        int next = 0;
        // A time-out during the drain nulls mysql_ and ends the loop, and the first error is still
        // the one returned.
        while (mysql_ && mysql_more_results(mysql_)) {
            MYSQL *m = mysql_;
            if (!finish(
                    mysql_next_result_start(&next, m),
                    [&](int ready) { return mysql_next_result_cont(&next, m, ready); }, limit) ||
                next != 0)
                break;
            MYSQL_RES *rest = nullptr;
            if (!finish(
                    mysql_store_result_start(&rest, m),
                    [&](int ready) { return mysql_store_result_cont(&rest, m, ready); }, limit))
                break;
            if (rest) mysql_free_result(rest);
        }
        return r;
    };
    MYSQL *m = mysql_;
    QByteArray sql = statement.toUtf8();
    int sent = 0;
    if (!finish(
            mysql_real_query_start(&sent, m, sql.constData(), (unsigned long)sql.size()),
            [&](int ready) { return mysql_real_query_cont(&sent, m, ready); }, limit))
        return cut();
    if (sent != 0) return fail();

    // A statement that returns no rows leaves its affected-row count and insert id. Each later
    // result set replaces the earlier one, and once a set exists, later counts no longer overwrite
    // it.
    Result out = Result::noSet(0, 0);
    for (;;) {
        MYSQL_RES *res = nullptr;
        if (!finish(
                mysql_store_result_start(&res, m),
                [&](int ready) { return mysql_store_result_cont(&res, m, ready); }, limit))
            return cut();
        if (res) {
            unsigned nf = mysql_num_fields(res);
            MYSQL_FIELD *fs = mysql_fetch_fields(res);
            std::vector<FieldInfo> fields;
            fields.reserve(nf);
            for (unsigned i = 0; i < nf; ++i)
                fields.push_back(describe(fs[i]));
            std::vector<std::vector<Value>> rows;
            rows.reserve(size_t(mysql_num_rows(res)));
            while (MYSQL_ROW row = mysql_fetch_row(res)) {
                unsigned long *lens = mysql_fetch_lengths(res);
                std::vector<Value> vals;
                vals.reserve(nf);
                for (unsigned i = 0; i < nf; ++i)
                    vals.push_back(convert(fields[i], row[i], lens[i]));
                rows.push_back(std::move(vals));
            }
            mysql_free_result(res);
            out = Result::fromRows(std::move(fields), std::move(rows));
        } else if (mysql_field_count(m) != 0) {
            return fail();
        } else if (!out.hasResultSet()) {
            out = Result::noSet(mysql_affected_rows(m), mysql_insert_id(m));
        }
        if (!mysql_more_results(m)) break;
        int next = 0;
        if (!finish(
                mysql_next_result_start(&next, m),
                [&](int ready) { return mysql_next_result_cont(&next, m, ready); }, limit))
            return cut();
        // mysql_next_result gives 0 when another result follows, a positive value when that
        // statement failed, and -1 when there are no more.
        if (next > 0)
            return fail();
        if (next < 0)
            break;
    }
    // Only a complete success clears the last error.
    lastError_.clear();
    lastErrno_ = 0;
    return out;
}

bool Connection::selectDatabase(const QString &name)
{
    if (!mysql_)
        return false;
    MYSQL *m = mysql_;
    const QByteArray db = name.toUtf8();
    int failed = 0;
    if (!finish(
            mysql_select_db_start(&failed, m, db.constData()),
            [&](int ready) { return mysql_select_db_cont(&failed, m, ready); }, readTimeoutS_))
        return false;
    if (failed != 0) {
        failure();
        return false;
    }
    return true;
}

QStringList Connection::listDatabases(bool *ok)
{
    QStringList names;
    Result r = query(QStringLiteral("SHOW DATABASES"));
    if (ok)
        *ok = !r.error();
    for (int i = 1; i <= r.rowCount(); ++i)
        names << r.row(i).value(1).text().trimmed();
    return names;
}

QString Connection::escape(const QString &text) const
{
    if (!mysql_)
        return escapeSqlText(text);
    QByteArray in = text.toUtf8();
    // mysql_real_escape_string needs room for twice the input plus a terminator.
    QByteArray out(in.size() * 2 + 1, Qt::Uninitialized);
    unsigned long n = mysql_real_escape_string(mysql_, out.data(), in.constData(),
                                               (unsigned long)in.size());
    out.truncate(int(n));
    return QString::fromUtf8(out);
}

QString escapeSqlText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    // Works per QChar, so characters outside ASCII pass through unchanged.
    for (QChar c : text) {
        switch (c.unicode()) {
        case 0: out += QLatin1String("\\0"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\'': out += QLatin1String("\\'"); break;
        case '"': out += QLatin1String("\\\""); break;
        case 0x1a: out += QLatin1String("\\Z"); break;
        default: out += c;
        }
    }
    return out;
}

} // namespace ktv
