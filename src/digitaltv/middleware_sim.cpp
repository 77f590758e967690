#include "digitaltv/middleware_sim.h"

#include "digitaltv/soap_answer.h"
#include "digitaltv/soap_envelope.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSet>
#include <QXmlStreamReader>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ktv::digitaltv {

namespace {

// ---------------------------------------------------------------- a small element tree

struct XNode {
    QString ns, name, text;
    QXmlStreamAttributes attrs;
    std::vector<XNode> kids;
};

bool parseXml(const QByteArray &xml, XNode &root, QString *error)
{
    QXmlStreamReader r(xml);
    std::vector<XNode> stack;
    bool haveRoot = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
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
    if (r.hasError()) {
        *error = QStringLiteral("malformed XML: ") + r.errorString();
        return false;
    }
    if (!haveRoot)
        *error = QStringLiteral("no XML element");
    return haveRoot;
}

bool is(const XNode &n, const char *ns, const char *name)
{
    return n.name == QLatin1String(name) && n.ns == QLatin1String(ns);
}

// The children of `n` must be exactly these unqualified elements, in this order.
bool childrenAre(const XNode &n, const QStringList &names)
{
    if (n.kids.size() != size_t(names.size()))
        return false;
    for (size_t i = 0; i < n.kids.size(); ++i)
        if (!n.kids[i].ns.isEmpty() || n.kids[i].name != names.at(qsizetype(i)))
            return false;
    return true;
}

QDateTime parseUtc(const QString &text)
{
    if (!text.endsWith(QLatin1Char('Z')))
        return {};
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    return t.isValid() ? t.toUTC() : QDateTime();
}

bool isSubscriptionDate(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")).isValid();
}

QString esc(const QString &t) { return t.toHtmlEscaped(); }

bool successCode(const QString &code)
{
    return code == QLatin1String("200") || code == QLatin1String("201") ||
           code == QLatin1String("205");
}

struct HttpIn {
    QString method, path;
    QMap<QString, QString> headers; // lower-case names
    QByteArray body;
};

} // namespace

struct MiddlewareSim::State {
    Options opt;
    mutable std::mutex m;
    int listenFd = -1;
    quint16 port = 0;
    std::atomic<bool> stopping{false};
    std::thread acceptThread;
    std::atomic<int> active{0}; // connections being served (each in its own detached thread)

    QMap<QString, QString> codes;
    QMap<QString, QList<QPair<QString, QString>>> elements;
    int delayMs = 0;
    int httpStatus = 0;
    bool silent = false;

    struct Node {
        QStringList cards, packages;
    };
    QMap<QString, Node> nodes;
    QMap<QString, QString> transactions; // transaction id -> node
    QSet<QString> nonces;
    quint64 counter = 0;
    QList<Request> requests;
    std::function<void(const QString &)> log;

    void acceptLoop();
    void serve(int fd);
    bool readRequest(int fd, HttpIn &in);
    bool waitPause(int ms);
    QString checkEnvelope(const QByteArray &body, Request &rec);
    QString answer(Request &rec);
    void note(const Request &rec);
};

// ---------------------------------------------------------------- network

bool MiddlewareSim::State::waitPause(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (stopping)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !stopping;
}

static bool sendAll(int fd, const QByteArray &data)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

