#include "core/db_connection.h"

#include <errmsg.h>
#include <mysql.h>

namespace ktv {

namespace {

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
    if (f.charsetnr != 63) {
        const MARIADB_CHARSET_INFO *cs = mariadb_get_charset_by_nr(f.charsetnr);
        if (cs && cs->char_maxlen > 1)
            len /= cs->char_maxlen;
    }
    info.length = int(std::min<unsigned long>(len, 1u << 24));
    return info;
}

Value convert(const FieldInfo &f, const char *data, unsigned long len)
{
    if (f.isNumber) {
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
    if (s.size() < f.length && f.type != MYSQL_TYPE_NULL)
        s += QString(f.length - s.size(), QLatin1Char(' '));
    return Value(s);
}

} // namespace

Connection::~Connection() { close(); }

bool Connection::open(const ConnectionSettings &s)
{
    close();
    lastError_.clear();
    lastErrno_ = 0;
    MYSQL *m = mysql_init(nullptr);
    if (!m) {
        lastError_ = QStringLiteral("No connection to server");
        return false;
    }
    unsigned timeout = unsigned(s.connectTimeout);
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    my_bool reconnect = 0;
    mysql_options(m, MYSQL_OPT_RECONNECT, &reconnect);
    QByteArray host = s.host.toUtf8(), user = s.user.toUtf8(), pw = s.password.toUtf8();
    if (!mysql_real_connect(m, host.isEmpty() ? "127.0.0.1" : host.constData(), user.constData(),
                            pw.constData(), nullptr, unsigned(s.port ? s.port : 3306), nullptr,
                            s.multiStatements ? (CLIENT_MULTI_STATEMENTS | CLIENT_MULTI_RESULTS)
                                              : CLIENT_MULTI_RESULTS)) {
        lastError_ = QString::fromUtf8(mysql_error(m));
        lastErrno_ = mysql_errno(m);
        if (lastError_.isEmpty())
            lastError_ = QStringLiteral("No connection to server");
        mysql_close(m);
        return false;
    }
    mysql_ = m;
    const QByteArray mode = QByteArrayLiteral("SET SESSION sql_mode='") + kSessionSqlMode + '\'';
    if (mysql_real_query(m, mode.constData(), (unsigned long)mode.size()) != 0) {
        lastError_ = QString::fromUtf8(mysql_error(m));
        lastErrno_ = mysql_errno(m);
        close();
        return false;
    }
    return true;
}

void Connection::close()
{
    if (mysql_) {
        mysql_close(mysql_);
        mysql_ = nullptr;
    }
}

unsigned long Connection::threadId() const { return mysql_ ? mysql_thread_id(mysql_) : 0; }

Result Connection::query(const QString &statement)
{
    if (!mysql_) {
        lastError_ = QStringLiteral("No connection to server");
        lastErrno_ = CR_SERVER_GONE_ERROR;
        return Result::failure(lastErrno_, lastError_);
    }
    QByteArray sql = statement.toUtf8();
    auto fail = [this]() {
        lastError_ = QString::fromUtf8(mysql_error(mysql_));
        lastErrno_ = mysql_errno(mysql_);
        // Drain what is left of a multi-statement batch so the connection stays usable.
        while (mysql_more_results(mysql_) && mysql_next_result(mysql_) == 0) {
            if (MYSQL_RES *r = mysql_store_result(mysql_))
                mysql_free_result(r);
        }
        return Result::failure(lastErrno_, lastError_);
    };
    if (mysql_real_query(mysql_, sql.constData(), sql.size()) != 0)
        return fail();

    Result out = Result::noSet(0, 0);
    for (;;) {
        MYSQL_RES *res = mysql_store_result(mysql_);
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
        } else if (mysql_field_count(mysql_) != 0) {
            return fail();
        } else if (!out.hasResultSet()) {
            out = Result::noSet(mysql_affected_rows(mysql_), mysql_insert_id(mysql_));
        }
        int next = mysql_next_result(mysql_);
        if (next > 0)
            return fail();
        if (next < 0)
            break;
    }
    lastError_.clear();
    lastErrno_ = 0;
    return out;
}

bool Connection::selectDatabase(const QString &name)
{
    if (!mysql_)
        return false;
    if (mysql_select_db(mysql_, name.toUtf8().constData()) != 0) {
        lastError_ = QString::fromUtf8(mysql_error(mysql_));
        lastErrno_ = mysql_errno(mysql_);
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
