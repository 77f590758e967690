// "recovery import|list|purge": the debt-recovery register for scheduled jobs, through the
// operations of its window.
#include "batch/batch.h"

#include "collections/recovery.h"

#include <cstdio>

namespace ktv::batch {

namespace {

// Prefers the text that `shown` collected while the operation ran and falls back to the context's
// last error text when that is empty. It always returns 1, so callers can return its result
// directly as the exit code.
int failed(Env &env, const char *what, const DialogCapture &shown) {
    const QString why = shown.text().isEmpty() ? env.ctx.lastErrorText : shown.text();
    std::fprintf(stderr, "ktv-batch: recovery %s failed: %s\n", what, why.toUtf8().constData());
    return 1;
}

// Runs a register change as the batch user and prints "recovery WHAT: <n> cases VERB".
int runCounted(Env &env, const char *what, const char *verb, std::optional<int> (*op)(Context &)) {
    if (!env.connect()) return 1;
    env.actAsBatchUser();
    // `shown` is created before `op` runs so that its text covers what the operation produced.
    // `failed()` reads that text afterwards.
    DialogCapture shown(env);
    // An empty optional means the operation failed. A count of 0 is a success and prints "0
    // cases".
    const std::optional<int> n = op(env.ctx);
    if (!n) return failed(env, what, shown);
    std::printf("recovery %s: %d cases %s\n", what, *n, verb);
    return 0;
}

// Option errors exit with 2 before any connection is made. Statement or file failures exit with 1.
int runList(Env &env) {
    const QString xlsx = env.opt(QStringLiteral("xlsx"));
    if (xlsx.isEmpty()) {
        std::fprintf(stderr, "ktv-batch: recovery list needs --xlsx FILE\n");
        return 2;
    }
    collections::RecoveryFilter f;
    if (env.options.contains(QStringLiteral("status"))) {
        // The stored value ("atadni") or the selector label ("Átadni").
        const QString given = env.opt(QStringLiteral("status"));
        // `--status` accepts either form. If `recoveryStatusLabel` returns nothing for the given
        // text, that text is taken as the label itself. Only a label found in
        // `recoveryStatusFilters` passes, so any other word is rejected with 2.
        const QString label = collections::recoveryStatusLabel(given);
        f.status = label.isEmpty() ? given : label;
        if (!collections::recoveryStatusFilters().contains(f.status)) {
            std::fprintf(stderr, "ktv-batch: unknown --status %s\n", given.toUtf8().constData());
            return 2;
        }
    }
    if (!env.connect()) return 1;
    DialogCapture shown(env);
    // When no `--status` was given, `f.status` keeps its default, and the filter is passed on as
    // it stands.
    const auto cases = collections::RECUP_GRID_FILL(env.ctx, f);
    if (!cases) return failed(env, "list", shown);
    QString err;
    // The cases are listed only in the workbook, and the printed count is the number of rows it
    // received.
    if (!collections::writeRecoveryXlsx(*cases, xlsx, &err)) {
        std::fprintf(stderr, "ktv-batch: %s\n", err.toUtf8().constData());
        return 1;
    }
    // `size()` is cast to `qlonglong` so that it matches `%lld`.
    std::printf("recovery list: %lld cases written to %s\n", qlonglong(cases->size()),
                xlsx.toUtf8().constData());
    return 0;
}

} // namespace

// Registers three commands. Import and purge differ only in the register operation and the verb
// they hand to `runCounted`.
void addRecoveryCommands(QList<Command> &out) {
    out.append({QStringLiteral("recovery import"),
                QStringLiteral("recovery import (opens a case for every former subscriber who "
                               "owes and has no open case)"),
                [](Env &env) {
                    return runCounted(env, "import", "opened", collections::importNewCases);
                }});
    out.append({QStringLiteral("recovery list"),
                QStringLiteral("recovery list [--status S] --xlsx FILE"), runList});
    out.append({QStringLiteral("recovery purge"),
                QStringLiteral("recovery purge (deletes the cases marked for deletion)"),
                [](Env &env) {
                    return runCounted(env, "purge", "deleted", collections::deleteMarkedCases);
                }});
}

} // namespace ktv::batch
