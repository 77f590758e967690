/*
 * Builds the monthly PDF archive. monthlyTowns collects each town's invoice numbers for the month
 * from the live and archive tables. writeMonthlyPdf decides which towns need a new file and hands
 * those to worker threads, each with its own connection, which call writeTown; progress is
 * reported on the calling thread. A state file in the month folder maps each file name to a
 * fingerprint of its invoice numbers: an entry is dropped before a file is rewritten and added
 * only after a successful rename. GENERATEMONTHLYPDF adds the confirmation, wait text, progress
 * bar and closing dialogs.
 */
#include "billing/monthly_pdf.h"

#include "billing/invoice_layout.h"
#include "billing/invoice_pdf.h"
#include "core/scripted_dialogs.h"
#include "core/sql.h"
#include "core/sql_literal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace ktv::billing {

namespace {

// The version of the drawing: files of an earlier drawing are written again.
constexpr const char *kArchiveFormat = "1";
// Hidden file in the month folder with one line per complete file, as "file name<TAB>fingerprint".
const QString kStateFile = QStringLiteral(".archivum_allapot");

// What the town's file must hold: its invoice numbers (and the drawing's version).
QString fingerprint(const MonthlyTown &t) {
    // A new kArchiveFormat or any change to the numbers changes the hash; e.g. numbers 12 and 105
    // hash "1\n12,105", so a town that gains an invoice no longer matches and is written again.
    QByteArray text = QByteArray(kArchiveFormat) + '\n' + t.numbers.join(QLatin1Char(',')).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex());
}

// The files of the month folder that are complete, with what they hold.
class ArchiveState {
public:
    // Lines without a tab, or starting with one, are ignored, and a repeated name keeps its later
    // line; a missing file leaves the state empty, so every existing file counts as incomplete.
    explicit ArchiveState(const QString &folder) : file_(QDir(folder).filePath(kStateFile)) {
        QFile f(file_);
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &line : f.readAll().split('\n')) {
                const int tab = line.indexOf('\t');
                if (tab > 0)
                    done_.insert(QString::fromUtf8(line.left(tab)),
                                 QString::fromUtf8(line.mid(tab + 1)));
            }
    }
    // An unknown name yields an empty string, which never equals a hex fingerprint.
    bool complete(const QString &name, const QString &print) const {
        return done_.value(name) == print;
    }
    // Saves only when an entry was actually removed.
    void forget(const QString &name) {
        if (done_.remove(name) > 0) save();
    }
    // Saves at once so that a run stopped later still keeps every town finished so far.
    void markComplete(const QString &name, const QString &print) {
        done_.insert(name, print);
        save();
    }

private:
    // QSaveFile replaces the state file only on commit, so an interrupted save leaves the previous
    // file whole; if it cannot be opened, the change stays in memory only.
    void save() {
        QSaveFile f(file_);
        if (!f.open(QIODevice::WriteOnly)) return;
        for (auto it = done_.constBegin(); it != done_.constEnd(); ++it)
            f.write(it.key().toUtf8() + '\t' + it.value().toUtf8() + '\n');
        f.commit();
    }
    QString file_;
    QHash<QString, QString> done_;
};

