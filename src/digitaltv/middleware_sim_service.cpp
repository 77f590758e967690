/*
 * Implements the checks and answers behind MiddlewareSim. check parses the request into a small
 * element tree and validates it in order: envelope, security header, timestamp, UsernameToken
 * digest, nonce replay, operation and its children. It fills the Request as it goes and returns
 * the first refusal reason, or "". answer applies the accepted operation to the in-memory nodes
 * and transactions under `m`, applies any overridden codes or elements, and builds the response
 * envelope. soapFault and foreignAnswer build fault bodies and deliberately odd bodies.
 */
#include "digitaltv/middleware_sim_service.h"

#include "digitaltv/soap_answer.h"
#include "digitaltv/soap_envelope.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QXmlStreamReader>
#include <vector>

namespace ktv::digitaltv {

namespace {

// ---------------------------------------------------------------- a small element tree

struct XNode {
    // The element's namespace URI, local name and accumulated character data.
    QString ns, name, text;
    QXmlStreamAttributes attrs;
    std::vector<XNode> kids;
};

// Builds the tree with a stack of open elements. When an element ends it is attached to its
// parent, or, at the bottom of the stack, it becomes the root.
bool parseXml(const QByteArray &xml, XNode &root, QString *error) {
    QXmlStreamReader r(xml);
    std::vector<XNode> stack;
    bool haveRoot = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // A start element after the root has closed means a second root.
            if (haveRoot && stack.empty()) {
                *error = QStringLiteral("more than one root element");
                return false;
            }
            XNode n;
            n.ns = r.namespaceUri().toString();
            n.name = r.name().toString();
            n.attrs = r.attributes();
            stack.push_back(std::move(n));
        } else if (r.isCharacters() && !stack.empty()) {
            // Character data goes to the innermost open element, so a parent's text also gathers
            // the whitespace between its children. Only the texts of leaf elements are compared
            // later.
            stack.back().text += r.text();
        } else if (r.isEndElement()) {
            XNode done = std::move(stack.back());
            stack.pop_back();
            if (stack.empty()) {
                root = std::move(done);
                haveRoot = true;
            } else {
                stack.back().kids.push_back(std::move(done));
            }
        }
    }
    // A reader error, including an unclosed document, refuses the input even if a root was already
    // seen.
    if (r.hasError()) {
        *error = QStringLiteral("malformed XML: ") + r.errorString();
        return false;
    }
    if (!haveRoot) *error = QStringLiteral("no XML element");
    return haveRoot;
}

bool is(const XNode &n, const char *ns, const char *name) {
    // Both the local name and the namespace must match.
    return n.name == QLatin1String(name) && n.ns == QLatin1String(ns);
}

// The children of `n` must be exactly these unqualified elements, in this order.
bool childrenAre(const XNode &n, const QStringList &names) {
    // A child in any namespace, one child too many or too few, or children out of order fails.
    if (n.kids.size() != size_t(names.size())) return false;
    for (size_t i = 0; i < n.kids.size(); ++i)
        if (!n.kids[i].ns.isEmpty() || n.kids[i].name != names.at(qsizetype(i))) return false;
    return true;
}

QDateTime parseUtc(const QString &text) {
    // Only times marked UTC with a trailing "Z" are read. A time with an offset such as "+01:00"
    // is refused.
    if (!text.endsWith(QLatin1Char('Z'))) return {};
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    return t.isValid() ? t.toUTC() : QDateTime();
}

bool isSubscriptionDate(const QString &text) {
    // Needs whole seconds and "Z" exactly. A fractional or offset time is not a subscription date.
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")).isValid();
}

QString esc(const QString &t) {
    return t.toHtmlEscaped();
}

bool successCode(const QString &code) {
    // Exactly these three codes are answered with "OK". Any other code gets SOAP_HIBA's text.
    return code == QLatin1String("200") || code == QLatin1String("201") ||
           code == QLatin1String("205");
}

} // namespace

