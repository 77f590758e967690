// The test middleware started by hand, and the retry of failed digital-package
// authorizations for scheduled runs.
#include "batch/batch.h"

#include "digitaltv/middleware_settings.h"
#include "digitaltv/middleware_sim.h"
#include "digitaltv/package_authorization.h"

#include <QThread>
#include <csignal>
#include <cstdio>

namespace ktv::batch {

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) {
    stopRequested = 1;
}

int middlewareSim(Env &env) {
    const digitaltv::MiddlewareSettings s = digitaltv::middlewareSettings(env.ctx);
    digitaltv::MiddlewareSim::Options o;
    o.account = env.opt(QStringLiteral("account"), s.account);
    o.secret = s.secret;
    o.ns = s.ns;
    o.path = s.path;
    o.knownNodesOnly = env.flag(QStringLiteral("known-nodes-only"));
    digitaltv::MiddlewareSim sim(o);
    if (env.options.contains(QStringLiteral("result-code")))
        sim.setResultCode(QString(), env.opt(QStringLiteral("result-code")));
    sim.setDelayMs(env.opt(QStringLiteral("delay-ms"), QStringLiteral("0")).toInt());
    sim.setHttpStatus(env.opt(QStringLiteral("http-status"), QStringLiteral("0")).toInt());
    sim.setSilent(env.flag(QStringLiteral("silent")));
    sim.setLog([](const QString &line) {
        std::fprintf(stderr, "middleware-sim: %s\n", line.toUtf8().constData());
    });
    const int port = env.opt(QStringLiteral("port"), QString::number(s.port)).toInt();
    QString error;
    if (port < 0 || port > 65535 || !sim.start(quint16(port), &error)) {
        std::fprintf(stderr, "middleware-sim: cannot listen on 127.0.0.1:%d: %s\n", port,
                     error.toUtf8().constData());
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("middleware-sim: listening on 127.0.0.1:%u%s (account \"%s\"%s); Ctrl+C stops\n",
                unsigned(sim.port()), o.path.toUtf8().constData(), o.account.toUtf8().constData(),
                o.secret.isEmpty() ? ", empty secret" : "");
    std::fflush(stdout);
    while (!stopRequested)
        QThread::msleep(100);
    sim.stop();
    int accepted = 0;
    const auto requests = sim.requests();
    for (const auto &r : requests)
        accepted += r.accepted ? 1 : 0;
    std::printf("middleware-sim: stopped after %d requests (%d accepted)\n", int(requests.size()),
                accepted);
    return 0;
}

int digitalRetry(Env &env) {
    if (!env.connect()) return 1;
    env.ctx.st.AUSER = User{0, QStringLiteral("ktv-batch"), {}, {}, {}, 0, true};
    const digitaltv::RetryOutcome r = digitaltv::retryFailedAuthorizations(
        env.ctx, env.opt(QStringLiteral("location")),
        [](int done, int total) { std::fprintf(stderr, "digital retry: %d/%d\n", done, total); });
    if (r.queryFailed) {
        std::fprintf(stderr, "digital retry: the failed authorizations could not be read\n");
        return 1;
    }
    std::printf("digital retry: %d locations, %d packages sent, %d still failing\n", r.locations,
                r.packages, r.stillFailing);
    return r.stillFailing == 0 ? 0 : 1;
}

} // namespace

void addMiddlewareCommands(QList<Command> &out) {
    out.append({QStringLiteral("middleware-sim"),
                QStringLiteral("middleware-sim [--port N] [--account A] [--result-code C] "
                               "[--delay-ms MS] [--http-status S] [--silent] [--known-nodes-only]"
                               "  test middleware on 127.0.0.1 (secret: ktv.ini [Middleware] "
                               "Secret or KTV_MIDDLEWARE_SECRET)"),
                middlewareSim});
    out.append({QStringLiteral("digital retry"),
                QStringLiteral("digital retry [--location ID]  authorizes again the digital "
                               "packages whose last middleware call failed"),
                digitalRetry});
}

} // namespace ktv::batch
