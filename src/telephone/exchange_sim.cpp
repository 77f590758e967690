/*
 * Plays the exchange's side of the order queue. parseOrder checks a queued record's layout field
 * by field, and ExchangeSim applies valid orders to a line table of its own. prepare creates that
 * table and the order-history table that processQueue writes to, and seeds the lines only when
 * both tables are empty. processQueue reads the queue in batches and handles each row in its own
 * unit: it deletes the row, parses it, applies it and records the verdict with its reason. Line
 * state is read with a row lock and written back, with the services kept as a blank-separated list
 * of codes.
 */
#include "telephone/exchange_sim.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"
#include "telephone/phone_services.h"
#include "telephone/phone_settings.h"

#include <QRegularExpression>
#include <QSet>

namespace ktv::telephone {

namespace {

// Compiled once and shared. The + makes an empty string fail, so an empty id or target does not
// count as digits.
const QRegularExpression &digitsRe() {
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return re;
}

bool digits(const QString &s) {
    return digitsRe().match(s).hasMatch();
}

// "+36" followed by the 8-digit national number.
QString national(const QString &field) {
    // Only exactly eight digits pass: "+3612345678" gives "12345678", while "+36123" or
    // "0612345678" give an empty string, which callers treat as a refusal.
    static const QRegularExpression re(QStringLiteral("^\\+36([0-9]{8})$"));
    const auto m = re.match(field);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Field numbers here are 1-based, as in the messages. value() returns an empty string past the
// end, so missing fields count as empty.
bool emptyFields(const QStringList &f, int from, int to) {
    for (int i = from; i <= to; ++i)
        if (!f.value(i - 1).isEmpty()) return false;
    return true;
}

QString parseVas(const QStringList &f, ParsedOrder &o) {
    // f.value(8) is field 9: list indexes are one less than the record's field numbers.
    o.telszam = national(f.value(8));
    if (o.telszam.isEmpty()) return QStringLiteral("field 9 is not +36 and 8 digits");
    if (!f.value(9).isEmpty()) return QStringLiteral("field 10 must be empty");
    o.code = f.value(10);
    const int n = serviceNumber(o.code);
    if (n == 0) return QStringLiteral("unknown service code ") + o.code;
    // The field count can be checked only once the code is known, because forwarding services
    // carry a twelfth field with the target.
    const int expected = isForwardingService(n) ? 12 : 11;
    if (f.size() != expected)
        return QStringLiteral("a VAS %1 record has %2 fields, not %3")
            .arg(o.code)
            .arg(expected)
            .arg(f.size());
    if (isForwardingService(n)) {
        o.forward = f.value(11);
        // A DEL of a forwarding service may carry an empty or non-digit target; INS and UPD need
        // digits.
        if (o.operation != QLatin1String("DEL") && (o.forward.isEmpty() || !digits(o.forward)))
            return QStringLiteral("the forwarding target must be digits");
    }
    return {};
}

QString parseSer(const QStringList &f, ParsedOrder &o) {
    if (f.size() != 20) return QStringLiteral("a SER record has 20 fields, not %1").arg(f.size());
    // Mirrors serRecord. Fields 9-12 and 18-19 must be empty and field 13 must be Y; name,
    // postcode, limit and street are fields 14-17 and the package is field 20.
    if (!emptyFields(f, 9, 12) || !emptyFields(f, 18, 19))
        return QStringLiteral("fields 9-12 and 18-19 must be empty");
    if (f.value(12) != QLatin1String("Y")) return QStringLiteral("field 13 must be Y");
    o.name = f.value(13);
    o.postcode = f.value(14);
    o.limit = f.value(15);
    o.street = f.value(16);
    o.package = f.value(19);
    if (o.name.isEmpty()) return QStringLiteral("the subscriber name is empty");
    // Accepts what limitText writes, such as "1500" or "1234.50". A sign, a comma or three
    // decimals are refused.
    static const QRegularExpression limit(QStringLiteral("^[0-9]+(\\.[0-9]{1,2})?$"));
    if (!limit.match(o.limit).hasMatch())
        return QStringLiteral("the limit is not a number: ") + o.limit;
    if (o.package.isEmpty()) return QStringLiteral("the package code is empty");
    return {};
}

QString parseNum(const QStringList &f, ParsedOrder &o, const ExchangeSimOptions &opt) {
    if (f.size() != 18) return QStringLiteral("a NUM record has 18 fields, not %1").arg(f.size());
    o.telszam = national(f.value(8));
    if (o.telszam.isEmpty()) return QStringLiteral("field 9 is not +36 and 8 digits");
    if (!emptyFields(f, 10, 16)) return QStringLiteral("fields 10-16 must be empty");
    o.sipUri = f.value(16);
    o.password = f.value(17);
    // The user part is compared with field 9 as sent, "+36" included, e.g. "+3612345678@". The
    // size check refuses an address that ends right after the @ with no domain.
    const QString user = f.value(8) + QLatin1Char('@');
    if (!o.sipUri.startsWith(user) || o.sipUri.size() == user.size())
        return QStringLiteral("the SIP address must be the number @ the domain: ") + o.sipUri;
    // With a configured domain, everything after the @ must equal it exactly.
    if (!opt.sipDomain.isEmpty() && o.sipUri.mid(user.size()) != opt.sipDomain)
        return QStringLiteral("the SIP domain is not ") + opt.sipDomain;
    if (o.password.isEmpty()) return QStringLiteral("the SIP password is empty");
    return {};
}

} // namespace

ParsedOrder parseOrder(const QString &record, const QString &filename,
                       const ExchangeSimOptions &opt) {
    ParsedOrder o;
    // Returns a copy of o with the reason set; the fields read so far stay filled in.
    auto refuse = [&o](const QString &why) {
        o.error = why;
        return o;
    };
    // The check runs on the whole text before splitting, so a CR or LF anywhere refuses the
    // record.
    if (record.contains(QLatin1Char('\n')) || record.contains(QLatin1Char('\r')))
        return refuse(QStringLiteral("the record has a line end"));
    const QStringList f = record.split(QLatin1Char('\t'));
    // Eight fields are the sequence number plus the common head. Every type needs more, and its
    // own parser checks the exact count.
    if (f.size() < 8) return refuse(QStringLiteral("fewer than 8 fields"));
    o.sequence = f[0];
    if (o.sequence.size() != 7 || !digits(o.sequence))
        return refuse(QStringLiteral("field 1 is not a 7-digit sequence number"));
    // The file name the queue row carries must repeat field 1, e.g. file "0000042" for sequence
    // 0000042.
    if (o.sequence != filename)
        return refuse(QStringLiteral("field 1 differs from the file name ") + filename);
    if (f[1] != QLatin1String("1")) return refuse(QStringLiteral("field 2 must be 1"));
    o.operation = f[2];
    if (o.operation != QLatin1String("INS") && o.operation != QLatin1String("DEL") &&
        o.operation != QLatin1String("UPD"))
        return refuse(QStringLiteral("unknown operation ") + o.operation);
    o.type = f[3];
    o.date = QDate::fromString(f[4], QStringLiteral("yyyy-MM-dd"));
    if (!o.date.isValid()) return refuse(QStringLiteral("field 5 is not a yyyy-mm-dd date"));
    // Field 6 must equal the operator id from the options, compared exactly.
    if (f[5] != opt.operatorId) return refuse(QStringLiteral("unknown operator ") + f[5]);
    o.subId = f[6];
    o.lineId = f[7];
    if (!digits(o.subId) || !digits(o.lineId))
        return refuse(QStringLiteral("the subscriber and line ids must be numbers"));
    QString why;
    // The type is stored before it is checked, so a refused record still shows its type in o.
    if (o.type == QLatin1String("VAS"))
        why = parseVas(f, o);
    else if (o.type == QLatin1String("SER"))
        why = parseSer(f, o);
    else if (o.type == QLatin1String("NUM"))
        why = parseNum(f, o, opt);
    else
        why = QStringLiteral("unknown record type ") + o.type;
    if (!why.isEmpty()) return refuse(why);
    return o;
}

// ---------------------------------------------------------------- the simulator

ExchangeSim::ExchangeSim(Context &ctx, ExchangeSimOptions options)
    : ctx_(ctx), opt_(std::move(options)) {}

bool ExchangeSim::prepare(QString *error) {
    const QString lines = netphoneTable(ctx_, QStringLiteral("exchange_sim_lines"));
    const QString orders = netphoneTable(ctx_, QStringLiteral("exchange_sim_orders"));
    // The tables are created only when missing, so prepare can run on every start. The line table
    // has one row per line_id with the number, subscriber data, on flags, SIP identity, services
    // and the sequence of the last order applied.
    const QStringList ddl = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS ") + lines +
            QStringLiteral(
                " (line_id INT NOT NULL, sub_id INT NULL, telszam VARCHAR(9) NULL, "
                "name VARCHAR(100) NULL, postcode VARCHAR(10) NULL, street VARCHAR(100) "
                "NULL, package VARCHAR(50) NULL, hot_limit DECIMAL(12,2) NULL, "
                "subscriber_on TINYINT NOT NULL DEFAULT 0, number_on TINYINT NOT NULL "
                "DEFAULT 0, sip_uri VARCHAR(120) NULL, sip_password VARCHAR(40) NULL, "
                "services VARCHAR(400) NOT NULL DEFAULT '', forward_to VARCHAR(30) NULL, "
                "last_order VARCHAR(7) NULL, updated DATETIME NULL, "
                "PRIMARY KEY (line_id), KEY ix_exchange_sim_lines_tel (telszam)) "
                "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS ") + orders +
            QStringLiteral(" (id INT NOT NULL AUTO_INCREMENT, filename VARCHAR(7) NULL, "
                           "file_content TEXT NULL, verdict VARCHAR(10) NULL, reason VARCHAR(255) "
                           "NULL, processed DATETIME NULL, PRIMARY KEY (id), "
                           "KEY ix_exchange_sim_orders_file (filename)) "
                           "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci")};
    for (const QString &s : ddl) {
        Result r = SQL(ctx_, s);
        if (r.error()) {
            if (error) *error = r.errorText();
            return false;
        }
    }
    // On its first run the simulator takes the lines the program already shows active as
    // provisioned before it, except those whose number order is still waiting in the queue.
    Result seen = SQL(ctx_, QStringLiteral("SELECT (SELECT COUNT(*) FROM ") + lines +
                                QStringLiteral(") + (SELECT COUNT(*) FROM ") + orders +
                                QStringLiteral(") AS n"));
    if (seen.error()) {
        if (error) *error = seen.errorText();
        return false;
    }
    // Any row in either table means seeding already happened or orders were processed, so the
    // seeding is not repeated.
    if (seen.row(1).integer(QStringLiteral("n")) > 0) return true;
    QStringList services;
    // One IF per service: e.g. with vas1 and vas3 set to '1', the CONCAT_WS below skips the NULLs
    // and yields those two codes separated by one blank, in service order.
    for (int n = 1; n <= kServiceCount; ++n)
        services << QStringLiteral("IF(vas%1 = '1', '%2', NULL)").arg(n).arg(serviceCode(n));
    // INSERT IGNORE keeps any line_id already present. The NOT EXISTS pattern matches a queued
    // record with TAB INS TAB NUM TAB, any fields, then the phone id as field 8 between TABs, then
    // +36 and the number as field 9 followed by a TAB. Such a line is left for processQueue to
    // create from the order.
    Result r = SQL(ctx_, QStringLiteral("INSERT IGNORE INTO ") + lines +
                             QStringLiteral(" (line_id, sub_id, telszam, package, hot_limit, "
                                            "subscriber_on, number_on, services, forward_to, "
                                            "updated) SELECT id, sub_id, telszam, netfone_package, "
                                            "ftlimit, 1, 1, CONCAT_WS(' ', ") +
                             services.join(QStringLiteral(", ")) +
                             QStringLiteral("), atiranyit, NOW() FROM phones WHERE status = '1' "
                                            "AND NOT EXISTS (SELECT 1 FROM ") +
                             netphoneTable(ctx_, QStringLiteral("sgnf")) +
                             QStringLiteral(" q WHERE q.file_content LIKE CONCAT('%', CHAR(9), "
                                            "'INS', CHAR(9), 'NUM', CHAR(9), '%', CHAR(9), "
                                            "phones.id, CHAR(9), '+36', phones.telszam, CHAR(9), "
                                            "'%'))"));
    if (r.error()) {
        if (error) *error = r.errorText();
        return false;
    }
    return true;
}

namespace {

// The simulator's view of one line. known is false when the line table has no row for it, and
// services holds the active service codes.
struct LineState {
    bool known = false;
    bool subscriberOn = false, numberOn = false;
    QString telszam;
    QSet<QString> services;
};

LineState readLine(Context &ctx, const QString &table, const QString &lineId) {
    LineState s;
    // FOR UPDATE locks the line's row until the calling unit ends, so two runners cannot
    // interleave on one line.
    Result r =
        SQL(ctx, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE line_id = ") +
                     sqlInt(lineId.toLongLong()) + QStringLiteral(" FOR UPDATE"));
    // With no row, both flags stay false, the number stays empty and the service set stays empty.
    if (r.rowCount() == 0) return s;
    const Row row = r.row(1);
    s.known = true;
    s.subscriberOn = row.integer(QStringLiteral("subscriber_on")) != 0;
    s.numberOn = row.integer(QStringLiteral("number_on")) != 0;
    s.telszam = row.str(QStringLiteral("telszam"));
    // SkipEmptyParts turns an empty column into an empty set and ignores doubled blanks.
    for (const QString &c :
         row.str(QStringLiteral("services")).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        s.services.insert(c);
    return s;
}

QString joined(const QSet<QString> &codes) {
    QStringList l(codes.begin(), codes.end());
    // Sorting by service number makes the stored text independent of QSet's order: services 3 and
    // 1 are written as the code of 1, a blank, then the code of 3.
    std::sort(l.begin(), l.end(), [](const QString &a, const QString &b) {
        return serviceNumber(a) < serviceNumber(b);
    });
    return l.join(QLatin1Char(' '));
}

// Applies an order to the line's state; returns why it cannot be carried out ("" when done).
QString apply(Context &ctx, const QString &table, const ParsedOrder &o) {
    LineState s = readLine(ctx, table, o.lineId);
    // The number check refuses an order only when both sides have a number and they differ. SER
    // orders carry no number, so they never fail this check.
    if (!s.telszam.isEmpty() && !o.telszam.isEmpty() && s.telszam != o.telszam)
        return QStringLiteral("line ") + o.lineId + QStringLiteral(" has number ") + s.telszam;
    // Every accepted order stamps the subscriber and the order's own sequence number on the line.
    ColumnValues set{{QStringLiteral("sub_id"), Value(o.subId.toLongLong())},
                     {QStringLiteral("last_order"), Value(o.sequence)}};
    if (!o.telszam.isEmpty()) set.append({QStringLiteral("telszam"), Value(o.telszam)});
    const bool del = o.operation == QLatin1String("DEL");
    if (o.type == QLatin1String("SER")) {
        // UPD and DEL need an existing subscriber record. INS is accepted either way and
        // overwrites the data.
        if (o.operation == QLatin1String("UPD") && !s.subscriberOn)
            return QStringLiteral("no subscriber record to change");
        if (del && !s.subscriberOn) return QStringLiteral("no subscriber record to delete");
        // DEL only switches the flag off; name, address, package and limit keep their last values.
        set.append({QStringLiteral("subscriber_on"), Value(del ? 0 : 1)});
        if (!del) {
            set.append({QStringLiteral("name"), Value(o.name)});
            set.append({QStringLiteral("postcode"), Value(o.postcode)});
            set.append({QStringLiteral("street"), Value(o.street)});
            set.append({QStringLiteral("package"), Value(o.package)});
            // The limit is stored as the text read from the record, e.g. "1234.50", into the
            // DECIMAL(12,2) column.
            set.append({QStringLiteral("hot_limit"), Value(o.limit)});
        }
    } else if (o.type == QLatin1String("NUM")) {
        // INS needs an inactive number; UPD and DEL need an active one.
        if (o.operation == QLatin1String("INS") && s.numberOn)
            return QStringLiteral("the number is already active");
        if (o.operation != QLatin1String("INS") && !s.numberOn)
            return QStringLiteral("the number is not active");
        set.append({QStringLiteral("number_on"), Value(del ? 0 : 1)});
        // DEL blanks the SIP address and password. INS and UPD store the ones from the record.
        set.append({QStringLiteral("sip_uri"), Value(del ? QString() : o.sipUri)});
        set.append({QStringLiteral("sip_password"), Value(del ? QString() : o.password)});
        // A withdrawn number loses its services.
        if (del) s.services.clear();
        if (del) set.append({QStringLiteral("forward_to"), Value(QString())});
        set.append({QStringLiteral("services"), Value(joined(s.services))});
    } else {
        // A VAS order needs no subscriber or number state. DEL removes the code and raises no
        // error when it is absent; INS and UPD add it, and the set ignores duplicates.
        if (del)
            s.services.remove(o.code);
        else
            s.services.insert(o.code);
        set.append({QStringLiteral("services"), Value(joined(s.services))});
        // Only a forwarding service that is not being deleted writes its target.
        if (isForwardingService(serviceNumber(o.code)) && !del)
            set.append({QStringLiteral("forward_to"), Value(o.forward)});
    }
    set.append({QStringLiteral("updated"), Value(QDateTime::currentDateTime().toString(
                                               QStringLiteral("yyyy-MM-dd HH:mm:ss")))});
    // An unknown line gets a new row keyed by the record's line id; a known line is updated in
    // place.
    if (!s.known) {
        set.prepend({QStringLiteral("line_id"), Value(o.lineId.toLongLong())});
        SQLBE(ctx, QStringLiteral("INS"), table, set);
    } else {
        SQLBE(ctx, QStringLiteral("UPD"), table, set,
              QStringLiteral("line_id = ") + sqlInt(o.lineId.toLongLong()));
    }
    return {};
}

} // namespace

ExchangeSim::Pass ExchangeSim::processQueue(const std::function<void(const QString &)> &log) {
    Pass pass;
    const QString queue = netphoneTable(ctx_, QStringLiteral("sgnf"));
    const QString lines = netphoneTable(ctx_, QStringLiteral("exchange_sim_lines"));
    const QString orders = netphoneTable(ctx_, QStringLiteral("exchange_sim_orders"));
    // Reads up to 200 rows per round until the queue is empty. Each row read is deleted in its
    // unit whether it is done or rejected, so every round shrinks the queue and the loop ends.
    for (;;) {
        // Filenames are zero-padded sequence numbers, so text order equals number order; id breaks
        // ties between equal names.
        Result batch = SQL(ctx_, QStringLiteral("SELECT id, filename, file_content FROM ") + queue +
                                     QStringLiteral(" ORDER BY filename, id LIMIT 200"));
        if (batch.error()) {
            pass.failed = true;
            pass.error = batch.errorText();
            return pass;
        }
        if (batch.rowCount() == 0) return pass;
        for (int i = 1; i <= batch.rowCount(); ++i) {
            const Row row = batch.row(i);
            const qint64 id = row.integer(QStringLiteral("id"));
            const QString filename = row.str(QStringLiteral("filename"));
            // Blob texts keep their blanks: a record must be taken exactly as queued.
            const QString record = row.value(QStringLiteral("file_content")).text();
            QString verdict, reason;
            // Each order gets its own unit, so taking it from the queue, changing the line and
            // writing the history row happen together.
            const UnitOutcome u = runUnit(ctx_, [&](Transaction &) {
                Result take = SQL(ctx_, QStringLiteral("DELETE FROM ") + queue +
                                            QStringLiteral(" WHERE id = ") + sqlInt(id));
                if (take.error()) return false;
                if (take.affectedRows() == 0) {
                    verdict.clear(); // taken by someone else meanwhile
                    return true;
                }
                const ParsedOrder o = parseOrder(record, filename, opt_);
                // A layout refusal skips apply, and a refusal from apply leaves the line
                // unchanged. In both cases the row is gone from the queue and the reason is kept.
                reason = o.ok() ? apply(ctx_, lines, o) : o.error;
                verdict = reason.isEmpty() ? QStringLiteral("done") : QStringLiteral("rejected");
                // The reason is cut to the column's 255 characters; the record is stored exactly
                // as read.
                SQL(ctx_, sqlf(QStringLiteral("INSERT INTO %1 (filename, file_content, verdict, "
                                              "reason, processed) VALUES (%2, %3, %4, %5, NOW())"),
                               {orders, sqlStr(filename), sqlStr(record), sqlStr(verdict),
                                sqlStr(reason.left(255))}));
                return true;
            });
            if (!u.ok) {
                pass.failed = true;
                pass.error = u.errorText;
                return pass;
            }
            // A row that another runner took is neither counted nor logged.
            if (verdict.isEmpty()) continue;
            if (verdict == QLatin1String("done"))
                ++pass.done;
            else
                ++pass.rejected;
            // Log line example: "0000042 INS<TAB>NUM done". Section 2 to 3 is the operation and
            // type with the TAB between them, and ": " plus the reason follows when the order was
            // rejected.
            if (log)
                log(filename + QLatin1Char(' ') + record.section(QLatin1Char('\t'), 2, 3) +
                    QLatin1Char(' ') + verdict +
                    (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
        }
    }
}

} // namespace ktv::telephone
