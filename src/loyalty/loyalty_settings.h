#pragma once
// The fixed values of a loyalty campaign's contract processing, kept in ktv.ini (section
// "Husegkampany") so that the next campaign needs no new program: the campaign id that names
// the files and rows, the date the old services end and the new ones start, the end of the new
// loyalty period and the cut-off before which ended rates stay as they are.
#include "core/context.h"

#include <QDate>

namespace ktv::loyalty {

struct CampaignSettings {
    QString campaignId = QStringLiteral("201702"); // files "201702-004711-H-0.csv", rows "201702-H"
    QDate start = QDate(2017, 3, 31);              // DatePicker_From: old rates end, new start
    QDate loyaltyEnd = QDate(2019, 3, 31);         // DatePicker_To: end of group-8 rates
    QDate cutOff = QDate(2017, 3, 30);             // rates ending before it are left alone

    // "201702-H": the prefix of both form variants' campaign rows.
    QString rowPrefix() const { return campaignId + QStringLiteral("-H"); }
    // "201702-H" or "201702-HKN".
    QString rowId(bool hkn) const { return rowPrefix() + (hkn ? QStringLiteral("KN") : QString()); }
};

// The settings of ktv.ini, each falling back to its default: Husegkampany/Azonosito,
// Husegkampany/Kezdet, Husegkampany/HusegVege, Husegkampany/Hatarnap (dates yyyy.mm.dd or
// yyyy-mm-dd). A campaign id other than digits is refused (the default stays), because it
// becomes part of file names and statement literals.
CampaignSettings campaignSettings(Context &ctx);

// Six-digit zero-filled subscriber id of the file names ("4711" -> "004711").
QString id6(const QString &subId);

} // namespace ktv::loyalty
