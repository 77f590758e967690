// The files for the bank and the tax authority from the command line: the direct-debit
// collection file ("ugiro") and the audit XML ("nav-export"), written by the same operations
// as the windows.
#include "batch/batch.h"

#include "billing/audit_export.h"
#include "core/sql.h"
#include "core/text_conv.h"
#include "directdebit/ugiro_collection.h"

#include <cstdio>
#include <memory>

namespace ktv::batch {

namespace {

// Reads the option through parseDottedDate into out. If the result is not a valid date, it prints
// which option needs a yyyy.mm.dd date and returns false, and the caller then exits with 2, the
// usage-error code.
bool dateOpt(Env &env, const char *name, QDate &out)
{
    out = parseDottedDate(env.opt(QLatin1String(name)));
    if (!out.isValid()) {
        std::fprintf(stderr, "ktv-batch: --%s needs a date as yyyy.mm.dd\n", name);
        return false;
    }
    return true;
}

// Progress on stderr in steps of ten percent.
std::function<void(int)> progressLine(const char *command)
{
    // The last printed percent is kept in a shared_ptr, so every copy of the returned
    // std::function updates the same counter; -1 means nothing has been printed yet.
    auto last = std::make_shared<int>(-1);
    return [command, last](int pct) {
        // Skips a percent in the same tens band as the last printed one. Example: after 23 is
        // printed, 27 is skipped and 31 is printed. The -1 start is needed because -1 / 10 is 0 in
        // C++, so without the *last >= 0 test a first call with 0 to 9 percent would be skipped.
        if (pct / 10 == *last / 10 && *last >= 0)
            return;
        *last = pct;
        std::fprintf(stderr, "%s: %d%%\n", command, pct);
        std::fflush(stderr);
    };
}

// Checks every option before connecting, so a missing, non-numeric or non-positive --bank-id or a
// bad --due-date returns 2. Connection, bank lookup and write failures return 1.
int ugiro(Env &env)
{
    bool ok = false;
    const qint64 bankId = env.opt(QStringLiteral("bank-id")).toLongLong(&ok);
    QDate due;
    if (!ok || bankId <= 0) {
        std::fprintf(stderr, "ktv-batch: ugiro needs --bank-id N (the bank's id in banks)\n");
        return 2;
    }
    if (!dateOpt(env, "due-date", due))
        return 2;
    if (!env.connect())
        return 1;
    SQLTOMBTOLT(env.ctx, QStringLiteral("1"));
    const auto banks = directdebit::ugiroBanks(env.ctx);
    if (!banks) {
        std::fprintf(stderr, "ktv-batch: ugiro: the banks could not be read\n");
        return 1;
    }
    // A linear scan keeps the last bank whose id matches; index stays -1 when none does. The
    // position is kept because ugiroBankKind takes the whole list together with an index.
    int index = -1;
    for (int i = 0; i < banks->size(); ++i)
        if ((*banks)[i].id == bankId)
            index = i;
    if (index < 0) {
        std::fprintf(stderr, "ktv-batch: ugiro: no bank with id %lld\n", bankId);
        return 1;
    }
    const directdebit::UgiroKind kind = directdebit::ugiroBankKind(env.ctx, *banks, index);
    // UgiroKind::None means no collection file can be written for this bank, so the shared
    // not-supported text is printed instead.
    if (kind == directdebit::UgiroKind::None) {
        std::fprintf(stderr, "ktv-batch: ugiro: %s\n",
                     directdebit::ugiroBankNotSupportedText().toUtf8().constData());
        return 1;
    }
    const directdebit::UgiroFileResult r =
        directdebit::UGIROKI(env.ctx, (*banks)[index], kind, due, env.opt(QStringLiteral("out")),
                             QDate::currentDate(), progressLine("ugiro"));
    // On a failed write the command returns 1 without a summary line of its own.
    if (!r.written)
        return 1;
    std::printf("ugiro: %d items, %lld Ft written to %s\n", r.count, r.total,
                r.file.toUtf8().constData());
    return 0;
}

// Exactly one filter form must be given. byDate == byNumber catches both the case where neither is
// given and the mixed case, such as --from with --last.
int navExport(Env &env)
{
    billing::NavFilter f;
    const bool byDate = env.options.contains(QStringLiteral("from")) ||
                        env.options.contains(QStringLiteral("to"));
    const bool byNumber = env.options.contains(QStringLiteral("first")) ||
                          env.options.contains(QStringLiteral("last"));
    if (byDate == byNumber) {
        std::fprintf(stderr, "usage: nav-export (--from D --to D | --first N --last N) "
                             "[--out DIR]\n");
        return 2;
    }
    if (byDate) {
        // Both ends must parse as dates; whether from lies before to is not checked here.
        if (!dateOpt(env, "from", f.from) || !dateOpt(env, "to", f.to))
            return 2;
    } else {
        f.byNumber = true;
        // The invoice numbers are passed on as text, unchecked here.
        f.fromNo = env.opt(QStringLiteral("first"));
        f.toNo = env.opt(QStringLiteral("last"));
        // The period written when nothing matches.
        f.from = f.to = QDate::currentDate();
    }
    if (!env.connect())
        return 1;
    SQLTOMBTOLT(env.ctx, QStringLiteral("1"));
    const billing::NavExportResult r =
        billing::NAVSTART(env.ctx, f, env.opt(QStringLiteral("out")), QDate::currentDate(),
                          progressLine("nav-export"));
    if (!r.written)
        return 1;
    std::printf("nav-export: %d invoices, net %s, gross %s written to %s\n", r.count,
                billing::navDecimal(r.net).toUtf8().constData(),
                billing::navDecimal(r.gross).toUtf8().constData(), r.file.toUtf8().constData());
    return 0;
}

} // namespace

// Registers both commands. Each usage string is the one-line help shown for its command.
void addBankFileCommands(QList<Command> &out)
{
    out.append({QStringLiteral("ugiro"),
                QStringLiteral("ugiro --bank-id N --due-date yyyy.mm.dd [--out DIR]   "
                               "direct-debit collection file"),
                ugiro});
    out.append({QStringLiteral("nav-export"),
                QStringLiteral("nav-export (--from D --to D | --first N --last N) [--out DIR]   "
                               "audit XML Szamla.xml"),
                navExport});
}

} // namespace ktv::batch
