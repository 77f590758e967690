#include "telephone/ksa_sim.h"

#include "telephone/ksa_sim_service.h"
#include "telephone/test_certificates.h"

#include "core/sim_http_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <mutex>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ktv::telephone {

namespace {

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

// A client connection with TLS above the socket.
class TlsStream : public SimStream {
public:
    TlsStream(int fd, SSL *ssl) : SimStream(fd), ssl_(ssl) {}
    qsizetype read(char *buf, qsizetype size) override {
        const int n = SSL_read(ssl_, buf, int(size));
        if (n > 0) return n;
        const int e = SSL_get_error(ssl_, n);
        return e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE ? 0 : -1;
    }
    qsizetype write(const char *data, qsizetype size) override {
        return SSL_write(ssl_, data, int(size));
    }
    bool buffered() const override { return SSL_pending(ssl_) > 0; }

private:
    SSL *ssl_;
};

void respond(SimStream &conn, int status, const char *reason, const QString &body) {
    SimHttpServer::respond(conn, status, reason, "text/xml; charset=utf-8", body);
}

} // namespace

struct KsaSim::State {
    explicit State(Options o) : svc(std::move(o)) {}
    KsaSimService svc;
    SSL_CTX *tls = nullptr;
    SimHttpServer server;

    void serve(int fd);
    void note(const Request &rec);
};

void KsaSim::State::note(const Request &rec) {
    const QString number =
        rec.values.value(QStringLiteral("msid"), rec.values.value(QStringLiteral("msId")));
    svc.record(rec, (rec.operation.isEmpty() ? QStringLiteral("-") : rec.operation) +
                        QLatin1Char(' ') + number + QLatin1Char(' ') +
                        (rec.accepted ? QStringLiteral("answered ") + rec.answered
                                      : QStringLiteral("refused: ") + rec.refusal));
}

void KsaSim::State::serve(int fd) {
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    SSL *ssl = SSL_new(tls);
    SSL_set_fd(ssl, fd);
    TlsStream conn(fd, ssl);
    SimHttpRequest in;
    // A client that does not trust the certificate breaks off the handshake here.
    if (SSL_accept(ssl) != 1 || !server.readRequest(conn, in)) {
        SSL_free(ssl);
        ::close(fd);
        return;
    }
    Request rec;
    rec.body = QString::fromUtf8(in.body);
    const auto [delay, status, quiet] = svc.answering();
    if (quiet) {
        rec.refusal = QStringLiteral("not answered (silent)");
        note(rec);
        server.holdSilent(conn);
        SSL_free(ssl);
        ::close(fd);
        return;
    }
    if (delay > 0 && !server.pause(delay)) {
        SSL_free(ssl);
        ::close(fd);
        return;
    }
    const QString type = in.headers.value(QStringLiteral("content-type")).toLower();
    if (in.method != QLatin1String("POST")) {
        rec.refusal = QStringLiteral("method ") + in.method;
        respond(conn, 405, "Method Not Allowed",
                ksaSoapFault(QStringLiteral("soap:Client"), rec.refusal));
    } else if (in.path != svc.opt.path) {
        rec.refusal = QStringLiteral("path ") + in.path;
        respond(conn, 404, "Not Found", ksaSoapFault(QStringLiteral("soap:Client"), rec.refusal));
    } else if (!type.startsWith(QLatin1String("application/soap+xml")) ||
               !type.contains(QLatin1String("charset=utf-8"))) {
        rec.refusal = QStringLiteral("content type ") + type;
        respond(conn, 415, "Unsupported Media Type",
                ksaSoapFault(QStringLiteral("soap:Client"), rec.refusal));
    } else if (const QString why = svc.check(in.body, rec); !why.isEmpty()) {
        rec.refusal = why;
        respond(conn, 500, "Internal Server Error",
                ksaSoapFault(QStringLiteral("soap:Client"), why));
    } else if (status != 0) {
        rec.accepted = true;
        rec.answered = QStringLiteral("HTTP ") + QString::number(status);
        respond(conn, status, "Error",
                ksaSoapFault(QStringLiteral("soap:Server"), QStringLiteral("service error")));
    } else {
        rec.accepted = true;
        QString body;
        {
            std::lock_guard<std::mutex> lock(svc.m);
            body = svc.answer(rec);
        }
        respond(conn, 200, "OK", body);
    }
    note(rec);
    SSL_shutdown(ssl);
    SSL_free(ssl);
    ::close(fd);
}

// ---------------------------------------------------------------- the public face

KsaSim::KsaSim(Options options) : d(std::make_unique<State>(std::move(options))) {}

KsaSim::~KsaSim() {
    stop();
}

bool KsaSim::start(quint16 port, QString *error) {
    stop();
    // A client that hangs up in the middle of an answer (one that is too long for it) must
    // not end the process: TLS writes go through write() on the socket.
    std::signal(SIGPIPE, SIG_IGN);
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

    QString why;
    if (!d->server.start(
            port, [state = d.get()](int fd) { state->serve(fd); }, &why)) {
        SSL_CTX_free(d->tls);
        d->tls = nullptr;
        return fail(why);
    }
    return true;
}

void KsaSim::stop() {
    if (!d->server.listening()) return;
    d->server.stop();
    SSL_CTX_free(d->tls);
    d->tls = nullptr;
}

quint16 KsaSim::port() const {
    return d->server.port();
}

QString KsaSim::baseUrl() const {
    return QStringLiteral("https://127.0.0.1:") + QString::number(d->server.port());
}

QString KsaSim::caFile() const {
    return d->svc.opt.caFile;
}

void KsaSim::setAnswer(const QString &out) {
    std::lock_guard<std::mutex> lock(d->svc.m);
    d->svc.out = out;
}

void KsaSim::setHttpStatus(int status) {
    d->svc.setHttpStatus(status);
}

void KsaSim::setDelayMs(int ms) {
    d->svc.setDelayMs(ms);
}

void KsaSim::setSilent(bool silent) {
    d->svc.setSilent(silent);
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
    return d->svc.seen();
}

QList<KsaSim::Request> KsaSim::accepted(const QString &operation) const {
    return d->svc.accepted(operation);
}

void KsaSim::clearRequests() {
    d->svc.clearRequests();
}

void KsaSim::setLog(std::function<void(const QString &)> log) {
    d->svc.setLog(std::move(log));
}

} // namespace ktv::telephone
