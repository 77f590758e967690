// The test middleware started by hand, the retry of failed digital-package authorizations for
// scheduled runs, and the administrator's bulk re-activation.
#include "batch/batch.h"

#include "core/event_log.h"
#include "digitaltv/middleware_settings.h"
#include "digitaltv/middleware_sim.h"
#include "digitaltv/package_authorization.h"
#include "digitaltv/reactivation.h"
#include "core/run_control.h"

#include <QThread>
#include <csignal>
#include <cstdio>

namespace ktv::batch {

namespace {

// Written only by onSignal and read by the wait loop. A volatile sig_atomic_t is the type a signal
// handler may write.
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) {
    stopRequested = 1;
}

int middlewareSim(Env &env) {
    const digitaltv::MiddlewareSettings s = digitaltv::middlewareSettings(env.ctx);
    digitaltv::MiddlewareSim::Options o;
    // The stored settings supply every value; --account alone can override one of them.
    o.account = env.opt(QStringLiteral("account"), s.account);
    o.secret = s.secret;
    o.ns = s.ns;
    o.path = s.path;
    o.knownNodesOnly = env.flag(QStringLiteral("known-nodes-only"));
    digitaltv::MiddlewareSim sim(o);
    if (env.options.contains(QStringLiteral("result-code")))
        sim.setResultCode(QString(), env.opt(QStringLiteral("result-code")));
    // toInt turns a missing or non-numeric value into 0, so bad text falls back to the same 0 as
    // the default.
    sim.setDelayMs(env.opt(QStringLiteral("delay-ms"), QStringLiteral("0")).toInt());
    sim.setHttpStatus(env.opt(QStringLiteral("http-status"), QStringLiteral("0")).toInt());
    sim.setSilent(env.flag(QStringLiteral("silent")));
    sim.setLog([](const QString &line) {
        std::fprintf(stderr, "middleware-sim: %s\n", line.toUtf8().constData());
    });
    const int port = env.opt(QStringLiteral("port"), QString::number(s.port)).toInt();
    QString error;
    // The range check comes before the quint16 cast. 70000 is rejected here instead of wrapping to
    // 4464.
    if (port < 0 || port > 65535 || !sim.start(quint16(port), &error)) {
        std::fprintf(stderr, "middleware-sim: cannot listen on 127.0.0.1:%d: %s\n", port,
                     error.toUtf8().constData());
        return 1;
    }
    // The handlers are installed only after the listener started, so a failed start exits without
    // changing signal handling.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("middleware-sim: listening on 127.0.0.1:%u%s (account \"%s\"%s); Ctrl+C stops\n",
                unsigned(sim.port()), o.path.toUtf8().constData(), o.account.toUtf8().constData(),
                o.secret.isEmpty() ? ", empty secret" : "");
    // Flushed so that a caller reading stdout through a pipe sees the listening line before the
    // wait begins.
    std::fflush(stdout);
    // Polls every 100 ms, so a stop takes effect up to that long after the signal.
    while (!stopRequested)
        QThread::msleep(100);
    sim.stop();
    int accepted = 0;
    const auto requests = sim.requests();
    // Counts the recorded requests marked accepted, for the closing line.
    for (const auto &r : requests)
        accepted += r.accepted ? 1 : 0;
    std::printf("middleware-sim: stopped after %d requests (%d accepted)\n", int(requests.size()),
                accepted);
    return 0;
}

int digitalRetry(Env &env) {
    if (!env.connect()) return 1;
    env.actAsBatchUser();
    // Progress goes to stderr as done/total. The --location text is passed on as given.
    const digitaltv::RetryOutcome r = digitaltv::retryFailedAuthorizations(
        env.ctx, env.opt(QStringLiteral("location")),
        [](int done, int total) { std::fprintf(stderr, "digital retry: %d/%d\n", done, total); });
    if (r.queryFailed) {
        std::fprintf(stderr, "digital retry: the failed authorizations could not be read\n");
        return 1;
    }
    std::printf("digital retry: %d locations, %d packages sent, %d still failing\n", r.locations,
                r.packages, r.stillFailing);
    // Any location still failing after the retry makes the exit status 1.
    return r.stillFailing == 0 ? 0 : 1;
}