// Writes one town's file: all its invoices, each with its bookmark.
QString writeTown(Context &ctx, const MonthlyTown &t, const QString &file,
                  const MonthlyPdfOptions &o, const InvoiceStationery &st,
                  std::atomic<qint64> &drawn, int *count) {
    // ctx is the worker's own Context, so the invoices load over that thread's connection.
    InvoiceLoadOptions load;
    load.payers = false; // no cheque in the archive
    const auto docs = loadInvoices(ctx, t.numbers, load);
    if (!docs) return QStringLiteral("a számlák nem olvashatók: ") + ctx.lastErrorText;
    const QString name = QFileInfo(file).completeBaseName();
    print::PdfWriter pdf(invoicePdfOptions(o.author, QStringLiteral("Számlák"), name, o.now));
    InvoicePrintOptions po;
    po.mode = ModePrint;
    po.pdf = true;
    po.balanceNotice = true;
    po.chequeShowsBalance = true;
    for (const InvoiceDoc &d : *docs) {
        // Invoices without items give no pages and no count, but they still advance the shared
        // drawn counter behind the progress figures.
        if (!d.items.isEmpty()) {
            print::PageJob pages;
            SZLANYOM(pages, d, po, st);
            for (int p = 0; p < pages.pageCount(); ++p) {
                pdf.addPage(pages.page(p));
                if (p == 0) pdf.addOutline(invoiceOutlineTitle(d));
            }
            ++*count;
        }
        ++drawn;
    }
    // Writing under a .part name keeps an earlier complete file in place until the new one is
    // finished.
    const QString part = file + QStringLiteral(".part");
    if (!pdf.save(part)) {
        QFile::remove(part);
        return pdf.errorText();
    }
    // rename() replaces the old file in one step: a reader never sees half a file.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData()) !=
        0) {
        QFile::remove(part);
        return QStringLiteral("a fájl nem nevezhető át: ") + file;
    }
    return {};
}

} // namespace

std::optional<QList<MonthlyTown>> monthlyTowns(Context &ctx, int year, int month) {
    const QDate first(year, month, 1);
    // An impossible year or month yields an empty list, not nullopt.
    if (!first.isValid()) return QList<MonthlyTown>();
    // Half-open range from the first of the month up to, but excluding, the first of the next
    // month.
    const QString range = QStringLiteral("jel = 'S' AND datum >= %1 AND datum < %2")
                              .arg(sqlDate(first), sqlDate(first.addMonths(1)));
    // UNION removes pairs found in both tables, and ORDER BY varos keeps each town's rows
    // together, which the grouping loop relies on.
    Result r = SQL(ctx, QStringLiteral("SELECT varos, biz FROM (SELECT IFNULL(varos, '') AS "
                                       "varos, biz FROM invoices WHERE %1 GROUP BY varos, biz "
                                       "UNION SELECT IFNULL(varos, '') AS varos, biz FROM "
                                       "invoices_archive WHERE %1 GROUP BY varos, biz) x "
                                       "ORDER BY varos")
                            .arg(range));
    if (r.error()) return std::nullopt;
    QList<MonthlyTown> towns;
    for (int n = 1; n <= r.rowCount(); ++n) {
        const Row row = r.row(n);
        const QString town = row.value(1).toString();
        // A new entry starts whenever the name differs from the previous row's.
        if (towns.isEmpty() || towns.last().town != town) towns.append(MonthlyTown{town, {}});
        // UNION already made each (town, number) pair distinct.
        towns.last().numbers << row.value(2).toString();
    }
    for (MonthlyTown &t : towns)
        std::sort(t.numbers.begin(), t.numbers.end(), [](const QString &a, const QString &b) {
            // Numeric order first, so 9 precedes 10 where string order would not; values equal as
            // integers, such as two non-numeric ones that both read as 0, fall back to string
            // order.
            return a.toLongLong() != b.toLongLong() ? a.toLongLong() < b.toLongLong() : a < b;
        });
    return towns;
}

QString monthlyPdfFolder(Context &ctx, int year, int month) {
    // The month is zero-padded: 2024 and 3 give PDF_SZAMLAK/2024/03.
    return ctx.path(
        QStringLiteral("PDF_SZAMLAK/%1/%2").arg(year).arg(month, 2, 10, QLatin1Char('0')));
}

QString monthlyPdfFileName(int year, int month, const QString &town) {
    // The town is data: characters that would lead out of the folder or that file systems
    // refuse become "_".
    QString safe = town;
    for (QChar &c : safe)
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = QLatin1Char('_');
    // Example: town "A/B" in March 2024 gives "2024_03_A_B.pdf"; an empty town name gives
    // "2024_03_.pdf".
    return QStringLiteral("%1_%2_%3.pdf").arg(year).arg(month, 2, 10, QLatin1Char('0')).arg(safe);
}

