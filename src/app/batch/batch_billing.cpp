// ktv-batch billing-run: the monthly billing run of the billing window, from the command line.
#include "batch/batch.h"

#include "billing/billing_batches.h"
#include "billing/billing_run.h"

#include <QElapsedTimer>
#include <QSet>
#include <cstdio>
#include <unistd.h>

namespace ktv::batch {

namespace {

// Accepts either separator after trimming, trying the dotted form first. Text that matches neither
// format gives an invalid QDate.
QDate parseDate(const QString &text) {
    for (const char *format : {"yyyy.MM.dd", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(text.trimmed(), QLatin1String(format));
        if (d.isValid()) return d;
    }
    return {};
}

// The value must parse completely as an int and lie in [lo, hi], inclusive. A missing option fails
// the parse too, so a required option and a bad one give the same message. Example: --month 13 is
// refused.
bool readInt(Env &env, const QString &name, int lo, int hi, int *out) {
    bool ok = false;
    const int v = env.opt(name).toInt(&ok);
    if (!ok || v < lo || v > hi) {
        std::fprintf(stderr, "billing-run: --%s must be a number from %d to %d\n",
                     name.toUtf8().constData(), lo, hi);
        return false;
    }
    *out = v;
    return true;
}

// The progress line: rewritten in place on a terminal, one line per town otherwise.
class ProgressLine {
public:
    // The in-place mode is used only when file descriptor 2, stderr, is a terminal.
    ProgressLine() : tty_(::isatty(2) == 1) {}
    void show(const billing::RunProgress &p) {
        const QString line =
            QStringLiteral("billing-run: %1 (%2/%3) %4/%5 subscribers, %6 invoices")
                .arg(p.town)
                .arg(p.batch)
                .arg(p.batches)
                .arg(p.done)
                .arg(p.total)
                .arg(p.invoices);
        if (tty_) {
            // "\r" returns to the start of the line, and padding to 100 characters overwrites what
            // a longer earlier line left behind. open_ records that a line was left without its
            // newline.
            std::fprintf(stderr, "\r%-100s", line.toUtf8().constData());
            std::fflush(stderr);
            open_ = true;
        } else if (p.batchId != lastBatch_ || (p.total > 0 && p.done == p.total)) {
            std::fprintf(stderr, "%s\n", line.toUtf8().constData());
            lastBatch_ = p.done == p.total && p.total > 0 ? -1 : p.batchId;
        }
    }
    // Closes an in-place line so that later output starts on a new line.
    void end() {
        if (open_) std::fprintf(stderr, "\n");
        open_ = false;
    }

private:
    bool tty_;
    bool open_ = false;
    // 0 as the start value makes the first progress of any batch with a different id print.
    qint64 lastBatch_ = 0;
};

// Reads and checks every option (exit 2) before connecting. It then picks the towns, reads the
// pending batches and runs them, returning 1 on any failure.
int billingRun(Env &env) {
    int year = 0, month = 0;
    if (!readInt(env, QStringLiteral("year"), 2000, 2999, &year) ||
        !readInt(env, QStringLiteral("month"), 1, 12, &month))
        return 2;
    billing::RunParams p;
    p.months = 1;
    if (env.options.contains(QStringLiteral("months")) &&
        !readInt(env, QStringLiteral("months"), 1, 999, &p.months))
        return 2;
    struct DateOpt {
        const char *name;
        QDate *out;
    };
    for (const DateOpt &d : {DateOpt{"performance-date", &p.performance},
                             DateOpt{"issue-date", &p.issue}, DateOpt{"due-date", &p.due}}) {
        *d.out = parseDate(env.opt(QLatin1String(d.name)));
        if (!d.out->isValid()) {
            std::fprintf(stderr, "billing-run: --%s must be a date (yyyy.mm.dd or yyyy-mm-dd)\n",
                         d.name);
            return 2;
        }
    }
    // A given period text is cut to 40 characters; otherwise it is derived from the month.
    p.periodText = env.options.contains(QStringLiteral("period-text"))
                       ? env.opt(QStringLiteral("period-text")).left(40)
                       : billing::SETVIDOSZAK(month);
    billing::RunOptions o;
    if (env.options.contains(QStringLiteral("group-size")) &&
        !readInt(env, QStringLiteral("group-size"), 1, 5000, &o.groupSize))
        return 2;
    // Anything but "all" (case-sensitive, after trimming) must be a list of positive ids. "3, 5,3"
    // gives {3, 5}, since the set drops duplicates; "3,,5" is refused because of the empty piece.
    const QString towns = env.opt(QStringLiteral("towns"), QStringLiteral("all")).trimmed();
    QSet<qint64> chosen;
    if (towns != QLatin1String("all")) {
        for (const QString &piece : towns.split(QLatin1Char(','))) {
            bool ok = false;
            const qint64 id = piece.trimmed().toLongLong(&ok);
            if (!ok || id <= 0) {
                std::fprintf(stderr, "billing-run: --towns must be \"all\" or town ids separated "
                                     "by commas\n");
                return 2;
            }
            chosen.insert(id);
        }
    }
    if (!env.connect(true)) {
        std::fprintf(stderr, "billing-run: cannot open the database\n");
        return 1;
    }
    env.actAsBatchUser();

    QElapsedTimer timer;
    timer.start();
    bool picked = true;
    // An empty set means all towns, and a negative result from pickAllTowns is a failure.
    // Otherwise each chosen town is picked: NoSubscribers only warns, and Failed aborts only after
    // every town was tried.
    if (chosen.isEmpty()) {
        picked = billing::pickAllTowns(env.ctx, year, month) >= 0;
    } else {
        for (qint64 id : chosen) {
            const billing::PickOutcome r = billing::pickTown(env.ctx, id, year, month);
            if (r == billing::PickOutcome::Failed)
                picked = false;
            else if (r == billing::PickOutcome::NoSubscribers)
                std::fprintf(stderr, "billing-run: town %lld has no active subscriber\n",
                             static_cast<long long>(id));
        }
    }
    if (!picked) {
        std::fprintf(stderr, "billing-run: the towns could not be picked\n");
        return 1;
    }
    const auto pending = billing::pendingBatches(env.ctx, year, month);
    if (!pending) {
        std::fprintf(stderr, "billing-run: the pending batches cannot be read\n");
        return 1;
    }
    QList<qint64> ids;
    QSet<qint64> waiting;
    // With chosen towns, only their batches run, even if other towns have pending batches this
    // month. waiting records the chosen towns that have a batch, so the others can be warned
    // about.
    for (const billing::BatchRow &b : *pending)
        if (chosen.isEmpty() || chosen.contains(b.cityId)) {
            ids << b.id;
            waiting.insert(b.cityId);
        }
    for (qint64 id : chosen)
        if (!waiting.contains(id))
            std::fprintf(stderr, "billing-run: town %lld has no pending batch for %d.%02d\n",
                         static_cast<long long>(id), year, month);

    ProgressLine line;
    // line is captured by reference; it lives until after runTownBatches returns.
    o.progress = [&line](const billing::RunProgress &pr) { line.show(pr); };
    const billing::RunResult r = billing::runTownBatches(env.ctx, ids, p, o);
    // Ends the in-place line first so the notes do not run onto it.
    line.end();
    for (const QString &note : r.notes())
        std::fprintf(stderr, "billing-run: %s\n", note.toUtf8().constData());
    std::printf("billing-run: %lld invoices in %.1f s\n", static_cast<long long>(r.invoices),
                double(timer.elapsed()) / 1000.0);
    return r.ok() ? 0 : 1;
}

} // namespace

void addBillingCommands(QList<Command> &out) {
    out.append({QStringLiteral("billing-run"),
                QStringLiteral("billing-run --year Y --month M [--towns all|ID,ID...] [--months N] "
                               "--performance-date D --issue-date D --due-date D "
                               "[--period-text T] [--group-size N]    the monthly billing run "
                               "(dates yyyy.mm.dd or yyyy-mm-dd)"),
                billingRun});
}

} // namespace ktv::batch
