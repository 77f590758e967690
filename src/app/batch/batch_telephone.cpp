// The telephone side for administrators and for trying lines end to end: the exchange
// simulator, the test number database and the number-database uploads.
#include "batch/batch.h"

#include "core/event_log.h"
#include "telephone/exchange_sim.h"
#include "telephone/ksa_client.h"
#include "telephone/ksa_settings.h"
#include "telephone/ksa_sim.h"
#include "telephone/ksa_upload.h"
#include "telephone/phone_ksa_data.h"
#include "telephone/phone_settings.h"

#include <QThread>
#include <csignal>
#include <cstdio>

namespace ktv::batch {

namespace {

// Set by `onSignal` and polled by the loops of `exchangeSim` and `ksaSim`. A `volatile
// sig_atomic_t` is the type the standard lets a signal handler write.
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) {
    stopRequested = 1;
}

int exchangeSim(Env &env) {
    if (!env.connect()) return 1;
    env.actAsBatchUser();
    const telephone::PhoneSettings ps = telephone::phoneSettings(env.ctx);
    telephone::ExchangeSim sim(env.ctx, {ps.operatorId, ps.sipDomain});
    QString error;
    if (!sim.prepare(&error)) {
        std::fprintf(stderr, "exchange-sim: %s\n", error.toUtf8().constData());
        return 1;
    }
    auto log = [](const QString &line) {
        std::fprintf(stderr, "exchange-sim: %s\n", line.toUtf8().constData());
    };
    const bool once = env.flag(QStringLiteral("once"));
    // The interval is at least 100 ms, so "--interval-ms 20" polls every 100 ms.
    const int interval =
        std::max(100, env.opt(QStringLiteral("interval-ms"), QStringLiteral("1000")).toInt());
    // Signal handlers are installed only for the repeating mode. With `--once`, a single pass runs
    // and Ctrl+C keeps its default effect.
    if (!once) {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        std::fprintf(stderr, "exchange-sim: taking orders from %s.sgnf every %d ms; Ctrl+C stops\n",
                     env.ctx.netphoneDb.toUtf8().constData(), interval);
    }
    int done = 0, rejected = 0;
    do {
        // Each pass works through the queue once. Its done and rejected counts add up over all
        // passes.
        const telephone::ExchangeSim::Pass p = sim.processQueue(log);
        done += p.done;
        rejected += p.rejected;
        // An unreadable queue ends the command at once with exit 1, and no summary is printed.
        if (p.failed) {
            std::fprintf(stderr, "exchange-sim: the queue cannot be read: %s\n",
                         p.error.toUtf8().constData());
            return 1;
        }
        // The wait is cut into 50 ms naps, so a signal is noticed within about 50 ms. A 1000 ms
        // interval gives up to 20 naps.
        for (int waited = 0; !once && !stopRequested && waited < interval; waited += 50)
            QThread::msleep(50);
    } while (!once && !stopRequested);
    std::printf("exchange-sim: %d orders carried out, %d rejected\n", done, rejected);
    // Any rejected order makes the exit code 1, even when every pass read the queue.
    return rejected == 0 ? 0 : 1;
}

int exchangeTraffic(Env &env) {
    if (!env.connect()) return 1;
    env.actAsBatchUser();
    QString error;
    const telephone::PhoneSettings ps = telephone::phoneSettings(env.ctx);
    // A temporary simulator is prepared before traffic is produced, and failing that preparation
    // stops the command.
    if (!telephone::ExchangeSim(env.ctx, {ps.operatorId, ps.sipDomain}).prepare(&error)) {
        std::fprintf(stderr, "exchange-sim traffic: %s\n", error.toUtf8().constData());
        return 1;
    }
    telephone::TrafficOptions o;
    // The default is the month before the current one, written as yyyy-MM.
    o.month = env.opt(QStringLiteral("month"),
                      QDate::currentDate().addMonths(-1).toString(QStringLiteral("yyyy-MM")));
    // At least one call per line is made, so 0 or a non-number becomes 1. The seed defaults to 1.
    o.callsPerLine = std::max(1, env.opt(QStringLiteral("calls"), QStringLiteral("12")).toInt());
    o.seed = env.opt(QStringLiteral("seed"), QStringLiteral("1")).toULongLong();
    const telephone::TrafficResult r = telephone::produceTraffic(env.ctx, o, [](const QString &l) {
        std::fprintf(stderr, "exchange-sim traffic: %s\n", l.toUtf8().constData());
    });
    if (!r.ok) {
        std::fprintf(stderr, "exchange-sim traffic: %s\n", r.error.toUtf8().constData());
        return 1;
    }
    // A month that already has its call-detail file is left alone and still exits with 0.
    if (r.alreadyThere)
        std::printf("exchange-sim traffic: %s already has a call-detail file; nothing done\n",
                    o.month.toUtf8().constData());
    else
        std::printf("exchange-sim traffic: %s: %d lines, %d calls, %d lines over their limit\n",
                    o.month.toUtf8().constData(), r.lines, r.calls, r.barred);
    return 0;
}

int ksaSim(Env &env) {
    // No database connection is made here. Only the stored settings are read from the context.
    const telephone::KsaSettings s = telephone::ksaSettings(env.ctx);
    telephone::KsaSim::Options o;
    o.ns = s.ns;
    o.path = s.path;
    // Its own file unless told otherwise: the configured CaFile may hold the authority of the
    // real service, which the test authority must never replace.
    o.caFile =
        env.opt(QStringLiteral("ca-out"), env.ctx.path(QStringLiteral("Rendszer/ksa-test-ca.pem")));
    telephone::KsaSim sim(o);
    if (env.options.contains(QStringLiteral("answer")))
        sim.setAnswer(env.opt(QStringLiteral("answer")));
    sim.setHttpStatus(env.opt(QStringLiteral("http-status"), QStringLiteral("0")).toInt());
    sim.setDelayMs(env.opt(QStringLiteral("delay-ms"), QStringLiteral("0")).toInt());
    sim.setSilent(env.flag(QStringLiteral("silent")));
    sim.setLog([](const QString &line) {
        std::fprintf(stderr, "ksa-sim: %s\n", line.toUtf8().constData());
    });
    const int port = env.opt(QStringLiteral("port"), QStringLiteral("8443")).toInt();
    QString error;
    // The port is range-checked before `start`, so the `quint16` cast keeps the value. A rejected
    // port prints the message with an empty error text.
    if (port < 0 || port > 65535 || !sim.start(quint16(port), &error)) {
        std::fprintf(stderr, "ksa-sim: cannot start on 127.0.0.1:%d: %s\n", port,
                     error.toUtf8().constData());
        return 1;
    }
    // Handlers are installed only after the server started. The loop then checks the flag every
    // 100 ms.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("ksa-sim: listening on %s%s; its authority's certificate is %s; Ctrl+C stops\n",
                sim.baseUrl().toUtf8().constData(), o.path.toUtf8().constData(),
                sim.caFile().toUtf8().constData());
    // Flushing makes the listening line reach a piped or redirected stdout before the process
    // starts waiting.
    std::fflush(stdout);
    while (!stopRequested)
        QThread::msleep(100);
    // The server is stopped before its request and registration counts are read for the summary.
    sim.stop();
    std::printf("ksa-sim: stopped after %d requests, %d numbers registered\n",
                int(sim.requests().size()), int(sim.registered().size()));
    return 0;
}

