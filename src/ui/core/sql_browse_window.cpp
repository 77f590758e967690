/*
 * Shows a table's rows in a grid and writes each edited cell straight back. browseTable supplies
 * the statement, the columns and the rows, and fill loads them. The first status field shows the
 * statement and later the result of the last save. The second shows the record count and then the
 * current row number. Edits go to browseSaveCell, keyed by the text in the first column, and Sort
 * töröl removes the current row through DELETE_RECORD.
 */
#include "ui/core/sql_browse_window.h"

#include "core/sql.h"
#include "core/sql_browse.h"

#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ktv::ui {

void SQL_BROWSE(Context &ctx, const QString &table, QWidget *parent)
{
    QDialog w(parent);
    w.setObjectName(QStringLiteral("Win_1"));
    w.setWindowTitle(QStringLiteral("Szerkeszt"));
    w.resize(1000, 600);
    auto *lay = new QVBoxLayout(&w);
    auto *frame = new QGroupBox(QStringLiteral("Adatok"), &w);
    auto *fl = new QVBoxLayout(frame);
    auto *grid = new QTableWidget(frame);
    grid->setObjectName(QStringLiteral("Grid_Data"));
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    fl->addWidget(grid);
    lay->addWidget(frame);
    auto *del = new QPushButton(QStringLiteral("Sort töröl"), &w);
    del->setObjectName(QStringLiteral("Bt_1"));
    lay->addWidget(del, 0, Qt::AlignLeft);
    auto *status = new QStatusBar(&w);
    auto *item1 = new QLabel(status);
    auto *item2 = new QLabel(status);
    status->addWidget(item1, 3);
    status->addWidget(item2, 1);
    lay->addWidget(status);

    // setItem and removeRow also emit itemChanged. This flag makes the handler ignore those
    // signals; without it, loading the grid would write every cell back.
    bool filling = false;
    QStringList headers;
    auto fill = [&] {
        filling = true;
        BrowseData d = browseTable(ctx, table);
        item1->setText(d.statement);
        headers.clear();
        grid->clear();
        grid->setColumnCount(int(d.columns.size()));
        for (int c = 0; c < d.columns.size(); ++c) {
            headers << d.columns[c].header;
            grid->setColumnWidth(c, d.columns[c].width);
        }
        grid->setHorizontalHeaderLabels(headers);
        grid->setRowCount(int(d.rows.size()));
        for (int r = 0; r < d.rows.size(); ++r)
            for (int c = 0; c < d.columns.size(); ++c) {
                auto *it = new QTableWidgetItem(d.rows[r].value(c));
                it->setTextAlignment(Qt::AlignVCenter |
                                     (d.columns[c].leftAlign ? Qt::AlignLeft : Qt::AlignRight));
                grid->setItem(r, c, it);
            }
        item2->setText(QStringLiteral("Rekord: ") + QString::number(d.rows.size()));
        filling = false;
    };
    fill();
    QObject::connect(grid, &QTableWidget::currentCellChanged, &w, [&](int row, int, int, int) {
        item2->setText(QStringLiteral(" Rekord: ") + QString::number(row + 1));
    });
    QObject::connect(grid, &QTableWidget::itemChanged, &w, [&](QTableWidgetItem *it) {
        if (filling)
            return;
        QTableWidgetItem *idItem = grid->item(it->row(), 0);
        if (!idItem)
            return;
        // The column is named by the header captured in fill, and the row by the first column's
        // text. A row with no item in the first column is not saved.
        item1->setText(browseSaveCell(ctx, table, headers.value(it->column()), it->text(),
                                      idItem->text()));
    });
    QObject::connect(del, &QPushButton::clicked, &w, [&] {
        int row = grid->currentRow();
        QString id = row >= 0 && grid->item(row, 0) ? grid->item(row, 0)->text() : QString();
        // The label is taken from the fifth column and is empty when no row is current or that
        // cell has no item.
        QString label = row >= 0 && grid->item(row, 4) ? grid->item(row, 4)->text() : QString();
        if (!DELETE_RECORD(ctx, table, id, label))
            return;
        filling = true;
        grid->removeRow(row);
        filling = false;
        // After a delete, the cursor moves to the row that took the deleted row's place, or to the
        // new last row. Example: deleting index 4 of 5 rows leaves 4 rows and selects index 3.
        // Deleting the only row leaves nothing to select.
        int next = std::min(row, grid->rowCount() - 1);
        if (next >= 0)
            grid->setCurrentCell(next, 0);
        grid->setFocus();
    });
    w.exec();
}

} // namespace ktv::ui
