// ktv-batch campaign collect|mark|export: the loyalty campaign of "Hűség kampány legyűjtése"
// from the command line, through the same operations as the window.
#include "batch/batch.h"

#include "campaigns/campaign_collect.h"
#include "campaigns/campaign_export.h"
#include "campaigns/campaign_table.h"
#include "core/text_conv.h"

#include <cstdio>

namespace ktv::batch {

namespace {

// Only prints; each caller returns its own exit code.
void fail(const QString &text) {
    std::fprintf(stderr, "ktv-batch: %s\n", text.toUtf8().constData());
}

// --name, required by every campaign command.
bool campaignName(Env &env, QString &name) {
    // The name is trimmed, so a name of only spaces counts as missing.
    name = env.opt(QStringLiteral("name")).trimmed();
    if (name.isEmpty()) fail(QStringLiteral("--name NAME is required"));
    return !name.isEmpty();
}

// An absent or empty option takes def; given text must parse as a dotted date.
bool dateOption(Env &env, const char *option, const QDate &def, QDate &out) {
    const QString text = env.opt(QLatin1String(option));
    out = text.isEmpty() ? def : parseDottedDate(text);
    if (!out.isValid())
        fail(QStringLiteral("--%1 needs a date as yyyy.mm.dd").arg(QLatin1String(option)));
    return out.isValid();
}

int collect(Env &env) {
    campaigns::CollectFilter f;
    if (!campaignName(env, f.campaign)) return 2;
    // The product list must pass parsePromotionList as Ok, for example "390,406".
    if (campaigns::parsePromotionList(env.opt(QStringLiteral("promotions")), &f.promotions) !=
        campaigns::ListCheck::Ok) {
        fail(QStringLiteral("--promotions needs product ids separated by commas (390,406)"));
        return 2;
    }
    const QDate today = QDate::currentDate();
    // The defaults are today for --from and the last day of next month for --to. addMonths rolls
    // December over into January of the next year, and daysInMonth gives the real month length,
    // such as 28 or 29 for February.
    const QDate next = today.addMonths(1);
    if (!dateOption(env, "from", today, f.from) ||
        !dateOption(env, "to", QDate(next.year(), next.month(), next.daysInMonth()), f.to))
        return 2;
    f.type = env.opt(QStringLiteral("type"));
    f.letterType = env.opt(QStringLiteral("letter-type"));
    f.town = env.opt(QStringLiteral("town"));
    // Tested with flag, so a given --subscriber must hold a positive id.
    if (env.flag(QStringLiteral("subscriber"))) {
        bool ok = false;
        f.subscriber = env.opt(QStringLiteral("subscriber")).toLongLong(&ok);
        if (!ok || f.subscriber <= 0) {
            fail(QStringLiteral("--subscriber needs a subscriber id"));
            return 2;
        }
    }
    // A connection failure returns 2 here.
    if (!env.connect()) return 2;
    env.actAsBatchUser();
    // Message boxes shown during collection are recorded. If collection fails, only lastErrorText
    // is printed and the recorded texts are dropped; after success they are printed on one line
    // before the summary.
    DialogCapture shown(env);
    const auto rows = campaigns::ELOFIZETOK_LEGYUJTESE_KAMPANYHOZ(env.ctx, f);
    if (!rows) {
        fail(QStringLiteral("campaign collect failed: ") + env.ctx.lastErrorText);
        return 1;
    }
    if (!shown.text().isEmpty()) fail(shown.text());
    QString line = QStringLiteral("campaign collect: %1 members").arg(rows->size());
    // Storing happens only with --save. The failure text says nothing was stored, and the exit
    // code is 1.
    if (env.flag(QStringLiteral("save"))) {
        const campaigns::StoreOutcome out =
            campaigns::storeCampaignMembers(env.ctx, f.campaign, *rows);
        if (!out.ok) {
            fail(QStringLiteral("campaign store failed, nothing stored: ") + out.error);
            return 1;
        }
        line += QStringLiteral(", %1 stored").arg(out.stored);
    }
    std::printf("%s\n", line.toUtf8().constData());
    return 0;
}

int mark(Env &env) {
    QString name;
    if (!campaignName(env, name)) return 2;
    const bool on = env.flag(QStringLiteral("all-unprocessed"));
    // Exactly one of the two flags must be given; equal values mean both or neither.
    if (on == env.flag(QStringLiteral("clear"))) {
        fail(QStringLiteral("give either --all-unprocessed or --clear"));
        return 2;
    }
    if (!env.connect()) return 2;
    env.actAsBatchUser();
    // The marks are set with true for --all-unprocessed and cleared for --clear. An empty optional
    // means failure, reported with lastErrorText.
    const std::optional<int> n = on ? campaigns::setCampaignMarks(env.ctx, name, true)
                                    : campaigns::clearCampaignMarks(env.ctx, name);
    if (!n) {
        fail(QStringLiteral("campaign mark failed: ") + env.ctx.lastErrorText);
        return 1;
    }
    std::printf("campaign mark: %d rows %s\n", *n, on ? "marked" : "cleared");
    return 0;
}

int exportFile(Env &env) {
    QString name;
    if (!campaignName(env, name)) return 2;
    const QString csv = env.opt(QStringLiteral("csv"));
    const QString xlsx = env.opt(QStringLiteral("xlsx"));
    // Exactly one of --csv or --xlsx must be given; the format follows whichever option is
    // present.
    if (csv.isEmpty() == xlsx.isEmpty()) {
        fail(QStringLiteral("give either --csv FILE or --xlsx FILE"));
        return 2;
    }
    if (!env.connect()) return 2;
    env.actAsBatchUser();
    const QString file = csv.isEmpty() ? xlsx : csv;
    const campaigns::ExportOutcome out = campaigns::exportCampaign(
        env.ctx, name, file,
        csv.isEmpty() ? campaigns::ExportFormat::Xlsx : campaigns::ExportFormat::Csv,
        env.flag(QStringLiteral("marked")));
    if (!out.ok) {
        fail(QStringLiteral("campaign export failed: ") + out.error);
        return 1;
    }
    std::printf("campaign export: %d rows to %s\n", out.rows, file.toUtf8().constData());
    return 0;
}

} // namespace

// Registers three commands whose names are two words each: campaign followed by the subcommand.
void addCampaignCommands(QList<Command> &out) {
    out.append({QStringLiteral("campaign collect"),
                QStringLiteral("campaign collect --name NAME --promotions ID,ID [--from D] "
                               "[--to D] [--type T] [--letter-type L] [--town NAME] "
                               "[--subscriber ID] [--save]   collects (and stores) the members"),
                collect});
    out.append({QStringLiteral("campaign mark"),
                QStringLiteral("campaign mark --name NAME (--all-unprocessed | --clear)   sets "
                               "or clears the export marks of a campaign"),
                mark});
    out.append({QStringLiteral("campaign export"),
                QStringLiteral("campaign export --name NAME (--csv FILE | --xlsx FILE) "
                               "[--marked]   writes the mail-merge file"),
                exportFile});
}

} // namespace ktv::batch
