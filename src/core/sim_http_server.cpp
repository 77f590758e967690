#include "core/sim_http_server.h"

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <list>
#include <mutex>
#include <thread>

namespace ktv {

namespace {

// Every connection on a thread of its own, as many as come: a request held open on purpose
// (a silent server) never keeps the next one waiting for a pooled thread.
class ThreadPerConnection : public httplib::TaskQueue {
public:
    // Starts a thread at once for each task and keeps it in the list; none is detached, so every
    // one is joined in shutdown.
    void enqueue(std::function<void()> fn) override
    {
        std::lock_guard<std::mutex> lock(m_);
        threads_.emplace_back(std::move(fn));
    }
    void shutdown() override
    {
        std::list<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(m_);
            // The list is taken out under the lock and joined outside it, so joining a thread that
            // is slow to end never blocks enqueue waiting for the lock.
            threads.swap(threads_);
        }
        for (std::thread &t : threads)
            t.join();
    }

private:
    std::mutex m_;
    std::list<std::thread> threads_;
};

// True only when both PEM texts parse, the key matches the certificate and TLS 1.2 is set as the
// lowest version. The context keeps its own references, so the local objects and buffers are freed
// in every case (the frees accept null).
bool usePem(SSL_CTX &ctx, const QByteArray &certPem, const QByteArray &keyPem)
{
    BIO *cb = BIO_new_mem_buf(certPem.constData(), int(certPem.size()));
    BIO *kb = BIO_new_mem_buf(keyPem.constData(), int(keyPem.size()));
    X509 *cert = PEM_read_bio_X509(cb, nullptr, nullptr, nullptr);
    EVP_PKEY *key = PEM_read_bio_PrivateKey(kb, nullptr, nullptr, nullptr);
    const bool ok = cert && key && SSL_CTX_use_certificate(&ctx, cert) == 1 &&
                    SSL_CTX_use_PrivateKey(&ctx, key) == 1 &&
                    SSL_CTX_check_private_key(&ctx) == 1 &&
                    SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION) == 1;
    X509_free(cert);
    EVP_PKEY_free(key);
    BIO_free(cb);
    BIO_free(kb);
    return ok;
}

SimHttpRequest toSim(const httplib::Request &req)
{
    SimHttpRequest in;
    in.method = QString::fromStdString(req.method);
    in.path = QString::fromStdString(req.target);
    // QMap::insert replaces, so for a header sent twice only its last value is kept.
    for (const auto &[name, value] : req.headers)
        in.headers.insert(QString::fromStdString(name).toLower(), QString::fromStdString(value));
    in.body = QByteArray::fromStdString(req.body);
    return in;
}

} // namespace

struct SimHttpServer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread listenThread;
    // Set by stop() and polled by pause and holdSilent on connection threads, hence atomic.
    std::atomic<bool> stopping{false};
    // Marks that the listen loop has returned, so start's wait also ends when listening fails
    // instead of running.
    std::atomic<bool> listenEnded{false};
    quint16 port = 0;

    bool start(std::unique_ptr<httplib::Server> s, quint16 wanted, SimHttpHandler handler,
               QString *error);
};

bool SimHttpServer::Impl::start(std::unique_ptr<httplib::Server> s, quint16 wanted,
                                SimHttpHandler handler, QString *error)
{
    if (!s->is_valid()) {
        if (error)
            *error = QStringLiteral("the TLS context could not be set up");
        return false;
    }
    s->new_task_queue = [] { return new ThreadPerConnection; };
    s->set_keep_alive_max_count(1); // one request per connection, then "close"
    s->set_read_timeout(10);
    s->set_payload_max_length(4 * 1024 * 1024);
    const httplib::Server::Handler serve = [this, handler](const httplib::Request &req,
                                                           httplib::Response &res) {
        const std::optional<SimHttpAnswer> out = handler(toSim(req));
        if (!out) {
            // Stopped before answering: the client is gone or about to be.
            res.status = 503;
            return;
        }
        res.status = out->status;
        res.reason = out->reason.toStdString();
        res.set_content(out->body.toStdString(), out->contentType.toStdString());
    };
    // Every method reaches the handler: the servers refuse all but POST themselves.
    s->Get(".*", serve).Post(".*", serve).Put(".*", serve).Patch(".*", serve);
    s->Delete(".*", serve).Options(".*", serve);
    if (wanted == 0) {
        // Port 0 lets the system choose; the chosen port is returned and kept in port, with 0 or
        // less meaning failure.
        const int p = s->bind_to_any_port("127.0.0.1");
        if (p <= 0) {
            if (error)
                *error = QStringLiteral("no free port on 127.0.0.1");
            return false;
        }
        port = quint16(p);
    } else {
        if (!s->bind_to_port("127.0.0.1", wanted)) {
            if (error)
                *error = QStringLiteral("port %1 on 127.0.0.1 is taken").arg(wanted);
            return false;
        }
        port = wanted;
    }
    stopping = false;
    server = std::move(s);
    listenEnded = false;
    listenThread = std::thread([this, srv = server.get()] {
        srv->listen_after_bind();
        listenEnded = true;
    });
    // stop() only reaches a server that runs: wait until it does.
    while (!server->is_running() && !listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

SimHttpServer::SimHttpServer() : d(std::make_unique<Impl>()) {}

SimHttpServer::~SimHttpServer()
{
    stop();
}

bool SimHttpServer::start(quint16 port, SimHttpHandler handler, QString *error)
{
    // A running server is stopped first, so starting again replaces it on the new port.
    stop();
    return d->start(std::make_unique<httplib::Server>(), port, std::move(handler), error);
}

bool SimHttpServer::startTls(quint16 port, const QByteArray &certPem, const QByteArray &keyPem,
                             SimHttpHandler handler, QString *error)
{
    stop();
    // A failing usePem leaves the server invalid, which Impl::start reports as the TLS setup
    // error.
    auto server = std::make_unique<httplib::SSLServer>(
        [&](SSL_CTX &ctx) { return usePem(ctx, certPem, keyPem); });
    return d->start(std::move(server), port, std::move(handler), error);
}

void SimHttpServer::stop()
{
    if (!d->server)
        return;
    // Handlers waiting on `stopping` return first; the server then joins their threads.
    d->stopping = true;
    d->server->stop();
    if (d->listenThread.joinable())
        d->listenThread.join();
    d->server.reset();
}

bool SimHttpServer::listening() const
{
    return d->server != nullptr;
}

quint16 SimHttpServer::port() const
{
    return d->port;
}

bool SimHttpServer::stopping() const
{
    return d->stopping;
}

// Polls stopping every 10 ms until ms have passed, so pause(25) checks it about three times; ms of
// 0 or less returns at once with !stopping.
bool SimHttpServer::pause(int ms) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (d->stopping)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !d->stopping;
}

// Polls every 20 ms, so the handler returns within about that long after stop() sets the flag.
void SimHttpServer::holdSilent() const
{
    while (!d->stopping)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace ktv
