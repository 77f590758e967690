// ktv-batch loyalty: the scanned loyalty forms' import, the batch of their work sheets, and the
// release of form claims left by a workstation that ended without closing its window.
#include "batch/batch.h"

#include "core/print/pdf_render.h"
#include "core/sql.h"
#include "loyalty/loyalty_import.h"
#include "loyalty/loyalty_queue.h"
#include "loyalty/loyalty_worksheets.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace ktv::batch {

namespace {

// Imports as the current AUSER name with the campaign's settings. Each problem goes to stderr; the
// summary line is still printed, but any problem makes the exit status 1.
int loyaltyImport(Env &env) {
    if (!env.connect()) return 1;
    env.actAsBatchUser();
    const loyalty::CampaignSettings c = loyalty::campaignSettings(env.ctx);
    QString dir = env.opt(QStringLiteral("dir"));
    // A relative --dir is resolved under the working folder. An absolute or empty value is passed
    // on unchanged.
    if (!dir.isEmpty() && QDir::isRelativePath(dir)) dir = env.ctx.path(dir);
    const loyalty::ImportSummary s = loyalty::IMPORT_CSVS(env.ctx, c, env.ctx.st.AUSER.name, dir);
    for (const QString &p : s.problems)
        std::fprintf(stderr, "ktv-batch: %s\n", p.toUtf8().constData());
    std::printf("%s\n", s.line().toUtf8().constData());
    return s.problems.isEmpty() ? 0 : 1;
}

int loyaltyWorksheets(Env &env) {
    const QString pdf = env.opt(QStringLiteral("pdf"));
    if (pdf.isEmpty()) {
        std::fprintf(stderr, "ktv-batch: loyalty worksheets needs --pdf FILE\n");
        return 2;
    }
    if (!env.connect()) return 1;
    // The same SQLTOMBTOLT call with "1" that the invoice and print commands make after
    // connecting.
    SQLTOMBTOLT(env.ctx, QStringLiteral("1"));
    const loyalty::WorksheetBatch b = loyalty::buildWorksheetBatch(env.ctx);
    // Work orders that no longer exist are reported one by one but do not fail the run.
    for (const QString &e : b.missing)
        std::fprintf(stderr, "ktv-batch: work order %s no longer exists, no sheet drawn\n",
                     e.toUtf8().constData());
    // With no pages the run succeeds with exit 0 and writes no file.
    if (b.job.pageCount() == 0) {
        std::printf("loyalty worksheets: no work sheet to print\n");
        return 0;
    }
    // Written under a temporary name and renamed when whole: only a complete file counts.
    const QString part = pdf + QStringLiteral(".part");
    QString err;
    if (!print::renderPdf(b.job, part, &err)) {
        QFile::remove(part);
        std::fprintf(stderr, "ktv-batch: %s\n", err.toUtf8().constData());
        return 1;
    }
    // The old file is removed first because QFile::rename does not overwrite an existing target.
    QFile::remove(pdf);
    if (!QFile::rename(part, pdf)) {
        std::fprintf(stderr, "ktv-batch: %s could not be written\n", pdf.toUtf8().constData());
        return 1;
    }
    // Marking happens only once the PDF is in place, so a failed render never marks rows. If
    // marking fails, the written PDF stays but the exit status is 1.
    bool marked = false;
    if (env.flag(QStringLiteral("mark-printed"))) {
        if (!loyalty::markPrinted(env.ctx, b.drawnRows)) {
            std::fprintf(stderr, "ktv-batch: the sheets could not be marked printed: %s\n",
                         env.ctx.lastErrorText.toUtf8().constData());
            return 1;
        }
        marked = true;
    }
    std::printf("loyalty worksheets: %lld sheet(s) written to %s%s\n",
                static_cast<long long>(b.drawnRows.size()), pdf.toUtf8().constData(),
                marked ? ", marked printed" : "");
    return 0;
}

int loyaltyUnlock(Env &env) {
    const QString user = env.opt(QStringLiteral("operator"));
    // Exactly one of --operator and --all must be given. Both, or neither, makes the two sides
    // equal and exits 2.
    if (user.isEmpty() == !env.flag(QStringLiteral("all"))) {
        std::fprintf(stderr, "ktv-batch: loyalty unlock needs --operator NAME or --all\n");
        return 2;
    }
    if (!env.connect()) return 1;
    // With --all the operator name is empty and is passed that way. A negative count means
    // failure, with the reason in lastErrorText.
    const qint64 n =
        loyalty::unlockForms(env.ctx, loyalty::campaignSettings(env.ctx), user.trimmed());
    if (n < 0) {
        std::fprintf(stderr, "ktv-batch: %s\n", env.ctx.lastErrorText.toUtf8().constData());
        return 1;
    }
    std::printf("loyalty unlock: %lld form(s) released\n", static_cast<long long>(n));
    return 0;
}

} // namespace

void addLoyaltyCommands(QList<Command> &out) {
    out.append({QStringLiteral("loyalty import"),
                QStringLiteral("loyalty import [--dir DIR]   imports the scanned loyalty forms "
                               "(default Spool/csv of the working folder)"),
                loyaltyImport});
    out.append({QStringLiteral("loyalty worksheets"),
                QStringLiteral("loyalty worksheets --pdf FILE [--mark-printed]   the work sheets "
                               "of processed forms not yet printed"),
                loyaltyWorksheets});
    out.append({QStringLiteral("loyalty unlock"),
                QStringLiteral("loyalty unlock --operator NAME | --all   releases forms held "
                               "by a workstation that ended without closing its window"),
                loyaltyUnlock});
}

} // namespace ktv::batch