int ksaWithdraw(Env &env) {
    // The line ids are the positional arguments. Without any, the command exits with 2 before
    // connecting.
    if (env.args.isEmpty()) {
        std::fprintf(stderr, "ksa withdraw: give the line ids\n");
        return 2;
    }
    if (!env.connect()) return 1;
    env.actAsBatchUser();
    int failed = 0;
    for (const QString &id : env.args) {
        const telephone::LineKsaLookup l = telephone::lineKsaData(env.ctx, id);
        // An unknown id counts as a failure, and the remaining ids are still processed.
        if (!l.found) {
            std::fprintf(stderr, "ksa withdraw: no line %s\n", id.toUtf8().constData());
            ++failed;
            continue;
        }
        const QString answer =
            telephone::SOAPKSAFUNC(env.ctx, QLatin1String(telephone::kKsaDelete), l.data.telszam,
                                   l.data.locationId, l.data.address, l.data.name);
        // Success requires the answer to equal `kKsaOk` exactly. The trimmed answer is only used
        // for the printed line.
        const bool ok = answer == QLatin1String(telephone::kKsaOk);
        // The event log entry carries the subscriber id and the "error" kind only when the
        // withdrawal failed. A success logs with an empty id and "default".
        ESEMENYNAPLO(env.ctx, QStringLiteral("Deaktival()"),
                     l.data.telszam +
                         (ok ? QStringLiteral(" telefonszám a KSA szerveren törölve. ")
                             : QStringLiteral(" telefonszám a KSA szerveren NINCS "
                                              "törölve, a törlést meg kell ismételni! ")) +
                         QStringLiteral("Szerver válasza: ") + answer,
                     ok ? QString() : l.data.subId,
                     ok ? QStringLiteral("default") : QStringLiteral("error"));
        std::fprintf(stderr, "ksa withdraw: %s: %s\n", l.data.telszam.toUtf8().constData(),
                     answer.trimmed().toUtf8().constData());
        failed += ok ? 0 : 1;
    }
    // The total counts every given id, including those with no line.
    std::printf("ksa withdraw: %d numbers, %d failed\n", int(env.args.size()), failed);
    return failed == 0 ? 0 : 1;
}

