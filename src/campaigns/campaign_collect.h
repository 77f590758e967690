#pragma once
// Collecting the members of a loyalty campaign: active subscribers whose promotional package
// (product group 8) ends inside a date range, less those who already hold one of the current
// promotions, those still waiting in any campaign and those already in the chosen campaign.
// The selection is a few set-based statements (no temporary table: it would not survive a
// cluster node change), and the phone texts are read in blocks, never one subscriber at a time.
#include "core/context.h"

#include <QDate>
#include <QList>
#include <functional>
#include <optional>

namespace ktv::campaigns {

// The per-user setting that keeps the current promotions list between runs.
inline constexpr const char *kPromotionListSetting = "Kampany_Akcios_Cikkszamok";

// The service codes whose packages describe what a subscriber already has.
QStringList describedServiceCodes();

// The current promotions list ("390,406"): product ids separated by commas. Blanks and empty
// pieces (a trailing comma) are passed over; anything else refuses the whole list.
enum class ListCheck { Ok, Empty, Invalid };
ListCheck parsePromotionList(const QString &text, QList<qint64> *ids);
// The message shown when the list holds something other than product ids.
QString promotionListRefusal();

struct CollectFilter {
    QString campaign;         // members already in this campaign are not offered again
    QList<qint64> promotions; // the current promotions (product ids)
    QDate from, to;           // end of the loyalty period, both included
    QString type;             // subscriber type ("" = any)
    QString letterType;       // circular-letter type ("" = any)
    QString town;             // town name ("" = any)
    qint64 subscriber = 0;    // "ID:": this subscriber only (the promotions list is not used)
};

// One row of QueryGrid and, once stored, of `campaigns`.
struct Candidate {
    qint64 subId = 0;
    QString name, irsz, city, street, hsz, hszNum, phones, email;
    qint64 promotionId = 0;
    QString promotion; // the promotional package that runs out
    QDate start, end;  // its loyalty period
    QString packages;  // "Meglévő csomag"
    QString type, letterType;
};

// ELOFIZETOK_LEGYUJTESE_KAMPANYHOZ: the candidates in letter type, town, street and house
// number order. nullopt when a statement failed (the database layer has reported it).
// progress gets 0..100 while the phone texts are read.
std::optional<QList<Candidate>>
ELOFIZETOK_LEGYUJTESE_KAMPANYHOZ(Context &ctx, const CollectFilter &filter,
                                 const std::function<void(int)> &progress = {});

// The phone texts of subscribers: "[+36<number>]; " for each own line (newest installation
// first), then "<number>; " for each number of the ticketing phone book (latest call first).
// Read in blocks; when the ticketing database cannot be read the texts hold the own lines
// only and *contactsMissing is set.
QHash<qint64, QString> phoneTexts(Context &ctx, const QList<qint64> &subIds,
                                  bool *contactsMissing = nullptr,
                                  const std::function<void(int)> &progress = {});

// The grid row of a candidate as displayed: "Sor" (1-based) and the fifteen values.
QStringList candidateCells(const Candidate &c, int rowNumber);

} // namespace ktv::campaigns
