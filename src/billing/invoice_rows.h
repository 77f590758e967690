#pragma once
// The statement text of invoice rows: the columns and VALUES tuples of invoiceheaders and
// invoices, built in one place so that the desk invoice and the billing run write the very
// same rows. Tuples are appended to a caller's buffer, so that thousands of them make one
// multi-row INSERT without a copy per row.
#include "billing/billable_line.h"
#include "billing/invoice_totals.h"
#include "billing/invoice_write.h"

namespace ktv::billing {

// "INSERT INTO invoiceheaders (...) VALUES " and "INSERT INTO invoices (...) VALUES ".
QString headerInsertPrefix();
QString lineInsertPrefix();

class InvoiceRows {
public:
    explicit InvoiceRows(const InvoiceHeader &h);

    // The parts of a line tuple that are the same on every line of one invoice.
    struct LineFrame {
        QString sub;    // sub_id
        QString number; // biz, datum
        QString tail;   // megj .. storno
        QString party;  // nev .. adoszam, create_user
    };
    LineFrame lineFrame(const InvoiceParty &p, qint64 number) const;

    // One header tuple. With totals the header is written finished (1) with them; without,
    // as the opening row of an invoice whose lines follow (db 0, brutto 0, finished 0).
    void appendHeader(QString &out, const InvoiceParty &p, qint64 number,
                      const InvoiceTotals *totals) const;
    // One line tuple of the invoice framed by `f`.
    void appendLine(QString &out, const LineFrame &f, const BillableLine &l) const;

private:
    const InvoiceHeader &h_;
    QString lineDates_; // sztelj, szhido
    QString remark_;    // megj
    QString lineUser_;  // create_user
};

} // namespace ktv::billing
