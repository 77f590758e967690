// monthly-pdf: the monthly PDF archive of a database filled by `ktv-batch demo-data`. The
// month's invoices are made first by the billing run (every town, this month), then the
// archive is written into a fresh working folder and timed. The last line is the throughput.
//   bench_monthly_pdf --host H --port P --user U --database D [--workers N] [--workdir DIR]
// The password comes from KTV_DB_PASSWORD.
#include "billing/monthly_pdf.h"
#include "bench_support.h"
#include "billing/billing_batches.h"
#include "billing/billing_run.h"
#include "core/context.h"
#include "core/scripted_dialogs.h"
#include "core/sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>

using namespace ktv;

namespace {

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "monthly-pdf: %s\n", what);
    std::exit(1);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QHash<QString, QString> opt = bench::options(app.arguments());
    QTemporaryDir tmp;
    const QString workDir = opt.value(QStringLiteral("workdir"), tmp.path());
    ConsoleDialogs dialogs(true);
    Context ctx(dialogs, workDir);
    bench::setServer(ctx, opt);
    if (!SQL_CONNECT(ctx)) fail("cannot connect");
    SQL_DATABASE_CONNECT(ctx);
    SQLTOMBTOLT(ctx, QStringLiteral("1"));
    ctx.st.AUSER = User{0, QStringLiteral("bench"), {}, {}, {}, 0, true};
    // The pictures and footer texts of an installation.
    for (const char *f : {"ceges.jpg", "ceges.png", "SZAMLA.TXT", "SZAMLA2.TXT"})
        QFile::copy(QStringLiteral(KTV_SOURCE_DIR "/data/") + QLatin1String(f),
                    QDir(workDir).filePath(QLatin1String(f)));

    const QDate today = SQL(ctx, QStringLiteral("SELECT CURDATE()")).row(1).value(1).date();
    billing::RunParams p;
    p.performance = p.issue = today;
    p.due = today.addDays(10);
    p.periodText = billing::SETVIDOSZAK(today.month());
    QElapsedTimer t;
    t.start();
    if (billing::pickAllTowns(ctx, today.year(), today.month()) < 0)
        fail("the towns cannot be picked");
    const auto pending = billing::pendingBatches(ctx, today.year(), today.month());
    if (!pending) fail("the batches cannot be read");
    QList<qint64> ids;
    for (const billing::BatchRow &b : *pending)
        ids << b.id;
    const billing::RunResult run = billing::runTownBatches(ctx, ids, p, billing::RunOptions());
    if (!run.ok()) fail("the billing run failed");
    std::fprintf(stderr, "monthly-pdf: billing run: %lld invoices in %.1f s\n",
                 static_cast<long long>(run.invoices), double(t.elapsed()) / 1000.0);

    billing::MonthlyPdfOptions o;
    if (opt.contains(QStringLiteral("workers")))
        o.workers = opt.value(QStringLiteral("workers")).toInt();
    t.restart();
    const billing::MonthlyPdfResult r =
        billing::writeMonthlyPdf(ctx, today.year(), today.month(), o);
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    if (!r.ok || r.written == 0)
        fail(r.error.isEmpty() ? "a town failed" : r.error.toUtf8().constData());
    qint64 bytes = 0;
    QDirIterator files(billing::monthlyPdfFolder(ctx, today.year(), today.month()),
                       {QStringLiteral("*.pdf")}, QDir::Files);
    while (files.hasNext()) {
        files.next();
        bytes += files.fileInfo().size();
    }
    std::printf("monthly-pdf: %lld invoices of %d.%02d in %lld files (%.1f MB) in %.2f s\n",
                static_cast<long long>(r.written), today.year(), today.month(),
                static_cast<long long>(r.towns.size()), double(bytes) / 1e6, seconds);
    std::printf("monthly-pdf: %.0f invoices/s\n", double(r.written) / seconds);
    return 0;
}
