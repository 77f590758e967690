#pragma once
// A small stand-in for the conditional-access middleware, listening on 127.0.0.1: used by the
// tests and started by hand with "ktv-batch middleware-sim". It checks what the real service
// checks (HTTP method, path and content type; the SOAP 1.2 envelope; the WS-Security
// UsernameToken with its password digest against its own copy of the secret, a fresh creation
// time and a nonce never seen before; the operation element and its children in order) and
// answers each operation like the middleware does, keeping nodes, cards and authorized
// packages in memory. It can be told to answer with other result codes and elements, slowly,
// with an HTTP error, or not at all.
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace ktv::digitaltv {

class MiddlewareSim {
public:
    struct Options {
        QString account;
        QString secret;
        QString ns = QStringLiteral("http://smartconnect.hfc.hu/");
        QString path = QStringLiteral("/webapps/services/smartconnect/");
        int clockSkewSeconds = 300; // allowed distance of the creation time from now
        // false: a node id the service has not seen is taken as known (handy for data whose
        // nodes were made elsewhere); true: such a node gets result code 401.
        bool knownNodesOnly = false;
    };

    // One request as the service saw it.
    struct Request {
        QString operation;             // local name of the body element ("" when not reached)
        QMap<QString, QString> values; // texts of the operation's elements (nodeId, number ...)
        bool accepted = false;         // passed every check
        QString refusal;               // why not
        QString body;                  // the request as received
        QString answeredCode;          // result code answered
    };

    explicit MiddlewareSim(Options options);
    ~MiddlewareSim();
    MiddlewareSim(const MiddlewareSim &) = delete;
    MiddlewareSim &operator=(const MiddlewareSim &) = delete;

    // Listens on 127.0.0.1:port (0: a free port). false with the reason when it cannot.
    bool start(quint16 port = 0, QString *error = nullptr);
    void stop();
    quint16 port() const;
    QString host() const { return QStringLiteral("127.0.0.1"); }

    // ---- how it answers (for one operation, or for every operation with op "") ----
    void setResultCode(const QString &op, const QString &code);
    // The shape of an HTTP 200 answer: the service's own envelope, the same with the result
    // code in the answer's namespace (<ns2:resultCode>), or what a broken peer or a proxy in
    // between may send instead (the request is then not carried out): an HTML page, an empty
    // body, a SOAP Fault, or an answer of more than 16 MB.
    enum class AnswerForm { Normal, PrefixedResult, HtmlPage, EmptyBody, SoapFault, Oversized };
    void setAnswerForm(const QString &op, AnswerForm form);
    // Elements that replace the answer's own (nodeId, transactionId, number, id, message ...).
    void setElements(const QString &op, const QList<QPair<QString, QString>> &elements);
    void setDelayMs(int ms);        // answers after this pause
    void setHttpStatus(int status); // 0: normal; otherwise this status with a SOAP fault
    void setSilent(bool silent);    // reads the request and never answers
    void resetBehaviour();

    // ---- what it knows ----
    void addNode(const QString &nodeId, const QStringList &cards = {});
    QStringList nodeCards(const QString &nodeId) const;
    QStringList nodePackages(const QString &nodeId) const;

    QList<Request> requests() const;
    // Accepted requests of one operation.
    QList<Request> accepted(const QString &op) const;
    void clearRequests();
    // Called with one line per request (operation, verdict, result code); never the secret.
    void setLog(std::function<void(const QString &)> log);

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace ktv::digitaltv