// Ctrl+C during the bulk re-activation: the first stops the withdrawal (what was withdrawn is
// authorized again), the second stops the run.
volatile std::sig_atomic_t interrupts = 0;
// Each signal adds one. The first interrupt satisfies the withdrawal's stop check, the second also
// those of the pause and the re-authorization.
void onInterrupt(int) {
    interrupts = interrupts + 1;
}

int digitalReactivateAll(Env &env) {
    const char *name = "digital reactivate-all";
    bool ok = false;
    const int pauseSeconds =
        env.opt(QStringLiteral("pause-seconds"), QStringLiteral("120")).toInt(&ok);
    // The pause defaults to 120 s. Negative or non-numeric values exit 2 before connecting.
    if (!ok || pauseSeconds < 0) {
        std::fprintf(stderr, "%s: --pause-seconds takes a whole number of seconds\n", name);
        return 2;
    }
    if (!env.connect()) return 1;
    env.actAsBatchUser();
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    auto report = [name](int percent, const QString &text) {
        // Only messages with a non-negative percent and non-empty text are printed.
        if (percent >= 0 && !text.isEmpty())
            std::fprintf(stderr, "%s: %s\n", name, text.toUtf8().constData());
    };
    // Both controls read the same counter with different thresholds. One Ctrl+C stops only the
    // withdrawal, and the re-authorization still runs.
    digitaltv::SleepingRunControl withdraw(report, [] { return interrupts >= 1; });
    digitaltv::SleepingRunControl authorize(report, [] { return interrupts >= 2; });
    // An event log entry is written before the run starts.
    ESEMENYNAPLO(env.ctx, QStringLiteral("DigiPanel"),
                 QStringLiteral("Digitális reaktiválás indítása: DigiReaktivalas() "));
    const digitaltv::ReactivationOutcome r = digitaltv::reactivateAll(
        env.ctx, env.opt(QStringLiteral("subscriber")), withdraw,
        [&](const digitaltv::PackageRunOutcome &) {
            std::fprintf(stderr,
                         "%s: waiting %d s for the middleware to work through the "
                         "withdrawals\n",
                         name, pauseSeconds);
            // The pause is given in ms, so 120 s becomes 120000. It breaks off only on a second
            // interrupt.
            digitaltv::SleepingRunControl({}, [] {
                return interrupts >= 2;
            }).pause(pauseSeconds * 1000);
        },
        authorize);
    if (r.queryFailed) {
        std::fprintf(stderr, "%s: the locations could not be read\n", name);
        return 1;
    }
    // A middleware that did not answer is checked before a cancel, so at most one of the two
    // withdrawal messages is printed.
    if (r.deactivation.stoppedUnreachable)
        std::fprintf(stderr,
                     "%s: the middleware did not answer; the withdrawal stopped after %d "
                     "of %d locations\n",
                     name, int(r.deactivation.touched.size()), r.locations);
    else if (r.deactivation.cancelled)
        std::fprintf(stderr, "%s: the withdrawal was interrupted after %d of %d locations\n", name,
                     int(r.deactivation.touched.size()), r.locations);
    // Only an interrupted re-authorization leaves locations withdrawn; leftDeactivated says how
    // many.
    if (r.activation.cancelled)
        std::fprintf(stderr, "%s: interrupted; %d locations stay withdrawn\n", name,
                     r.leftDeactivated);
    // The failed count adds the failures of both the withdrawal and the re-authorization.
    std::printf("%s: %d locations, %d packages withdrawn and %d authorized again, %d failed\n",
                name, r.locations, r.deactivation.packages, r.activation.packages,
                r.deactivation.failed + r.activation.failed);
    return r.ok() ? 0 : 1;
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
    out.append({QStringLiteral("digital reactivate-all"),
                QStringLiteral("digital reactivate-all [--subscriber ID] [--pause-seconds N]  "
                               "withdraws every digital package of the active subscribers, waits "
                               "N seconds (120) and authorizes them again; Ctrl+C stops the "
                               "withdrawal, twice the whole run"),
                digitalReactivateAll});
}

} // namespace ktv::batch