QString soapFault(const QString &code, const QString &subcode, const QString &reason) {
    // The code and subcode are inserted as given, and only the reason is escaped. An empty subcode
    // leaves out the Subcode element.
    return QStringLiteral("<soap:Envelope xmlns:soap=\"") + QLatin1String(kSoap12Ns) +
           QStringLiteral("\" xmlns:wsse=\"") + QLatin1String(kWsseNs) +
           QStringLiteral("\"><soap:Body><soap:Fault><soap:Code><soap:Value>") + code +
           QStringLiteral("</soap:Value>") +
           (subcode.isEmpty() ? QString()
                              : QStringLiteral("<soap:Subcode><soap:Value>") + subcode +
                                    QStringLiteral("</soap:Value></soap:Subcode>")) +
           QStringLiteral("</soap:Code><soap:Reason><soap:Text xml:lang=\"en\">") + esc(reason) +
           QStringLiteral("</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>");
}

MiddlewareSim::AnswerForm SimService::formFor(const QString &op) const {
    // An operation's own form wins, then the form set for "", then Normal.
    return forms.value(op, forms.value(QString(), MiddlewareSim::AnswerForm::Normal));
}

QByteArray foreignAnswer(MiddlewareSim::AnswerForm form, const QString &op, QString *contentType) {
    *contentType = QStringLiteral("application/soap+xml; charset=utf-8");
    switch (form) {
    case MiddlewareSim::AnswerForm::HtmlPage:
        *contentType = QStringLiteral("text/html; charset=utf-8");
        return QByteArrayLiteral("<!DOCTYPE html><html><head><title>Proxy</title></head><body>"
                                 "<h1>Authentication required</h1>"
                                 "<p>resultCode</p></body></html>");
    case MiddlewareSim::AnswerForm::EmptyBody:
        return {};
    case MiddlewareSim::AnswerForm::SoapFault:
        return soapFault(QStringLiteral("soap:Receiver"), {},
                         QStringLiteral("internal error in ") + op)
            .toUtf8();
    case MiddlewareSim::AnswerForm::Oversized: {
        QByteArray x = QByteArrayLiteral("<soap:Envelope xmlns:soap=\"") + kSoap12Ns +
                       QByteArrayLiteral("\"><soap:Body><resultCode>200</resultCode><message>");
        // 17 × 1024 × 1024 filler bytes put the body above the 16 MB the header describes.
        x += QByteArray(17 * 1024 * 1024, 'x');
        x += QByteArrayLiteral("</message></soap:Body></soap:Envelope>");
        return x;
    }
    default:
        // Normal and PrefixedResult have no foreign body. serve does not call this function for
        // them.
        return {};
    }
}

// ---------------------------------------------------------------- the checks of the service