static void respond(int fd, int status, const char *reason, const QString &body)
{
    const QByteArray b = body.toUtf8();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    head += "Content-Type: application/soap+xml; charset=utf-8\r\n";
    head += "Content-Length: " + QByteArray::number(b.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    sendAll(fd, head + b);
}

static QString soapFault(const QString &code, const QString &subcode, const QString &reason)
{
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

bool MiddlewareSim::State::readRequest(int fd, HttpIn &in)
{
    QByteArray data;
    qsizetype headerEnd = -1;
    qsizetype need = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        if (headerEnd >= 0 && data.size() >= headerEnd + 4 + need)
            break;
        if (stopping || std::chrono::steady_clock::now() > deadline)
            return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        char buf[8192];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        data.append(buf, n);
        if (data.size() > 4 * 1024 * 1024)
            return false;
        if (headerEnd < 0) {
            headerEnd = data.indexOf("\r\n\r\n");
            if (headerEnd >= 0) {
                const QList<QByteArray> lines = data.left(headerEnd).split('\n');
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                in.method = QString::fromLatin1(first.value(0));
                in.path = QString::fromLatin1(first.value(1));
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines[i].indexOf(':');
                    if (colon > 0)
                        in.headers.insert(QString::fromLatin1(lines[i].left(colon)).trimmed().toLower(),
                                          QString::fromLatin1(lines[i].mid(colon + 1)).trimmed());
                }
                need = in.headers.value(QStringLiteral("content-length"), QStringLiteral("0")).toLongLong();
                if (need < 0)
                    return false;
            }
        }
    }
    in.body = data.mid(headerEnd + 4, need);
    return true;
}

void MiddlewareSim::State::serve(int fd)
{
    HttpIn in;
    if (!readRequest(fd, in)) {
        ::close(fd);
        return;
    }
    Request rec;
    rec.body = QString::fromUtf8(in.body);
    int delay, status;
    bool quiet;
    {
        std::lock_guard<std::mutex> lock(m);
        delay = delayMs;
        status = httpStatus;
        quiet = silent;
    }
    if (quiet) {
        rec.refusal = QStringLiteral("not answered (silent)");
        note(rec);
        // Keep the connection open and say nothing until the client gives up or we stop.
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (stopping)
                break;
            if (::poll(&p, 1, 20) > 0) {
                char buf[512];
                if (::recv(fd, buf, sizeof buf, 0) <= 0)
                    break;
            }
        }
        ::close(fd);
        return;
    }
    if (delay > 0 && !waitPause(delay)) {
        ::close(fd);
        return;
    }
    if (in.method != QLatin1String("POST")) {
        rec.refusal = QStringLiteral("method ") + in.method;
        note(rec);
        respond(fd, 405, "Method Not Allowed", soapFault(QStringLiteral("soap:Sender"), {}, rec.refusal));
    } else if (in.path != opt.path) {
        rec.refusal = QStringLiteral("path ") + in.path;
        note(rec);
        respond(fd, 404, "Not Found", soapFault(QStringLiteral("soap:Sender"), {}, rec.refusal));
    } else if (!in.headers.value(QStringLiteral("content-type")).startsWith(QLatin1String("application/soap+xml"))) {
        rec.refusal = QStringLiteral("content type ") + in.headers.value(QStringLiteral("content-type"));
        note(rec);
        respond(fd, 415, "Unsupported Media Type", soapFault(QStringLiteral("soap:Sender"), {}, rec.refusal));
    } else if (const QString why = checkEnvelope(in.body, rec); !why.isEmpty()) {
        rec.refusal = why;
        note(rec);
        respond(fd, 500, "Internal Server Error",
                soapFault(QStringLiteral("soap:Sender"), QStringLiteral("wsse:FailedAuthentication"), why));
    } else if (status != 0) {
        rec.accepted = true;
        rec.answeredCode = QStringLiteral("HTTP ") + QString::number(status);
        note(rec);
        respond(fd, status, "Error", soapFault(QStringLiteral("soap:Receiver"), {}, QStringLiteral("service error")));
    } else {
        rec.accepted = true;
        const QString body = answer(rec);
        note(rec);
        respond(fd, 200, "OK", body);
    }
    ::shutdown(fd, SHUT_WR);
    // Let the client read the answer before the socket goes away.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 200) > 0) {
        char buf[256];
        (void)::recv(fd, buf, sizeof buf, 0);
    }
    ::close(fd);
}