std::pair<int, int> previousMonth(const QDate &today) {
    const QDate d = today.addMonths(-1);
    return {d.year(), d.month()};
}

MonthlyPdfResult writeMonthlyPdf(Context &ctx, int year, int month, const MonthlyPdfOptions &o,
                                 const std::function<void(const MonthlyPdfProgress &)> &progress) {
    LongWork longWork(ctx); // a month-end run: statements may take long
    MonthlyPdfResult result;
    const auto all = monthlyTowns(ctx, year, month);
    // The database name is read so each worker's new connection can select the same database.
    Result db = SQL(ctx, QStringLiteral("SELECT DATABASE()"));
    if (!all || db.error()) {
        result.error = QStringLiteral("A hónap számlái nem olvashatók: ") + ctx.lastErrorText;
        return result;
    }
    const QString database = db.row(1).value(1).toString();
    QList<MonthlyTown> towns;
    for (const MonthlyTown &t : *all)
        if (o.towns.isEmpty() || o.towns.contains(t.town)) towns << t;

    const QString folder = monthlyPdfFolder(ctx, year, month);
    if (!QDir().mkpath(folder)) {
        result.error = QStringLiteral("A mappa nem hozható létre: ") + folder;
        return result;
    }
    ArchiveState state(folder);
    QList<int> todo;
    for (int i = 0; i < towns.size(); ++i) {
        const MonthlyTown &t = towns.at(i);
        MonthlyTownResult tr;
        tr.town = t.town;
        tr.file = QDir(folder).filePath(monthlyPdfFileName(year, month, t.town));
        tr.invoices = int(t.numbers.size());
        const QString name = QFileInfo(tr.file).fileName();
        if (!o.force && QFile::exists(tr.file) && state.complete(name, fingerprint(t))) {
            tr.skipped = true;
        } else {
            // Dropping the entry first means a run stopped mid-write cannot leave the old
            // fingerprint vouching for a file being replaced.
            state.forget(name);
            todo << i;
        }
        result.towns << tr;
    }

    MonthlyPdfProgress shown;
    shown.towns = int(todo.size());
    for (int i : todo)
        shown.invoices += towns.at(i).numbers.size();
    // Loaded once here and shared read-only by all workers.
    const InvoiceStationery st = invoiceStationery(ctx, o.now.date());
    MonthlyPdfOptions opts = o;
    if (opts.author.isEmpty())
        opts.author = ctx.st.AUSER.name.isEmpty() ? systemUserName() : ctx.st.AUSER.name;

    std::mutex m;
    std::condition_variable cv;
    std::atomic<int> next{0};
    std::atomic<qint64> drawn{0};
    int running = 0, townsDone = 0;
    QString lastTown;
    // hardware_concurrency may report 0, hence the floor of 1.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    // Never more workers than towns; with nothing to do no thread starts, and the loop below
    // reports once and leaves.
    const int workers = int(std::min<qsizetype>(o.workers > 0 ? o.workers : cores, todo.size()));

    // Each worker fills its towns' entries; the list itself does not change meanwhile.
    MonthlyTownResult *results = result.towns.data();
    auto work = [&]() {
        // A separate Context with scripted dialogs and copied state keeps the caller's dialogs and
        // connection off this thread.
        ScriptedDialogs quiet;
        Context w(quiet, ctx.workDir());
        w.st = ctx.st;
        w.netphoneDb = ctx.netphoneDb;
        w.ticketDbOverride = ctx.ticketDbOverride;
        auto conn = std::make_unique<Connection>();
        // On a failed connection the worker still claims towns and records the connection error
        // for each.
        const bool connected = conn->open(ctx.mainSettings()) && conn->selectDatabase(database);
        if (connected) w.OSERVER = std::move(conn);
        for (;;) {
            const int k = next++;
            if (k >= todo.size()) break;
            const MonthlyTown &t = towns.at(todo.at(k));
            MonthlyTownResult &tr = results[todo.at(k)];
            {
                std::lock_guard lock(m);
                lastTown = t.town;
            }
            int count = 0;
            const QString error =
                connected ? writeTown(w, t, tr.file, opts, st, drawn, &count)
                          : QStringLiteral("nincs kapcsolat az adatbázissal: ") + conn->lastError();
            // The lock guards the shared ArchiveState, whose save writes the state file, and
            // townsDone.
            std::lock_guard lock(m);
            tr.error = error;
            if (error.isEmpty()) state.markComplete(QFileInfo(tr.file).fileName(), fingerprint(t));
            ++townsDone;
            cv.notify_all();
        }
        std::lock_guard lock(m);
        --running;
        cv.notify_all();
    };

    std::vector<std::thread> threads;
    running = workers;
    for (int i = 0; i < workers; ++i)
        threads.emplace_back(work);
    {
        std::unique_lock lock(m);
        // The state after the last worker ended is shown too: the loop only leaves after
        // reporting a moment at which nobody was running any more.
        for (bool last = false; !last;) {
            // Waits at most 200 ms, so progress appears even while no town finishes; workers
            // notify on each town and on exit.
            if (running > 0) cv.wait_for(lock, std::chrono::milliseconds(200));
            last = running == 0;
            shown.townsDone = townsDone;
            shown.invoicesDone = drawn;
            shown.town = lastTown;
            if (progress) {
                // Unlocked during the callback so a slow handler does not stall workers finishing
                // towns.
                lock.unlock();
                progress(shown);
                lock.lock();
            }
        }
    }
    for (std::thread &t : threads)
        t.join();

    result.ok = true;
    // invoices counts every town that did not fail, skipped ones included; written counts only
    // towns drawn now.
    for (const MonthlyTownResult &tr : result.towns) {
        if (!tr.error.isEmpty()) {
            result.ok = false;
            continue;
        }
        result.invoices += tr.invoices;
        if (!tr.skipped) result.written += tr.invoices;
    }
    return result;
}