QString SimService::check(const QByteArray &body, MiddlewareSim::Request &rec) {
    XNode env;
    QString err;
    if (!parseXml(body, env, &err)) return err;
    if (!is(env, kSoap12Ns, "Envelope")) return QStringLiteral("not a SOAP 1.2 envelope");
    if (env.kids.size() != 2 || !is(env.kids[0], kSoap12Ns, "Header") ||
        !is(env.kids[1], kSoap12Ns, "Body"))
        return QStringLiteral("the envelope must hold a Header and a Body");
    // The last wsse:Security child of the Header is the one checked.
    const XNode *security = nullptr;
    for (const XNode &k : env.kids[0].kids)
        if (is(k, kWsseNs, "Security")) security = &k;
    if (!security) return QStringLiteral("no wsse:Security header");
    const QString mu =
        security->attrs.value(QLatin1String(kSoap12Ns), QStringLiteral("mustUnderstand"))
            .toString();
    // Only "true" or "1" counts as understood.
    if (mu != QLatin1String("true") && mu != QLatin1String("1"))
        return QStringLiteral("wsse:Security without soap:mustUnderstand");
    if (security->kids.size() != 2 || !is(security->kids[0], kWsuNs, "Timestamp") ||
        !is(security->kids[1], kWsseNs, "UsernameToken"))
        return QStringLiteral("wsse:Security must hold wsu:Timestamp and wsse:UsernameToken");
    const XNode &ts = security->kids[0];
    if (ts.kids.size() != 2 || !is(ts.kids[0], kWsuNs, "Created") ||
        !is(ts.kids[1], kWsuNs, "Expires"))
        return QStringLiteral("wsu:Timestamp must hold wsu:Created and wsu:Expires");
    const XNode &tok = security->kids[1];
    // Created is accepted in either the wsse or the wsu namespace. The other three children must
    // be wsse.
    if (tok.kids.size() != 4 || !is(tok.kids[0], kWsseNs, "Username") ||
        !is(tok.kids[1], kWsseNs, "Password") || !is(tok.kids[2], kWsseNs, "Nonce") ||
        tok.kids[3].name != QLatin1String("Created") ||
        (tok.kids[3].ns != QLatin1String(kWsseNs) && tok.kids[3].ns != QLatin1String(kWsuNs)))
        return QStringLiteral("UsernameToken must hold Username, Password, Nonce and Created");
    if (tok.kids[1].attrs.value(QStringLiteral("Type")) != QLatin1String(kPasswordDigestType))
        return QStringLiteral("the password is not a PasswordDigest");
    // The user name must match the configured account exactly.
    if (tok.kids[0].text != opt.account) return QStringLiteral("unknown user");

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString createdText = tok.kids[3].text;
    const QDateTime created = parseUtc(createdText);
    const QDateTime stampCreated = parseUtc(ts.kids[0].text);
    const QDateTime expires = parseUtc(ts.kids[1].text);
    if (!created.isValid() || !stampCreated.isValid() || !expires.isValid())
        return QStringLiteral("creation or expiry time unreadable");
    // Both creation times must lie within clockSkewSeconds of now on either side. With 300, a time
    // 301 s away is refused.
    if (std::abs(created.secsTo(now)) > opt.clockSkewSeconds ||
        std::abs(stampCreated.secsTo(now)) > opt.clockSkewSeconds)
        return QStringLiteral("stale creation time");
    // The expiry must be in the future and later than the timestamp's creation.
    if (expires <= now || expires <= stampCreated) return QStringLiteral("the message has expired");
    // Strict base64 decoding is used. A nonce that decodes to nothing is refused as well.
    auto nonce = QByteArray::fromBase64Encoding(tok.kids[2].text.toLatin1(),
                                                QByteArray::AbortOnBase64DecodingErrors);
    if (!nonce || nonce.decoded.isEmpty()) return QStringLiteral("nonce unreadable");
    // The expected digest is Base64(SHA-1(nonce bytes + Created text + secret)). The Created text
    // is used as sent, not reparsed, so it must match byte for byte.
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(nonce.decoded);
    h.addData(createdText.toUtf8());
    h.addData(opt.secret.toUtf8());
    if (QString::fromLatin1(h.result().toBase64()) != tok.kids[1].text)
        return QStringLiteral("password digest does not match");
    {
        // The nonce is remembered only once the digest has matched, so a request with a bad digest
        // does not use it up. Replays are compared on the base64 text.
        std::lock_guard<std::mutex> lock(m);
        const QString key = tok.kids[2].text;
        if (nonces.contains(key)) return QStringLiteral("nonce seen before (replay)");
        nonces.insert(key);
    }

    const XNode &body2 = env.kids[1];
    // The body is examined only after security has passed. rec.operation stays empty until a known
    // operation is found, which is why earlier refusals are noted as "-".
    if (body2.kids.size() != 1) return QStringLiteral("the body must hold one operation");
    const XNode &op = body2.kids[0];
    if (op.ns != opt.ns) return QStringLiteral("operation outside the SmartConnect namespace");
    if (!isMiddlewareOperation(op.name)) return QStringLiteral("unknown operation ") + op.name;
    rec.operation = op.name;
    // Every operation starts with smsId. Operations not listed below, such as createNode, may hold
    // nothing else.
    QStringList expected{QStringLiteral("smsId")};
    const QString n = op.name;
    if (n == QLatin1String("addDevice") || n == QLatin1String("removeDevice") ||
        n == QLatin1String("setPINForNode"))
        expected << QStringLiteral("nodeId") << QStringLiteral("device");
    else if (n == QLatin1String("auditNode") || n == QLatin1String("checkAuthorizationForNode"))
        expected << QStringLiteral("nodeId");
    else if (n == QLatin1String("authorizeNode"))
        expected << QStringLiteral("nodeId") << QStringLiteral("subscriptionStart")
                 << QStringLiteral("subscriptionEnd") << QStringLiteral("smsProductId");
    else if (n == QLatin1String("deauthorizeNode"))
        expected << QStringLiteral("nodeId") << QStringLiteral("smsProductId");
    else if (n == QLatin1String("readCheckAuthorizationResult"))
        expected << QStringLiteral("transactionId");
    if (!childrenAre(op, expected))
        return QStringLiteral("elements of ") + n + QStringLiteral(" must be ") +
               expected.join(QStringLiteral(", "));
    // smsId is always the first child, because the expected list begins with it.
    if (op.kids[0].text != QLatin1String(kSmsId)) return QStringLiteral("unknown smsId");
    // Values are keyed by local name. The device element's entry is its gathered text, and its
    // card number is added separately below.
    for (const XNode &k : op.kids)
        rec.values.insert(k.name, k.text);
    if (expected.contains(QStringLiteral("device"))) {
        // device is the third child, after smsId and nodeId, for each of the three operations that
        // carry it.
        const XNode &dev = op.kids[2];
        if (!childrenAre(dev, {QStringLiteral("smartcard")}) ||
            !childrenAre(dev.kids[0], {QStringLiteral("number")}))
            return QStringLiteral("device must hold smartcard/number");
        rec.values.insert(QStringLiteral("number"), dev.kids[0].kids[0].text);
    }
    return {};
}

