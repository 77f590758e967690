/*
 * Builds the TAB-separated order records for the telephone exchange and puts them in the order log
 * and its queue. VASKOD, SERKOD and NUMKOD each gather their fields (a head dated today with the
 * configured operator, plus database lookups for SER), format the body with vasRecord, serRecord
 * or numRecord and hand it to TRANZKOD. TRANZKOD takes the log row's auto id as the sequence
 * number and, when exchangeLive is true, inserts the numbered record into the queue table. The
 * *KOD functions show failures through reportFailure, while TRANZKOD itself shows nothing.
 */
#include "telephone/exchange_orders.h"

#include "core/control_chars.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "telephone/phone_services.h"
#include "telephone/phone_settings.h"

#include <QDateTime>
#include <cmath>

namespace ktv::telephone {

namespace {

// A record field: a TAB, CR or LF inside a value would end the field (or the record) early
// and shift the fields after it, so control characters become blanks.
QString field(const QString &value) {
    return withoutControlChars(value).trimmed();
}

// The fields joined into a record, each cleaned.
QString joined(const QStringList &fields) {
    QStringList clean;
    clean.reserve(fields.size());
    for (const QString &f : fields)
        clean << field(f);
    // Cleaning each field before joining keeps the TAB count fixed, and the exchange checks the
    // field count for each record type.
    return clean.join(QLatin1Char('\t'));
}

QStringList headFields(const OrderHead &h) {
    // The constant "1" becomes field 2 once the sequence number is put in front. The exchange
    // accepts only digits in the subscriber and line fields (7 and 8), so the ids are trimmed
    // here.
    return {QStringLiteral("1"),
            h.operation,
            h.type,
            h.date.toString(QStringLiteral("yyyy-MM-dd")),
            h.operatorId,
            h.subId.trimmed(),
            h.lineId.trimmed()};
}

QString international(const QString &telszam) {
    // Puts the national number in international form, e.g. "12345678" becomes "+3612345678", which
    // is what field 9 must hold.
    return QStringLiteral("+36") + telszam.trimmed();
}

OrderHead head(const Context &ctx, const QString &operation, const QString &type,
               const OrderLine &line) {
    // The subscriber and line come from the order line. The operator id comes from the phone
    // settings.
    return OrderHead{operation,  type,       QDate::currentDate(), phoneSettings(ctx).operatorId,
                     line.subId, line.lineId};
}

void reportFailure(Context &ctx, const OrderOutcome &o) {
    if (o.failed()) ctx.dialogs().stop(o.error);
}

} // namespace

QString vasRecord(const OrderHead &head, const QString &telszam, int serviceNo,
                  const QString &forward) {
    QStringList f = headFields(head);
    // Field 9 holds the number, field 10 is left empty and field 11 holds the service code. Only
    // forwarding services add a twelfth field with the target, so other VAS records have 11
    // fields.
    f << international(telszam) << QString() << serviceCode(serviceNo);
    if (isForwardingService(serviceNo)) f << forward;
    return joined(f);
}

QString serRecord(const OrderHead &head, const QString &name, const QString &postcode,
                  const QString &limit, const QString &street, const QString &package) {
    QStringList f = headFields(head);
    // Fields 9 to 12 are empty and field 13 is the flag Y. Name, postcode, limit and street fill
    // fields 14 to 17, fields 18 and 19 are empty and the package code is field 20.
    f << QString() << QString() << QString() << QString() << QStringLiteral("Y") << name.trimmed()
      << postcode.trimmed() << limit << street.trimmed() << QString() << QString()
      << package.trimmed();
    return joined(f);
}

QString numRecord(const OrderHead &head, const QString &telszam, const QString &sipDomain,
                  const QString &password) {
    QStringList f = headFields(head);
    f << international(telszam);
    // The counter only counts: it adds seven empty fields, numbers 10 to 16, between the number
    // and the SIP address.
    for (int i = 10; i <= 16; ++i)
        f << QString();
    // Field 17 is the SIP address (the international number at the trimmed domain) and field 18 is
    // the password, giving 18 fields in all.
    f << international(telszam) + QLatin1Char('@') + sipDomain.trimmed() << password;
    return joined(f);
}

QString sequencedRecord(qint64 sequence, const QString &body) {
    // Example: sequence 42 gives "0000042", then a TAB, then the body.
    return QStringLiteral("%1").arg(sequence, 7, 10, QLatin1Char('0')) + QLatin1Char('\t') + body;
}

QString limitText(double limit) {
    // Rounding to cents first makes 1500.0 give "1500" (150000 cents, remainder 0) and 1234.5 give
    // "1234.50" (123450 cents, remainder 50).
    const double cents = std::round(limit * 100.0);
    if (std::fmod(cents, 100.0) == 0) return QString::number(qint64(cents / 100.0));
    return QString::number(cents / 100.0, 'f', 2);
}

OrderOutcome TRANZKOD(Context &ctx, const QString &body) {
    OrderOutcome out;
    const QDateTime now = QDateTime::currentDateTime();
    Result log =
        SQL(ctx, sqlf(QStringLiteral("INSERT INTO %1 (`date`, msg) VALUES (%2, %3)"),
                      {netphoneTable(ctx, QStringLiteral("sgnf_log")),
                       sqlStr(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))), sqlStr(body)}));
    // A zero insert id leaves the order without a sequence number, so it is treated as a failure
    // just like a statement error.
    if (log.error() || log.insertId() == 0) {
        out.error = log.error() ? log.errorText()
                                : QStringLiteral("Az order naplóból nem kaptam sorszámot.");
        return out;
    }
    out.sequence = qint64(log.insertId());
    // Outside live mode the order ends after the log row and is still reported as Queued.
    if (exchangeLive(ctx)) {
        // The queue row's filename is the same 7-digit text as the record's field 1, and the
        // exchange compares the two.
        Result q =
            SQL(ctx, sqlf(QStringLiteral("INSERT INTO %1 (datum, filename, file_content) "
                                         "VALUES (NOW(), %2, %3)"),
                          {netphoneTable(ctx, QStringLiteral("sgnf")),
                           sqlStr(QStringLiteral("%1").arg(out.sequence, 7, 10, QLatin1Char('0'))),
                           sqlStr(sequencedRecord(out.sequence, body))}));
        if (q.error()) {
            out.error = q.errorText();
            return out;
        }
    }
    out.status = OrderStatus::Queued;
    return out;
}

