#include "digitaltv/middleware_sim.h"

#include "digitaltv/middleware_sim_service.h"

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

namespace ktv::digitaltv {

namespace {

struct HttpIn {
    QString method, path;
    QMap<QString, QString> headers; // lower-case names
    QByteArray body;
};

} // namespace

struct MiddlewareSim::State {
    explicit State(Options o) : svc(std::move(o)) {}
    SimService svc;
    int listenFd = -1;
    quint16 port = 0;
    std::atomic<bool> stopping{false};
    std::thread acceptThread;
    std::atomic<int> active{0}; // connections being served (each in its own detached thread)

    void acceptLoop();
    void serve(int fd);
    bool readRequest(int fd, HttpIn &in);
    bool waitPause(int ms);
    void note(const Request &rec);
};

// ---------------------------------------------------------------- network

bool MiddlewareSim::State::waitPause(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (stopping) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !stopping;
}

static bool sendAll(int fd, const QByteArray &data) {
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n =
            ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

static void respond(int fd, int status, const char *reason, const QString &body) {
    const QByteArray b = body.toUtf8();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    head += "Content-Type: application/soap+xml; charset=utf-8\r\n";
    head += "Content-Length: " + QByteArray::number(b.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    sendAll(fd, head + b);
}

bool MiddlewareSim::State::readRequest(int fd, HttpIn &in) {
    QByteArray data;
    qsizetype headerEnd = -1;
    qsizetype need = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        if (headerEnd >= 0 && data.size() >= headerEnd + 4 + need) break;
        if (stopping || std::chrono::steady_clock::now() > deadline) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        char buf[8192];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        data.append(buf, n);
        if (data.size() > 4 * 1024 * 1024) return false;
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
                        in.headers.insert(
                            QString::fromLatin1(lines[i].left(colon)).trimmed().toLower(),
                            QString::fromLatin1(lines[i].mid(colon + 1)).trimmed());
                }
                need = in.headers.value(QStringLiteral("content-length"), QStringLiteral("0"))
                           .toLongLong();
                if (need < 0) return false;
            }
        }
    }
    in.body = data.mid(headerEnd + 4, need);
    return true;
}

