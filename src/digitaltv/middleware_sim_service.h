#pragma once
// The service behind the test middleware, without the network: the checks a request must
// pass, the answers, and what the service remembers (nodes, cards, authorized packages, the
// nonces it has seen, the requests and how it was told to answer).
#include "core/sim_service_state.h"
#include "digitaltv/middleware_sim.h"

#include <QMap>
#include <QSet>
#include <mutex>

namespace ktv::digitaltv {

struct SimService : SimServiceState<MiddlewareSim::Request> {
    explicit SimService(MiddlewareSim::Options o) : opt(std::move(o)) {}

    // Empty when the request passes every check; otherwise why it is refused. Fills the
    // request's operation and element values.
    QString check(const QByteArray &body, MiddlewareSim::Request &rec);
    // The answer envelope of an accepted request; sets rec.answeredCode.
    QString answer(MiddlewareSim::Request &rec);

    MiddlewareSim::Options opt;
    // Everything below is guarded by m, like the answering and the requests.
    QMap<QString, QString> codes;
    QMap<QString, QList<QPair<QString, QString>>> elements;
    QMap<QString, MiddlewareSim::AnswerForm> forms;
    // The form of the answer to this operation (formFor: with m held; formOf takes it).
    MiddlewareSim::AnswerForm formFor(const QString &op) const;
    MiddlewareSim::AnswerForm formOf(const QString &op) const {
        std::lock_guard<std::mutex> lock(m);
        return formFor(op);
    }

    struct Node {
        QStringList cards, packages;
    };
    QMap<QString, Node> nodes;
    QMap<QString, QString> transactions; // transaction id -> node
    QSet<QString> nonces;
    quint64 counter = 0;
};

// The body of an answer in a form the service itself never gives (HTML page, empty, fault,
// oversized); sets *contentType.
QByteArray foreignAnswer(MiddlewareSim::AnswerForm form, const QString &op, QString *contentType);

// A SOAP 1.2 fault envelope.
QString soapFault(const QString &code, const QString &subcode, const QString &reason);

} // namespace ktv::digitaltv
