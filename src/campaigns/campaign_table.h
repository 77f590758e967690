#pragma once
// The members of the campaigns in `campaigns`: storing a collected selection, the campaign
// grid with its filters, the export marks and the processed-by-hand flag.
#include "campaigns/campaign_collect.h"

#include <optional>

namespace ktv::campaigns {

// Existing campaign names, the newest first.
std::optional<QStringList> campaignNames(Context &ctx);
// Towns with active subscribers (page 1) and towns present in `campaigns` (page 2), by name.
std::optional<QStringList> activeTowns(Context &ctx);
std::optional<QStringList> campaignTowns(Context &ctx);

struct StoreOutcome {
    bool ok = false;
    int stored = 0;
    // Subscribers left out because they were in the campaign, or waiting in another one, by
    // the time the selection was stored (a stale grid, or another workstation storing).
    int skipped = 0;
    QString error;
};

// Stores the selection as members of `campaign` in one unit of work. Stores run one after the
// other (also across cluster nodes), and a subscriber already a member of the campaign, or
// with an unprocessed row in any campaign, is not stored again.
StoreOutcome storeCampaignMembers(Context &ctx, const QString &campaign,
                                  const QList<Candidate> &rows);

// ONCLICK_SAVEQUERYGRIDTOCAMPAIGNTABLE: asks, stores, and reports. The success message
// follows the commit only. nullopt when the user declined.
std::optional<StoreOutcome> ONCLICK_SAVEQUERYGRIDTOCAMPAIGNTABLE(Context &ctx,
                                                                 const QString &campaign,
                                                                 const QList<Candidate> &rows);

struct GridFilter {
    QString campaign;
    QString town, type, letterType; // "" = no filter
    QString subId, name;            // id equal, name containing
    bool onlyMarked = false;        // "Exportra jelöltek mutatása"
    bool processed = false;         // "Feldolgozottak mutatása"
    bool unprocessed = false;       // "NEM feldolgozottak mutatása"
};

struct MemberRow {
    qint64 id = 0;
    int processed = 0;
    bool marked = false;
    QString exportedAt;
    QString campaign;
    qint64 subId = 0;
    QString name, city, street, hsz, promotion, packages;
    QDate start, end;
    QString letterType, type;
    int exportCount = 0;
    QString lockedBy; // the user processing the row, while it is locked
    QString processedAt;
};

// GRIDFILL_CAMPAIGNTABLE: the rows of the campaign in letter type, town, street and house
// number order (house numbers as numbers).
std::optional<QList<MemberRow>> GRIDFILL_CAMPAIGNTABLE(Context &ctx, const GridFilter &filter);
// The grid cells of a row: "#id", "Proc", mark, "Exportálva." ... "Feldolgozva".
QStringList memberCells(const MemberRow &r);
QStringList memberHeaders();

// Rows of the campaign marked for export (the count on "Export CSV-be (n)").
std::optional<int> markedCount(Context &ctx, const QString &campaign);
// Double-click: flips the export mark of one row; the new mark, nullopt on failure.
std::optional<bool> toggleExportMark(Context &ctx, qint64 id);
// Marks or unmarks the given rows, leaving processed rows as they are; rows changed.
std::optional<int> setExportMarks(Context &ctx, const QList<qint64> &ids, bool on);
// Marks (on) or unmarks every unprocessed row of a campaign; rows changed.
std::optional<int> setCampaignMarks(Context &ctx, const QString &campaign, bool on);
// Clears every export mark of a campaign, processed rows included; rows changed.
std::optional<int> clearCampaignMarks(Context &ctx, const QString &campaign);
// "AZ ÖSSZES EXPORTRA JEL TÖRLÉSE": every mark of every campaign.
bool clearAllExportMarks(Context &ctx);
// "Feldolgozottnak állít be!": processed 2, now, the operator's name.
bool setProcessedByHand(Context &ctx, qint64 id);

} // namespace ktv::campaigns