void MiddlewareSim::State::serve(int fd) {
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
        std::lock_guard<std::mutex> lock(svc.m);
        delay = svc.delayMs;
        status = svc.httpStatus;
        quiet = svc.silent;
    }
    if (quiet) {
        rec.refusal = QStringLiteral("not answered (silent)");
        note(rec);
        // Keep the connection open and say nothing until the client gives up or we stop.
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (stopping) break;
            if (::poll(&p, 1, 20) > 0) {
                char buf[512];
                if (::recv(fd, buf, sizeof buf, 0) <= 0) break;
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
        respond(fd, 405, "Method Not Allowed",
                soapFault(QStringLiteral("soap:Sender"), {}, rec.refusal));
    } else if (in.path != svc.opt.path) {
        rec.refusal = QStringLiteral("path ") + in.path;
        note(rec);
        respond(fd, 404, "Not Found", soapFault(QStringLiteral("soap:Sender"), {}, rec.refusal));
    } else if (!in.headers.value(QStringLiteral("content-type"))
                    .startsWith(QLatin1String("application/soap+xml"))) {
        rec.refusal =
            QStringLiteral("content type ") + in.headers.value(QStringLiteral("content-type"));
        note(rec);
        respond(fd, 415, "Unsupported Media Type",
                soapFault(QStringLiteral("soap:Sender"), {}, rec.refusal));
    } else if (const QString why = svc.check(in.body, rec); !why.isEmpty()) {
        rec.refusal = why;
        note(rec);
        respond(fd, 500, "Internal Server Error",
                soapFault(QStringLiteral("soap:Sender"),
                          QStringLiteral("wsse:FailedAuthentication"), why));
    } else if (status != 0) {
        rec.accepted = true;
        rec.answeredCode = QStringLiteral("HTTP ") + QString::number(status);
        note(rec);
        respond(fd, status, "Error",
                soapFault(QStringLiteral("soap:Receiver"), {}, QStringLiteral("service error")));
    } else {
        rec.accepted = true;
        const QString body = svc.answer(rec);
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

void MiddlewareSim::State::acceptLoop() {
    while (!stopping) {
        pollfd p{listenFd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept(listenFd, nullptr, nullptr);
        if (fd < 0) continue;
        ++active;
        std::thread([this, fd] {
            serve(fd);
            --active;
        }).detach();
    }
}

void MiddlewareSim::State::note(const Request &rec) {
    std::function<void(const QString &)> out;
    {
        std::lock_guard<std::mutex> lock(svc.m);
        svc.requests.append(rec);
        out = svc.log;
    }
    if (out)
        out((rec.operation.isEmpty() ? QStringLiteral("-") : rec.operation) + QLatin1Char(' ') +
            (rec.accepted ? QStringLiteral("accepted ") + rec.answeredCode
                          : QStringLiteral("refused: ") + rec.refusal));
}

// ---------------------------------------------------------------- the public face

MiddlewareSim::MiddlewareSim(Options options) : d(std::make_unique<State>(std::move(options))) {}

MiddlewareSim::~MiddlewareSim() {
    stop();
}

bool MiddlewareSim::start(quint16 port, QString *error) {
    stop();
    d->stopping = false;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        if (error) *error = QString::fromLocal8Bit(strerror(errno));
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
        if (error) *error = QString::fromLocal8Bit(strerror(errno));
        ::close(fd);
        return false;
    }
    d->listenFd = fd;
    d->port = ntohs(a.sin_port);
    d->acceptThread = std::thread([this] { d->acceptLoop(); });
    return true;
}

void MiddlewareSim::stop() {
    if (d->listenFd < 0) return;
    d->stopping = true;
    if (d->acceptThread.joinable()) d->acceptThread.join();
    ::close(d->listenFd);
    d->listenFd = -1;
    // Every connection notices `stopping` within a few milliseconds.
    while (d->active > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

quint16 MiddlewareSim::port() const {
    return d->port;
}

void MiddlewareSim::setResultCode(const QString &op, const QString &code) {
    std::lock_guard<std::mutex> lock(d->svc.m);
    d->svc.codes.insert(op, code);
}

void MiddlewareSim::setElements(const QString &op, const QList<QPair<QString, QString>> &elements) {
    std::lock_guard<std::mutex> lock(d->svc.m);
    d->svc.elements.insert(op, elements);
}

void MiddlewareSim::setDelayMs(int ms) {
    std::lock_guard<std::mutex> lock(d->svc.m);
    d->svc.delayMs = ms;
}

void MiddlewareSim::setHttpStatus(int status) {
    std::lock_guard<std::mutex> lock(d->svc.m);
    d->svc.httpStatus = status;
}

void MiddlewareSim::setSilent(bool silent) {
    std::lock_guard<std::mutex> lock(d->svc.m);
    d->svc.silent = silent;
}

void MiddlewareSim::resetBehaviour() {
    std::lock_guard<std::mutex> lock(d->svc.m);
    d->svc.codes.clear();
    d->svc.elements.clear();
    d->svc.delayMs = 0;
    d->svc.httpStatus = 0;
    d->svc.silent = false;
}

void MiddlewareSim::addNode(const QString &nodeId, const QStringList &cards) {
    std::lock_guard<std::mutex> lock(d->svc.m);
    d->svc.nodes[nodeId].cards = cards;
}

QStringList MiddlewareSim::nodeCards(const QString &nodeId) const {
    std::lock_guard<std::mutex> lock(d->svc.m);
    return d->svc.nodes.value(nodeId).cards;
}

QStringList MiddlewareSim::nodePackages(const QString &nodeId) const {
    std::lock_guard<std::mutex> lock(d->svc.m);
    return d->svc.nodes.value(nodeId).packages;
}

QList<MiddlewareSim::Request> MiddlewareSim::requests() const {
    std::lock_guard<std::mutex> lock(d->svc.m);
    return d->svc.requests;
}

QList<MiddlewareSim::Request> MiddlewareSim::accepted(const QString &op) const {
    QList<Request> out;
    for (const Request &r : requests())
        if (r.accepted && r.operation == op) out << r;
    return out;
}

void MiddlewareSim::clearRequests() {
    std::lock_guard<std::mutex> lock(d->svc.m);
    d->svc.requests.clear();
}

void MiddlewareSim::setLog(std::function<void(const QString &)> log) {
    std::lock_guard<std::mutex> lock(d->svc.m);
    d->svc.log = std::move(log);
}

} // namespace ktv::digitaltv