// ---------------------------------------------------------------- the answers of the service

QString SimService::answer(MiddlewareSim::Request &rec) {
    // The whole answer runs under `m`, so it cannot interleave with the setters or another answer.
    std::lock_guard<std::mutex> lock(m);
    const QString op = rec.operation;
    const QString node = rec.values.value(QStringLiteral("nodeId"));
    QList<QPair<QString, QString>> elems;
    QString code = QStringLiteral("200");
    // An overridden code skips every change to memory. For example, after
    // setResultCode("addDevice", "500") an addDevice adds no card. An operation's own code wins
    // over the code for "".
    const bool overridden = codes.contains(op) || codes.contains(QString());
    if (overridden) {
        code = codes.contains(op) ? codes.value(op) : codes.value(QString());
    } else {
        // A node id not seen before is created on first use, unless knownNodesOnly is set or the
        // id is empty.
        auto knownNode = [&]() {
            if (nodes.contains(node)) return true;
            if (opt.knownNodesOnly || node.isEmpty()) return false;
            nodes.insert(node, {});
            return true;
        };
        const QString card = rec.values.value(QStringLiteral("number"));
        if (op == QLatin1String("createNode")) {
            // createNode is tested first, so it needs no nodeId. Its id is 12 zero-padded hex
            // digits derived from the counter that transaction ids also advance.
            const QString id = QStringLiteral("%1").arg(0x5a3c0000ull + (++counter) * 7919, 12, 16,
                                                        QLatin1Char('0'));
            nodes.insert(id, {});
            elems << qMakePair(QStringLiteral("nodeId"), id);
        } else if (!knownNode()) {
            code = QStringLiteral("401");
        } else if (op == QLatin1String("addDevice")) {
            // Adding a card that is already on the node changes nothing and still answers 200.
            if (!nodes[node].cards.contains(card)) nodes[node].cards << card;
        } else if (op == QLatin1String("removeDevice") || op == QLatin1String("setPINForNode")) {
            // Both operations answer 404 when the card is not on the node. setPINForNode only
            // checks that the card is there.
            if (!nodes[node].cards.contains(card))
                code = QStringLiteral("404");
            else if (op == QLatin1String("removeDevice"))
                nodes[node].cards.removeAll(card);
        } else if (op == QLatin1String("auditNode")) {
            for (const QString &c : nodes[node].cards)
                elems << qMakePair(QStringLiteral("number"), c);
        } else if (op == QLatin1String("authorizeNode")) {
            const QString product = rec.values.value(QStringLiteral("smsProductId"));
            const QString from = rec.values.value(QStringLiteral("subscriptionStart"));
            const QString to = rec.values.value(QStringLiteral("subscriptionEnd"));
            bool numeric = false;
            // The product must parse as an unsigned 64-bit number, or the answer is 408.
            // Unreadable dates, or an end before the start, give 407. The fixed format makes the
            // string comparison chronological. A product already on the node is not added twice.
            product.toULongLong(&numeric);
            if (!numeric)
                code = QStringLiteral("408");
            else if (!isSubscriptionDate(from) || !isSubscriptionDate(to) || to < from)
                code = QStringLiteral("407");
            else if (!nodes[node].packages.contains(product))
                nodes[node].packages << product;
        } else if (op == QLatin1String("deauthorizeNode")) {
            // Removing a product the node does not have still answers 200.
            nodes[node].packages.removeAll(rec.values.value(QStringLiteral("smsProductId")));
        } else if (op == QLatin1String("checkAuthorizationForNode")) {
            // The transaction id is "T" plus the counter in eight digits, for example "T00000003".
            // It is mapped to the node that was checked.
            const QString t = QStringLiteral("T%1").arg(++counter, 8, 10, QLatin1Char('0'));
            transactions.insert(t, node);
            elems << qMakePair(QStringLiteral("transactionId"), t);
        }
        // This block is outside the chain on purpose. The request has no nodeId, so knownNode()
        // has already set 401, which is replaced here by 409 for an unknown transaction or by 200.
        if (op == QLatin1String("readCheckAuthorizationResult")) {
            const QString t = rec.values.value(QStringLiteral("transactionId"));
            if (!transactions.contains(t)) {
                code = QStringLiteral("409");
            } else {
                code = QStringLiteral("200");
                // The cards and packages are read as they are now, not as they were when the check
                // was asked.
                const Node &nd = nodes.value(transactions.value(t));
                for (const QString &c : nd.cards)
                    elems << qMakePair(QStringLiteral("number"), c);
                for (const QString &p : nd.packages)
                    elems << qMakePair(QStringLiteral("id"), p);
            }
        }
    }
    // Element overrides replace the computed elements entirely, including createNode's nodeId and
    // the cards of a result.
    if (elements.contains(op))
        elems = elements.value(op);
    else if (elements.contains(QString()))
        elems = elements.value(QString());
    bool hasMessage = false;
    for (const auto &e : elems)
        hasMessage = hasMessage || e.first == QLatin1String("message");
    // Without a message element of its own, the answer gets one first: "OK" for a success code,
    // otherwise SOAP_HIBA's text.
    if (!hasMessage)
        elems.prepend(qMakePair(QStringLiteral("message"),
                                successCode(code) ? QStringLiteral("OK") : SOAP_HIBA(code)));
    rec.answeredCode = code;
    // PrefixedResult only changes the result element's name to ns2:resultCode.
    const QString result = formFor(op) == MiddlewareSim::AnswerForm::PrefixedResult
                               ? QStringLiteral("ns2:resultCode")
                               : QStringLiteral("resultCode");
    QString x = QStringLiteral("<soap:Envelope xmlns:soap=\"") + QLatin1String(kSoap12Ns) +
                QStringLiteral("\"><soap:Body><ns2:") + op +
                QStringLiteral("Response xmlns:ns2=\"") + esc(opt.ns) + QStringLiteral("\"><") +
                result + QLatin1Char('>') + esc(code) + QStringLiteral("</") + result +
                QLatin1Char('>');
    // Element names are written as given, and only their texts are escaped.
    for (const auto &e : elems)
        x += QLatin1Char('<') + e.first + QLatin1Char('>') + esc(e.second) + QStringLiteral("</") +
             e.first + QLatin1Char('>');
    x += QStringLiteral("</ns2:") + op + QStringLiteral("Response></soap:Body></soap:Envelope>");
    return x;
}

} // namespace ktv::digitaltv
