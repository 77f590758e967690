#pragma once
// The product editor's own parts: the list query with its group filter, status box, search
// and sort column, the sort captions, the per-user settings, and the picker's group codes.
#include "masterdata/editor_spec.h"

namespace ktv::masterdata {

// The product list statement: products left-joined to their tariff items, filtered and
// ordered as the window's controls say. `filter.ticks[0]` is the status box.
QString productListStatement(const ListFilter &filter);
// ORDER BY text of a sort column (1..13); the group-then-name order for anything else.
QString productOrderBy(int column);
// "Termékek - Növekvő rendezés: <description> szerint".
QString productCaption(int column);
inline constexpr int kProductColumns = 13;

// The filter list: "Mind" followed by the product groups.
QStringList productGroupFilterItems(Context &ctx);
// Filter position for a picker's group code ("KTV" 2 ... "ALL" 1); 0 for no or an unknown code.
int productGroupPosition(const QString &code);

// The three per-user values of the product editor.
struct ProductListSettings {
    int group = 1;      // Cikk_List_SelectGroupFilter
    QString search;     // Cikk_cSearch
    int sortColumn = 2; // Cikk_SQL_ORDER_BY
};
ProductListSettings loadProductSettings(Context &ctx);
void saveProductSettings(Context &ctx, const ProductListSettings &s);

} // namespace ktv::masterdata
