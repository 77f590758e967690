// Invoice documents from the command line: one invoice as the desk's PDF, and the monthly PDF
// archive of the billing window's menu item.
#include "batch/batch.h"

#include "billing/desk_invoice_print.h"
#include "billing/monthly_pdf_command.h"
#include "core/sql.h"

#include <cstdio>

namespace ktv::batch {

namespace {

// Runs SQLTOMBTOLT with "1" and then switches to the batch user. Both commands in this file call
// it right after connecting.
void asBatchUser(Env &env) {
    SQLTOMBTOLT(env.ctx, QStringLiteral("1"));
    env.actAsBatchUser();
}

// Exit 2 for a missing invoice number or --pdf. Exit 1 for anything that fails after that.
int printInvoice(Env &env) {
    const QString number = env.args.value(0).trimmed();
    const QString pdf = env.opt(QStringLiteral("pdf"));
    if (number.isEmpty() || pdf.isEmpty()) {
        std::fprintf(stderr, "ktv-batch: print invoice needs the invoice number and --pdf FILE\n");
        return 2;
    }
    if (!env.connect()) return 1;
    asBatchUser(env);
    const std::optional<billing::InvoiceDoc> doc = billing::loadInvoice(env.ctx, number);
    // No document at all means the read failed, and lastErrorText gives the reason.
    if (!doc) {
        std::fprintf(stderr, "ktv-batch: the invoice cannot be read: %s\n",
                     env.ctx.lastErrorText.toUtf8().constData());
        return 1;
    }
    // A document that was read but has no items means no invoice has that number.
    if (doc->items.isEmpty()) {
        std::fprintf(stderr, "ktv-batch: no invoice has the number %s\n",
                     number.toUtf8().constData());
        return 1;
    }
    QString error;
    // The header's print count is fetched here and passed to the PDF writer along with the current
    // time.
    const QString count = billing::headerPrintCount(env.ctx, number);
    if (!billing::writeDeskInvoicePdf(env.ctx, *doc, count, pdf, QDateTime::currentDateTime(),
                                      &error)) {
        std::fprintf(stderr, "ktv-batch: %s\n", error.toUtf8().constData());
        return 1;
    }
    std::printf("print invoice: invoice %s written to %s\n", number.toUtf8().constData(),
                pdf.toUtf8().constData());
    return 0;
}

int monthlyPdf(Env &env) {
    if (!env.connect()) return 1;
    asBatchUser(env);
    // Every option is handed over, and monthlyPdfCommand's return value becomes the exit status.
    return billing::monthlyPdfCommand(env.ctx, env.options);
}

} // namespace

void addInvoiceCommands(QList<Command> &out) {
    out.append(
        {QStringLiteral("print invoice"),
         QStringLiteral("print invoice NUMBER --pdf FILE   one invoice as the desk saves it"),
         printInvoice});
    out.append({QStringLiteral("monthly-pdf"),
                QStringLiteral("monthly-pdf [--year Y --month M] [--towns A,B] [--workers N] "
                               "[--force]   the month's PDF archive (default: last month)"),
                monthlyPdf});
}

} // namespace ktv::batch
