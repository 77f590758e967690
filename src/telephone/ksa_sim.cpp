/*
 * Runs the simulated service behind an HTTPS server. Each request the server receives goes to
 * State::serve, which lets KsaSimService decide whether the request is refused, answered with a
 * fault or answered normally, and then records the outcome. The answering behaviour and the
 * registered numbers live in the service and are shared by the server's handler and the public
 * setters, which take the service mutex. start writes the authority certificate to caFile before
 * it listens, so clients should read that file only after start returns true.
 */
#include "telephone/ksa_sim.h"

#include "telephone/ksa_sim_service.h"
#include "telephone/test_certificates.h"

#include "core/sim_http_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <mutex>

namespace ktv::telephone {

namespace {

SimHttpAnswer xmlAnswer(int status, const char *reason, const QString &body) {
    return {status, reason, "text/xml; charset=utf-8", body};
}

} // namespace

// Owned through d, so the handler given to the server can hold a plain pointer to it; the
// destructor stops the server before State is destroyed.
struct KsaSim::State {
    explicit State(Options o) : svc(std::move(o)) {}
    KsaSimService svc;
    SimHttpServer server;

    std::optional<SimHttpAnswer> serve(const SimHttpRequest &in);
    void note(const Request &rec);
};

// Inserts and deletes spell the number field differently (msid and msId), so either one is shown.
// A request refused before its operation was known shows "-".
void KsaSim::State::note(const Request &rec) {
    const QString number =
        rec.values.value(QStringLiteral("msid"), rec.values.value(QStringLiteral("msId")));
    svc.record(rec, (rec.operation.isEmpty() ? QStringLiteral("-") : rec.operation) +
                        QLatin1Char(' ') + number + QLatin1Char(' ') +
                        (rec.accepted ? QStringLiteral("answered ") + rec.answered
                                      : QStringLiteral("refused: ") + rec.refusal));
}

std::optional<SimHttpAnswer> KsaSim::State::serve(const SimHttpRequest &in) {
    Request rec;
    rec.body = QString::fromUtf8(in.body);
    // The behaviour is read once per request, so a change made while a request is being served
    // applies only to later requests.
    const auto [delay, status, quiet] = svc.answering();
    if (quiet) {
        rec.refusal = QStringLiteral("not answered (silent)");
        note(rec);
        server.holdSilent();
        return std::nullopt;
    }
    // When the pause is cut short, nothing is sent and nothing is recorded.
    if (delay > 0 && !server.pause(delay)) return std::nullopt;
    const QString type = in.headers.value(QStringLiteral("content-type")).toLower();
    SimHttpAnswer out;
    // The checks run in order and the first failure decides the answer: method 405, path 404,
    // content type 415, body 500, each with a soap:Client fault. Only a body that passes can get
    // the forced status or the normal answer.
    if (in.method != QLatin1String("POST")) {
        rec.refusal = QStringLiteral("method ") + in.method;
        out = xmlAnswer(405, "Method Not Allowed",
                        ksaSoapFault(QStringLiteral("soap:Client"), rec.refusal));
    } else if (in.path != svc.opt.path) {
        rec.refusal = QStringLiteral("path ") + in.path;
        out = xmlAnswer(404, "Not Found", ksaSoapFault(QStringLiteral("soap:Client"), rec.refusal));
    } else if (!type.startsWith(QLatin1String("application/soap+xml")) ||
               !type.contains(QLatin1String("charset=utf-8"))) {
        rec.refusal = QStringLiteral("content type ") + type;
        out = xmlAnswer(415, "Unsupported Media Type",
                        ksaSoapFault(QStringLiteral("soap:Client"), rec.refusal));
    } else if (const QString why = svc.check(in.body, rec); !why.isEmpty()) {
        rec.refusal = why;
        out = xmlAnswer(500, "Internal Server Error",
                        ksaSoapFault(QStringLiteral("soap:Client"), why));
    } else if (status != 0) {
        rec.accepted = true;
        rec.answered = QStringLiteral("HTTP ") + QString::number(status);
        out = xmlAnswer(status, "Error",
                        ksaSoapFault(QStringLiteral("soap:Server"), QStringLiteral("service error")));
    } else {
        rec.accepted = true;
        QString body;
        {
            // answer changes numbers and reads out, which the setters also touch, so it runs under
            // the service mutex.
            std::lock_guard<std::mutex> lock(svc.m);
            body = svc.answer(rec);
        }
        out = xmlAnswer(200, "OK", body);
    }
    note(rec);
    return out;
}

// ---------------------------------------------------------------- the public face

KsaSim::KsaSim(Options options) : d(std::make_unique<State>(std::move(options))) {}

KsaSim::~KsaSim() {
    stop();
}

bool KsaSim::start(quint16 port, QString *error) {
    // Calling start again first stops any server that is already running.
    stop();
    // A client that hangs up in the middle of an answer (one that is too long for it) must
    // not end the process: TLS writes go through write() on the socket.
    std::signal(SIGPIPE, SIG_IGN);
    auto fail = [error](const QString &why) {
        if (error) *error = why;
        return false;
    };
    // New certificates are made on every start, so the CA file is rewritten each time and a copy
    // saved from an earlier run no longer matches.
    const TestCertificates certs = makeTestCertificates();
    if (!certs.ok()) return fail(certs.error);
    if (d->svc.opt.caFile.isEmpty()) return fail(QStringLiteral("no file for the CA certificate"));
    QDir().mkpath(QFileInfo(d->svc.opt.caFile).absolutePath());
    QFile ca(d->svc.opt.caFile);
    if (!ca.open(QIODevice::WriteOnly | QIODevice::Truncate) || ca.write(certs.caCertPem) < 0)
        return fail(QStringLiteral("cannot write ") + d->svc.opt.caFile);
    ca.close();
    return d->server.startTls(
        port, certs.serverCertPem, certs.serverKeyPem,
        [state = d.get()](const SimHttpRequest &in) { return state->serve(in); }, error);
}

void KsaSim::stop() {
    d->server.stop();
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
    // Restores what a fresh service does: the success text, no forced status, no delay, and
    // answering.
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
