#pragma once
// ONCLICK_BUTTON_JAVCSOPJOVAIR: credit notes for a typed list of invoice numbers, gathered in
// a mass-credit batch of the billing window. Each credit note is written together with its
// place in the batch (its header's batch id, the batch's number list and counters), so the
// batch always lists exactly the credit notes that exist.
#include "core/context.h"

#include <QDate>
#include <functional>

namespace ktv::billing {

// The pieces of the typed text: split at commas, carriage returns and line feeds dropped;
// everything else, blanks included, stays in the piece.
QStringList massCreditPieces(const QString &typed);

struct MassCreditResult {
    bool ok = false; // the batch was written
    qint64 batchId = 0;
    int made = 0;  // credit notes made
    int wrong = 0; // pieces that name no invoice
    QStringList refused; // why an invoice was not credited (cancelled, credited already)
    QStringList failed;  // pieces whose credit note the database did not write
    QString failure;     // the last database failure's text
    QStringList numbers;
    QString error;
};

// Makes a credit note (JOVAIR) for every piece. `progress` gets 0..100 over the characters
// of the text.
MassCreditResult massCredit(Context &ctx, const QString &typed, const QDate &today,
                            const std::function<void(int)> &progress = {});
// count " darab jóváíró számla készült. Hibásan megadott (nem létező) számlaszámok: " ...,
// then the refused invoices and, as a failure, the pieces the database did not write.
QString massCreditMessage(const MassCreditResult &r);

} // namespace ktv::billing
