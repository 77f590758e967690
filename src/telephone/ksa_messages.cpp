/*
 * Builds the two SOAP request texts sent to the number database and reads single fields back out
 * of its answers. Each value goes through xmlEscaped inside element, and envelope wraps a body in
 * the XML declaration and the SOAP 1.1 Envelope and Body with no white space between them.
 * INSERTMODIFYUTF8 must first take a request id from the rendszer counter, so it is the only
 * builder that touches the database; the delete message needs only the namespace from ksaSettings.
 * Both extractors share between.
 */
#include "telephone/ksa_messages.h"

#include "ledger/counters.h"

#include "core/control_chars.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"
#include "telephone/ksa_settings.h"

namespace ktv::telephone {

namespace {

const char *const kXmlDecl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// Every text goes through xmlEscaped, so "A&B" is written as "A&amp;B"; an empty text still gives
// an open and a close tag, as the comment element does.
QString element(const QString &name, const QString &text) {
    return QLatin1Char('<') + name + QLatin1Char('>') + xmlEscaped(text) + QStringLiteral("</") +
           name + QLatin1Char('>');
}

QString envelope(const QString &body) {
    return QLatin1String(kXmlDecl) + QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") +
           QLatin1String(kSoap11Ns) + QStringLiteral("\"><soapenv:Body>") + body +
           QStringLiteral("</soapenv:Body></soapenv:Envelope>");
}

// Takes the text after the first occurrence of open, up to the first close that follows it:
// "<out>00 - OK</out>" with "<out>" and "</out>" gives "00 - OK". A missing open or close gives an
// empty string, the same result as an empty element.
QString between(const QString &text, const QString &open, const QString &close) {
    const qsizetype a = text.indexOf(open);
    if (a < 0) return {};
    const qsizetype from = a + open.size();
    const qsizetype b = text.indexOf(close, from);
    return b < 0 ? QString() : text.mid(from, b - from);
}

} // namespace

QString ksaTimeText(const QDateTime &local) {
    // The offset text is appended unchanged, whatever the time zone of local is.
    return local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + QStringLiteral(".265+02:00");
}

QString xmlEscaped(const QString &text) {
    QString out;
    out.reserve(text.size());
    // Control characters are not allowed in XML: they become blanks first.
    for (const QChar c : withoutControlChars(text)) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        case '\'':
            out += QStringLiteral("&apos;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString insertModifyMessage(const QString &ns, qint64 requestId, const QString &time,
                            const QString &number, const KsaAddress &a) {
    const QString provider = QString::number(kKsaProviderCode);
    // The number is escaped directly rather than through element because msid carries the type
    // attribute. The same provider code fills both sk_d and sk_s.
    return envelope(
        QStringLiteral("<ns2:SendEtsiMessageInsMod xmlns:ns2=\"") + xmlEscaped(ns) +
        QStringLiteral("\" ver=\"3.2.0\">") +
        element(QStringLiteral("req_id"), QString::number(requestId)) +
        element(QStringLiteral("time"), time) + element(QStringLiteral("sk_d"), provider) +
        element(QStringLiteral("sk_s"), provider) +
        element(QStringLiteral("bnr"), QString::number(kKsaEmergencyNumber)) +
        QStringLiteral("<eme_pos><msid type=\"MSISDN\">") + xmlEscaped(number) +
        QStringLiteral("</msid></eme_pos><caller_location>") +
        element(QStringLiteral("Address_line1"), a.town) +
        element(QStringLiteral("Address_line2"), a.street) +
        element(QStringLiteral("Address_line3"), a.spaceType) +
        element(QStringLiteral("Address_line4"), a.houseNumber) +
        element(QStringLiteral("Address_line5"), a.floorDoor) +
        element(QStringLiteral("postcode"), a.postcode) + element(QStringLiteral("comment"), {}) +
        QStringLiteral("</caller_location></ns2:SendEtsiMessageInsMod>"));
}

QString deleteMessage(const QString &ns, const QString &number) {
    return envelope(
        QStringLiteral("<ns2:DeleteRecord xmlns:ns2=\"") + xmlEscaped(ns) + QStringLiteral("\">") +
        element(QStringLiteral("skCode"), QString::number(kKsaProviderCode)) +
        element(QStringLiteral("msId"), number) + QStringLiteral("</ns2:DeleteRecord>"));
}

qint64 takeKsaRequestId(Context &ctx, QString *error) {
    // LAST_INSERT_ID(id + 1) hands the id (plus one) back through the insert id of this very
    // statement; the stored value becomes the id of the next message. A counter still at 0
    // gives 1: the service takes ids from 1 to 99999.
    // The stored text is read as the other counters read it ("" is 0, "12.0" is 12).
    const QString stored =
        QStringLiteral("GREATEST(") + counterNumberSql(QStringLiteral("Ertek")) + QStringLiteral(", 1)");
    // Worked through: a stored 5 gives insert id 6 (this message gets 5) and stores 6. A stored
    // 99999 gives insert id 100000 (this message gets 99999) and stores 0 + 1 = 1, so the next
    // message starts again at 1.
    const QString take = QStringLiteral("UPDATE rendszer SET Ertek = IF(LAST_INSERT_ID(") + stored +
                         QStringLiteral(" + 1) > 99999, 0, ") + stored +
                         QStringLiteral(") + 1 WHERE Azonositonev = 'KSA_req_id' "
                                        "ORDER BY Id DESC LIMIT 1");
    qint64 id = -1;
    QString why;
    const UnitOutcome u = runUnit(ctx, [&](Transaction &tx) {
        Result r = SQL(ctx, take);
        if (r.error()) return false;
        if (r.affectedRows() == 0) {
            // No counter yet: this message gets id 1, the next one 2.
            Result ins = SQL(ctx, QStringLiteral("INSERT INTO rendszer (Csoport, Azonositonev, "
                                                 "Ertek, Leiras) VALUES (2, 'KSA_req_id', '2', "
                                                 "'Számadatbázis kérés')"));
            if (ins.error()) return false;
            id = 1;
            return true;
        }
        // A row was updated but no insert id came back; the unit is failed rather than turning 0
        // into an id of -1.
        if (r.insertId() == 0) {
            tx.fail(QStringLiteral("a KSA_req_id számláló nem adott értéket"));
            return false;
        }
        // Taking away the +1 added inside LAST_INSERT_ID gives the value the counter held before
        // this statement.
        id = qint64(r.insertId()) - 1;
        return true;
    });
    if (!u.ok) {
        // A failed unit without its own text still gets a reason, so a caller never sees -1 with
        // an empty error.
        why = u.errorText.isEmpty() ? QStringLiteral("a KSA_req_id számláló nem léptethető")
                                    : u.errorText;
        if (error) *error = why;
        return -1;
    }
    return id;
}

QString INSERTMODIFYUTF8(Context &ctx, const QString &number, const KsaAddress &address,
                         QString *error) {
    const QString time = ksaTimeText(QDateTime::currentDateTime());
    const qint64 id = takeKsaRequestId(ctx, error);
    // No message is built without an id; the empty return is the signal, and the reason is already
    // in *error.
    if (id < 0) return {};
    return insertModifyMessage(ksaSettings(ctx).ns, id, time, number, address);
}

QString DELETEKSARECORD(const Context &ctx, const QString &number) {
    return deleteMessage(ksaSettings(ctx).ns, number);
}

// Only the first "<out>" element is read; an answer without one, such as a SOAP fault, gives "".
QString GETTELSOAPRESPONSEMESSAGE(const QString &answer) {
    return between(answer, QStringLiteral("<out>"), QStringLiteral("</out>"));
}

QString GETTELSOAPREQID(const QString &message) {
    return between(message, QStringLiteral("<req_id>"), QStringLiteral("</req_id>"));
}

} // namespace ktv::telephone
