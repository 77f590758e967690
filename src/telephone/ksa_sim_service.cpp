/*
 * Checks and answers the simulated service's SOAP requests without any network. check tests the
 * raw bytes first, then parses the whole envelope into a tree of Node values with readNode and
 * walks it: an Envelope, one Body, one operation element in the configured namespace, then
 * checkInsert or checkDelete for its children. Fields are copied into the request record as they
 * are met, so a refused request still shows what it carried. answer applies an accepted request to
 * the registered numbers and builds the response envelope, while ksaSoapFault builds refusals.
 */
#include "telephone/ksa_sim_service.h"

#include "telephone/ksa_messages.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace ktv::telephone {

namespace {

// One parsed element: its namespace URI, local name, joined text, unqualified attributes and its
// child elements in document order.
struct Node {
    QString ns, name, text;
    QMap<QString, QString> attributes;
    QList<Node> children;
};

// Reads the element the reader stands on (a StartElement) with everything inside it.
bool readNode(QXmlStreamReader &x, Node &n, QString &error) {
    // Attributes in a namespace are left out, so lookups by plain name see only unqualified ones
    // such as ver and type.
    n.ns = x.namespaceUri().toString();
    n.name = x.name().toString();
    for (const QXmlStreamAttribute &a : x.attributes())
        if (a.namespaceUri().isEmpty())
            n.attributes.insert(a.name().toString(), a.value().toString());
    while (!x.atEnd()) {
        switch (x.readNext()) {
        // Child elements are read recursively, so the reader is back at this element's level when
        // the child returns.
        case QXmlStreamReader::StartElement: {
            Node child;
            if (!readNode(x, child, error)) return false;
            n.children << child;
            break;
        }
        case QXmlStreamReader::Characters:
            n.text += x.text();
            break;
        case QXmlStreamReader::EndElement:
            // An element may hold text or children but not both; this is how white space between
            // tags is refused.
            if (!n.children.isEmpty() && !n.text.isEmpty()) {
                error = QStringLiteral("text or white space between the elements of ") + n.name;
                return false;
            }
            return true;
        default:
            break;
        }
    }
    // Reaching the end of input before this element's end tag means the document was cut off or
    // malformed, and the reader's message is returned.
    error = x.errorString();
    return false;
}

// The children's names must be exactly `names`, in order, with no namespace.
QString expectChildren(const Node &n, const QStringList &names) {
    QStringList got;
    for (const Node &c : n.children) {
        if (!c.ns.isEmpty()) return c.name + QStringLiteral(" must not be namespace-qualified");
        got << c.name;
    }
    // Order and count both matter: [a,b] against [b,a] or against [a] is refused, and the message
    // lists both.
    if (got != names)
        return n.name + QStringLiteral(" children are [") + got.join(QLatin1Char(',')) +
               QStringLiteral("], expected [") + names.join(QLatin1Char(',')) + QLatin1Char(']');
    return {};
}

const Node &child(const Node &n, const QString &name) {
    // A missing child yields this shared empty node, so chained lookups and .text give empty text
    // instead of failing.
    static const Node none;
    for (const Node &c : n.children)
        if (c.name == name) return c;
    return none;
}

bool validNumber(const QString &n) {
    // 36 followed by 8 or 9 digits: "3612345678" passes, while "06123456789" and "36123" do not.
    static const QRegularExpression re(QStringLiteral("^36[0-9]{8,9}$"));
    return re.match(n).hasMatch();
}

QString checkInsert(const Node &op, KsaSim::Request &rec) {
    if (op.attributes.value(QStringLiteral("ver")) != QLatin1String("3.2.0"))
        return QStringLiteral("ver must be 3.2.0");
    QString e =
        expectChildren(op, {QStringLiteral("req_id"), QStringLiteral("time"),
                            QStringLiteral("sk_d"), QStringLiteral("sk_s"), QStringLiteral("bnr"),
                            QStringLiteral("eme_pos"), QStringLiteral("caller_location")});
    if (!e.isEmpty()) return e;
    // Leaf children are copied before any value is checked; eme_pos and caller_location have
    // children and are filled in further down.
    for (const Node &c : op.children)
        if (c.children.isEmpty()) rec.values.insert(c.name, c.text);
    bool ok = false;
    const qint64 id = child(op, QStringLiteral("req_id")).text.toLongLong(&ok);
    // toLongLong fails on empty or non-numeric text, so a missing id and "abc" are refused just as
    // 0 and 100000 are.
    if (!ok || id < 1 || id > kKsaMaxRequestId) return QStringLiteral("req_id out of 1..99999");
    // Requires a three-digit fraction and a numeric offset: a trailing Z or a missing fraction is
    // refused.
    static const QRegularExpression time(QStringLiteral(
        "^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}[+-][0-9]{2}:[0-9]{2}$"));
    if (!time.match(child(op, QStringLiteral("time")).text).hasMatch())
        return QStringLiteral("time is not an xs:dateTime with offset");
    const QString provider = QString::number(kKsaProviderCode);
    if (child(op, QStringLiteral("sk_d")).text != provider ||
        child(op, QStringLiteral("sk_s")).text != provider)
        return QStringLiteral("sk_d and sk_s must be the provider code ") + provider;
    if (child(op, QStringLiteral("bnr")).text != QString::number(kKsaEmergencyNumber))
        return QStringLiteral("bnr must be 112");
    const Node &pos = child(op, QStringLiteral("eme_pos"));
    if ((e = expectChildren(pos, {QStringLiteral("msid")})).size()) return e;
    const Node &msid = child(pos, QStringLiteral("msid"));
    if (msid.attributes.value(QStringLiteral("type")) != QLatin1String("MSISDN"))
        return QStringLiteral("msid type must be MSISDN");
    // The number is recorded before it is validated, so a refusal can still show it.
    rec.values.insert(QStringLiteral("msid"), msid.text);
    if (!validNumber(msid.text)) return QStringLiteral("msid is not a 36... number: ") + msid.text;
    const Node &loc = child(op, QStringLiteral("caller_location"));
    e = expectChildren(loc, {QStringLiteral("Address_line1"), QStringLiteral("Address_line2"),
                             QStringLiteral("Address_line3"), QStringLiteral("Address_line4"),
                             QStringLiteral("Address_line5"), QStringLiteral("postcode"),
                             QStringLiteral("comment")});
    if (!e.isEmpty()) return e;
    for (const Node &c : loc.children)
        rec.values.insert(c.name, c.text);
    // Only the town must be non-blank; the other address lines, the postcode and the comment may
    // be empty.
    if (rec.values.value(QStringLiteral("Address_line1")).trimmed().isEmpty())
        return QStringLiteral("Address_line1 (town) is empty");
    return {};
}

QString checkDelete(const Node &op, KsaSim::Request &rec) {
    const QString e = expectChildren(op, {QStringLiteral("skCode"), QStringLiteral("msId")});
    if (!e.isEmpty()) return e;
    for (const Node &c : op.children)
        rec.values.insert(c.name, c.text);
    if (child(op, QStringLiteral("skCode")).text != QString::number(kKsaProviderCode))
        return QStringLiteral("skCode must be the provider code");
    if (!validNumber(child(op, QStringLiteral("msId")).text))
        return QStringLiteral("msId is not a 36... number");
    return {};
}

} // namespace

