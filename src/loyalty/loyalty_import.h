#pragma once
// IMPORT_CSVS: the recognised loyalty forms of the folder Spool/csv into their campaign rows.
#include "core/context.h"
#include "loyalty/loyalty_settings.h"

#include <QDateTime>
#include <QStringList>

namespace ktv::loyalty {

struct ImportSummary {
    int imported = 0;     // rows filled, file moved to kesz/
    int duplicates = 0;   // no campaign row (or no subscriber id): file moved to duplicates/
    int skipped = 0;      // the row is processed or held by another operator: left as it is
    QStringList problems; // files that could not be read or moved, one line each
    QString line() const;
};

// The last line of a form file: the last non-empty line, also when the file does not end with
// a line feed (the recognition step does not always write one).
QString lastFormLine(const QByteArray &bytes);

// Imports every *.csv of `dir` (Spool/csv of the working folder when empty) for the operator
// `user`, in file-name order. A form fills the unprocessed rows of its subscriber whose
// campaign id begins with the campaign's prefix (not rows already processed or locked by
// another operator); the file read is then moved into kesz/. A form without such a row is
// logged ("Hiányzó Kampány rekord! barcode=...") and moved to duplicates/. The folders are
// created when missing; a file that cannot be moved is reported in `problems` and stays.
ImportSummary IMPORT_CSVS(Context &ctx, const CampaignSettings &campaign, const QString &user,
                          const QString &dir = {},
                          const QDateTime &start = QDateTime::currentDateTime());

} // namespace ktv::loyalty
