/*
 * Shows the public-space types in a grid selected cell by cell, filtered by one search edit, and
 * acts on double-clicks by column. Column 0 picks the row and accepts, column 3 deletes it, and
 * other columns open a MasterForm in edit mode; "Új tétel" opens one in new mode. rows_ holds the
 * 1-based Result behind the 0-based grid rows, and column 1 becomes the current cell after each
 * refill.
 */
#include "ui/masterdata/public_space_types_window.h"

#include "ui/masterdata/master_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ktv::ui {

using namespace ktv::masterdata;

PublicSpaceTypesWindow::PublicSpaceTypesWindow(Context &ctx, QWidget *parent)
    : QDialog(parent), ctx_(ctx), spec_(publicSpaceTypesEditor())
{
    setObjectName(spec_.windowName);
    setWindowTitle(spec_.caption);
    setModal(true);
    applyBackground(ctx, this, spec_.background);
    resize(420, 480);

    auto *top = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("Új tétel"), this);
    add->setObjectName(QStringLiteral("ButtonUj"));
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &PublicSpaceTypesWindow::newRecord);
    top->addWidget(add);
    auto *label = new QLabel(spec_.searchLabel, this);
    label->setStyleSheet(QStringLiteral("color: white"));
    top->addWidget(label);
    search_ = new QLineEdit(this);
    // The edit takes the name of the spec's first search field, or a default-constructed field's
    // name when there is none.
    search_->setObjectName(spec_.search.value(0).name);
    search_->setMaxLength(20);
    // No filling_ guard here: every text change queries.
    connect(search_, &QLineEdit::textChanged, this, &PublicSpaceTypesWindow::refill);
    top->addWidget(search_);
    top->addStretch();
    auto *quit = new QPushButton(QStringLiteral("ESC Kilép"), this);
    quit->setObjectName(QStringLiteral("ButtonKilep"));
    quit->setAutoDefault(false);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    top->addWidget(quit);

    grid_ = new QTableWidget(0, int(spec_.columns.size()), this);
    grid_->setObjectName(QStringLiteral("Grid1"));
    QStringList titles;
    for (const GridColumn &c : spec_.columns)
        titles << c.title;
    grid_->setHorizontalHeaderLabels(titles);
    for (int i = 0; i < spec_.columns.size(); ++i)
        grid_->setColumnWidth(i, spec_.columns[i].width);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    connect(grid_, &QTableWidget::cellDoubleClicked, this,
            &PublicSpaceTypesWindow::cellDoubleClicked);

    auto *hint = new QLabel(QStringLiteral("Dupla kattintás: JAVÍT!"), this);
    hint->setStyleSheet(QStringLiteral("color: white"));

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(grid_);
    lay->addWidget(hint);
    // Unlike MasterListWindow, the grid is filled at once in the constructor.
    refill();
}

void PublicSpaceTypesWindow::refill()
{
    // The only filter passed is the search text; there are no tick flags.
    rows_ = listRows(ctx_, spec_, ListFilter{{search_->text()}, {}, 1, 0});
    grid_->setRowCount(0);
    grid_->setRowCount(rows_.rowCount());
    for (int r = 0; r < rows_.rowCount(); ++r) {
        const Row row = rows_.row(r + 1);
        for (int c = 0; c < spec_.columns.size(); ++c) {
            auto *item = new QTableWidgetItem(cellText(ctx_, spec_.columns[c], row));
            // Column 0 uses the SZIN_PIROS colour and every other column SZIN_KEKES.
            item->setForeground(c == 0 ? ctx_.st.SZIN_PIROS : ctx_.st.SZIN_KEKES);
            grid_->setItem(r, c, item);
        }
    }
    if (rows_.rowCount() > 0)
        grid_->setCurrentCell(0, 1);
}

// Reads the ktid column; the caller keeps row inside rows_.
QString PublicSpaceTypesWindow::idAt(int row) const
{
    return rows_.row(row + 1).str(QStringLiteral("ktid"));
}

void PublicSpaceTypesWindow::cellDoubleClicked(int row, int column)
{
    // Rows outside the current result are ignored.
    if (row < 0 || row >= rows_.rowCount())
        return;
    if (column == 0) {
        // Only the values from pickRow are used before accepting.
        picked_ = pickRow(ctx_, spec_, rows_.row(row + 1)).values;
        accept();
    } else if (column == 3) {
        // After a delete the row above becomes current, or row 0 when the first row went: deleting
        // row 4 puts the cursor on row 3.
        if (deletePublicSpaceType(ctx_, idAt(row), rows_.row(row + 1).str(QStringLiteral("ktnev")))) {
            refill();
            if (grid_->rowCount() > 0)
                grid_->setCurrentCell(std::max(0, row - 1), 1);
        }
    } else {
        edit(row);
    }
}

void PublicSpaceTypesWindow::newRecord()
{
    MasterForm form(ctx_, spec_, QStringLiteral("UJ"), {}, this);
    // A failed save leaves the grid alone; a successful one refills and moves to the last row.
    connect(&form, &MasterForm::saved, this, [this](const SaveResult &r, bool) {
        if (r.failed)
            return;
        refill();
        if (grid_->rowCount() > 0)
            grid_->setCurrentCell(grid_->rowCount() - 1, 1);
    });
    form.exec();
}

void PublicSpaceTypesWindow::edit(int row)
{
    MasterForm form(ctx_, spec_, QStringLiteral("MOD"), idAt(row), this);
    // After a successful edit the cursor goes to the row whose id equals the saved id; with
    // several matches the last one wins.
    connect(&form, &MasterForm::saved, this, [this](const SaveResult &r, bool) {
        if (r.failed)
            return;
        refill();
        for (int i = 0; i < rows_.rowCount(); ++i)
            if (idAt(i) == r.id)
                grid_->setCurrentCell(i, 1);
    });
    form.exec();
}

} // namespace ktv::ui
