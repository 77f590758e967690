#include "telephone/ksa_sim.h"

#include "telephone/ksa_sim_service.h"
#include "telephone/test_certificates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace ktv::telephone {

namespace {

struct HttpIn {
    QString method, path;
    QMap<QString, QString> headers; // lower-case names
    QByteArray body;
};

bool loadPem(SSL_CTX *ctx, const QByteArray &certPem, const QByteArray &keyPem) {
    BIO *cb = BIO_new_mem_buf(certPem.constData(), int(certPem.size()));
    BIO *kb = BIO_new_mem_buf(keyPem.constData(), int(keyPem.size()));
    X509 *cert = PEM_read_bio_X509(cb, nullptr, nullptr, nullptr);
    EVP_PKEY *key = PEM_read_bio_PrivateKey(kb, nullptr, nullptr, nullptr);
    const bool ok = cert && key && SSL_CTX_use_certificate(ctx, cert) == 1 &&
                    SSL_CTX_use_PrivateKey(ctx, key) == 1 && SSL_CTX_check_private_key(ctx) == 1;
    X509_free(cert);
    EVP_PKEY_free(key);
    BIO_free(cb);
    BIO_free(kb);
    return ok;
}

} // namespace

struct KsaSim::State {
    explicit State(Options o) : svc(std::move(o)) {}
    KsaSimService svc;
    SSL_CTX *tls = nullptr;
    int listenFd = -1;
    quint16 port = 0;
    std::atomic<bool> stopping{false};
    std::thread acceptThread;
    std::atomic<int> active{0};

    void acceptLoop();
    void serve(int fd);
    bool readRequest(SSL *ssl, int fd, HttpIn &in);
    bool sendAll(SSL *ssl, const QByteArray &data);
    void respond(SSL *ssl, int status, const char *reason, const QString &body);
    bool pause(int ms);
    void note(const Request &rec);
};

bool KsaSim::State::pause(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (stopping) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !stopping;
}

bool KsaSim::State::sendAll(SSL *ssl, const QByteArray &data) {
    qsizetype sent = 0;
    while (sent < data.size()) {
        const int n = SSL_write(ssl, data.constData() + sent, int(data.size() - sent));
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

void KsaSim::State::respond(SSL *ssl, int status, const char *reason, const QString &body) {
    const QByteArray b = body.toUtf8();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    head += "Content-Type: text/xml; charset=utf-8\r\n";
    head += "Content-Length: " + QByteArray::number(b.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    sendAll(ssl, head + b);
}

bool KsaSim::State::readRequest(SSL *ssl, int fd, HttpIn &in) {
    QByteArray data;
    qsizetype headerEnd = -1, need = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        if (headerEnd >= 0 && data.size() >= headerEnd + 4 + need) break;
        if (stopping || std::chrono::steady_clock::now() > deadline) return false;
        if (SSL_pending(ssl) == 0) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
        }
        char buf[8192];
        const int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0) {
            const int e = SSL_get_error(ssl, n);
            if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) continue;
            return false;
        }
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

void KsaSim::State::note(const Request &rec) {
    std::function<void(const QString &)> out;
    {
        std::lock_guard<std::mutex> lock(svc.m);
        svc.requests.append(rec);
        out = svc.log;
    }
    if (out)
        out((rec.operation.isEmpty() ? QStringLiteral("-") : rec.operation) + QLatin1Char(' ') +
            rec.values.value(QStringLiteral("msid"), rec.values.value(QStringLiteral("msId"))) +
            QLatin1Char(' ') +
            (rec.accepted ? QStringLiteral("answered ") + rec.answered
                          : QStringLiteral("refused: ") + rec.refusal));
}

void KsaSim::State::serve(int fd) {
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    SSL *ssl = SSL_new(tls);
    SSL_set_fd(ssl, fd);
    HttpIn in;
    // A client that does not trust the certificate breaks off the handshake here.
    if (SSL_accept(ssl) != 1 || !readRequest(ssl, fd, in)) {
        SSL_free(ssl);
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
        while (!stopping) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                char buf[512];
                if (SSL_read(ssl, buf, sizeof buf) <= 0) break;
            }
        }
        SSL_free(ssl);
        ::close(fd);
        return;
    }
    if (delay > 0 && !pause(delay)) {
        SSL_free(ssl);
        ::close(fd);
        return;
    }
    const QString type = in.headers.value(QStringLiteral("content-type")).toLower();
    if (in.method != QLatin1String("POST")) {
        rec.refusal = QStringLiteral("method ") + in.method;
        respond(ssl, 405, "Method Not Allowed",
                ksaSoapFault(QStringLiteral("soap:Client"), rec.refusal));
    } else if (in.path != svc.opt.path) {
        rec.refusal = QStringLiteral("path ") + in.path;
        respond(ssl, 404, "Not Found", ksaSoapFault(QStringLiteral("soap:Client"), rec.refusal));
    } else if (!type.startsWith(QLatin1String("application/soap+xml")) ||
               !type.contains(QLatin1String("charset=utf-8"))) {
        rec.refusal = QStringLiteral("content type ") + type;
        respond(ssl, 415, "Unsupported Media Type",
                ksaSoapFault(QStringLiteral("soap:Client"), rec.refusal));
    } else if (const QString why = svc.check(in.body, rec); !why.isEmpty()) {
        rec.refusal = why;
        respond(ssl, 500, "Internal Server Error",
                ksaSoapFault(QStringLiteral("soap:Client"), why));
    } else if (status != 0) {
        rec.accepted = true;
        rec.answered = QStringLiteral("HTTP ") + QString::number(status);
        respond(ssl, status, "Error",
                ksaSoapFault(QStringLiteral("soap:Server"), QStringLiteral("service error")));
    } else {
        rec.accepted = true;
        QString body;
        {
            std::lock_guard<std::mutex> lock(svc.m);
            body = svc.answer(rec);
        }
        respond(ssl, 200, "OK", body);
    }
    note(rec);
    SSL_shutdown(ssl);
    SSL_free(ssl);
    ::close(fd);
}

