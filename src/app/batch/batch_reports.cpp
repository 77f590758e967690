// "print NAME [filters] --pdf FILE [--xlsx FILE]": the printed list reports rendered without a
// display through the same functions the windows use. Each prints
// "print NAME: <pages> pages, <rows> rows" and exits non-zero when a statement failed.
#include "batch/batch.h"

#include "collections/dunning.h"
#include "core/install_dirs.h"
#include "core/print/pdf_render.h"
#include "core/startup.h"
#include "core/text_conv.h"
#include "reports/association.h"
#include "reports/invoice_lists.h"
#include "reports/payment_reports.h"
#include "reports/phone_lists.h"
#include "reports/stat_xlsx.h"
#include "reports/statistics.h"
#include "reports/tariff_lists.h"

#include <QFile>
#include <cstdio>

namespace ktv::batch {

namespace {

using reports::ReportOutput;
using reports::RunInfo;
using Build = std::function<std::optional<ReportOutput>(Env &, const RunInfo &)>;

// One printable list: the name that follows "print ", its option summary for the usage line, and
// the function that reads the options and builds the report.
struct ReportCommand {
    const char *name;
    const char *usage;
    Build build;
};

// Option errors: the build prints the reason and returns nullopt.
bool dateOpt(Env &env, const char *name, QDate &out) {
    // A missing or malformed option yields an invalid date. The message is printed here, so
    // callers only return `nullopt`.
    out = parseDottedDate(env.opt(QLatin1String(name)));
    if (!out.isValid()) std::fprintf(stderr, "ktv-batch: --%s needs a date as yyyy.mm.dd\n", name);
    return out.isValid();
}

bool period(Env &env, QDate &from, QDate &to) {
    // `&&` stops at the first bad date, so a bad `--from` prints one message and `--to` is not
    // read.
    return dateOpt(env, "from", from) && dateOpt(env, "to", to);
}

// The code lists the reports name groups and types by: from the working folder, else the ones
// shipped with the program.
void loadLists(Env &env) {
    // Each file is first looked for under Rendszer/ in the working folder and otherwise in the
    // data directory. If neither can be opened, the list in `env.ctx.st` is left as it was, with
    // no message.
    const std::pair<QStringList *, const char *> lists[] = {{&env.ctx.st.CIKKCSOP, "CikkCsop.dat"},
                                                            {&env.ctx.st.TIPUSTOMB, "Tipus.dat"}};
    for (const auto &[list, file] : lists) {
        QFile f(env.ctx.path(QStringLiteral("Rendszer/") + QLatin1String(file)));
        if (!f.exists())
            f.setFileName(dataDir() + QStringLiteral("/Rendszer/") + QLatin1String(file));
        if (f.open(QIODevice::ReadOnly)) *list = splitCodeList(f.readAll());
    }
}

QList<int> intList(const QString &text) {
    QList<int> out;
    // Empty parts are skipped and each part is trimmed. A part that is not a number becomes 0, so
    // "1, 2,,x" gives 1, 2, 0.
    for (const QString &p : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << p.trimmed().toInt();
    return out;
}

std::optional<ReportOutput> buildRszlakszama(Env &env, const RunInfo &run) {
    QDate from, to;
    if (!period(env, from, to)) return std::nullopt;
    return reports::RSZLAKSZAMA(env.ctx, run, from, to);
}

std::optional<ReportOutput> buildRdijcsom(Env &env, const RunInfo &run) {
    QDate from, to;
    if (!period(env, from, to)) return std::nullopt;
    return reports::RDIJCSOM(env.ctx, run, from, to);
}

// --by performance|issue (performance when absent); false after printing the reason.
bool periodBy(Env &env, reports::PeriodBy &out) {
    const QString by = env.opt(QStringLiteral("by"), QStringLiteral("performance"));
    // The match is exact and case-sensitive, so "Issue" is rejected.
    if (by != QLatin1String("performance") && by != QLatin1String("issue")) {
        std::fprintf(stderr, "ktv-batch: --by is performance or issue\n");
        return false;
    }
    out = by == QLatin1String("issue") ? reports::PeriodBy::Issue : reports::PeriodBy::Performance;
    return true;
}

std::optional<ReportOutput> buildRfogystat(Env &env, const RunInfo &run) {
    QDate from, to;
    reports::PeriodBy by;
    // The period is read first. When it is invalid, `--by` is not examined.
    if (!period(env, from, to) || !periodBy(env, by)) return std::nullopt;
    return reports::RFOGYSTAT(env.ctx, run, by, from, to);
}

std::optional<ReportOutput> buildRszlalista(Env &env, const RunInfo &run) {
    QDate from, to;
    reports::PeriodBy by;
    if (!period(env, from, to) || !periodBy(env, by)) return std::nullopt;
    return reports::RSZLALISTA(env.ctx, run, by, from, to);
}

std::optional<ReportOutput> buildRszlanonyomtatva(Env &env, const RunInfo &run) {
    QDate from, to;
    if (!period(env, from, to)) return std::nullopt;
    return reports::RSZLANONYOMTATVA(env.ctx, run, from, to);
}

// --types PTAR,UGIRO,... names the payment types (EGYEB: the types no box names); all boxes
// when absent.
std::optional<ReportOutput> buildRbefiznew(Env &env, const RunInfo &run) {
    reports::PaymentFilter f;
    if (!period(env, f.from, f.to)) return std::nullopt;
    const QStringList types =
        env.opt(QStringLiteral("types")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Each box is named by its `tipus`, and a box with an empty `tipus` is named EGYEB. Names
    // match case-insensitively, so "--types ptar,egyeb" selects the PTAR box and every box without
    // a type.
    for (const reports::PaymentTypeBox &b : reports::paymentTypeBoxes()) {
        const QString name = b.tipus.isEmpty() ? QStringLiteral("EGYEB") : b.tipus;
        if (types.isEmpty() || types.contains(name, Qt::CaseInsensitive)) f.boxes << b.box;
    }
    // A `--types` list that matches no box is rejected here rather than printing an empty report.
    if (f.boxes.isEmpty()) {
        std::fprintf(stderr, "ktv-batch: --types names no payment type\n");
        return std::nullopt;
    }
    // The summary form is the default. `--detail` switches it off, and `--monthly` is independent
    // of it.
    f.summary = !env.flag(QStringLiteral("detail"));
    f.monthly = env.flag(QStringLiteral("monthly"));
    return reports::RBEFIZNEW(env.ctx, run, f);
}

std::optional<ReportOutput> buildRdijcsfalu1(Env &env, const RunInfo &run) {
    // "-01" is appended so that a month such as yyyy-mm parses as the first day of that month.
    // Anything else gives an invalid date.
    const QDate month = QDate::fromString(env.opt(QStringLiteral("month")) + QStringLiteral("-01"),
                                          QStringLiteral("yyyy-MM-dd"));
    if (!month.isValid()) {
        std::fprintf(stderr, "ktv-batch: --month needs yyyy-mm\n");
        return std::nullopt;
    }
    return reports::RDIJCSFALU1(env.ctx, run, month);
}

std::optional<ReportOutput> buildPostalList(Env &env, const RunInfo &run) {
    QDate from, to;
    if (!period(env, from, to)) return std::nullopt;
    // The picture in the working folder wins. Otherwise the copy under the source tree's data
    // folder named by `KTV_SOURCE_DIR` is used.
    QString picture = env.ctx.path(QStringLiteral("postai_feladojegyzek.png"));
    if (!QFile::exists(picture))
        picture = QStringLiteral(KTV_SOURCE_DIR "/data/postai_feladojegyzek.png");
    return reports::REP_POSTAIFELADOJEGYZEK(env.ctx, run, from, to, picture);
}

std::optional<ReportOutput> buildRdijcsfalu(Env &env, const RunInfo &run) {
    const QList<int> groups = intList(env.opt(QStringLiteral("groups")));
    // Only `--groups` is required.
    if (groups.isEmpty()) {
        std::fprintf(stderr, "ktv-batch: Nem történt választás (--groups 1,2)\n");
        return std::nullopt;
    }
    const QDate today = QDate::currentDate();
    QDate from = parseDottedDate(env.opt(QStringLiteral("from")));
    QDate to = parseDottedDate(env.opt(QStringLiteral("to")));
    // Each bound that is missing or unparsable falls back to today on its own, with no message.
    // With neither given, the list covers today only.
    return reports::RDIJCSFALU(env.ctx, run, groups, from.isValid() ? from : today,
                               to.isValid() ? to : today);
}

std::optional<ReportOutput> buildRdijlejar(Env &env, const RunInfo &run) {
    QDate from, to;
    if (!period(env, from, to)) return std::nullopt;
    return reports::RDIJLEJAR(env.ctx, run, from, to);
}

// The subscriber filter from --type, --towns and --states (default A,S,M). One list per town
// named, all in one job.
reports::SubscriberFilter subscriberFilter(Env &env) {
    reports::SubscriberFilter f;
    f.type = env.opt(QStringLiteral("type"));
    // `--states` replaces the default set. Codes are upper-cased, unknown ones are dropped and the
    // order is always A, S, M, L, so "m,x,a" gives A, M. If no code is recognised, the set ends up
    // empty.
    if (env.options.contains(QStringLiteral("states"))) {
        f.states.clear();
        const QStringList given =
            env.opt(QStringLiteral("states")).toUpper().split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const char *code : {"A", "S", "M", "L"})
            if (given.contains(QLatin1String(code))) f.states << QLatin1String(code);
    }
    return f;
}

// Runs the list once per town of --towns (or once for every town) and joins the pages.
std::optional<ReportOutput>
perTown(Env &env,
        const std::function<std::optional<ReportOutput>(reports::SubscriberFilter)> &one) {
    reports::SubscriberFilter f = subscriberFilter(env);
    const QStringList towns =
        env.opt(QStringLiteral("towns")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Without `--towns` the list runs once with the filter as built, and its town is left
    // untouched.
    if (towns.isEmpty()) return one(f);
    std::optional<ReportOutput> all;
    for (const QString &t : towns) {
        f.town = t.trimmed();
        auto out = one(f);
        // A failure in any town drops everything built so far, so the report is all-or-nothing.
        if (!out) return std::nullopt;
        if (!all) {
            // The first town's output is kept whole, including its job, and later towns are merged
            // into it.
            all = std::move(out);
            continue;
        }
        // Each later page is appended by adding a blank page and overwriting it with a copy, so
        // page order follows the order of `--towns`.
        for (const print::Page &p : out->job.pages()) {
            all->job.newPage();
            all->job.page(all->job.pageCount() - 1) = p;
        }
        // Row counts and sheet rows are summed across towns, so the final "rows" figure covers
        // every town. Other fields of later outputs are not carried over.
        all->rows += out->rows;
        all->sheet.rows += out->sheet.rows;
        all->sheet.chart += out->sheet.chart;
    }
    return all;
}

std::optional<ReportOutput> buildRnincsszla(Env &env, const RunInfo &run) {
    QDate from, to;
    if (!period(env, from, to)) return std::nullopt;
    // The lambda captures `from` and `to` by reference. This holds because `perTown` calls it
    // before `buildRnincsszla` returns.
    return perTown(env, [&](const reports::SubscriberFilter &f) {
        return reports::RNINCSSZLA(env.ctx, run, f, from, to);
    });
}

std::optional<ReportOutput> buildRprogcsom(Env &env, const RunInfo &run) {
    return perTown(env, [&](const reports::SubscriberFilter &f) {
        return reports::RPROGCSOM(env.ctx, run, f);
    });
}

std::optional<ReportOutput> buildRugyfdijcsom(Env &env, const RunInfo &run) {
    reports::DebtorFilter d;
    // `--debtors-over` takes precedence when both arrears options are given. A value that is not a
    // number reads as 0.
    if (env.options.contains(QStringLiteral("debtors-over"))) {
        d.onlyDebtors = true;
        d.over = env.opt(QStringLiteral("debtors-over")).toDouble();
    } else if (env.options.contains(QStringLiteral("debtors-months"))) {
        d.onlyDebtors = true;
        d.byMonths = true;
        d.over = env.opt(QStringLiteral("debtors-months")).toDouble();
    }
    // Any `--order` other than "address", including none, keeps the name order.
    d.orderByAddress = env.opt(QStringLiteral("order")) == QLatin1String("address");
    return perTown(env, [&](const reports::SubscriberFilter &f) {
        return reports::RUGYFDIJCSOM(env.ctx, run, f, d);
    });
}

// The filter of the balance list and the reminders: the subscriber and arrears options of
// rugyfdijcsom, --cut-off, --archive and --subscriber.
std::optional<collections::DunningFilter> dunningFilter(Env &env) {
    collections::DunningFilter f;
    f.subs = subscriberFilter(env);
    if (env.options.contains(QStringLiteral("debtors-over"))) {
        f.debts.onlyDebtors = true;
        f.debts.over = env.opt(QStringLiteral("debtors-over")).toDouble();
    } else if (env.options.contains(QStringLiteral("debtors-months"))) {
        f.debts.onlyDebtors = true;
        f.debts.byMonths = true;
        f.debts.over = env.opt(QStringLiteral("debtors-months")).toDouble();
    }
    f.debts.orderByAddress = env.opt(QStringLiteral("order")) == QLatin1String("address");
    f.archive = env.flag(QStringLiteral("archive"));
    // `--cut-off` is parsed only when present. A bad date aborts the report, and without the
    // option `f.cutOff` keeps its default.
    if (env.options.contains(QStringLiteral("cut-off")) &&
        !dateOpt(env, "cut-off", f.cutOff))
        return std::nullopt;
    if (env.options.contains(QStringLiteral("subscriber"))) {
        // `toLongLong` gives 0 for text that is not a number, so "abc" is rejected the same way as
        // 0 or a negative id.
        f.subId = env.opt(QStringLiteral("subscriber")).toLongLong();
        if (f.subId <= 0) {
            std::fprintf(stderr, "ktv-batch: --subscriber needs a subscriber id\n");
            return std::nullopt;
        }
    }
    return f;
}

std::optional<ReportOutput> buildRegyenleg(Env &env, const RunInfo &run) {
    auto f = dunningFilter(env);
    if (!f) return std::nullopt;
    const bool detailed = env.flag(QStringLiteral("detailed"));
    // Each pass overwrites `f->subs` with the town-specific filter from `perTown`. The rest of the
    // dunning filter stays the same for every town.
    return perTown(env, [&](const reports::SubscriberFilter &s) {
        f->subs = s;
        return collections::REGYENLEG(env.ctx, run, *f, detailed);
    });
}

std::optional<ReportOutput> buildRfelsz(Env &env, const RunInfo &run) {
    auto f = dunningFilter(env);
    if (!f) return std::nullopt;
    QFile file(env.opt(QStringLiteral("template")));
    // An absent `--template` gives an empty file name, which is rejected before any open is
    // attempted.
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "ktv-batch: print rfelsz needs --template FILE (a readable text "
                             "file)\n");
        return std::nullopt;
    }
    // The template bytes and today's date go to `reminderLines`. Every reminder in this run
    // therefore gets the same lines.
    const QStringList lines = collections::reminderLines(file.readAll(), QDate::currentDate());
    // A single subscriber gets one run, and `--towns` is ignored.
    if (f->subId > 0) return collections::RFELSZ(env.ctx, run, *f, lines);
    return perTown(env, [&](const reports::SubscriberFilter &s) {
        f->subs = s;
        return collections::RFELSZ(env.ctx, run, *f, lines);
    });
}

std::optional<ReportOutput> buildRtellimit(Env &env, const RunInfo &run) {
    return reports::RTELLIMIT(env.ctx, run);
}

std::optional<ReportOutput> buildRtelszlareszletes(Env &env, const RunInfo &run) {
    QDate from, to;
    if (!period(env, from, to)) return std::nullopt;
    QStringList numbers;
    // `--number` wins over `--product`. When the product lookup returns `nullopt`, the build
    // fails, and `runReport` reports the statement error if one was recorded.
    if (env.options.contains(QStringLiteral("number"))) {
        numbers << env.opt(QStringLiteral("number"));
    } else if (env.options.contains(QStringLiteral("product"))) {
        auto got = reports::F_CSOPORTOSPHONECDR(env.ctx, env.opt(QStringLiteral("product")));
        if (!got) return std::nullopt;
        numbers = *got;
    } else {
        std::fprintf(stderr, "ktv-batch: print rtelszlareszletes needs --number N or --product "
                             "ID\n");
        return std::nullopt;
    }
    return reports::RTELSZLARESZLETES(env.ctx, run, numbers, from, to);
}

std::optional<ReportOutput> buildRszolgval(Env &env, const RunInfo &run) {
    // Product names are separated by ';', so a name may contain commas.
    const QStringList products =
        env.opt(QStringLiteral("products")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (products.isEmpty()) {
        std::fprintf(stderr, "ktv-batch: Nem történt választás (--products \"NAME;NAME\")\n");
        return std::nullopt;
    }
    return reports::RSZOLGVAL(env.ctx, run, products);
}

// Commands are registered in the order of this table, and each usage text is shown after "print
// NAME".
const ReportCommand kReports[] = {
    {"rdijlejar", "--from yyyy.mm.dd --to yyyy.mm.dd", buildRdijlejar},
    {"rprogcsom", "[--type T] [--towns NAME,NAME] [--states A,S,M,L]", buildRprogcsom},
    {"rugyfdijcsom",
     "[--type T] [--towns NAME,NAME] [--states A,S,M,L] [--debtors-over FT | --debtors-months N] "
     "[--order name|address]",
     buildRugyfdijcsom},
    {"regyenleg",
     "[--detailed] [--type T] [--towns NAME,NAME] [--states A,S,M,L] [--debtors-over FT | "
     "--debtors-months N] [--cut-off yyyy.mm.dd] [--archive] [--order name|address]",
     buildRegyenleg},
    {"rfelsz",
     "--template FILE [--type T] [--towns NAME,NAME] [--states A,S,M,L] [--debtors-over FT | "
     "--debtors-months N] [--cut-off yyyy.mm.dd] [--archive] [--order name|address] "
     "[--subscriber ID]",
     buildRfelsz},
    {"rtellimit", "", buildRtellimit},
    {"rtelszlareszletes", "--from yyyy.mm.dd --to yyyy.mm.dd (--number N | --product ID)",
     buildRtelszlareszletes},
    {"rszolgval", "--products \"NAME;NAME\"", buildRszolgval},
    {"rszlakszama", "--from yyyy.mm.dd --to yyyy.mm.dd", buildRszlakszama},
    {"rdijcsom", "--from yyyy.mm.dd --to yyyy.mm.dd", buildRdijcsom},
    {"rfogystat", "--from yyyy.mm.dd --to yyyy.mm.dd [--by performance|issue]", buildRfogystat},
    {"rdijcsfalu", "--groups N,N [--from yyyy.mm.dd --to yyyy.mm.dd]", buildRdijcsfalu},
    {"rbefiznew",
     "--from yyyy.mm.dd --to yyyy.mm.dd [--types PTAR,UGIRO,...,EGYEB] [--monthly] [--detail]",
     buildRbefiznew},
    {"rszlalista", "--from yyyy.mm.dd --to yyyy.mm.dd [--by performance|issue]", buildRszlalista},
    {"rszlanonyomtatva", "--from yyyy.mm.dd --to yyyy.mm.dd", buildRszlanonyomtatva},
    {"rnincsszla", "--from yyyy.mm.dd --to yyyy.mm.dd [--type T] [--towns NAME,NAME]",
     buildRnincsszla},
    {"rdijcsfalu1", "--month yyyy-mm", buildRdijcsfalu1},
    {"rep_postaifeladojegyzek", "--from yyyy.mm.dd --to yyyy.mm.dd", buildPostalList},
};

int runReport(Env &env, const ReportCommand &cmd) {
    // The PDF target is checked before connecting, so a missing `--pdf` exits with 2 without
    // touching the database.
    const QString pdf = env.opt(QStringLiteral("pdf"));
    if (pdf.isEmpty()) {
        std::fprintf(stderr, "ktv-batch: print %s needs --pdf FILE\n", cmd.name);
        return 2;
    }
    if (!env.connect()) return 1;
    // The code lists are reloaded after connecting and before the build.
    loadLists(env);
    const std::optional<ReportOutput> out = cmd.build(env, reports::runInfo(env.ctx));
    if (!out) {
        // A `nullopt` with `LSQLERROR` set is reported as a failed statement. Otherwise the build
        // has already printed its option error.
        if (env.ctx.st.LSQLERROR)
            std::fprintf(stderr, "ktv-batch: print %s: a statement failed, nothing printed: %s\n",
                         cmd.name, env.ctx.lastErrorText.toUtf8().constData());
        return 1;
    }
    QString err;
    // The PDF is written before the workbook. If the workbook then fails, the PDF file stays on
    // disk.
    if (!print::renderPdf(out->job, pdf, &err)) {
        std::fprintf(stderr, "ktv-batch: %s\n", err.toUtf8().constData());
        return 1;
    }
    const QString xlsx = env.opt(QStringLiteral("xlsx"));
    if (!xlsx.isEmpty()) {
        // A report without a spreadsheet form still gets its PDF, but asking for `--xlsx` exits
        // with 2.
        if (out->sheet.empty()) {
            std::fprintf(stderr, "ktv-batch: print %s has no spreadsheet form\n", cmd.name);
            return 2;
        }
        if (!reports::writeStatXlsx(out->sheet, xlsx, &err)) {
            std::fprintf(stderr, "ktv-batch: %s\n", err.toUtf8().constData());
            return 1;
        }
    }
    std::printf("print %s: %d pages, %d rows\n", cmd.name, out->job.pageCount(), out->rows);
    return 0;
}

} // namespace

void addReportCommands(QList<Command> &out) {
    for (const ReportCommand &cmd : kReports) {
        const QString name = QStringLiteral("print ") + QLatin1String(cmd.name);
        out.append({name,
                    name + QLatin1Char(' ') + QLatin1String(cmd.usage) +
                        QStringLiteral(" --pdf FILE [--xlsx FILE]"),
                    [&cmd](Env &env) { return runReport(env, cmd); }});
    }
}

} // namespace ktv::batch
