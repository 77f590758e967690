/*
 * Builds the PDF settings and outline title for invoice PDFs, and gives the system user's name to
 * use as the author.
 */
#include "billing/invoice_pdf.h"

namespace ktv::billing {

print::PdfOptions invoicePdfOptions(const QString &author, const QString &title,
                                    const QString &subject, const QDateTime &created) {
    print::PdfOptions o;
    // ISO 8859-2 covers Hungarian accented letters such as ő and ű.
    o.encoding = QStringLiteral("ISO8859-2");
    o.outlineMode = true;
    o.info.author = author;
    o.info.creator = kPdfCreator;
    o.info.title = title;
    o.info.subject = subject;
    o.info.keywords = kPdfKeywords;
    o.info.created = created;
    return o;
}

QString invoiceOutlineTitle(const InvoiceDoc &doc) {
    // Trimmed so that an invoice without a name gets no trailing blank.
    return (doc.number + QLatin1Char(' ') + doc.name).trimmed();
}

QString systemUserName() {
    // USER is tried first, then USERNAME; with neither set the name is "ktv".
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    return user.isEmpty() ? QStringLiteral("ktv") : user;
}

} // namespace ktv::billing
