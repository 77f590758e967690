#pragma once
// GRIDFILL_STMDETAILS: one imported statement line explained field by field for the record
// detail window (WIN_STMDETAILS): STM statement items, direct-debit result items and yellow
// postal cheque records. A field is listed only when its value is not blank.
#include <QList>
#include <QString>

namespace ktv::directdebit {

struct StmField {
    QString name;        // Megnevezés
    QString value;       // Érték: the raw characters
    QString explanation; // Leírás
};

struct StmDetails {
    QString kind; // "STM rekord", "UGIRO rekord", "Postai sárgacsekk rekord"; "" for others
    QList<StmField> fields;
};

StmDetails GRIDFILL_STMDETAILS(int channelId, const QString &line);

} // namespace ktv::directdebit
