// ktv-batch contract fill: a subscriber's contract filled from an .odt/.docx template, as the
// desk's "Szerződés nyomt." does, without opening it.
#include "batch/batch.h"

#include "contracts/contract_print.h"

#include <cstdio>

namespace ktv::batch {

namespace {

// Exit 2 means a missing or unreadable argument. Exit 1 covers everything after that: connecting,
// reading the subscriber and filling the template.
int contractFill(Env &env) {
    const QString subId = env.opt(QStringLiteral("subscriber")).trimmed();
    const QString tpl = env.opt(QStringLiteral("template"));
    const QString out = env.opt(QStringLiteral("out"));
    if (subId.isEmpty() || tpl.isEmpty() || out.isEmpty()) {
        std::fprintf(stderr, "ktv-batch: contract fill needs --subscriber, --template and --out\n");
        return 2;
    }
    // Stays a null, invalid date when --expiry is absent, and is passed to contractValues that
    // way.
    QDate expiry;
    if (env.options.contains(QStringLiteral("expiry"))) {
        const QString text = env.opt(QStringLiteral("expiry")).trimmed();
        // The second format is tried only if the first did not give a valid date. A dotted text
        // fails the dashed format and is then parsed as yyyy.MM.dd.
        for (const char *format : {"yyyy-MM-dd", "yyyy.MM.dd"})
            if (!expiry.isValid()) expiry = QDate::fromString(text, QLatin1String(format));
        if (!expiry.isValid()) {
            std::fprintf(stderr, "ktv-batch: --expiry must be a date as YYYY-MM-DD\n");
            return 2;
        }
    }
    if (!env.connect()) return 1;
    // Lives across the contractValues call. Its text() is printed as the reason when no values
    // come back.
    DialogCapture capture(env);
    const std::optional<contracts::Replacements> values =
        contracts::contractValues(env.ctx, subId, env.opt(QStringLiteral("packages")), expiry);
    if (!values) {
        std::fprintf(stderr, "ktv-batch: the subscriber's data could not be read: %s\n",
                     capture.text().toUtf8().constData());
        return 1;
    }
    // The template path is only read; the filled copy is written to out. res.filled is the number
    // of placeholders replaced.
    const contracts::FillResult res = contracts::fillTemplate(tpl, out, *values);
    if (!res.ok) {
        std::fprintf(stderr, "ktv-batch: %s\n", res.error.toUtf8().constData());
        return 1;
    }
    std::printf("contract fill: %d placeholders filled\n", res.filled);
    return 0;
}

} // namespace

void addContractCommands(QList<Command> &out) {
    out.append({QStringLiteral("contract fill"),
                QStringLiteral("contract fill --subscriber ID --template FILE --out FILE "
                               "[--expiry YYYY-MM-DD] [--packages TEXT]   a contract filled from "
                               "an .odt/.docx template (the template is only read)"),
                contractFill});
}

} // namespace ktv::batch
