#pragma once
// The product editor "Cikk": the common list window with the group filter, the status box,
// the reset button, sorting by column heading and the user's saved settings.
#include "ui/masterdata/master_list_window.h"

class QComboBox;

namespace ktv::ui {

class ProductsWindow final : public MasterListWindow {
    Q_OBJECT
public:
    // groupCode: the picker's preselected group ("KTV" ... "ALL"); empty uses the saved filter.
    ProductsWindow(Context &ctx, const QString &groupCode = {}, QWidget *parent = nullptr);

    // A click on a column heading (0-based column).
    void sortBy(int column);
    int sortColumn() const { return sort_; }
    // "X": status box set, empty search, "Mind"; saved at once.
    void resetFilters();

protected:
    masterdata::ListFilter currentFilter() const override;
    void afterFill() override;

private:
    QComboBox *groups_ = nullptr;
    int sort_ = 2;
};

} // namespace ktv::ui
