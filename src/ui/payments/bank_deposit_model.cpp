/*
 * Serves the rows of the bank deposit lists through a table model that keeps no rows of its own.
 * reset() takes a row count and two callbacks, one giving a cell's text by row and 1-based column
 * and one giving a row's status. data() calls them on every paint and colours the cells through
 * depositColours. Callers must call reset() whenever the rows behind the callbacks are replaced,
 * and rowChanged() when one row changes in place.
 */
#include "ui/payments/bank_deposit_model.h"

namespace ktv::ui {

// Background first: "unknown" dark red, "storno" dark blue, any "ugerror-" status light red,
// otherwise striped, so row 0 is white and row 1 light grey. The text colour is chosen separately.
// Only the three "already_payed" statuses set status-column colours, and they must match exactly.
DepositColours depositColours(const QString &status, int row) {
    DepositColours c;
    const QColor darkRed(139, 0, 0), darkBlue(0, 0, 139), lightRed(255, 182, 182),
        lightGrey(230, 230, 230), lightYellow(255, 255, 170), green(0, 128, 0);
    if (status == QLatin1String("unknown"))
        c.background = darkRed;
    else if (status == QLatin1String("storno"))
        c.background = darkBlue;
    else if (status.startsWith(QLatin1String("ugerror-")))
        c.background = lightRed;
    else
        c.background = row % 2 ? lightGrey : QColor(Qt::white);
    if (status == QLatin1String("payment"))
        c.text = QColor(Qt::yellow);
    else if (status == QLatin1String("identified"))
        c.text = green;
    else if (status == QLatin1String("unknown") || status == QLatin1String("storno"))
        c.text = lightYellow;
    else
        c.text = darkBlue;
    if (status == QLatin1String("already_payed")) {
        c.statusBackground = darkRed;
        c.statusText = lightGrey;
    } else if (status == QLatin1String("already_payed_but_payin")) {
        c.statusBackground = green;
        c.statusText = QColor(Qt::white);
    } else if (status == QLatin1String("already_payed_but_no")) {
        c.statusBackground = darkBlue;
        c.statusText = QColor(Qt::white);
    }
    return c;
}

DepositTableModel::DepositTableModel(QStringList headers, int statusColumn, QObject *parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)), statusColumn_(statusColumn) {}

// The callbacks are swapped between beginResetModel and endResetModel, so no view reads a count
// that does not fit the callbacks, and views drop their old indexes and selection.
void DepositTableModel::reset(int count, Cells cells, Status status) {
    beginResetModel();
    count_ = count;
    cells_ = std::move(cells);
    status_ = std::move(status);
    endResetModel();
}

// Rows outside 0..count-1 are ignored; the whole row is announced, so both its text and its
// colours repaint.
void DepositTableModel::rowChanged(int row) {
    if (row >= 0 && row < count_) Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int DepositTableModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count_;
}

int DepositTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(headers_.size());
}

QVariant DepositTableModel::data(const QModelIndex &index, int role) const {
    // Before the first reset there is no cell callback, so every role is empty.
    if (!index.isValid() || !cells_) return {};
    const int col = index.column() + 1; // 1-based, as the list's columns are numbered
    if (role == Qt::DisplayRole) return cells_(index.row(), col);
    if (role != Qt::BackgroundRole && role != Qt::ForegroundRole) return {};
    // Without a status callback the status is empty and takes the defaults; for example row 3 with
    // no status gets a light grey background and dark blue text.
    const DepositColours c =
        depositColours(status_ ? status_(index.row()) : QString(), index.row());
    const bool back = role == Qt::BackgroundRole;
    // For the status column without special colours this falls through to the 2-5 test below.
    if (col == statusColumn_ && c.statusBackground.isValid())
        return back ? c.statusBackground : c.statusText;
    // 1-based columns 2-5 are view columns 1-4, e.g. ID, Ügyfél, Összeg, Dátum on the working
    // list.
    if (col >= 2 && col <= 5) return back ? c.background : c.text;
    return {};
}

QVariant DepositTableModel::headerData(int section, Qt::Orientation o, int role) const {
    // value() gives an empty header for a section past the list.
    if (o == Qt::Horizontal && role == Qt::DisplayRole) return headers_.value(section);
    return {};
}

} // namespace ktv::ui