QString KsaSimService::check(const QByteArray &body, KsaSim::Request &rec) const {
    rec.body = QString::fromUtf8(body);
    // The prefix is compared byte for byte, so single quotes, "UTF-8" in capitals or leading white
    // space are all refused.
    if (!body.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"))
        return QStringLiteral("the XML declaration with encoding utf-8 is missing");
    if (body.contains('\n') || body.contains('\r'))
        return QStringLiteral("the message is not one line");
    QXmlStreamReader x(body);
    Node root;
    QString error;
    // Skips the declaration and anything else up to the first element, which readNode expects to
    // stand on.
    while (!x.atEnd() && x.readNext() != QXmlStreamReader::StartElement) {
    }
    // readNode's own reason, such as mixed content, is preferred over the reader's message.
    if (x.hasError() || !x.isStartElement() || !readNode(x, root, error))
        return QStringLiteral("not well-formed XML: ") +
               (error.isEmpty() ? x.errorString() : error);
    const QString soap = QLatin1String(kSoap11Ns);
    if (root.name != QLatin1String("Envelope") || root.ns != soap)
        return QStringLiteral("not a SOAP 1.1 Envelope");
    if (root.children.size() != 1 || root.children[0].name != QLatin1String("Body") ||
        root.children[0].ns != soap)
        return QStringLiteral("the Envelope must hold exactly one SOAP 1.1 Body");
    const Node &bodyNode = root.children[0];
    if (bodyNode.children.size() != 1) return QStringLiteral("the Body must hold one element");
    const Node &op = bodyNode.children[0];
    // The operation name is stored before the namespace check, so a refused request still shows
    // which message it was.
    rec.operation = op.name;
    if (op.ns != opt.ns) return QStringLiteral("wrong message namespace: ") + op.ns;
    if (op.name == QLatin1String("SendEtsiMessageInsMod")) return checkInsert(op, rec);
    if (op.name == QLatin1String("DeleteRecord")) return checkDelete(op, rec);
    return QStringLiteral("unknown operation ") + op.name;
}

QString KsaSimService::answer(KsaSim::Request &rec) {
    rec.answered = out;
    // Only the success text changes the registry; when another answer text is set, requests are
    // answered with it but the registry stays unchanged.
    if (out == QLatin1String(kKsaOk)) {
        if (rec.operation == QLatin1String("SendEtsiMessageInsMod")) {
            QStringList a;
            for (const char *k : {"Address_line1", "Address_line2", "Address_line3",
                                  "Address_line4", "Address_line5", "postcode"})
                a << rec.values.value(QLatin1String(k));
            // Stored under the msid text, replacing any earlier entry for that number. The six
            // address values are joined by '|' and the comment is not kept.
            numbers.insert(rec.values.value(QStringLiteral("msid")), a.join(QLatin1Char('|')));
        } else {
            // Only DeleteRecord reaches this branch, because check accepts no other operation;
            // removing a number that is not registered changes nothing.
            numbers.remove(rec.values.value(QStringLiteral("msId")));
        }
    }
    // The response element is named after the operation plus "Response", so a delete is answered
    // with DeleteRecordResponse, and out is escaped.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"") +
           QLatin1String(kSoap11Ns) + QStringLiteral("\"><soap:Body><ns2:") + rec.operation +
           QStringLiteral("Response xmlns:ns2=\"") + xmlEscaped(opt.ns) +
           QStringLiteral("\"><out>") + xmlEscaped(out) + QStringLiteral("</out></ns2:") +
           rec.operation + QStringLiteral("Response></soap:Body></soap:Envelope>");
}

QString ksaSoapFault(const QString &code, const QString &reason) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"") +
           QLatin1String(kSoap11Ns) + QStringLiteral("\"><soap:Body><soap:Fault><faultcode>") +
           xmlEscaped(code) + QStringLiteral("</faultcode><faultstring>") + xmlEscaped(reason) +
           QStringLiteral("</faultstring></soap:Fault></soap:Body></soap:Envelope>");
}

} // namespace ktv::telephone
