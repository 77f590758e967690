#include "core/sim_http_server.h"

#include <QList>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ktv {

qsizetype SimStream::read(char *buf, qsizetype size) {
    const ssize_t n = ::recv(fd_, buf, size_t(size), 0);
    return n > 0 ? qsizetype(n) : -1;
}

qsizetype SimStream::write(const char *data, qsizetype size) {
    return qsizetype(::send(fd_, data, size_t(size), MSG_NOSIGNAL));
}

SimHttpServer::~SimHttpServer() {
    stop();
}

bool SimHttpServer::start(quint16 port, std::function<void(int)> serve, QString *error) {
    stop();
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
    serve_ = std::move(serve);
    stopping_ = false;
    listenFd_ = fd;
    port_ = ntohs(a.sin_port);
    acceptThread_ = std::thread([this] { acceptLoop(); });
    return true;
}

void SimHttpServer::stop() {
    if (listenFd_ < 0) return;
    stopping_ = true;
    if (acceptThread_.joinable()) acceptThread_.join();
    ::close(listenFd_);
    listenFd_ = -1;
    // Every connection notices `stopping_` within a few milliseconds.
    while (active_ > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void SimHttpServer::acceptLoop() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        ++active_;
        std::thread([this, fd] {
            serve_(fd);
            --active_;
        }).detach();
    }
}

bool SimHttpServer::pause(int ms) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (stopping_) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !stopping_;
}

bool SimHttpServer::readRequest(SimStream &s, SimHttpRequest &in) const {
    QByteArray data;
    qsizetype headerEnd = -1;
    qsizetype need = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        if (headerEnd >= 0 && data.size() >= headerEnd + 4 + need) break;
        if (stopping_ || std::chrono::steady_clock::now() > deadline) return false;
        if (!s.buffered()) {
            pollfd p{s.fd(), POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
        }
        char buf[8192];
        const qsizetype n = s.read(buf, sizeof buf);
        if (n < 0) return false;
        if (n == 0) continue;
        data.append(buf, n);
        if (data.size() > 4 * 1024 * 1024) return false;
        if (headerEnd < 0 && (headerEnd = data.indexOf("\r\n\r\n")) >= 0) {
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
            need = in.headers.value(QStringLiteral("content-length"), QStringLiteral("0"))
                       .toLongLong();
            if (need < 0) return false;
        }
    }
    in.body = data.mid(headerEnd + 4, need);
    return true;
}

void SimHttpServer::holdSilent(SimStream &s) const {
    while (!stopping_) {
        pollfd p{s.fd(), POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) {
            char buf[512];
            if (s.read(buf, sizeof buf) <= 0) break;
        }
    }
}

bool SimHttpServer::sendAll(SimStream &s, const QByteArray &data) {
    qsizetype sent = 0;
    while (sent < data.size()) {
        const qsizetype n = s.write(data.constData() + sent, data.size() - sent);
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

void SimHttpServer::respond(SimStream &s, int status, const char *reason, const char *contentType,
                            const QString &body) {
    const QByteArray b = body.toUtf8();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    head += QByteArray("Content-Type: ") + contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(b.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    sendAll(s, head + b);
}

} // namespace ktv
