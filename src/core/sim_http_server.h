#pragma once
// The network half shared by the small test servers that stand in for outside peers (the
// digital-TV middleware, the number database): a listener on 127.0.0.1 that serves each
// connection on its own thread, reads one HTTP request and writes one answer. What a request
// must pass and what is answered stays with each server.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

namespace ktv {

// One HTTP request as received.
struct SimHttpRequest {
    QString method, path;
    QMap<QString, QString> headers; // lower-case names
    QByteArray body;
};

// One client connection as bytes in and out: plain TCP here, TLS in a subclass.
class SimStream {
public:
    explicit SimStream(int fd) : fd_(fd) {}
    virtual ~SimStream() = default;
    SimStream(const SimStream &) = delete;
    SimStream &operator=(const SimStream &) = delete;

    int fd() const { return fd_; }
    // Bytes read (> 0); 0 when the stream is sound but has nothing yet; < 0 when the client
    // left or the stream failed.
    virtual qsizetype read(char *buf, qsizetype size);
    // Bytes written (> 0); <= 0 on failure.
    virtual qsizetype write(const char *data, qsizetype size);
    // Bytes already taken off the socket but not yet read (so polling the socket misses them).
    virtual bool buffered() const { return false; }

private:
    int fd_;
};

class SimHttpServer {
public:
    SimHttpServer() = default;
    ~SimHttpServer();
    SimHttpServer(const SimHttpServer &) = delete;
    SimHttpServer &operator=(const SimHttpServer &) = delete;

    // Listens on 127.0.0.1:port (0: a free port) and calls serve(fd) for every connection on
    // a thread of its own; serve closes the socket. false with the reason when it cannot.
    bool start(quint16 port, std::function<void(int fd)> serve, QString *error = nullptr);
    // Stops accepting and waits until every connection being served has noticed.
    void stop();
    bool listening() const { return listenFd_ >= 0; }
    quint16 port() const { return port_; }
    bool stopping() const { return stopping_; }

    // Waits ms milliseconds; false when the server stops meanwhile.
    bool pause(int ms) const;
    // Reads one request with its Content-Length body; false when the client leaves, sends more
    // than 4 MiB, takes longer than 10 s, or the server stops.
    bool readRequest(SimStream &s, SimHttpRequest &in) const;
    // Reads and drops what the client sends until it leaves or the server stops: an answer
    // that never comes.
    void holdSilent(SimStream &s) const;

    static bool sendAll(SimStream &s, const QByteArray &data);
    // Writes a whole answer with the given status, content type and body, then "close".
    static void respond(SimStream &s, int status, const char *reason, const char *contentType,
                        const QString &body);

private:
    void acceptLoop();

    std::function<void(int)> serve_;
    int listenFd_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;
    std::atomic<int> active_{0}; // connections being served (each in its own detached thread)
};

} // namespace ktv
