/*
 * Prints, previews and saves as PDF one stored invoice at the desk. The dialog's three choices map
 * by index to cheque kinds, and a desk row's "Csekk" text picks the preselected entry. EGYSZLANYOM
 * loads the invoice through readOrSay, draws it and hands the pages to the caller's output. Only
 * for a counted real print that the output accepted does it raise the print counts in a unit of
 * work. CREATEPDFINVOICE builds a file name from subscriber id, number and the shown count, then
 * lets writeDeskInvoicePdf draw and save.
 */
#include "billing/desk_invoice_print.h"

#include "billing/invoice_pdf.h"
#include "ledger/invoice_records.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ktv::billing {

QStringList deskPrintChoices() {
    // The entry order is the index the two functions below use: 0 invoice only, 1 TAKSZÖV cheque,
    // 2 postal cheque.
    return {QStringLiteral("CSAK számla csekk nélkül"), QStringLiteral("Számla TAKSZÖV csekk-kel"),
            QStringLiteral("Számla Postai csekk-kel")};
}

QString chequeTypeOfChoice(int index) {
    switch (index) {
    case 1:
        return kTakszovCsekk;
    case 2:
        return kSargaCsekk;
    // Any other index, such as -1 for no selection, falls to invoice without cheque.
    default:
        return QStringLiteral("CsakSzamla");
    }
}

int defaultPrintChoice(const QString &chequeColumn) {
    // Trimmed first because the column may arrive padded; any text other than the two known ones
    // preselects entry 0.
    const QString c = chequeColumn.trimmed();
    if (c == QLatin1String("Csekk")) return 1;
    if (c == QStringLiteral("Sárga csekk")) return 2;
    return 0;
}

QString previewChequeType(const QString &chequeColumn) {
    // Anything other than "Sárga csekk", an empty column included, previews with the TAKSZÖV
    // cheque.
    return chequeColumn.trimmed() == QStringLiteral("Sárga csekk") ? kSargaCsekk : kTakszovCsekk;
}

namespace {

// Reports a failed load with the last error text, so callers only need to check the optional.
std::optional<InvoiceDoc> readOrSay(Context &ctx, const QString &number) {
    std::optional<InvoiceDoc> doc = loadInvoice(ctx, number);
    if (!doc)
        ctx.dialogs().stop(QStringLiteral("A számla nem olvasható be: ") + ctx.lastErrorText,
                           QStringLiteral("Hiba"));
    return doc;
}

} // namespace

DeskPrintStatus EGYSZLANYOM(Context &ctx, const QString &number, int mode, bool counting,
                            const QString &chequeType,
                            const std::function<bool(const print::PageJob &)> &output,
                            const QDate &today) {
    const QString biz = number.trimmed();
    if (biz.isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Válassz számlát !"));
        return DeskPrintStatus::NoSelection;
    }
    std::optional<InvoiceDoc> doc = readOrSay(ctx, biz);
    if (!doc) return DeskPrintStatus::Failed;
    if (doc->items.isEmpty()) {
        ctx.dialogs().message(QStringLiteral("A számlának nincs tétele, nincs mit nyomtatni."));
        return DeskPrintStatus::NoLines;
    }
    // Only a real print with counting changes anything stored; previews and uncounted prints leave
    // the invoice as it was.
    const bool count = counting && mode == ModePrint;
    // Raised before drawing so the page shows the count the invoice will have after this print: a
    // stored 2 prints as 3.
    if (count) doc->printCount += 1;
    InvoicePrintOptions o;
    o.mode = mode;
    o.chequeType = chequeType;
    print::PageJob job(QStringLiteral("SZAMLA_") + biz);
    drawInvoice(job, *doc, o, invoiceStationery(ctx, today));
    // If the output does not take the pages, nothing is counted.
    if (!output(job)) return DeskPrintStatus::NotPrinted;
    if (!count) return DeskPrintStatus::Done;
    // Runs only after the output took the pages, so a failure here means paper exists but the
    // counts did not change, which the box says.
    const UnitOutcome done = runUnit(ctx, [&](Transaction &tx) {
        // NYOMTATVA and the header UPDATE share the unit, so the lines' and the header's counts
        // rise together or not at all.
        NYOMTATVA(ctx, biz);
        // IFNULL lets a header with no count yet start from 0, so its first counted print stores
        // 1.
        SQL(ctx, QStringLiteral("UPDATE invoiceheaders SET nyomtatva = IFNULL(nyomtatva, 0) + 1 "
                                "WHERE jel = 'S' AND bizszam = ") +
                     sqlInt(biz.toLongLong()));
        return tx.ok();
    });
    if (!done.ok) {
        ctx.dialogs().stop(QStringLiteral("A számla kinyomtatva, de a nyomtatás számlálója nem "
                                          "nőtt meg: ") +
                               done.errorText,
                           QStringLiteral("Hiba"));
        return DeskPrintStatus::Failed;
    }
    return DeskPrintStatus::Done;
}

