#pragma once
// What the test servers for outside peers share beyond the network: how they were told to
// answer (after a pause, with an HTTP error, or not at all), the requests they saw and where
// their log lines go. One mutex guards this and the server's own state.
#include <QList>
#include <QString>
#include <functional>
#include <mutex>

namespace ktv {

template <class Request> struct SimServiceState {
    mutable std::mutex m; // guards everything below and the derived service's own state
    int delayMs = 0;
    int httpStatus = 0; // 0: normal; otherwise this status with a fault
    bool silent = false;
    QList<Request> requests;
    std::function<void(const QString &)> log;

    struct Answering {
        int delayMs;
        int httpStatus;
        bool silent;
    };
    Answering answering() const {
        std::lock_guard<std::mutex> lock(m);
        return {delayMs, httpStatus, silent};
    }
    void setDelayMs(int ms) {
        std::lock_guard<std::mutex> lock(m);
        delayMs = ms;
    }
    void setHttpStatus(int status) {
        std::lock_guard<std::mutex> lock(m);
        httpStatus = status;
    }
    void setSilent(bool on) {
        std::lock_guard<std::mutex> lock(m);
        silent = on;
    }
    void setLog(std::function<void(const QString &)> out) {
        std::lock_guard<std::mutex> lock(m);
        log = std::move(out);
    }

    // Keeps the request and hands its line to the log (outside the lock).
    void record(const Request &rec, const QString &line) {
        std::function<void(const QString &)> out;
        {
            std::lock_guard<std::mutex> lock(m);
            requests.append(rec);
            out = log;
        }
        if (out) out(line);
    }
    QList<Request> seen() const {
        std::lock_guard<std::mutex> lock(m);
        return requests;
    }
    // The accepted requests of one operation.
    QList<Request> accepted(const QString &operation) const {
        QList<Request> out;
        for (const Request &r : seen())
            if (r.accepted && r.operation == operation) out << r;
        return out;
    }
    void clearRequests() {
        std::lock_guard<std::mutex> lock(m);
        requests.clear();
    }
};

} // namespace ktv
