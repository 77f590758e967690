// billing-run --galera: the monthly billing run on a three-node Galera cluster. One office
// invoices every town of one database on node 1; then two offices invoice the towns of an
// identical second database between them, at the same time, one on node 1 and one on node 2
// (the towns shared out so that both have about as many subscribers). The last line compares
// the two offices' throughput with the one office's.
//   bench_billing_run_cluster --host H --port1 P --port2 P --user U --single D1 --pair D2
//                             [--group-size N]
// The password comes from KTV_DB_PASSWORD.
#include "billing/billing_batches.h"
#include "billing/billing_run.h"
#include "core/context.h"
#include "core/scripted_dialogs.h"
#include "core/sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

using namespace ktv;

namespace {

QHash<QString, QString> opt;

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "billing-run --galera: %s\n", what);
    std::exit(1);
}

struct Office {
    ConsoleDialogs dialogs{true};
    std::unique_ptr<Context> ctx;
    Office(int port, const QString &database) {
        ctx = std::make_unique<Context>(dialogs, QDir::currentPath());
        ctx->st.CSERVER = opt.value(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
        ctx->st.CPORT = port;
        ctx->st.CUSER = opt.value(QStringLiteral("user"), QStringLiteral("ktv"));
        ctx->st.CPASSWORD = qEnvironmentVariable("KTV_DB_PASSWORD");
        ctx->st.CDATABASE = database;
        if (!SQL_CONNECT(*ctx)) fail("cannot connect");
        SQL_DATABASE_CONNECT(*ctx);
        ctx->st.AUSER = User{0, QStringLiteral("bench"), {}, {}, {}, 0, true};
    }
};

billing::RunParams params(Context &ctx) {
    const QDate today = SQL(ctx, QStringLiteral("SELECT CURDATE()")).row(1).value(1).date();
    billing::RunParams p;
    p.performance = p.issue = today;
    p.due = today.addDays(10);
    p.periodText = billing::SETVIDOSZAK(today.month());
    return p;
}

QList<billing::BatchRow> pickedTowns(Context &ctx) {
    const QDate today = SQL(ctx, QStringLiteral("SELECT CURDATE()")).row(1).value(1).date();
    if (billing::pickAllTowns(ctx, today.year(), today.month()) < 0)
        fail("the towns cannot be picked");
    const auto pending = billing::pendingBatches(ctx, today.year(), today.month());
    if (!pending || pending->isEmpty()) fail("nothing to invoice (run ktv-batch demo-data first)");
    return *pending;
}

// Conflicts the cluster resolved by aborting a local transaction, on the nodes of `ports`.
qint64 conflicts(const QList<int> &ports) {
    qint64 n = 0;
    for (int port : ports) {
        Office o(port, opt.value(QStringLiteral("pair")));
        Result r = SQL(*o.ctx, QStringLiteral("SHOW GLOBAL STATUS WHERE Variable_name IN "
                                              "('wsrep_local_bf_aborts', "
                                              "'wsrep_local_cert_failures')"));
        for (int i = 1; i <= r.rowCount(); ++i)
            n += r.row(i).value(2).integer();
    }
    return n;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2)
        opt.insert(args.at(i).mid(2), args.at(i + 1));
    const int port1 = opt.value(QStringLiteral("port1")).toInt();
    const int port2 = opt.value(QStringLiteral("port2")).toInt();
    billing::RunOptions o;
    o.groupSize = opt.value(QStringLiteral("group-size"), QStringLiteral("500")).toInt();

    // One office, every town, node 1.
    qint64 oneInvoices = 0;
    double oneSeconds = 0;
    {
        Office one(port1, opt.value(QStringLiteral("single")));
        const QList<billing::BatchRow> towns = pickedTowns(*one.ctx);
        QList<qint64> ids;
        for (const billing::BatchRow &b : towns)
            ids << b.id;
        QElapsedTimer t;
        t.start();
        const billing::RunResult r = billing::runTownBatches(*one.ctx, ids, params(*one.ctx), o);
        oneSeconds = double(t.nsecsElapsed()) / 1e9;
        if (!r.ok() || r.invoices == 0) fail("the one office's run did not close every batch");
        oneInvoices = r.invoices;
    }
    std::printf("billing-run --galera: one office on node 1: %lld invoices in %.2f s (%.0f/s)\n",
                static_cast<long long>(oneInvoices), oneSeconds, double(oneInvoices) / oneSeconds);

    // Two offices, the towns shared out by subscriber count, nodes 1 and 2 at once.
    Office a(port1, opt.value(QStringLiteral("pair")));
    Office b(port2, opt.value(QStringLiteral("pair")));
    QList<billing::BatchRow> towns = pickedTowns(*a.ctx);
    std::sort(towns.begin(), towns.end(),
              [](const billing::BatchRow &x, const billing::BatchRow &y) {
                  return x.subscribers > y.subscribers;
              });
    QList<qint64> idsA, idsB;
    qint64 subsA = 0, subsB = 0;
    for (const billing::BatchRow &t : towns) {
        if (subsA <= subsB) {
            idsA << t.id;
            subsA += t.subscribers;
        } else {
            idsB << t.id;
            subsB += t.subscribers;
        }
    }
    // Node 2 holds the second database's rows before its office starts.
    SQL(*b.ctx, QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
    SQL(*b.ctx, QStringLiteral("SELECT COUNT(*) FROM cities_for_invoices"));
    SQL(*b.ctx, QStringLiteral("SET SESSION wsrep_sync_wait = 0"));
    const qint64 conflictsBefore = conflicts({port1, port2});
    billing::RunResult ra, rb;
    double secondsA = 0, secondsB = 0;
    QElapsedTimer t;
    t.start();
    auto run = [&o, &t](Office &office, const QList<qint64> &ids, billing::RunResult &out,
                        double &seconds) {
        out = billing::runTownBatches(*office.ctx, ids, params(*office.ctx), o);
        seconds = double(t.nsecsElapsed()) / 1e9;
    };
    std::thread ta(run, std::ref(a), std::cref(idsA), std::ref(ra), std::ref(secondsA));
    std::thread tb(run, std::ref(b), std::cref(idsB), std::ref(rb), std::ref(secondsB));
    ta.join();
    tb.join();
    const double twoSeconds = std::max(secondsA, secondsB);
    const qint64 repeated = conflicts({port1, port2}) - conflictsBefore;
    if (!ra.ok() || !rb.ok()) fail("the two offices' runs did not close every batch");
    const qint64 twoInvoices = ra.invoices + rb.invoices;
    std::printf("billing-run --galera: two offices on nodes 1 and 2: %lld + %lld invoices, done "
                "in %.2f s and %.2f s (%.0f/s together); %lld units repeated after a conflict\n",
                static_cast<long long>(ra.invoices), static_cast<long long>(rb.invoices), secondsA,
                secondsB, double(twoInvoices) / twoSeconds, static_cast<long long>(repeated));
    std::printf("billing-run --galera: %.0f invoices/s with two offices, %.2fx one office\n",
                double(twoInvoices) / twoSeconds,
                (double(twoInvoices) / twoSeconds) / (double(oneInvoices) / oneSeconds));
    return 0;
}
