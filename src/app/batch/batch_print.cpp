// "print NAME [filters] --pdf FILE": printed documents rendered without a display through the
// same layout functions the windows preview. Each document is one row of the table below.
#include "batch/batch.h"

#include "reports/event_log_print.h"
#include "core/print/pdf_render.h"
#include "core/sql.h"
#include "core/text_conv.h"
#include "directdebit/ugiro_list.h"
#include "payments/group_payments.h"
#include "payments/receipt.h"
#include "payments/statement.h"
#include "worksheets/fault_tickets.h"
#include "worksheets/worksheet_page.h"

#include <cstdio>

namespace ktv::batch {

namespace {

// One printable document: its command word, the usage text after it, and the function that fills
// the page job.
struct PrintDocument {
    const char *name;  // word after "print"
    const char *usage; // its options
    // Fills the job from the database; false (after printing the reason) on failure.
    std::function<bool(Env &, print::PageJob &)> build;
};

// Any text that parseDottedDate does not turn into a valid date is reported with the option's
// name, and the function returns false.
bool dateOption(Env &env, const QString &name, QDate &out)
{
    out = parseDottedDate(env.opt(name));
    if (!out.isValid()) {
        std::fprintf(stderr, "ktv-batch: --%s needs a date as yyyy.mm.dd\n",
                     name.toUtf8().constData());
        return false;
    }
    return true;
}

bool buildNaplo(Env &env, print::PageJob &job)
{
    // --user is the database login, so the logged user has an option of its own.
    const QString user = env.opt(QStringLiteral("log-user"));
    QDate from, to;
    if (user.isEmpty()) {
        std::fprintf(stderr, "ktv-batch: print naplo needs --log-user NAME\n");
        return false;
    }
    // --from is checked before --to, and the check stops at the first bad one. Nothing connects
    // until both are valid.
    if (!dateOption(env, QStringLiteral("from"), from) || !dateOption(env, QStringLiteral("to"), to))
        return false;
    if (!env.connect())
        return false;
    // No value here means the read failed, as opposed to a log with no lines.
    auto lines = eventLogLines(env.ctx, from, to, user);
    if (!lines) {
        std::fprintf(stderr, "ktv-batch: the event log could not be read: %s\n",
                     env.ctx.lastErrorText.toUtf8().constData());
        return false;
    }
    // PROGNEV and the current time are passed to the page job along with the date range and the
    // lines.
    job = eventLogJob(env.ctx.st.PROGNEV, from, to, *lines, QDateTime::currentDateTime());
    return true;
}

// The receipt of one payment (BEFIZNYOM), as the desk prints it.
bool buildReceipt(Env &env, print::PageJob &job)
{
    const QString biz = env.args.value(0);
    if (biz.isEmpty()) {
        std::fprintf(stderr, "ktv-batch: print receipt needs the receipt number\n");
        return false;
    }
    if (!env.connect())
        return false;
    // The same SQLTOMBTOLT call with "1" made after connecting by the other database-printing
    // documents here.
    SQLTOMBTOLT(env.ctx, QStringLiteral("1"));
    const std::optional<payments::ReceiptData> r = payments::loadReceipt(env.ctx, biz);
    if (!r) {
        std::fprintf(stderr, "ktv-batch: no payment has the receipt number %s\n",
                     biz.toUtf8().constData());
        return false;
    }
    job = payments::receiptJob(*r, payments::receiptPage(env.ctx));
    return true;
}

// The balance notice of one subscriber (EKOZLO); --archive adds the previous years.
bool buildBalanceNotice(Env &env, print::PageJob &job)
{
    const QString subId = env.args.value(0);
    if (subId.isEmpty()) {
        std::fprintf(stderr, "ktv-batch: print ekozlo needs the subscriber id\n");
        return false;
    }
    if (!env.connect())
        return false;
    SQLTOMBTOLT(env.ctx, QStringLiteral("1"));
    // --archive is passed as a flag that adds the previous years to the notice.
    const std::optional<print::PageJob> j =
        payments::balanceNoticeJob(env.ctx, subId, env.flag(QStringLiteral("archive")));
    if (!j) {
        std::fprintf(stderr, "ktv-batch: subscriber %s not found or not readable\n",
                     subId.toUtf8().constData());
        return false;
    }
    job = *j;
    return true;
}

bool buildUgiroList(Env &env, print::PageJob &job)
{
    if (!env.connect())
        return false;
    QString error;
    // The payment mode defaults to BANK when --payment-mode is absent.
    const auto lines = directdebit::ugiroListLines(
        env.ctx, env.opt(QStringLiteral("payment-mode"), QStringLiteral("BANK")), &error);
    if (!lines) {
        std::fprintf(stderr, "ktv-batch: the list could not be read: %s\n",
                     error.toUtf8().constData());
        return false;
    }
    job = directdebit::ugiroListJob(env.ctx.st.PROGNEV, QDate::currentDate(), *lines);
    return true;
}

// The group payment list of a statement file as loaded ("Lista" of the group payment window).
bool buildGroupPayments(Env &env, print::PageJob &job)
{
    if (env.args.size() != 2) {
        std::fprintf(stderr, "ktv-batch: print group-payments FORMAT FILE --pdf OUT\n");
        return false;
    }
    payments::GroupList list;
    // prepareGroupList prints its own reason. Any non-zero code, even its 2 for a bad argument,
    // becomes false here, and runPrint then exits 1.
    if (prepareGroupList(env, env.args.at(0), env.args.at(1), list) != 0)
        return false;
    job = payments::groupListJob(env.ctx.st.PROGNEV, list, QDate::currentDate());
    return true;
}

// The work sheet of one fault ticket (MLAPNYOMT), the page the desk's "Munkalap nyomtatás"
// previews.
bool buildWorksheet(Env &env, print::PageJob &job)
{
    const QString id = env.args.value(0);
    if (id.isEmpty()) {
        std::fprintf(stderr, "ktv-batch: print worksheet needs the ticket id\n");
        return false;
    }
    if (!env.connect())
        return false;
    SQLTOMBTOLT(env.ctx, QStringLiteral("1"));
    // No job comes back for a ticket that is missing; missingTicketText gives the message.
    const std::optional<print::PageJob> j = worksheets::worksheetJob(env.ctx, id);
    if (!j) {
        std::fprintf(stderr, "ktv-batch: %s\n",
                     worksheets::missingTicketText(id).toUtf8().constData());
        return false;
    }
    job = *j;
    return true;
}

// Each row becomes one "print NAME" command in addPrintCommands. A new document needs only a row
// and its build function.
const PrintDocument kDocuments[] = {
    {"naplo", "--log-user NAME --from yyyy.mm.dd --to yyyy.mm.dd", buildNaplo},
    {"receipt", "NUMBER", buildReceipt},
    {"ekozlo", "SUBSCRIBER-ID [--archive]", buildBalanceNotice},
    {"ugiro-list", "[--payment-mode BANK]", buildUgiroList},
    {"group-payments", "FORMAT FILE [--date yyyy.mm.dd] [--type ENTRY]", buildGroupPayments},
    {"worksheet", "TICKET-ID", buildWorksheet},
};

int runPrint(Env &env, const PrintDocument &doc)
{
    // --pdf is checked before build runs, so a missing output exits 2 without connecting.
    const QString pdf = env.opt(QStringLiteral("pdf"));
    if (pdf.isEmpty()) {
        std::fprintf(stderr, "ktv-batch: print %s needs --pdf FILE\n", doc.name);
        return 2;
    }
    print::PageJob job;
    // build has already printed its reason, so a failure here just returns 1.
    if (!doc.build(env, job))
        return 1;
    QString err;
    // Renders straight to the target path, without the temporary .part name the loyalty worksheets
    // use.
    if (!print::renderPdf(job, pdf, &err)) {
        std::fprintf(stderr, "ktv-batch: %s\n", err.toUtf8().constData());
        return 1;
    }
    std::printf("print %s: %d page(s) written to %s\n", doc.name, job.pageCount(),
                pdf.toUtf8().constData());
    return 0;
}

} // namespace

void addPrintCommands(QList<Command> &out)
{
    // Each lambda holds a reference to its kDocuments row. The array is at namespace scope and
    // exists for the whole run.
    for (const PrintDocument &doc : kDocuments) {
        const QString name = QStringLiteral("print ") + QLatin1String(doc.name);
        // The help text is the command name, the row's usage and " --pdf FILE". For example:
        // "print receipt NUMBER --pdf FILE".
        out.append({name,
                    name + QLatin1Char(' ') + QLatin1String(doc.usage) +
                        QStringLiteral(" --pdf FILE"),
                    [&doc](Env &env) { return runPrint(env, doc); }});
    }
}

} // namespace ktv::batch
