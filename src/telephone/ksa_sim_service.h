#pragma once
// The service behind the test number database, without the network: the checks a request
// must pass, the answers and what the service remembers.
#include "core/sim_service_state.h"
#include "telephone/ksa_sim.h"

#include <QByteArray>
#include <mutex>

namespace ktv::telephone {

struct KsaSimService : SimServiceState<KsaSim::Request> {
    explicit KsaSimService(KsaSim::Options o) : opt(std::move(o)) {}

    // Empty when the body passes every check; otherwise why it is refused. Fills the
    // request's operation and values.
    QString check(const QByteArray &body, KsaSim::Request &rec) const;
    // The answer envelope of an accepted request; applies it (registers or withdraws).
    QString answer(KsaSim::Request &rec);

    KsaSim::Options opt;
    // Everything below is guarded by m, like the answering and the requests.
    QString out = QStringLiteral("00 - OK");
    QMap<QString, QString> numbers;
};

// A SOAP 1.1 fault envelope.
QString ksaSoapFault(const QString &code, const QString &reason);

} // namespace ktv::telephone
