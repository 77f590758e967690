#pragma once
// The network half shared by the small test servers that stand in for outside peers (the
// digital-TV middleware, the number database): an HTTP or HTTPS listener on 127.0.0.1 (cpp-httplib)
// that serves each connection on its own thread and hands every request to the server's
// handler. What a request must pass and what is answered stays with each server.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace ktv {

// One HTTP request as received.
struct SimHttpRequest {
    QString method, path;           // path: the request target as sent
    QMap<QString, QString> headers; // lower-case names
    QByteArray body;
};

// One answer: status, reason phrase, content type and body (sent as UTF-8, then "close").
struct SimHttpAnswer {
    int status = 200;
    QByteArray reason = "OK";
    QByteArray contentType;
    QString body;
};

// The answer to a request; nullopt when the server stopped before answering.
using SimHttpHandler = std::function<std::optional<SimHttpAnswer>(const SimHttpRequest &)>;

class SimHttpServer {
public:
    SimHttpServer();
    ~SimHttpServer();
    SimHttpServer(const SimHttpServer &) = delete;
    SimHttpServer &operator=(const SimHttpServer &) = delete;

    // Listens on 127.0.0.1:port (0: a free port) and calls handler for every request; a
    // request gets 10 s to arrive, 4 MiB at most. false with the reason when it cannot.
    bool start(quint16 port, SimHttpHandler handler, QString *error = nullptr);
    // The same over TLS 1.2 or later with the given certificate and key (PEM); a client that
    // does not trust the certificate breaks off in the handshake and reaches no handler.
    bool startTls(quint16 port, const QByteArray &certPem, const QByteArray &keyPem,
                  SimHttpHandler handler, QString *error = nullptr);
    // Stops accepting and waits until every connection being served has noticed.
    void stop();
    bool listening() const;
    quint16 port() const;
    bool stopping() const;

    // Waits ms milliseconds; false when the server stops meanwhile.
    bool pause(int ms) const;
    // Keeps the connection open and says nothing until the server stops: an answer that
    // never comes (the client gives up on its own time-out).
    void holdSilent() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ktv