QString headerPrintCount(Context &ctx, const QString &number) {
    Result r = SQL(ctx, QStringLiteral("SELECT IFNULL(nyomtatva, 0) FROM invoiceheaders WHERE "
                                       "jel = 'S' AND bizszam = ") +
                            sqlInt(number.trimmed().toLongLong()) +
                            QStringLiteral(" ORDER BY id LIMIT 1"));
    // Rows and values are addressed from 1; no matching header gives "0".
    return r.rowCount() > 0 ? r.row(1).value(1).toString() : QStringLiteral("0");
}

bool writeDeskInvoicePdf(Context &ctx, const InvoiceDoc &doc, const QString &shownCount,
                         const QString &file, const QDateTime &now, QString *error) {
    InvoicePrintOptions o;
    o.mode = ModeDeskPdf;
    o.pdf = true;
    // The PDF uses the desk PDF mode with the cheque switched off and never touches the print
    // counts.
    o.chequeOff = true;
    print::PageJob job(QStringLiteral("SZAMLA_") + doc.number);
    drawInvoice(job, doc, o, invoiceStationery(ctx, now.date()));
    print::PdfWriter pdf(invoicePdfOptions(
        ctx.st.AUSER.name.isEmpty() ? systemUserName() : ctx.st.AUSER.name,
        QStringLiteral("Számla"),
        QStringLiteral("Számlaszám: ") + doc.number + QStringLiteral("; Nyomtatva: ") + shownCount,
        now));
    for (const print::Page &p : job.pages()) {
        pdf.addPage(p);
        // The outline entry is added once, right after the first page, so it points at the start
        // of the document.
        if (pdf.pageCount() == 1) pdf.addOutline(invoiceOutlineTitle(doc));
    }
    if (!pdf.save(file)) {
        if (error) *error = pdf.errorText();
        return false;
    }
    return true;
}

QString CREATEPDFINVOICE(Context &ctx, const QString &number, const QString &shownCount,
                         const QDateTime &now) {
    const QString biz = number.trimmed();
    if (biz.isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Kérem válassza ki a számlát!"));
        return {};
    }
    if (!ctx.dialogs().ask(QStringLiteral("Nyomtathatom PDF-be a számlát?\nA PDF file a "
                                          "\"\\PDF_SZAMLAK\\!_ESETI_NYOMTATAS könyvtárban "
                                          "lesz\"!"),
                           QStringLiteral("Kérdés")))
        return {};
    std::optional<InvoiceDoc> doc = readOrSay(ctx, biz);
    if (!doc) return {};
    const QString folder = ctx.path(QStringLiteral("PDF_SZAMLAK/!_ESETI_NYOMTATAS"));
    // Creates the folder along with any missing parents; a folder that cannot be written shows up
    // later as the save error.
    QDir().mkpath(folder);
    // Falls back to the desk's current subscriber when the invoice carries no subscriber id.
    const QString subId = doc->subId.isEmpty() ? ctx.st.AKTPARTID : doc->subId;
    // The id keeps its last six characters, left-padded with zeros: "1234" becomes "001234", and
    // "12345678" becomes "345678".
    const QString name = QStringLiteral("SZAMLA_ID") +
                         subId.trimmed().right(6).rightJustified(6, QLatin1Char('0')) +
                         QLatin1Char('_') + biz + QStringLiteral("_#") + shownCount.trimmed() +
                         QStringLiteral(".pdf");
    const QString file = QDir(folder).filePath(name);
    // Answering no to replacing the file returns "" with nothing written.
    if (QFile::exists(file)) {
        if (!ctx.dialogs().ask(QStringLiteral("A [") + name +
                               QStringLiteral(" file már létezik!\nTörölhető? (Törlés után "
                                              "ismét létrejön majd, ha úgy van, akkor az új "
                                              "tartalommal!)")))
            return {};
        QFile::remove(file);
    }
    QString error;
    if (!writeDeskInvoicePdf(ctx, *doc, shownCount.trimmed(), file, now, &error)) {
        ctx.dialogs().stop(QStringLiteral("A PDF fájl nem készült el: ") + error,
                           QStringLiteral("Hiba"));
        return {};
    }
    // The full native path is shown so the clerk can find the file.
    ctx.dialogs().message(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
    return file;
}

} // namespace ktv::billing
