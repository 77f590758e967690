#pragma once
// A stand-in for the national number database, serving HTTPS on 127.0.0.1 with a certificate
// of a private authority made when it starts: used by the tests and started by hand with
// "ktv-batch ksa-sim". It checks what the real service checks (POST on its path, the SOAP
// content type, the one-line SOAP 1.1 envelope, the message element in the ETSI namespace
// and its children in order with the operator and emergency codes, the number's form) and
// keeps the registered numbers. It answers "00 - OK", or what it is told: another answer
// text, an HTTP error, slowly, or not at all.
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

namespace ktv::telephone {

class KsaSim {
public:
    struct Options {
        QString ns = QStringLiteral("urn:ksa:esr112:etsi");
        QString path = QStringLiteral("/esr-middleware-peer-tsz/ESR112TelephonyService");
        // Where the authority's certificate is written (a file the clients trust).
        QString caFile;
    };

    struct Request {
        QString operation;             // "SendEtsiMessageInsMod", "DeleteRecord" or ""
        QMap<QString, QString> values; // req_id, time, msid, Address_line1 ... msId, skCode
        bool accepted = false;
        QString refusal;
        QString body;
        QString answered; // the out text, or "HTTP <status>"
    };

    explicit KsaSim(Options options);
    ~KsaSim();
    KsaSim(const KsaSim &) = delete;
    KsaSim &operator=(const KsaSim &) = delete;

    // Makes the certificates, writes the authority's to caFile and listens on
    // 127.0.0.1:port (0: a free port). false with the reason when it cannot.
    bool start(quint16 port = 0, QString *error = nullptr);
    void stop();
    quint16 port() const;
    // "https://127.0.0.1:<port>", what ktv.ini's Endpoint1/Endpoint2 take.
    QString baseUrl() const;
    QString caFile() const;

    // ---- how it answers ----
    void setAnswer(const QString &out); // the out text of accepted requests ("00 - OK")
    void setHttpStatus(int status);     // 0: normal; otherwise this status with a fault
    void setDelayMs(int ms);
    void setSilent(bool silent); // reads the request and never answers
    void resetBehaviour();

    // ---- what it knows ----
    // Registered numbers ("36...") with "town|street|type|house|floor|postcode".
    QMap<QString, QString> registered() const;
    QList<Request> requests() const;
    QList<Request> accepted(const QString &operation) const;
    void clearRequests();
    void setLog(std::function<void(const QString &)> log);

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace ktv::telephone