void MiddlewareSim::State::acceptLoop()
{
    while (!stopping) {
        pollfd p{listenFd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const int fd = ::accept(listenFd, nullptr, nullptr);
        if (fd < 0)
            continue;
        ++active;
        std::thread([this, fd] {
            serve(fd);
            --active;
        }).detach();
    }
}

// ---------------------------------------------------------------- the checks of the service

QString MiddlewareSim::State::checkEnvelope(const QByteArray &body, Request &rec)
{
    XNode env;
    QString err;
    if (!parseXml(body, env, &err))
        return err;
    if (!is(env, kSoap12Ns, "Envelope"))
        return QStringLiteral("not a SOAP 1.2 envelope");
    if (env.kids.size() != 2 || !is(env.kids[0], kSoap12Ns, "Header") ||
        !is(env.kids[1], kSoap12Ns, "Body"))
        return QStringLiteral("the envelope must hold a Header and a Body");
    const XNode *security = nullptr;
    for (const XNode &k : env.kids[0].kids)
        if (is(k, kWsseNs, "Security"))
            security = &k;
    if (!security)
        return QStringLiteral("no wsse:Security header");
    const QString mu = security->attrs.value(QLatin1String(kSoap12Ns), QStringLiteral("mustUnderstand")).toString();
    if (mu != QLatin1String("true") && mu != QLatin1String("1"))
        return QStringLiteral("wsse:Security without soap:mustUnderstand");
    if (security->kids.size() != 2 || !is(security->kids[0], kWsuNs, "Timestamp") ||
        !is(security->kids[1], kWsseNs, "UsernameToken"))
        return QStringLiteral("wsse:Security must hold wsu:Timestamp and wsse:UsernameToken");
    const XNode &ts = security->kids[0];
    if (ts.kids.size() != 2 || !is(ts.kids[0], kWsuNs, "Created") || !is(ts.kids[1], kWsuNs, "Expires"))
        return QStringLiteral("wsu:Timestamp must hold wsu:Created and wsu:Expires");
    const XNode &tok = security->kids[1];
    if (tok.kids.size() != 4 || !is(tok.kids[0], kWsseNs, "Username") ||
        !is(tok.kids[1], kWsseNs, "Password") || !is(tok.kids[2], kWsseNs, "Nonce") ||
        tok.kids[3].name != QLatin1String("Created") ||
        (tok.kids[3].ns != QLatin1String(kWsseNs) && tok.kids[3].ns != QLatin1String(kWsuNs)))
        return QStringLiteral("UsernameToken must hold Username, Password, Nonce and Created");
    if (tok.kids[1].attrs.value(QStringLiteral("Type")) != QLatin1String(kPasswordDigestType))
        return QStringLiteral("the password is not a PasswordDigest");
    if (tok.kids[0].text != opt.account)
        return QStringLiteral("unknown user");

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString createdText = tok.kids[3].text;
    const QDateTime created = parseUtc(createdText);
    const QDateTime stampCreated = parseUtc(ts.kids[0].text);
    const QDateTime expires = parseUtc(ts.kids[1].text);
    if (!created.isValid() || !stampCreated.isValid() || !expires.isValid())
        return QStringLiteral("creation or expiry time unreadable");
    if (std::abs(created.secsTo(now)) > opt.clockSkewSeconds ||
        std::abs(stampCreated.secsTo(now)) > opt.clockSkewSeconds)
        return QStringLiteral("stale creation time");
    if (expires <= now || expires <= stampCreated)
        return QStringLiteral("the message has expired");
    auto nonce = QByteArray::fromBase64Encoding(tok.kids[2].text.toLatin1(),
                                                QByteArray::AbortOnBase64DecodingErrors);
    if (!nonce || nonce.decoded.isEmpty())
        return QStringLiteral("nonce unreadable");
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(nonce.decoded);
    h.addData(createdText.toUtf8());
    h.addData(opt.secret.toUtf8());
    if (QString::fromLatin1(h.result().toBase64()) != tok.kids[1].text)
        return QStringLiteral("password digest does not match");
    {
        std::lock_guard<std::mutex> lock(m);
        const QString key = tok.kids[2].text;
        if (nonces.contains(key))
            return QStringLiteral("nonce seen before (replay)");
        nonces.insert(key);
    }

    const XNode &body2 = env.kids[1];
    if (body2.kids.size() != 1)
        return QStringLiteral("the body must hold one operation");
    const XNode &op = body2.kids[0];
    if (op.ns != opt.ns)
        return QStringLiteral("operation outside the SmartConnect namespace");
    if (!isMiddlewareOperation(op.name))
        return QStringLiteral("unknown operation ") + op.name;
    rec.operation = op.name;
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
    if (op.kids[0].text != QLatin1String(kSmsId))
        return QStringLiteral("unknown smsId");
    for (const XNode &k : op.kids)
        rec.values.insert(k.name, k.text);
    if (expected.contains(QStringLiteral("device"))) {
        const XNode &dev = op.kids[2];
        if (!childrenAre(dev, {QStringLiteral("smartcard")}) ||
            !childrenAre(dev.kids[0], {QStringLiteral("number")}))
            return QStringLiteral("device must hold smartcard/number");
        rec.values.insert(QStringLiteral("number"), dev.kids[0].kids[0].text);
    }
    return {};
}

// ---------------------------------------------------------------- the answers of the service

QString MiddlewareSim::State::answer(Request &rec)
{
    std::lock_guard<std::mutex> lock(m);
    const QString op = rec.operation;
    const QString node = rec.values.value(QStringLiteral("nodeId"));
    QList<QPair<QString, QString>> elems;
    QString code = QStringLiteral("200");
    const bool overridden = codes.contains(op) || codes.contains(QString());
    if (overridden) {
        code = codes.contains(op) ? codes.value(op) : codes.value(QString());
    } else {
        auto knownNode = [&]() {
            if (nodes.contains(node))
                return true;
            if (opt.knownNodesOnly || node.isEmpty())
                return false;
            nodes.insert(node, {});
            return true;
        };
        const QString card = rec.values.value(QStringLiteral("number"));
        if (op == QLatin1String("createNode")) {
            const QString id = QStringLiteral("%1").arg(0x5a3c0000ull + (++counter) * 7919, 12, 16,
                                                        QLatin1Char('0'));
            nodes.insert(id, {});
            elems << qMakePair(QStringLiteral("nodeId"), id);
        } else if (!knownNode()) {
            code = QStringLiteral("401");
        } else if (op == QLatin1String("addDevice")) {
            if (!nodes[node].cards.contains(card))
                nodes[node].cards << card;
        } else if (op == QLatin1String("removeDevice") || op == QLatin1String("setPINForNode")) {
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
            product.toULongLong(&numeric);
            if (!numeric)
                code = QStringLiteral("408");
            else if (!isSubscriptionDate(from) || !isSubscriptionDate(to) || to < from)
                code = QStringLiteral("407");
            else if (!nodes[node].packages.contains(product))
                nodes[node].packages << product;
        } else if (op == QLatin1String("deauthorizeNode")) {
            nodes[node].packages.removeAll(rec.values.value(QStringLiteral("smsProductId")));
        } else if (op == QLatin1String("checkAuthorizationForNode")) {
            const QString t = QStringLiteral("T%1").arg(++counter, 8, 10, QLatin1Char('0'));
            transactions.insert(t, node);
            elems << qMakePair(QStringLiteral("transactionId"), t);
        }
        if (op == QLatin1String("readCheckAuthorizationResult")) {
            const QString t = rec.values.value(QStringLiteral("transactionId"));
            if (!transactions.contains(t)) {
                code = QStringLiteral("409");
            } else {
                code = QStringLiteral("200");
                const Node &nd = nodes.value(transactions.value(t));
                for (const QString &c : nd.cards)
                    elems << qMakePair(QStringLiteral("number"), c);
                for (const QString &p : nd.packages)
                    elems << qMakePair(QStringLiteral("id"), p);
            }
        }
    }
    if (elements.contains(op))
        elems = elements.value(op);
    else if (elements.contains(QString()))
        elems = elements.value(QString());
    bool hasMessage = false;
    for (const auto &e : elems)
        hasMessage = hasMessage || e.first == QLatin1String("message");
    if (!hasMessage)
        elems.prepend(qMakePair(QStringLiteral("message"),
                                successCode(code) ? QStringLiteral("OK") : SOAP_HIBA(code)));
    rec.answeredCode = code;
    QString x = QStringLiteral("<soap:Envelope xmlns:soap=\"") + QLatin1String(kSoap12Ns) +
                QStringLiteral("\"><soap:Body><ns2:") + op + QStringLiteral("Response xmlns:ns2=\"") +
                esc(opt.ns) + QStringLiteral("\"><resultCode>") + esc(code) +
                QStringLiteral("</resultCode>");
    for (const auto &e : elems)
        x += QLatin1Char('<') + e.first + QLatin1Char('>') + esc(e.second) + QStringLiteral("</") +
             e.first + QLatin1Char('>');
    x += QStringLiteral("</ns2:") + op + QStringLiteral("Response></soap:Body></soap:Envelope>");
    return x;
}

void MiddlewareSim::State::note(const Request &rec)
{
    std::function<void(const QString &)> out;
    {
        std::lock_guard<std::mutex> lock(m);
        requests.append(rec);
        out = log;
    }
    if (out)
        out((rec.operation.isEmpty() ? QStringLiteral("-") : rec.operation) + QLatin1Char(' ') +
            (rec.accepted ? QStringLiteral("accepted ") + rec.answeredCode
                          : QStringLiteral("refused: ") + rec.refusal));
}

// ---------------------------------------------------------------- the public face

MiddlewareSim::MiddlewareSim(Options options) : d(std::make_unique<State>())
{
    d->opt = std::move(options);
}

MiddlewareSim::~MiddlewareSim() { stop(); }

bool MiddlewareSim::start(quint16 port, QString *error)
{
    stop();
    d->stopping = false;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(strerror(errno));
        ::close(fd);
        return false;
    }
    d->listenFd = fd;
    d->port = ntohs(a.sin_port);
    d->acceptThread = std::thread([this] { d->acceptLoop(); });
    return true;
}

