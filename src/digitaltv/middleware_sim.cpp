/*
 * A local SOAP service for the client to talk to. MiddlewareSim owns a State that holds a
 * SimService (checks, answers and in-memory nodes) and a SimHttpServer. start hands the server a
 * callback into serve, which takes each request through fixed gates: silence, delay, HTTP method,
 * path, content type, then the SOAP/WS-Security check, a forced HTTP status, a foreign answer
 * form, and only then a real answer. Every outcome except a silent hold or an interrupted pause is
 * recorded through note. The setters change the SimService maps under its mutex `m`, the same lock
 * SimService::answer holds while it answers.
 */
#include "digitaltv/middleware_sim.h"

#include "digitaltv/middleware_sim_service.h"

#include "core/sim_http_server.h"

#include <mutex>

namespace ktv::digitaltv {

namespace {

// Every answer built here carries the SOAP 1.2 content type, whatever its status.
SimHttpAnswer soapAnswer(int status, const char *reason, const QString &body) {
    return {status, reason, "application/soap+xml; charset=utf-8", body};
}

} // namespace

struct MiddlewareSim::State {
    explicit State(Options o) : svc(std::move(o)) {}
    SimService svc;
    SimHttpServer server;

    std::optional<SimHttpAnswer> serve(const SimHttpRequest &in);
    void note(const Request &rec);
};

// ---------------------------------------------------------------- network

std::optional<SimHttpAnswer> MiddlewareSim::State::serve(const SimHttpRequest &in) {
    // The body is copied before any check, so refused requests are recorded with what was sent.
    Request rec;
    rec.body = QString::fromUtf8(in.body);
    // Delay, forced status and silence are read once for this request.
    const auto [delay, status, quiet] = svc.answering();
    if (quiet) {
        rec.refusal = QStringLiteral("not answered (silent)");
        note(rec);
        // Keep the connection open and say nothing until the client gives up or we stop.
        server.holdSilent();
        return std::nullopt;
    }
    // When the pause does not complete, the request is neither answered nor noted.
    if (delay > 0 && !server.pause(delay)) return std::nullopt;
    if (in.method != QLatin1String("POST")) {
        rec.refusal = QStringLiteral("method ") + in.method;
        note(rec);
        return soapAnswer(405, "Method Not Allowed",
                          soapFault(QStringLiteral("soap:Sender"), {}, rec.refusal));
    } else if (in.path != svc.opt.path) {
        rec.refusal = QStringLiteral("path ") + in.path;
        note(rec);
        return soapAnswer(404, "Not Found",
                          soapFault(QStringLiteral("soap:Sender"), {}, rec.refusal));
    } else if (!in.headers.value(QStringLiteral("content-type"))
                    .startsWith(QLatin1String("application/soap+xml"))) {
        rec.refusal =
            QStringLiteral("content type ") + in.headers.value(QStringLiteral("content-type"));
        note(rec);
        return soapAnswer(415, "Unsupported Media Type",
                          soapFault(QStringLiteral("soap:Sender"), {}, rec.refusal));
    } else if (const QString why = svc.check(in.body, rec); !why.isEmpty()) {
        rec.refusal = why;
        note(rec);
        return soapAnswer(500, "Internal Server Error",
                          soapFault(QStringLiteral("soap:Sender"),
                                    QStringLiteral("wsse:FailedAuthentication"), why));
    } else if (status != 0) {
        // The request passed every check but is not carried out. It is logged with "HTTP <status>"
        // as its code.
        rec.accepted = true;
        rec.answeredCode = QStringLiteral("HTTP ") + QString::number(status);
        note(rec);
        return soapAnswer(
            status, "Error",
            soapFault(QStringLiteral("soap:Receiver"), {}, QStringLiteral("service error")));
    } else if (const MiddlewareSim::AnswerForm form = svc.formOf(rec.operation);
               form != AnswerForm::Normal && form != AnswerForm::PrefixedResult) {
        // Something other than the service answers; the request is not carried out.
        rec.accepted = true;
        rec.answeredCode = QStringLiteral("foreign answer");
        note(rec);
        QString type;
        const QByteArray body = foreignAnswer(form, rec.operation, &type);
        return SimHttpAnswer{200, "OK", type.toUtf8(), QString::fromUtf8(body)};
    }
    rec.accepted = true;
    // answer changes the in-memory nodes and sets rec.answeredCode before the request is noted.
    const QString body = svc.answer(rec);
    note(rec);
    return soapAnswer(200, "OK", body);
}

void MiddlewareSim::State::note(const Request &rec) {
    // A line reads, for example, "addDevice accepted 200" or "- refused: path /x". The "-" appears
    // when the operation was never reached.
    svc.record(rec, (rec.operation.isEmpty() ? QStringLiteral("-") : rec.operation) +
                        QLatin1Char(' ') +
                        (rec.accepted ? QStringLiteral("accepted ") + rec.answeredCode
                                      : QStringLiteral("refused: ") + rec.refusal));
}

// ---------------------------------------------------------------- the public face

MiddlewareSim::MiddlewareSim(Options options) : d(std::make_unique<State>(std::move(options))) {}

MiddlewareSim::~MiddlewareSim() {
    // Stopping first keeps the server from calling serve on a State that is being destroyed.
    stop();
}

bool MiddlewareSim::start(quint16 port, QString *error) {
    // The callback holds a raw pointer to State. It stays valid because the destructor stops the
    // server before `d` is released.
    return d->server.start(
        port, [state = d.get()](const SimHttpRequest &in) { return state->serve(in); }, error);
}

void MiddlewareSim::stop() {
    d->server.stop();
}

quint16 MiddlewareSim::port() const {
    return d->server.port();
}

void MiddlewareSim::setResultCode(const QString &op, const QString &code) {
    std::lock_guard<std::mutex> lock(d->svc.m);
    // With an empty op the code applies to every operation that has no code of its own.
    d->svc.codes.insert(op, code);
}

void MiddlewareSim::setAnswerForm(const QString &op, AnswerForm form) {
    std::lock_guard<std::mutex> lock(d->svc.m);
    d->svc.forms.insert(op, form);
}

void MiddlewareSim::setElements(const QString &op, const QList<QPair<QString, QString>> &elements) {
    std::lock_guard<std::mutex> lock(d->svc.m);
    d->svc.elements.insert(op, elements);
}

void MiddlewareSim::setDelayMs(int ms) {
    d->svc.setDelayMs(ms);
}

void MiddlewareSim::setHttpStatus(int status) {
    d->svc.setHttpStatus(status);
}

void MiddlewareSim::setSilent(bool silent) {
    d->svc.setSilent(silent);
}

// Clears only the answering behaviour. Nodes, cards, packages, seen nonces and recorded requests
// stay.
void MiddlewareSim::resetBehaviour() {
    std::lock_guard<std::mutex> lock(d->svc.m);
    d->svc.codes.clear();
    d->svc.elements.clear();
    d->svc.forms.clear();
    d->svc.delayMs = 0;
    d->svc.httpStatus = 0;
    d->svc.silent = false;
}

void MiddlewareSim::addNode(const QString &nodeId, const QStringList &cards) {
    std::lock_guard<std::mutex> lock(d->svc.m);
    // Replaces the node's cards and keeps any packages it already has.
    d->svc.nodes[nodeId].cards = cards;
}

QStringList MiddlewareSim::nodeCards(const QString &nodeId) const {
    std::lock_guard<std::mutex> lock(d->svc.m);
    // An unknown node yields an empty list and is not created.
    return d->svc.nodes.value(nodeId).cards;
}

QStringList MiddlewareSim::nodePackages(const QString &nodeId) const {
    std::lock_guard<std::mutex> lock(d->svc.m);
    return d->svc.nodes.value(nodeId).packages;
}

QList<MiddlewareSim::Request> MiddlewareSim::requests() const {
    return d->svc.seen();
}

QList<MiddlewareSim::Request> MiddlewareSim::accepted(const QString &op) const {
    return d->svc.accepted(op);
}

void MiddlewareSim::clearRequests() {
    d->svc.clearRequests();
}

void MiddlewareSim::setLog(std::function<void(const QString &)> log) {
    d->svc.setLog(std::move(log));
}

} // namespace ktv::digitaltv