OrderOutcome VASKOD(Context &ctx, const QString &operation, int serviceNo, const OrderLine &line) {
    OrderOutcome out = TRANZKOD(ctx, vasRecord(head(ctx, operation, QStringLiteral("VAS"), line),
                                               line.telszam, serviceNo, line.forward));
    if (out.failed()) {
        reportFailure(ctx, out);
        return out;
    }
    // The vas<n> flag is written only when the order really went to the queue.
    if (!exchangeLive(ctx)) return out;
    // The column is chosen by service number, e.g. service 3 updates vas3. INS stores "1"; DEL and
    // UPD store a blank.
    Result r = SQL(ctx, sqlf(QStringLiteral("UPDATE phones SET %1 = %2 WHERE telszam = %3"),
                             {sqlIdent(QStringLiteral("vas") + QString::number(serviceNo)),
                              sqlStr(operation == QLatin1String("INS") ? QStringLiteral("1")
                                                                       : QStringLiteral(" ")),
                              sqlStr(line.telszam.trimmed())}));
    // A failed flag update turns the outcome into Failed, even though the order is already logged
    // and queued and keeps its sequence number.
    if (r.error()) {
        out.status = OrderStatus::Failed;
        out.error = r.errorText();
        reportFailure(ctx, out);
    }
    return out;
}

