/*
 * Middleware requests are built in three steps: operationElement writes the operation and its
 * arguments, newSecurityValues picks the timestamps and a fresh nonce, and soapEnvelope wraps both
 * in one line with the WS-Security header. Every element value passes through esc, so argument and
 * setting text can't break the markup.
 */
#include "digitaltv/soap_envelope.h"

#include "core/control_chars.h"
#include "core/utilities.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace ktv::digitaltv {

namespace {

// Values lose their control characters (not allowed in XML) before they are escaped.
QString esc(const QString &text) {
    // Stripping control characters first means the escaped result holds only characters XML
    // accepts; toHtmlEscaped then replaces <, >, & and the double quote.
    return withoutControlChars(text).toHtmlEscaped();
}

QString element(const char *name, const QString &text) {
    const QString n = QLatin1String(name);
    return QLatin1Char('<') + n + QLatin1Char('>') + esc(text) + QStringLiteral("</") + n +
           QLatin1Char('>');
}

// A date argument as the windows and the database give it: yyyy.mm.dd or yyyy-mm-dd.
QDate argDate(const QString &text) {
    // Only the first ten characters after trimming are parsed, which cuts off a trailing time
    // part. A date matching none of the three formats yields an invalid QDate.
    const QString t = text.trimmed().left(10);
    for (const char *f : {"yyyy.MM.dd", "yyyy-MM-dd", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) return d;
    }
    return {};
}

} // namespace

const QStringList &middlewareOperations() {
    // SOAPFUNC refuses any name outside this list.
    static const QStringList ops{QStringLiteral("createNode"),
                                 QStringLiteral("addDevice"),
                                 QStringLiteral("removeDevice"),
                                 QStringLiteral("setPINForNode"),
                                 QStringLiteral("auditNode"),
                                 QStringLiteral("authorizeNode"),
                                 QStringLiteral("deauthorizeNode"),
                                 QStringLiteral("checkAuthorizationForNode"),
                                 QStringLiteral("readCheckAuthorizationResult")};
    return ops;
}

bool isMiddlewareOperation(const QString &op) {
    // An exact, case-sensitive match: "createnode" is not accepted.
    return middlewareOperations().contains(op);
}

QString JELSZOGEN(int length) {
    // 61 characters: nine digits and both alphabets, with no "0". bounded(61) picks an index from
    // 0 to 60.
    static const QString alphabet =
        QStringLiteral("123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    QString out;
    // A zero or negative length reserves nothing, skips the loop and returns an empty string.
    out.reserve(std::max(0, length));
    // The nonce makes each request unique to the middleware: drawn from the system source.
    QRandomGenerator *g = QRandomGenerator::system();
    for (int i = 0; i < length; ++i)
        out += alphabet.at(int(g->bounded(quint32(alphabet.size()))));
    return out;
}

QString passwordDigest(const QByteArray &rawNonce, const QString &created, const QString &secret) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    // The order nonce, created, secret must match how the receiver recomputes the digest. The
    // nonce goes in as its raw bytes, not as base64.
    h.addData(rawNonce);
    h.addData(created.toUtf8());
    h.addData(secret.toUtf8());
    // The 20-byte SHA-1 result becomes 28 base64 characters.
    return QString::fromLatin1(h.result().toBase64());
}

SecurityValues securityValues(const QDateTime &nowUtc, const QByteArray &rawNonce) {
    return SecurityValues{TIMESTAMP(0, nowUtc), TIMESTAMP(1, nowUtc), rawNonce};
}

SecurityValues newSecurityValues() {
    // The alphabet is all ASCII, so the 20 characters become exactly 20 raw nonce bytes.
    return securityValues(QDateTime::currentDateTimeUtc(), JELSZOGEN(20).toLatin1());
}

QString cardNumber(const QString &serial) {
    // A serial shorter than 11 characters is kept whole; a 14-character one loses its last three.
    return serial.trimmed().left(11);
}

QString operationElement(const QString &op, const QStringList &args, const QDate &today) {
    // value() gives an empty string for arguments not passed, so those elements come out empty
    // rather than failing.
    const QString a = args.value(0), b = args.value(1), c = args.value(2);
    // smsId opens every operation. "createNode" matches no branch below, so it carries only smsId.
    QString body = element("smsId", QLatin1String(kSmsId));
    if (op == QLatin1String("addDevice") || op == QLatin1String("removeDevice") ||
        op == QLatin1String("setPINForNode")) {
        body += element("nodeId", a) + QStringLiteral("<device><smartcard>") +
                element("number", cardNumber(b)) + QStringLiteral("</smartcard></device>");
    } else if (op == QLatin1String("auditNode") ||
               op == QLatin1String("checkAuthorizationForNode")) {
        body += element("nodeId", a);
    } else if (op == QLatin1String("authorizeNode")) {
        // The subscription always starts with the current month; it ends with the month in
        // which the tariff item ends.
        body += element("nodeId", a) +
                element("subscriptionStart", XMLDATE(today, QStringLiteral("S"))) +
                element("subscriptionEnd", XMLDATE(argDate(args.value(4)), QStringLiteral("E"))) +
                element("smsProductId", c);
    } else if (op == QLatin1String("deauthorizeNode")) {
        body += element("nodeId", a) + element("smsProductId", c);
    } else if (op == QLatin1String("readCheckAuthorizationResult")) {
        body += element("transactionId", a);
    }
    // op is written without escaping; SOAPFUNC only passes names from middlewareOperations.
    return QStringLiteral("<smar:") + op + QLatin1Char('>') + body + QStringLiteral("</smar:") +
           op + QLatin1Char('>');
}

QString soapEnvelope(const MiddlewareSettings &s, const QString &operation,
                     const SecurityValues &sec) {
    QString x;
    // The namespace from the settings is escaped, quotes included, so it can't close the attribute
    // early.
    x += QStringLiteral("<soap:Envelope xmlns:soap=\"") + QLatin1String(kSoap12Ns) +
         QStringLiteral("\" xmlns:smar=\"") + esc(s.ns) + QStringLiteral("\">");
    x += QStringLiteral("<soap:Header><wsse:Security soap:mustUnderstand=\"true\" xmlns:wsse=\"") +
         QLatin1String(kWsseNs) + QStringLiteral("\" xmlns:wsu=\"") + QLatin1String(kWsuNs) +
         QStringLiteral("\">");
    x += QStringLiteral("<wsu:Timestamp>") + element("wsu:Created", sec.created) +
         element("wsu:Expires", sec.expires) + QStringLiteral("</wsu:Timestamp>");
    // Password carries only the digest, never the secret. Nonce carries the same raw bytes in
    // base64, and wsse:Created repeats the created value that went into the digest, so the
    // receiver can recompute it.
    x += QStringLiteral("<wsse:UsernameToken>") + element("wsse:Username", s.account) +
         QStringLiteral("<wsse:Password Type=\"") + QLatin1String(kPasswordDigestType) +
         QStringLiteral("\">") + passwordDigest(sec.rawNonce, sec.created, s.secret) +
         QStringLiteral("</wsse:Password>") +
         element("wsse:Nonce", QString::fromLatin1(sec.rawNonce.toBase64())) +
         element("wsse:Created", sec.created) + QStringLiteral("</wsse:UsernameToken>");
    x += QStringLiteral("</wsse:Security></soap:Header><soap:Body>") + operation +
         QStringLiteral("</soap:Body></soap:Envelope>");
    return x;
}

} // namespace ktv::digitaltv
