#pragma once
// Operations on an existing invoice: the cancellation toggle, the reader for printing and the
// print counter.
#include "core/context.h"

#include <QDate>
#include <QStringList>
#include <optional>

namespace ktv::billing {

// Where a document's rows are and when it is dated: the live ledger, the archive of closed
// years, or nowhere.
enum class DocumentPlace { None, Live, Archive };
struct DocumentDate {
    DocumentPlace place = DocumentPlace::None;
    QDate date;
};
// The date of the first row of kind `jel` ("S" invoice line, "B" payment) with number `biz`,
// looked up in `invoices`, then in `invoices_archive`.
DocumentDate documentDate(Context &ctx, const QString &jel, const QString &biz);

enum class ToggleStatus {
    NoSelection, // "Válassz számlát!" / "Válassz bizonylatot!"
    Archive,     // "Az ARCHIVBAN nem javíthat!"
    Refused,     // another refusal was shown (a frozen receipt)
    Declined,    // the clerk answered no
    Done,
    Failed, // the unit of work failed, nothing changed (an error box was shown)
};
struct ToggleResult {
    ToggleStatus status = ToggleStatus::Failed;
    QString newFlag; // " " live, "F" cancelled
};

// SZLASTORNO: cancels a live invoice or revives a cancelled one: the lines and the header
// change together, in one unit of work. `biz` is the number selected on the desk ("" for no
// selection).
ToggleResult SZLASTORNO(Context &ctx, const QString &biz,
                        const QDate &today = QDate::currentDate());

// SZLAFORG: the invoice's lines as rows of 29 texts, from `invoices` or, when it has no lines
// there, from `invoices_archive`; ordered by location, classification code and product name.
// Fields: 1 location id, 2-4 the location's town, street and house number, 5 those joined by
// blanks, 6 number, 7 date, 8 product name, 9 quantity, 10 gross unit price, 11 VAT rate,
// 12 remark, 13 cancellation flag, 14 performance date, 15 due date, 16 print count, 17 name,
// 18 second name, 19 postcode, 20 town, 21 street, 22 house number, 23 payment mode, 24 unit
// ("Perc" when empty), 25 classification code ("64.20" when empty), 26 subscriber id, 27 tax
// number, 28 the location's pole identifier, 29 line remark. Dates are yyyy.mm.dd.
// Empty when no invoice has the number; nullopt when a statement failed.
std::optional<QList<QStringList>> SZLAFORG(Context &ctx, const QString &biz);

// NYOMTATVA: adds one to the print count of the invoice's lines (in the archive when the live
// ledger has none). False when a statement failed.
bool NYOMTATVA(Context &ctx, const QString &biz);

} // namespace ktv::billing