PackageLookup telephonePackage(Context &ctx, const QString &subId, const QDate &day) {
    PackageLookup p;
    // Among matching tariff items the one with the latest start date wins, and a tie goes to the
    // higher rate id. Validity is bounded by kezdete and lej, both inclusive.
    Result r = SQL(
        ctx,
        sqlf(QStringLiteral("SELECT products.ext_package FROM rates "
                            "INNER JOIN provlocations ON provlocations.id = rates.provlocation_id "
                            "INNER JOIN products ON products.id = rates.product_id "
                            "WHERE provlocations.sub_id = %1 AND products.csoport = 4 "
                            "AND LENGTH(products.ext_package) > 2 AND rates.kezdete <= %2 "
                            "AND rates.lej >= %2 ORDER BY rates.kezdete DESC, rates.id DESC "
                            "LIMIT 1"),
             {sqlInt(subId.trimmed().toLongLong()), sqlDate(day)}));
    if (r.error()) {
        p.error = r.errorText();
        return p;
    }
    p.found = r.rowCount() > 0;
    p.code = r.row(1).str(QStringLiteral("ext_package"));
    return p;
}

OrderOutcome SERKOD(Context &ctx, const QString &operation, double limit, const OrderLine &line) {
    OrderOutcome out;
    // A lookup error is reported as a failure. A missing or empty package code only produces a
    // message and yields Skipped, and nothing is logged.
    const PackageLookup pkg = telephonePackage(ctx, line.subId, QDate::currentDate());
    if (!pkg.error.isEmpty()) {
        out.error = pkg.error;
        reportFailure(ctx, out);
        return out;
    }
    if (!pkg.found) {
        ctx.dialogs().message(QStringLiteral("AZ ügyfélnél nincs beállítva a telefonos csomag!"));
        out.status = OrderStatus::Skipped;
        return out;
    }
    if (pkg.code.isEmpty()) {
        ctx.dialogs().message(line.subId.trimmed() +
                              QStringLiteral(" ügyfélnél üres a csomagnév!"));
        out.status = OrderStatus::Skipped;
        return out;
    }
    // Name, postcode and street come from the subscriber row. The left joins keep the subscriber
    // even when its city or street is not set.
    Result sub =
        SQL(ctx, sqlf(QStringLiteral("SELECT subs.name, cities.irsz, streets.name AS utca "
                                     "FROM subs LEFT JOIN cities ON cities.id = subs.city_id "
                                     "LEFT JOIN streets ON streets.id = subs.street_id "
                                     "WHERE subs.id = %1"),
                      {sqlInt(line.subId.trimmed().toLongLong())}));
    if (sub.error()) {
        out.error = sub.errorText();
        reportFailure(ctx, out);
        return out;
    }
    const Row s = sub.row(1);
    out = TRANZKOD(ctx, serRecord(head(ctx, operation, QStringLiteral("SER"), line),
                                  s.str(QStringLiteral("name")), s.str(QStringLiteral("irsz")),
                                  limitText(limit), s.str(QStringLiteral("utca")), pkg.code));
    reportFailure(ctx, out);
    return out;
}

OrderOutcome NUMKOD(Context &ctx, const QString &operation, const OrderLine &line,
                    const QString &password) {
    OrderOutcome out;
    const QString domain = phoneSettings(ctx).sipDomain;
    // Without a SIP domain the address in field 17 cannot be built, so the order fails before
    // anything is logged.
    if (domain.isEmpty()) {
        out.error = QStringLiteral("Nincs beállítva a SIP domain (ktv.ini [Telefon] SipDomain)!");
        reportFailure(ctx, out);
        return out;
    }
    out = TRANZKOD(ctx, numRecord(head(ctx, operation, QStringLiteral("NUM"), line), line.telszam,
                                  domain, password));
    reportFailure(ctx, out);
    return out;
}

} // namespace ktv::telephone
