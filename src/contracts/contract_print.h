#pragma once
// Contract printing: the subscriber's data, services, prices and dates filled into a contract
// template of "Dokumentumok"; the filled copy lands in "Szerzodesek" for the clerk to check,
// print and keep.
#include "contracts/template_fill.h"
#include "core/context.h"

#include <QDate>
#include <optional>

namespace ktv::contracts {

// A promotional (group 8) package of the subscriber valid today.
struct Promotion {
    qint64 rateId = 0;
    QString name; // products.nice_name
    QDate end;    // rates.lej
};
// Valid today, in the order of their rate ids (the first one counts).
QList<Promotion> validPromotions(Context &ctx, const QString &subId);
// "Meglévő csomag leírás": the promotion's name, then in brackets the first valid item of the
// product groups 1, 2 and 4, e.g. "Duó akció (KTV;NET; TEL;)".
QString existingPackages(Context &ctx, const QString &subId, const Promotion &promo);
// The contract end the dialog offers: a year after the promotion, the last day of that month.
QDate promotionContractEnd(const QDate &promotionEnd);
// Without a promotion: two years from today, the last day of that month.
QDate defaultContractEnd(const QDate &today);

// What the desk button does next.
struct ContractStart {
    enum Step { NoSubscriber, FillNow, Dialog } step = NoSubscriber;
    Promotion promotion; // Dialog
    QString packages;    // Dialog: the preset description
    QDate expiry;        // the preset / the contract end to fill at once
};
// SZERZODESTNYOMTAT without the window: checks the selected subscriber (ctx.st.AKTPARTID),
// warns when several promotions are valid and says whether the dialog is needed.
ContractStart SZERZODESTNYOMTAT(Context &ctx);

// The placeholders of the subscriber and their values; nullopt when the subscriber could not
// be read (the user has been told). `packages` and `expiry` only fill their placeholders when
// given.
std::optional<Replacements> contractValues(Context &ctx, const QString &subId,
                                           const QString &packages, const QDate &expiry);

// Where the filled copy goes: "Szerzodesek" (in the same sub-folder as the template has under
// "Dokumentumok"), the 6-digit subscriber id before the template's name; a name already used
// gets "_2", "_3", ... so that an earlier contract is never overwritten.
QString contractTarget(const Context &ctx, const QString &templatePath, const QString &subId);

struct ContractOutcome {
    bool ok = false;
    QString outPath;
    int filled = 0;
};
// SZERZNYOMTOPEN for a chosen template: the copy is filled and the clerk reminded to check it;
// every failure is shown and stops. The caller opens outPath.
ContractOutcome SZERZNYOMTOPEN(Context &ctx, const QString &templatePath, const QString &packages,
                               const QDate &expiry);

// SZERZSUGO: the placeholder help.
QString contractHelpText();
void SZERZSUGO(Context &ctx);

} // namespace ktv::contracts
