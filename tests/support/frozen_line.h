#pragma once
// A line to a server that can freeze: a relay on 127.0.0.1 that passes every connection's
// bytes on to the real server, until freeze() stops it. A frozen line behaves as a frozen
// server or a pulled cable does: new connections are taken by the operating system but never
// greeted, and nothing sent on an open one is answered. thaw() lets the held bytes through.
// hold() stalls only the connections open now (a line that broke for them while new ones get
// through); release() lets their held bytes through.
#include <QString>
#include <atomic>
#include <thread>
#include <vector>

namespace ktv::test {

class FrozenLine {
public:
    FrozenLine(const QString &host, int port);
    ~FrozenLine();
    FrozenLine(const FrozenLine &) = delete;
    FrozenLine &operator=(const FrozenLine &) = delete;

    int port() const { return port_; }
    void freeze() { frozen_ = true; }
    void thaw() { frozen_ = false; }
    void hold() { request(holdNow_); }
    void release() { request(releaseNow_); }

private:
    void relay();
    // Raises the flag and waits until the relay has acted on it.
    static void request(std::atomic<bool> &flag);
    QString host_;
    int targetPort_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> frozen_{false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> holdNow_{false};
    std::atomic<bool> releaseNow_{false};
    std::thread thread_;
};

} // namespace ktv::test
