// ktv-batch bank-import: what the bank deposit window does with its defaults, for scheduled
// runs: import every waiting statement file, apply waiting authorisation files, load and
// identify the working list and, with --save, post it.
#include "batch/batch.h"

#include "core/sql.h"
#include "core/text_conv.h"
#include "directdebit/ugiro_authorisations.h"
#include "payments/bank_import.h"
#include "payments/bank_save.h"

#include <cstdio>
#include <memory>

namespace ktv::batch {

namespace {

// UTF-8 bytes of file names, channels and error texts, for the printf calls below.
QByteArray local(const QString &s) {
    return s.toUtf8();
}

// Runs in a fixed order: import the files, apply authorisation files, read and count the working
// list, then post it if --save is given. A bad --date returns 2 before connecting. The date, today
// by default, is used only as the list's pickedDate.
int bankImport(Env &env) {
    QDate picked = QDate::currentDate();
    if (env.options.contains(QStringLiteral("date"))) {
        picked = parseDottedDate(env.opt(QStringLiteral("date")));
        if (!picked.isValid()) {
            std::fprintf(stderr, "ktv-batch: --date needs a date as yyyy.mm.dd\n");
            return 2;
        }
    }
    if (!env.connect()) return 1;
    env.actAsBatchUser();
    bool failed = false;

    const QList<payments::BankFile> files = payments::FILLFILELISTGRID(env.ctx);
    // Files with an empty channel are only reported here; the whole list, including them, still
    // goes to importBankFiles.
    for (const payments::BankFile &f : files)
        if (f.channel.isEmpty())
            std::fprintf(stderr, "bank-import: %s: the bank is not recognised, left waiting\n",
                         local(f.name).constData());
    const payments::ImportRun run = payments::importBankFiles(
        env.ctx, files,
        [](int done, int total, const payments::BankFile &f, const payments::FileImport &r) {
            // Called once per file with its position. An imported file prints its counts, adding
            // "NOT archived" when archiving did not happen; any other status prints the error
            // text.
            if (r.status == payments::ImportStatus::Imported)
                std::fprintf(stderr,
                             "bank-import: file %d/%d %s (%s): %d lines, %d new, %d imported "
                             "before, %d refused%s\n",
                             done, total, local(f.name).constData(), local(f.channel).constData(),
                             r.lines, r.inserted, r.duplicates, r.refused,
                             r.archived ? "" : ", NOT archived");
            else
                std::fprintf(stderr, "bank-import: file %d/%d %s (%s): not imported: %s\n", done,
                             total, local(f.name).constData(), local(f.channel).constData(),
                             local(r.error).constData());
            std::fflush(stderr);
        });
    // A failed file marks the run as failed, but the later steps still run.
    failed = run.failed > 0;

    // The authorisation step runs only when such files wait. Its failure or any error count also
    // gives exit code 1.
    if (!payments::authorisationFiles(env.ctx).isEmpty()) {
        const directdebit::AuthorisationRun a = directdebit::UGIROUGYFELNEW(env.ctx);
        failed = failed || a.failed || a.errors > 0;
    }

    payments::BankWorkList list;
    list.pickedDate = picked;
    // If the working list cannot be read, the command stops with 1 and nothing is posted.
    if (!payments::GRIDFILL_BANKDEPOSITSTABLE(env.ctx, list)) {
        std::fprintf(stderr, "ktv-batch: bank-import: the working list could not be read\n");
        return 1;
    }
    int identified = 0;
    // Counts rows that are "identified" or "ugiro" and have a positive subscriber id. subId is
    // text, and a non-numeric value converts to 0, so such rows are not counted.
    for (const payments::DepositRow &r : list.rows)
        if ((r.status == QLatin1String("identified") || r.status == QLatin1String("ugiro")) &&
            r.subId.toLongLong() > 0)
            ++identified;

    int posted = 0;
    if (env.flag(QStringLiteral("save"))) {
        payments::SaveOptions opt;
        auto last = std::make_shared<int>(-1);
        // pct is done * 100 / total, or 100 when total is 0, and a line is printed when its tens
        // band changes. Example: with total 200, done 20 prints 10%, and done 21 to 39 print
        // nothing.
        opt.progress = [last](int done, int total) {
            const int pct = total > 0 ? done * 100 / total : 100;
            if (pct / 10 != *last / 10) {
                *last = pct;
                std::fprintf(stderr, "bank-import: saving %d%%\n", pct);
                std::fflush(stderr);
            }
        };
        const payments::SaveResult s = payments::postWorkList(env.ctx, list, opt);
        posted = s.posted;
        // Items taken by someone else are only reported; they do not make the command fail.
        if (s.skipped > 0)
            std::fprintf(stderr, "bank-import: %d items were processed by someone else meanwhile\n",
                         s.skipped);
        if (!s.ok) {
            std::fprintf(stderr, "ktv-batch: bank-import: %s\n", local(s.error).constData());
            failed = true;
        }
    }
    // The summary line is printed even after a failure; the exit code reports the failure.
    std::printf("bank-import: %d lines, %d new, %d identified, %d posted\n", run.lines,
                run.inserted, identified, posted);
    return failed ? 1 : 0;
}

} // namespace

void addBankImportCommands(QList<Command> &out) {
    out.append({QStringLiteral("bank-import"),
                QStringLiteral("bank-import [--save] [--date yyyy.mm.dd]   imports the waiting "
                               "bank, post and direct-debit files (and posts them with --save)"),
                bankImport});
}

} // namespace ktv::batch