std::optional<MonthlyPdfResult> GENERATEMONTHLYPDF(Context &ctx, int year, int month,
                                                   const std::function<void(int)> &bar) {
    // Declining returns nullopt before anything is read or written.
    if (!ctx.dialogs().ask(QStringLiteral("Indulhat a PDF generálás?"),
                           QStringLiteral("Figyelem! Ez órákig is eltarthat!")))
        return std::nullopt;
    QString shownTown;
    MonthlyPdfOptions o;
    const MonthlyPdfResult r =
        writeMonthlyPdf(ctx, year, month, o, [&](const MonthlyPdfProgress &p) {
            // The wait text changes only when a new town is reported, not on every tick.
            if (p.town != shownTown) {
                shownTown = p.town;
                ctx.dialogs().wait(QStringLiteral("PDF számla generálás: [") + p.town +
                                   QLatin1Char(']'));
            }
            // Example: 250 of 1000 drawn gives 25; with nothing to draw it shows 100.
            const int percent = p.invoices > 0 ? int(100 * p.invoicesDone / p.invoices) : 100;
            if (bar)
                bar(percent);
            else
                ctx.dialogs().progress(percent);
        });
    ctx.dialogs().wait(QString());
    if (bar)
        bar(100);
    else
        ctx.dialogs().progress(-1);
    // A start failure returns the result, not nullopt, so callers can tell it from a refusal.
    if (!r.error.isEmpty()) {
        ctx.dialogs().stop(r.error, QStringLiteral("Hiba"));
        return r;
    }
    QStringList failed;
    for (const MonthlyTownResult &t : r.towns)
        if (!t.error.isEmpty()) failed << t.town + QStringLiteral(": ") + t.error;
    // Failures appear in one dialog; the closing count still follows and includes skipped towns.
    if (!failed.isEmpty())
        ctx.dialogs().stop(QStringLiteral("Nem készült el minden PDF állomány:\n") +
                               failed.join(QLatin1Char('\n')),
                           QStringLiteral("Hiba"));
    ctx.dialogs().message(QString::number(r.invoices) +
                              QStringLiteral(" db számla került PDF állományba."),
                          QStringLiteral("Információ"));
    return r;
}

} // namespace ktv::billing
