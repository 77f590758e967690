/*
 * Sends one blocking POST through libcurl and sorts the outcome into a completed answer, an answer
 * that was too large, or a transport error. The request's strings become byte arrays that stay
 * alive until the transfer ends. The collect callback appends the answer to the response body
 * through a Collector and stops at the size limit. After curl_easy_perform, the status and the
 * collector's flag decide which outcome is reported, and a partial body is dropped unless the
 * transfer completed.
 */
#include "core/http_post.h"

#include <QFile>
#include <curl/curl.h>
#include <mutex>

namespace ktv::digitaltv {

namespace {

// Shared by httpPost and collect: where the answer goes, its byte limit, and whether that limit
// stopped the transfer.
struct Collector {
    QByteArray *body;
    qint64 max;
    bool tooLarge = false;
};

// Returning less than was given makes curl stop the transfer with a write error.
size_t collect(char *data, size_t size, size_t count, void *target) {
    auto *c = static_cast<Collector *>(target);
    const qint64 n = qint64(size * count);
    // The check runs before appending, so the body never grows past max. For example, with max 16
    // MiB, 15 MiB already held and a 2 MiB chunk arriving, nothing of that chunk is kept.
    if (c->body->size() + n > c->max) {
        c->tooLarge = true;
        return 0;
    }
    c->body->append(data, qsizetype(n));
    return size * count;
}

void globalInit() {
    static std::once_flag once;
    // curl_global_init must run once before any easy handle is made. call_once keeps it to a
    // single run even when several threads post at the same time.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

HttpResponse httpPost(const HttpRequest &request) {
    HttpResponse out;
    globalInit();
    CURL *curl = curl_easy_init();
    if (!curl) {
        out.error = QStringLiteral("the HTTP client could not be created");
        return out;
    }
    const QByteArray url = request.url.toUtf8();
    const QByteArray proxy = request.proxy.toUtf8();
    const QByteArray caFile = QFile::encodeName(request.caFile);
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_slist *headers = nullptr;
    for (const QByteArray &h : request.headers)
        headers = curl_slist_append(headers, h.constData());
    // Without this curl adds "Expect: 100-continue" to larger bodies and waits for it.
    headers = curl_slist_append(headers, "Expect:");

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(request.timeoutMs));
    // Lets the time-outs work without signals, which matters when posts run outside the main
    // thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    Collector collector{&out.body, request.maxAnswerBytes};
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &collector);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    if (request.httpsOnly) {
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    }

    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    out.status = int(status);
    // Checked first because the refused write makes curl_easy_perform fail, so this case would
    // otherwise be reported as a plain transport error.
    if (collector.tooLarge) {
        out.tooLarge = true;
        out.body.clear();
        out.error =
            QStringLiteral("the answer is larger than %1 bytes").arg(request.maxAnswerBytes);
    } else if (rc == CURLE_OK && status > 0) {
        out.completed = true;
    } else {
        // Whatever arrived of a broken transfer is no answer: keep none of it.
        out.body.clear();
        // errorText holds curl's detailed message when curl wrote one; otherwise the generic text
        // for the return code is used.
        out.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(rc));
        if (out.error.isEmpty()) out.error = QStringLiteral("no HTTP status");
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return out;
}

} // namespace ktv::digitaltv
