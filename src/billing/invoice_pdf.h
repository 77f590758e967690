#pragma once
// The PDF files of invoices: A4, compressed, opened with the outline, text in ISO 8859-2, with
// the document properties the desk and the monthly archive give them.
#include "billing/invoice_document.h"
#include "core/print/pdf_render.h"

namespace ktv::billing {

inline const QString kPdfCreator = QStringLiteral("Delvira-Net Kft.");
inline const QString kPdfKeywords =
    QStringLiteral("Számla, Delvira-Net Kft., KTV, Internet, Telefon");

// Properties: author, the creator and keywords above, title, subject and creation time.
print::PdfOptions invoicePdfOptions(const QString &author, const QString &title,
                                    const QString &subject, const QDateTime &created);
// The bookmark of an invoice in the outline: its number and the customer's name.
QString invoiceOutlineTitle(const InvoiceDoc &doc);
// The author of files written by a run nobody logged in for: the system user.
QString systemUserName();

} // namespace ktv::billing