void MiddlewareSim::stop()
{
    if (d->listenFd < 0)
        return;
    d->stopping = true;
    if (d->acceptThread.joinable())
        d->acceptThread.join();
    ::close(d->listenFd);
    d->listenFd = -1;
    // Every connection notices `stopping` within a few milliseconds.
    while (d->active > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

quint16 MiddlewareSim::port() const { return d->port; }

void MiddlewareSim::setResultCode(const QString &op, const QString &code)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->codes.insert(op, code);
}

void MiddlewareSim::setElements(const QString &op, const QList<QPair<QString, QString>> &elements)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->elements.insert(op, elements);
}

void MiddlewareSim::setDelayMs(int ms)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->delayMs = ms;
}

void MiddlewareSim::setHttpStatus(int status)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->httpStatus = status;
}

void MiddlewareSim::setSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->silent = silent;
}

void MiddlewareSim::resetBehaviour()
{
    std::lock_guard<std::mutex> lock(d->m);
    d->codes.clear();
    d->elements.clear();
    d->delayMs = 0;
    d->httpStatus = 0;
    d->silent = false;
}

void MiddlewareSim::addNode(const QString &nodeId, const QStringList &cards)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->nodes[nodeId].cards = cards;
}

QStringList MiddlewareSim::nodeCards(const QString &nodeId) const
{
    std::lock_guard<std::mutex> lock(d->m);
    return d->nodes.value(nodeId).cards;
}

QStringList MiddlewareSim::nodePackages(const QString &nodeId) const
{
    std::lock_guard<std::mutex> lock(d->m);
    return d->nodes.value(nodeId).packages;
}

QList<MiddlewareSim::Request> MiddlewareSim::requests() const
{
    std::lock_guard<std::mutex> lock(d->m);
    return d->requests;
}

QList<MiddlewareSim::Request> MiddlewareSim::accepted(const QString &op) const
{
    QList<Request> out;
    for (const Request &r : requests())
        if (r.accepted && r.operation == op)
            out << r;
    return out;
}

void MiddlewareSim::clearRequests()
{
    std::lock_guard<std::mutex> lock(d->m);
    d->requests.clear();
}

void MiddlewareSim::setLog(std::function<void(const QString &)> log)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->log = std::move(log);
}

} // namespace ktv::digitaltv