int ksaUpload(Env &env) {
    if (!env.connect()) return 1;
    env.actAsBatchUser();
    // `--delete` switches every number to the delete operation. Otherwise numbers are inserted or
    // modified.
    const QString op = env.flag(QStringLiteral("delete"))
                           ? QLatin1String(telephone::kKsaDelete)
                           : QLatin1String(telephone::kKsaInsertModify);
    const telephone::KsaUploadResult r = telephone::BATCHUPLADTELSTOKSA(env.ctx, op, false);
    // When the upload did not run, the command exits with 1 and prints no summary here.
    if (!r.ran) return 1;
    std::printf("ksa upload: %d numbers sent (%s), %d failed\n", r.lines, op.toUtf8().constData(),
                r.failures);
    // Any failed number makes the exit code 1.
    return r.failures == 0 ? 0 : 1;
}

} // namespace

void addTelephoneCommands(QList<Command> &out) {
    out.append({QStringLiteral("exchange-sim"),
                QStringLiteral("exchange-sim [--once] [--interval-ms MS]  stand-in telephone "
                               "exchange: carries out the queued orders (netphone.sgnf)"),
                exchangeSim});
    out.append({QStringLiteral("exchange-sim traffic"),
                QStringLiteral("exchange-sim traffic [--month YYYY-MM] [--calls N] [--seed S]  "
                               "a month of calls, charges and limit entries for the active lines"),
                exchangeTraffic});
    out.append({QStringLiteral("ksa-sim"),
                QStringLiteral("ksa-sim [--port N] [--ca-out FILE] [--answer TEXT] "
                               "[--http-status S] [--delay-ms MS] [--silent]  test number "
                               "database on https://127.0.0.1"),
                ksaSim});
    out.append({QStringLiteral("ksa withdraw"),
                QStringLiteral("ksa withdraw LINE_ID...  withdraws the lines' numbers from the "
                               "number database again"),
                ksaWithdraw});
    out.append({QStringLiteral("ksa upload"),
                QStringLiteral("ksa upload [--delete]  sends every active number to the number "
                               "database"),
                ksaUpload});
}

} // namespace ktv::batch