void KsaSim::State::acceptLoop() {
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

// ---------------------------------------------------------------- the public face

KsaSim::KsaSim(Options options) : d(std::make_unique<State>(std::move(options))) {}

KsaSim::~KsaSim() {
    stop();
}

bool KsaSim::start(quint16 port, QString *error) {
    stop();
    auto fail = [error](const QString &why) {
        if (error) *error = why;
        return false;
    };
    const TestCertificates certs = makeTestCertificates();
    if (!certs.ok()) return fail(certs.error);
    if (d->svc.opt.caFile.isEmpty()) return fail(QStringLiteral("no file for the CA certificate"));
    QDir().mkpath(QFileInfo(d->svc.opt.caFile).absolutePath());
    QFile ca(d->svc.opt.caFile);
    if (!ca.open(QIODevice::WriteOnly | QIODevice::Truncate) || ca.write(certs.caCertPem) < 0)
        return fail(QStringLiteral("cannot write ") + d->svc.opt.caFile);
    ca.close();
    d->tls = SSL_CTX_new(TLS_server_method());
    if (!d->tls || !loadPem(d->tls, certs.serverCertPem, certs.serverKeyPem)) {
        if (d->tls) SSL_CTX_free(d->tls);
        d->tls = nullptr;
        return fail(QStringLiteral("the TLS context could not be set up"));
    }
    SSL_CTX_set_min_proto_version(d->tls, TLS1_2_VERSION);

    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return fail(QString::fromLocal8Bit(strerror(errno)));
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        const QString why = QString::fromLocal8Bit(strerror(errno));
        ::close(fd);
        SSL_CTX_free(d->tls);
        d->tls = nullptr;
        return fail(why);
    }
    d->stopping = false;
    d->listenFd = fd;
    d->port = ntohs(a.sin_port);
    d->acceptThread = std::thread([this] { d->acceptLoop(); });
    return true;
}

void KsaSim::stop() {
    if (d->listenFd < 0) return;
    d->stopping = true;
    if (d->acceptThread.joinable()) d->acceptThread.join();
    ::close(d->listenFd);
    d->listenFd = -1;
    while (d->active > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    SSL_CTX_free(d->tls);
    d->tls = nullptr;
}

quint16 KsaSim::port() const {
    return d->port;
}

QString KsaSim::baseUrl() const {
    return QStringLiteral("https://127.0.0.1:") + QString::number(d->port);
}

QString KsaSim::caFile() const {
    return d->svc.opt.caFile;
}

void KsaSim::setAnswer(const QString &out) {
    std::lock_guard<std::mutex> lock(d->svc.m);
    d->svc.out = out;
}

void KsaSim::setHttpStatus(int status) {
    std::lock_guard<std::mutex> lock(d->svc.m);
    d->svc.httpStatus = status;
}

void KsaSim::setDelayMs(int ms) {
    std::lock_guard<std::mutex> lock(d->svc.m);
    d->svc.delayMs = ms;
}

void KsaSim::setSilent(bool silent) {
    std::lock_guard<std::mutex> lock(d->svc.m);
    d->svc.silent = silent;
}

void KsaSim::resetBehaviour() {
    std::lock_guard<std::mutex> lock(d->svc.m);
    d->svc.out = QStringLiteral("00 - OK");
    d->svc.httpStatus = 0;
    d->svc.delayMs = 0;
    d->svc.silent = false;
}

QMap<QString, QString> KsaSim::registered() const {
    std::lock_guard<std::mutex> lock(d->svc.m);
    return d->svc.numbers;
}

QList<KsaSim::Request> KsaSim::requests() const {
    std::lock_guard<std::mutex> lock(d->svc.m);
    return d->svc.requests;
}

QList<KsaSim::Request> KsaSim::accepted(const QString &operation) const {
    QList<Request> out;
    for (const Request &r : requests())
        if (r.accepted && r.operation == operation) out << r;
    return out;
}

void KsaSim::clearRequests() {
    std::lock_guard<std::mutex> lock(d->svc.m);
    d->svc.requests.clear();
}

void KsaSim::setLog(std::function<void(const QString &)> log) {
    std::lock_guard<std::mutex> lock(d->svc.m);
    d->svc.log = std::move(log);
}

} // namespace ktv::telephone
