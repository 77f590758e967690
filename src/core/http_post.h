#pragma once
// A synchronous HTTP POST through libcurl with a connect time-out and a time-out for the
// whole exchange, so that an unreachable peer costs seconds, not minutes.
#include <QByteArray>
#include <QList>
#include <QString>

namespace ktv::digitaltv {

// No answer of our peers comes near this; a larger one is a broken or hostile peer.
inline constexpr qint64 kMaxAnswerBytes = 16 * 1024 * 1024;

struct HttpRequest {
    QString url;
    QByteArray body;
    QList<QByteArray> headers; // "Name: value"
    int connectTimeoutMs = 3000;
    int timeoutMs = 10000;
    QString proxy; // empty: direct (proxy variables of the environment are ignored)
    // HTTPS peers: the certificate is always verified (peer and host name); caFile names a
    // PEM file of the authorities to trust instead of the system's (a private authority).
    QString caFile;
    bool httpsOnly = false; // refuse any other protocol (no fallback to plain HTTP)
    // The longest answer read; a longer one is a failure and its body is dropped.
    qint64 maxAnswerBytes = kMaxAnswerBytes;
};

struct HttpResponse {
    bool completed = false; // an answer with a status arrived whole
    int status = 0;         // HTTP status, 0 when none was read
    QByteArray body;
    QString error; // the transport error when not completed
    bool tooLarge = false; // the answer was longer than maxAnswerBytes (body dropped)
};

HttpResponse httpPost(const HttpRequest &request);

} // namespace ktv::digitaltv
