/*
 * Extends the list window with a group combo box, a reset button and clickable headings, and adds
 * the group and sort column to the list filter. The group, first search text and sort column are
 * loaded once in the constructor and saved after every fill. filling_ stays raised while the
 * constructor sets widgets, so none of them queries; the first fill happens on show.
 */
#include "ui/masterdata/products_window.h"

#include "masterdata/products.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace ktv::ui {

using namespace ktv::masterdata;

ProductsWindow::ProductsWindow(Context &ctx, const QString &groupCode, QWidget *parent)
    : MasterListWindow(ctx, productsEditor(), parent)
{
    filling_ = true;
    const ProductListSettings saved = loadProductSettings(ctx);
    groups_ = new QComboBox(this);
    groups_->setObjectName(QStringLiteral("List_SelectGroupFilter"));
    groups_->addItems(productGroupFilterItems(ctx));
    const int coded = productGroupPosition(groupCode);
    // A recognised group code (position above zero) wins over the saved group. Groups are 1-based
    // and combo indexes 0-based, so saved group 3 selects index 2, and any out-of-range value
    // falls back to index 0.
    const int group = coded > 0 ? coded : saved.group;
    groups_->setCurrentIndex(group >= 1 && group <= groups_->count() ? group - 1 : 0);
    // The combo goes first in the filter row; the reset button goes just before the row's last
    // item.
    filterRow_->insertWidget(0, groups_);
    connect(groups_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            refill();
    });
    auto *reset = new QPushButton(QStringLiteral("X"), this);
    reset->setObjectName(QStringLiteral("Bt_Reset"));
    reset->setAutoDefault(false);
    reset->setMaximumWidth(30);
    connect(reset, &QPushButton::clicked, this, &ProductsWindow::resetFilters);
    filterRow_->insertWidget(filterRow_->count() - 1, reset);

    // Needs at least one search field and, for resetFilters, at least one tick box in the product
    // spec.
    searches_.value(0)->setText(saved.search);
    sort_ = saved.sortColumn;
    grid()->horizontalHeader()->setSectionsClickable(true);
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { sortBy(c); });
    filling_ = false;
}

ListFilter ProductsWindow::currentFilter() const
{
    ListFilter f = MasterListWindow::currentFilter();
    // Group is the combo index plus one, or 1 when the combo does not exist.
    f.group = groups_ ? groups_->currentIndex() + 1 : 1;
    f.sortColumn = sort_;
    return f;
}

// The caption follows the sort column, and the current group, search text and sort column are
// saved after each fill.
void ProductsWindow::afterFill()
{
    setWindowTitle(productCaption(sort_));
    if (!groups_)
        return;
    saveProductSettings(ctx_, {groups_->currentIndex() + 1, searches_.value(0)->text(), sort_});
}

// Headings are 0-based and sort_ 1-based, so a click on column 0 sorts by 1; columns from
// kProductColumns on are ignored.
void ProductsWindow::sortBy(int column)
{
    if (column < 0 || column >= kProductColumns)
        return;
    sort_ = column + 1;
    refill();
}

void ProductsWindow::resetFilters()
{
    // All three widgets are reset under filling_, then one refill runs, whose afterFill saves the
    // reset settings.
    filling_ = true;
    ticks_.value(0)->setChecked(true);
    searches_.value(0)->clear();
    groups_->setCurrentIndex(0);
    filling_ = false;
    refill();
}

} // namespace ktv::ui
